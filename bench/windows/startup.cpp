// SPDX-License-Identifier: GPL-3.0-or-later
//
// Start-up of the drill against the floor a bare Windows window sets, the
// programs started in turn (the drill, the bare window, and the floor of the
// drill's first screen: the bare window with the system's controls in their
// current look, the faces and the icon of that screen, bare_window_themed
// --faces), observed from outside under the same system (run it under wine
// with a running wineserver and a window manager):
//   startup [--runs N] [--warmup N] [--settle MS] [--poll MS] [--program EXE] [--bare EXE]
//   [--floor EXE] [--verbose]
// The programs default to the drill at the top of the build tree
// (..\cifrozor.exe from this program), bare_window.exe and
// bare_window_themed.exe beside this program.
//
// The windows are looked at whenever a window is shown or takes the focus
// (window events), and every --poll milliseconds (50 unless given).
// Per run, in milliseconds from just before CreateProcess:
//   shown    a visible top-level window of the process exists;
//   focused  the keyboard focus of that window's thread is on a visible edit
//            box (the drill's first answer box, the bare window's edit);
//   idle     the process then waits for input with nothing left to handle
//            (WaitForInputIdle called once the focus is seen).
// --settle milliseconds after the focus (400 unless given) the peak and the
// current working set are read with GetProcessMemoryInfo (under wine: the
// figures of the program's Unix process), then the program's window is closed.
// Processor time is not measured: wine's GetProcessTimes gave the caller's
// own times for another process. --verbose prints every run.
#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Options {
  int runs = 20;
  int warmup = 2;
  DWORD settleMs = 400;
  DWORD pollMs = 50;
  std::wstring program;
  std::wstring bare;
  std::wstring floor;
  bool verbose = false;
};

struct Run {
  double shownMs = 0;
  double focusedMs = 0;
  double idleMs = 0;
  double peakMb = 0;
  double workingMb = 0;
};

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / frequency;
}

std::wstring Directory(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring OwnDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return Directory(path);
    }
    path.resize(path.size() * 2);
  }
}

[[noreturn]] void Fail(const std::wstring& message) {
  std::fwprintf(stderr, L"startup: %ls\n", message.c_str());
  std::exit(1);
}

Options ReadOptions(int argc, wchar_t** argv) {
  Options options;
  options.program = OwnDirectory() + L"\\..\\cifrozor.exe";
  options.bare = OwnDirectory() + L"\\bare_window.exe";
  options.floor = OwnDirectory() + L"\\bare_window_themed.exe";
  for (int i = 1; i < argc; ++i) {
    const std::wstring flag = argv[i];
    if (flag == L"--verbose") {
      options.verbose = true;
      continue;
    }
    if (i + 1 >= argc) {
      Fail(
          L"usage: startup [--runs N] [--warmup N] [--settle MS] [--poll MS] [--program EXE] "
          L"[--bare EXE] [--floor EXE] [--verbose]");
    }
    const wchar_t* value = argv[++i];
    if (flag == L"--runs") {
      options.runs = std::max(1, _wtoi(value));
    } else if (flag == L"--warmup") {
      options.warmup = std::max(0, _wtoi(value));
    } else if (flag == L"--poll") {
      options.pollMs = static_cast<DWORD>(std::max(1, _wtoi(value)));
    } else if (flag == L"--settle") {
      options.settleMs = static_cast<DWORD>(std::max(0, _wtoi(value)));
    } else if (flag == L"--program") {
      options.program = value;
    } else if (flag == L"--bare") {
      options.bare = value;
    } else if (flag == L"--floor") {
      options.floor = value;
    } else {
      Fail(L"unknown option " + flag);
    }
  }
  return options;
}

struct Search {
  DWORD process;
  HWND shown = nullptr;
  HWND focus = nullptr;
};

// A visible top-level window of the process, and the edit box its thread
// has focused, if that is visible too.
BOOL CALLBACK Visit(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &process);
  if (process != search.process || !IsWindowVisible(window)) {
    return TRUE;
  }
  search.shown = window;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr &&
      IsWindowVisible(info.hwndFocus)) {
    wchar_t name[16] = {};
    GetClassNameW(info.hwndFocus, name, 16);
    if (_wcsicmp(name, L"Edit") == 0) {
      search.focus = info.hwndFocus;
      return FALSE;
    }
  }
  return TRUE;
}

// Wakes the watcher's wait: a window was shown or hidden, or took the focus.
void CALLBACK WindowEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}

double Megabytes(SIZE_T bytes) {
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

Run Observe(const std::wstring& program, const wchar_t* arguments, const Options& options) {
  std::wstring commandLine = L"\"" + program + L"\"" + arguments;
  const std::wstring directory = Directory(program);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  Run run;
  const double start = Now();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory.c_str(), &startup, &process)) {
    Fail(L"cannot start " + program);
  }
  CloseHandle(process.hThread);
  Search search{process.dwProcessId};
  for (;;) {
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    const double now = Now() - start;
    if (search.shown != nullptr && run.shownMs == 0) {
      run.shownMs = now;
    }
    if (search.focus != nullptr) {
      run.focusedMs = now;
      break;
    }
    if (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, options.pollMs, QS_ALLINPUT) ==
        WAIT_OBJECT_0) {
      Fail(program + L" ended before its edit box had the focus");
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
    if (now > 20000) {
      TerminateProcess(process.hProcess, 1);
      Fail(program + L" had no focused edit box within 20 s");
    }
  }
  WaitForInputIdle(process.hProcess, 20000);
  run.idleMs = Now() - start;
  Sleep(options.settleMs);
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
    run.peakMb = Megabytes(memory.PeakWorkingSetSize);
    run.workingMb = Megabytes(memory.WorkingSetSize);
  }
  // Closed as a user closes it, so that it leaves nothing behind in the
  // system's processes; ended only if it does not go.
  PostMessageW(GetAncestor(search.focus, GA_ROOT), WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
  }
  CloseHandle(process.hProcess);
  // The window manager and the display forget the windows before the next run.
  Sleep(200);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figure {
  const wchar_t* title;
  double Run::*field;
};

const Figure kFigures[] = {
    {L"shown", &Run::shownMs},     {L"focused", &Run::focusedMs}, {L"idle", &Run::idleMs},
    {L"peak WS MB", &Run::peakMb}, {L"WS MB", &Run::workingMb},
};

double MedianOf(const std::vector<Run>& runs, double Run::*field) {
  std::vector<double> values;
  for (const Run& run : runs) {
    values.push_back(run.*field);
  }
  return Median(values);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const Options options = ReadOptions(argc, argv);
  // The system's window events wake the watcher as a window of the program
  // shows or takes the focus, so that it need not look often: looking costs
  // the server's time, which the program needs to create its windows.
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_FOCUS, nullptr, WindowEvent, 0, 0,
                      WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  // The drill, the bare window, and the floor: the bare window in the
  // controls' current look that also draws the faces and carries the icon
  // of the drill's first screen.
  struct Subject {
    const wchar_t* name;
    const std::wstring* program;
    const wchar_t* arguments;
    std::vector<Run> runs;
  };
  Subject subjects[] = {{L"cifrozor", &options.program, L"", {}},
                        {L"bare", &options.bare, L"", {}},
                        {L"floor", &options.floor, L" --faces", {}}};
  const std::vector<Run>& drill = subjects[0].runs;
  const std::vector<Run>& bare = subjects[1].runs;
  const std::vector<Run>& floor = subjects[2].runs;
  for (int i = 0; i < options.warmup; ++i) {
    for (const Subject& subject : subjects) {
      Observe(*subject.program, subject.arguments, options);
    }
  }
  for (int i = 0; i < options.runs; ++i) {
    for (Subject& subject : subjects) {
      subject.runs.push_back(Observe(*subject.program, subject.arguments, options));
      if (options.verbose) {
        std::wprintf(L"%-10ls", subject.name);
        for (const Figure& figure : kFigures) {
          std::wprintf(L"%11.1f", subject.runs.back().*figure.field);
        }
        std::wprintf(L"\n");
      }
    }
  }

  if (hook != nullptr) {
    UnhookWinEvent(hook);
  }
  std::wprintf(L"%d runs each, alternating; medians (ms from CreateProcess, MB)\n", options.runs);
  std::wprintf(L"%-10ls", L"median");
  for (const Figure& figure : kFigures) {
    std::wprintf(L"%11ls", figure.title);
  }
  std::wprintf(L"\n");
  for (const Subject& subject : subjects) {
    std::wprintf(L"%-10ls", subject.name);
    for (const Figure& figure : kFigures) {
      std::wprintf(L"%11.1f", MedianOf(subject.runs, figure.field));
    }
    std::wprintf(L"\n");
  }
  const auto ratios = [](const wchar_t* title, const std::vector<Run>& over,
                         const std::vector<Run>& under) {
    std::wprintf(L"%-10ls", title);
    for (const Figure& figure : kFigures) {
      const double floor = MedianOf(under, figure.field);
      std::wprintf(L"%11.2f", floor > 0 ? MedianOf(over, figure.field) / floor : 0.0);
    }
    std::wprintf(L"\n");
  };
  ratios(L"ratio", drill, bare);
  ratios(L"/floor", drill, floor);
  ratios(L"floor/bare", floor, bare);
  std::wprintf(
      L"focus ratio %.2f (%.2f against the floor, which is %.2f the bare window's)\n"
      L"memory ratio %.2f (%.2f against the floor, which is %.2f the bare window's)\n",
      MedianOf(drill, &Run::focusedMs) / MedianOf(bare, &Run::focusedMs),
      MedianOf(drill, &Run::focusedMs) / MedianOf(floor, &Run::focusedMs),
      MedianOf(floor, &Run::focusedMs) / MedianOf(bare, &Run::focusedMs),
      MedianOf(drill, &Run::peakMb) / MedianOf(bare, &Run::peakMb),
      MedianOf(drill, &Run::peakMb) / MedianOf(floor, &Run::peakMb),
      MedianOf(floor, &Run::peakMb) / MedianOf(bare, &Run::peakMb));
  return 0;
}
