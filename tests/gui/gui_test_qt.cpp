// SPDX-License-Identifier: GPL-3.0-or-later
//
// The GUI tests' fixture on Qt: the event loop, the watchdog for message
// boxes, and the user's input through QTest.
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <fstream>

#include "gui_test.h"
#include "toolkit.h"

namespace guitest {

using vcl::qt::WidgetOf;

// Polls the condition and runs the event loop for 5 ms between checks, so timers, paints and
// posted events can make it true. The condition runs many times and should have no side effects.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) {
      // One last check: the condition may have come true while the wait overran the limit.
      return done();
    }
    QTest::qWait(5);
  }
  return true;
}

void Spin(int milliseconds) {
  QTest::qWait(milliseconds);
}

// Runs only the pending deleteLater() calls; other posted events stay in the queue.
void FlushDeletions() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TurnEventLoop() {
  QCoreApplication::processEvents();
  // processEvents() can leave deferred deletions waiting when no outer event loop is running, so
  // they are sent explicitly, after the ordinary events that may have requested them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int LiveWidgets() {
  return static_cast<int>(QApplication::allWidgets().size());
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long total = 0;
  long resident = 0;
  statm >> total >> resident;
  // The kernel counts in pages: with 4096-byte pages, 1000 resident pages give 1000 * 4 = 4000
  // KiB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

WindowId WindowOf(const vcl::TForm* form) {
  return WidgetOf(form)->windowHandle();
}

WindowId PopupParentOf(const vcl::TForm* form) {
  // The handle is null until the native window has been created, which then reads as no parent.
  const QWindow* window = WidgetOf(form)->windowHandle();
  return window != nullptr ? window->transientParent() : nullptr;
}

bool Frameless(const vcl::TForm* form) {
  return WidgetOf(form)->windowFlags().testFlag(Qt::FramelessWindowHint);
}

bool ShownOnScreen(const vcl::TControl* control) {
  return WidgetOf(control)->isVisible();
}

bool IsActiveWindow(const vcl::TForm* form) {
  return QApplication::activeWindow() == WidgetOf(form);
}

bool WaitUntilExposed(const vcl::TForm* form) {
  return QTest::qWaitForWindowExposed(WidgetOf(form));
}

bool HoldsFocus(const vcl::TControl* control) {
  return QApplication::focusWidget() == WidgetOf(control);
}

bool MessageBoxOpen() {
  return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
}

namespace {

// A negative x asks for the centre of the control, whatever y is; otherwise the point is taken as
// given, in the control's own coordinates.
QPoint PointIn(vcl::TControl* control, int x, int y) {
  const QWidget* widget = WidgetOf(control);
  return x < 0 ? widget->rect().center() : QPoint(x, y);
}

// The point of the control in its window, where the platform's input goes.
QPoint InWindow(vcl::TControl* control, int x, int y) {
  QWidget* widget = WidgetOf(control);
  return widget->mapTo(widget->window(), QPoint(x, y));
}

QWindow* WindowHandle(vcl::TControl* control) {
  // A child widget normally has no native window of its own, so the handle comes from its
  // top-level widget.
  return WidgetOf(control)->window()->windowHandle();
}

Qt::KeyboardModifiers Modifiers(vcl::TShiftState shift) {
  Qt::KeyboardModifiers modifiers;
  if ((shift & vcl::ssShift) != 0) {
    modifiers |= Qt::ShiftModifier;
  }
  if ((shift & vcl::ssCtrl) != 0) {
    modifiers |= Qt::ControlModifier;
  }
  if ((shift & vcl::ssAlt) != 0) {
    modifiers |= Qt::AltModifier;
  }
  return modifiers;
}

Qt::Key QtKey(uint16_t key) {
  // Qt's codes for digits and capital letters equal their ASCII values, so these need no table.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    return static_cast<Qt::Key>(key);
  }
  switch (key) {
    case vcl::VK_RETURN:
      return Qt::Key_Return;
    case vcl::VK_TAB:
      return Qt::Key_Tab;
    case vcl::VK_ESCAPE:
      return Qt::Key_Escape;
    case vcl::VK_BACK:
      return Qt::Key_Backspace;
    case kKeyDelete:
      return Qt::Key_Delete;
    case kKeyHome:
      return Qt::Key_Home;
    case kKeyEnd:
      return Qt::Key_End;
    default:
      // Marks the test as failed but lets it run on, with a key that stands for nothing.
      ADD_FAILURE() << "no Qt key for virtual key " << key;
      return Qt::Key_unknown;
  }
}

// Without a control the keys go to whatever widget holds the focus at that moment.
QWidget* KeyTarget(vcl::TControl* control) {
  return control != nullptr ? WidgetOf(control) : QApplication::focusWidget();
}

}  // namespace

void Click(vcl::TControl* control, int x, int y) {
  QTest::mouseClick(WidgetOf(control), Qt::LeftButton, {}, PointIn(control, x, y));
}

void Press(vcl::TControl* control, int x, int y) {
  // Sent to the window rather than the widget, so Qt itself finds the receiver, and a widget that
  // took the press keeps getting the moves and the release. Click() instead addresses the widget
  // directly.
  QTest::mousePress(WindowHandle(control), Qt::LeftButton, {}, InWindow(control, x, y));
}

void MoveMouse(vcl::TControl* control, int x, int y) {
  QTest::mouseMove(WindowHandle(control), InWindow(control, x, y));
}

void Release(vcl::TControl* control, int x, int y) {
  QTest::mouseRelease(WindowHandle(control), Qt::LeftButton, {}, InWindow(control, x, y));
}

void KeyClick(vcl::TControl* control, uint16_t key, vcl::TShiftState shift) {
  QTest::keyClick(KeyTarget(control), QtKey(key), Modifiers(shift));
}

void KeyClicks(vcl::TControl* control, const std::string& text) {
  QTest::keyClicks(KeyTarget(control), QString::fromStdString(text));
}

double ScreenScale() {
  return qApp->devicePixelRatio();
}

uint32_t PixelOf(vcl::TControl* control, int x, int y) {
  // Renders the widget into an image, so it need not be uncovered on a screen. The mask drops the
  // alpha byte: 0xFF3366CC becomes 0x3366CC.
  return WidgetOf(control)->grab().toImage().pixel(x, y) & 0xFFFFFF;
}

bool OutlineContains(const vcl::TForm* form, int x, int y) {
  // A form with no mask set has an empty region, so the answer is false for every point.
  return WidgetOf(form)->mask().contains(QPoint(x, y));
}

namespace {

QScrollBar* Bar(vcl::TScrollBox* box, bool vertical) {
  for (QScrollBar* bar : WidgetOf(box)->findChildren<QScrollBar*>()) {
    if ((bar->orientation() == Qt::Vertical) == vertical) {
      return bar;
    }
  }
  return nullptr;
}

}  // namespace

bool ScrollBarShown(vcl::TScrollBox* box, bool vertical) {
  return Bar(box, vertical)->isVisible();
}

int ScrollBarExtent(vcl::TScrollBox* box) {
  return WidgetOf(box)->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void MoveScrollBar(vcl::TScrollBox* box, bool vertical, int position) {
  Bar(box, vertical)->setValue(position);
}

void WheelDown(vcl::TScrollBox* box) {
  const QPoint centre(100, 100);
  // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user.
  QWheelEvent wheel(centre, WidgetOf(box)->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(WidgetOf(box), &wheel);
}

void Soon(const std::function<void()>& action, int delayMs) {
  // With the application as context, the action is dropped if the application is gone before the
  // delay ends.
  QTimer::singleShot(delayMs, qApp, action);
}

// Polls for the modal widget: nested loops of modal boxes keep the timer
// running, so a box is seen while it is open.
class Watchdog : public BoxWatchdog {
 public:
  Watchdog() {
    timer_.setInterval(20);
    // Capturing this is sound because the timer is a member: the connection ends with the
    // watchdog.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

 private:
  static BoxIcon IconOf(const QMessageBox* box) {
    switch (box->icon()) {
      case QMessageBox::NoIcon:
        return BoxIcon::kNone;
      case QMessageBox::Critical:
        return BoxIcon::kError;
      default:
        return BoxIcon::kOther;
    }
  }

  // Runs every 20 ms. The first poll that sees a box records it; that poll or a later one closes
  // it once it has been open for the hold time.
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      return;
    }
    // Records each box once, however many polls see it.
    if (box != current_) {
      current_ = box;
      opened_.start();
      const QWindow* window = box->windowHandle();
      boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString(), IconOf(box),
                       window != nullptr ? window->transientParent() : nullptr, box->windowIcon()});
    }
    // With a hold of 200 the box stays until the first poll at least 200 ms after it was recorded;
    // with 0 it is closed by the poll that records it.
    if (opened_.elapsed() < hold) {
      return;
    }
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      ok->click();
    } else {
      // A box without an OK button is still dismissed, so its modal loop ends and the test can go
      // on.
      box->reject();
    }
  }

  QTimer timer_;
  // Becomes null when the box is destroyed, so a later box at the same address still counts as
  // new.
  QPointer<QMessageBox> current_;
  QElapsedTimer opened_;
};

std::unique_ptr<BoxWatchdog> StartBoxWatchdog() {
  return std::make_unique<Watchdog>();
}

void PrepareToolkit() {
  // The tests need no display: the offscreen platform draws into memory.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    // Takes effect only if set before the application object is made, as main does; a platform
    // already chosen in the environment is kept.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

}  // namespace guitest
