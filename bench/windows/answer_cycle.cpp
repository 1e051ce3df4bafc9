// SPDX-License-Identifier: GPL-3.0-or-later
//
// The time of one answer in a running test on Windows, measured in-process
// with the program's windows on the screen (run it under wine with a window
// manager): the correct result is typed into the newest card's answer box and
// Enter is pressed, as key messages posted to the box; the messages are then
// dispatched until none is left, so that judging the card, creating the next
// one, the layout and the painting are part of the time.
//
//   answer_cycle [--tasks N]
//
// The program starts as its main does, with the command line
// "cifrozor 9 2 N" (1,000 tasks unless given), and all N tasks are answered.
// Printed: the medians of the first and of the last 100 answers (a third of a
// short run), wall and this thread's processor time, and the windows the
// program then has.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "forms.h"
#include "main_form.h"
#include "preferences_form.h"
#include "task_generator.h"
#include "typed_answer.h"
// The layer's headers come before the system's (in peer.h), whose macros
// would rename their names.
#include "peer.h"

namespace {

double ThreadCpuMs() {
  FILETIME created, ended, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
  const auto ms = [](const FILETIME& time) {
    return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime) /
           1e4;
  };
  return ms(kernel) + ms(user);
}

double Median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The accessible name of the control with the keyboard focus, or empty.
std::string FocusedName() {
  vcl::ControlPeer* peer = vcl::win32::PeerOf(GetFocus());
  return peer != nullptr && peer->control != nullptr ? peer->control->AccessibleName()
                                                     : std::string();
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// Dispatches every message waiting, each as one turn of the program's loop.
void DispatchWaiting() {
  MSG message;
  vcl::win32::ApplyPlacements();
  while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && message.message != WM_QUIT) {
    vcl::win32::PumpMessage();
  }
}

// Dispatches what comes until the condition holds or the time is up.
void DispatchUntil(const std::function<bool()>& done, int timeoutMs) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  while (!done() && GetTickCount64() < end) {
    DispatchWaiting();
    if (!done()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "answer_cycle: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int tasks = 1000;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--tasks" && i + 1 < argc) {
      tasks = std::max(3, std::atoi(argv[++i]));
    } else {
      return Fail("usage: answer_cycle [--tasks N]");
    }
  }
  vcl::TApplication application(argc, argv);
  application.SetParams({"cifrozor", "9", "2", std::to_string(tasks)});
  application.SetTitle("Цифрозор - Десятичные дроби");
  application.CreateForm(MainForm);
  application.CreateForm(PreferencesForm);
  MainForm->ShowForm();
  // The window is activated through its messages; the first card's box then
  // has the focus.
  DispatchUntil([] { return !FocusedName().empty(); }, 5000);

  std::vector<double> wall, cpu;
  for (int answered = 0; answered < tasks; ++answered) {
    // The focus is where a pupil types: it must be on the newest card.
    const std::string name = FocusedName();
    const std::string answer = bench::AnswerFor(name);
    if (answer.empty() || name.rfind("Задание " + std::to_string(answered + 1) + ":", 0) != 0) {
      return Fail("the focus is not on the newest card's answer box but on '" + name + "'");
    }
    const HWND box = GetFocus();
    std::wstring typed(
        static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, answer.c_str(), -1, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, answer.c_str(), -1, typed.data(),
                        static_cast<int>(typed.size()));
    typed.pop_back();
    const double cpuStart = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    for (const wchar_t c : typed) {
      PostMessageW(box, WM_CHAR, c, 1);
    }
    // Enter's key message; translating it adds its character, as typing does.
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(box, WM_KEYUP, VK_RETURN, 0xC0000001);
    DispatchWaiting();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    cpu.push_back(ThreadCpuMs() - cpuStart);
    wall.push_back(took.count());
  }
  // A wrong count means something else than the result was typed, and the
  // times would not be those of right answers.
  const std::string expected = "Правильно: " + std::to_string(tasks);
  if (MainForm->lblRightAnswers->Caption() != expected) {
    return Fail("the run ended with \"" + MainForm->lblRightAnswers->Caption() +
                "\" instead of \"" + expected + "\"");
  }
  int windows = 0;
  EnumChildWindows(vcl::win32::WindowOf(MainForm), CountWindow, reinterpret_cast<LPARAM>(&windows));

  const auto window = static_cast<std::ptrdiff_t>(std::min<size_t>(100, wall.size() / 3));
  std::printf("%d answers; medians of the first and the last %d (ms)\n", tasks,
              static_cast<int>(window));
  std::printf("%-8s%10s%10s\n", "", "wall", "CPU");
  std::printf("%-8s%10.2f%10.2f\n", "first", Median({wall.begin(), wall.begin() + window}),
              Median({cpu.begin(), cpu.begin() + window}));
  std::printf("%-8s%10.2f%10.2f\n", "last", Median({wall.end() - window, wall.end()}),
              Median({cpu.end() - window, cpu.end()}));
  std::printf("max %.2f ms; the main window then holds %d windows\n",
              *std::max_element(wall.begin(), wall.end()), windows);
  taskGenerator.reset();
  return 0;
}
