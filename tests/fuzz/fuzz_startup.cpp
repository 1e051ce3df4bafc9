// SPDX-License-Identifier: GPL-3.0-or-later
//
// Starts the program's two windows with an arbitrary command line, on the
// offscreen platform, as the entry does: the input is cut at its NUL bytes
// into up to seven arguments. Each execution shows the main window (which
// repairs the settings and begins a run), answers the first card with real
// key events, begins a new run with a real click and tears everything down.
//
// Whatever goes wrong must reach the user as one of the program's own
// messages in the error box: a conversion message naming a settings field's
// text, or one of the three floating-point failures. Any other box text (an
// empty one stands for a foreign exception), any other modal window, or a
// help box without "/?" is a fault.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms.h"
#include "main_form.h"
#include "preferences_form.h"
#include "task.h"
#include "task_generator.h"
#include "toolkit.h"

namespace {

struct Box {
  bool error;
  std::string text;
  // The settings texts while the box was open.
  std::vector<std::string> fields;
};

std::vector<Box> boxes;
const std::vector<std::string>* arguments = nullptr;

[[noreturn]] void Fault(const std::string& what, const std::string& text) {
  std::fprintf(stderr, "fault: %s\nbox text: '%s'\narguments:", what.c_str(), text.c_str());
  for (const std::string& argument : *arguments) {
    std::fprintf(stderr, " '%s'", argument.c_str());
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

// Records and closes the modal box that is open, if any. Modal boxes run a
// nested event loop, in which the timer that calls this keeps firing.
void CloseModalBox() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) {
    return;
  }
  auto* box = qobject_cast<QMessageBox*>(modal);
  if (box == nullptr) {
    Fault("a modal window other than a message box opened", "");
  }
  std::vector<std::string> fields;
  if (PreferencesForm != nullptr) {
    fields = {PreferencesForm->iptLimit->Text(), PreferencesForm->iptPrecision->Text(),
              PreferencesForm->iptTasksCount->Text()};
  }
  boxes.push_back({box->icon() == QMessageBox::Critical, box->text().toStdString(), fields});
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
    ok->click();
  } else {
    box->reject();
  }
}

bool IsProgramMessage(const Box& box) {
  for (const char* fixed : {"Invalid floating point operation", "Floating point overflow"}) {
    if (box.text == fixed) {
      return true;
    }
  }
  for (const std::string& field : box.fields) {
    // A number is read with every point taken as the decimal comma, and its
    // message shows the text so read.
    std::string marked = field;
    std::replace(marked.begin(), marked.end(), '.', ',');
    if (box.text == "'" + marked + "' is not a valid floating point value" ||
        box.text == "'" + field + "' is not a valid integer value") {
      return true;
    }
  }
  return false;
}

// What the program's event loop does after each input: the test's events go
// straight to the widgets, so posted events and deferred deletions are
// handed over here.
void TurnEventLoop() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Toolkit warnings (such as the offscreen platform's lack of raise()) would
// flood the fuzzer's output; a fatal message still ends the process.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietMessages);
  static char program[] = "cifrozor";
  static char* argv[] = {program, nullptr};
  // One application object for the whole process, as in the program. It is
  // never destroyed: libFuzzer ends the process with exit(), after Qt's own
  // statics, which the toolkit's destructor still needs, are gone.
  new vcl::TApplication(1, argv);
  vcl::Application->SetTitle("Цифрозор - Десятичные дроби");
  static QTimer boxCloser;
  boxCloser.setInterval(0);
  QObject::connect(&boxCloser, &QTimer::timeout, CloseModalBox);
  boxCloser.start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> commandLine{"cifrozor"};
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; commandLine.size() < 8 && start <= input.size();) {
    const size_t end = std::min(input.find('\0', start), input.size());
    commandLine.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  arguments = &commandLine;
  boxes.clear();

  vcl::Application->SetParams(commandLine);
  // As the entry does: creation and showing run inside the one dispatch.
  vcl::Dispatch([] {
    vcl::Application->CreateForm(MainForm);
    vcl::Application->CreateForm(PreferencesForm);
    MainForm->ShowForm();
  });
  TurnEventLoop();
  const size_t boxesAtStart = boxes.size();
  if (taskGenerator != nullptr && taskGenerator->CreatedCount() > 0) {
    QWidget* answer =
        vcl::qt::WidgetOf(taskGenerator->Card(taskGenerator->CreatedCount() - 1)->iptAnswer);
    QTest::keyClicks(answer, QStringLiteral("1,5"));
    QTest::keyClick(answer, Qt::Key_Return);
    TurnEventLoop();
  }
  QTest::mouseClick(vcl::qt::WidgetOf(MainForm->btnNewTask), Qt::LeftButton);
  TurnEventLoop();

  taskGenerator.reset();
  delete PreferencesForm;
  PreferencesForm = nullptr;
  delete MainForm;
  MainForm = nullptr;
  TurnEventLoop();

  const bool helpAsked = commandLine.size() > 1 && commandLine[1] == "/?";
  int helpBoxes = 0;
  bool errorAtStart = false;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& box = boxes[i];
    if (!box.error) {
      ++helpBoxes;
      if (!helpAsked || i >= boxesAtStart) {
        Fault("a box without the error icon, other than the help box at start-up", box.text);
      }
    } else if (!IsProgramMessage(box)) {
      Fault("an error box with a message that is not the program's", box.text);
    } else if (i < boxesAtStart) {
      errorAtStart = true;
    }
  }
  // The help box comes after the first run has begun, so an error there
  // leaves it out.
  if (helpBoxes > 1 || (helpAsked && !errorAtStart && helpBoxes == 0)) {
    Fault("\"/?\" first must show the help box once", std::to_string(helpBoxes) + " help boxes");
  }
  return 0;
}
