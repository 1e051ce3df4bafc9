// SPDX-License-Identifier: GPL-3.0-or-later
//
// The drill's start-up, step by step: the same steps as the program's main,
// each timed in-process, up to the first paint after the first card's
// answer box got the focus. Prints one line of "step=milliseconds" pairs:
//   exec_to_main      from the fork in `startup` (--exec-ns) to main: loading
//                     and linking the libraries, static initialisation;
//   toolkit           the application object: the toolkit, its platform
//                     plugin and the connection to the display, the style;
//   main_form         creating the main window (pictures, fonts, strips);
//   preferences_form  creating the settings window and reading the command
//                     line;
//   show              OnShow (checking the settings, the run, the first
//                     card) and the request to map and activate the window;
//   first_paint       events until the window's first paint was flushed;
//   focused_paint     events until the answer box, focused, was painted;
//   total             from main to focused_paint.
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "forms.h"
#include "main_form.h"
#include "preferences_form.h"
#include "program_icon.h"
#include "task_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Notes the paints and the focus of the answer box as they are delivered.
class Watcher : public QObject {
 public:
  bool painted = false;
  bool focused = false;
  bool focusedPainted = false;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && qobject_cast<QLineEdit*>(object) != nullptr) {
      focused = true;
    } else if (event->type() == QEvent::Paint) {
      painted = true;
      focusedPainted = focusedPainted || (focused && object == QApplication::focusWidget());
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point entered = Clock::now();
  double execToMain = -1;
  constexpr char kExecFlag[] = "--exec-ns=";
  if (argc > 1 && std::strncmp(argv[1], kExecFlag, sizeof kExecFlag - 1) == 0) {
    const Clock::time_point exec{
        std::chrono::nanoseconds(std::stoll(argv[1] + sizeof kExecFlag - 1))};
    execToMain = Ms(exec, entered);
  }
  // The drill gets its default command line, as `startup` starts it.
  char program[] = "cifrozor";
  char* arguments[] = {program, nullptr};

  vcl::TApplication application(1, arguments);
  const Clock::time_point toolkit = Clock::now();
  vcl::Application->SetTitle("Цифрозор - Десятичные дроби");
  SetProgramIcon();
  vcl::Application->CreateForm(MainForm);
  const Clock::time_point mainForm = Clock::now();
  vcl::Application->CreateForm(PreferencesForm);
  const Clock::time_point preferencesForm = Clock::now();

  Watcher watcher;
  qApp->installEventFilter(&watcher);
  MainForm->ShowForm();
  const Clock::time_point shown = Clock::now();
  Clock::time_point firstPaint = shown;
  while (!watcher.focusedPainted && Ms(entered, Clock::now()) < 20000) {
    const bool paintedBefore = watcher.painted;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!paintedBefore && watcher.painted) {
      firstPaint = Clock::now();
    }
  }
  const Clock::time_point ready = Clock::now();
  qApp->removeEventFilter(&watcher);
  taskGenerator.reset();
  if (!watcher.focusedPainted) {
    std::fprintf(stderr, "startup_parts: the answer box was never painted with the focus\n");
    return 1;
  }

  if (execToMain >= 0) {
    std::printf("exec_to_main=%.2f ", execToMain);
  }
  std::printf(
      "toolkit=%.2f main_form=%.2f preferences_form=%.2f show=%.2f first_paint=%.2f "
      "focused_paint=%.2f total=%.2f\n",
      Ms(entered, toolkit), Ms(toolkit, mainForm), Ms(mainForm, preferencesForm),
      Ms(preferencesForm, shown), Ms(shown, firstPaint), Ms(firstPaint, ready), Ms(entered, ready));
  return 0;
}
