#include "gui_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace guitest {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) {
      return done();
    }
    QTest::qWait(5);
  }
  return true;
}

void Spin(int milliseconds) {
  QTest::qWait(milliseconds);
}

// Polls for the modal widget: nested loops of modal boxes keep the timer
// running, so a box is seen while it is open.
class GuiTest::Watchdog {
 public:
  Watchdog() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

  std::vector<Box> boxes;
  int hold = 0;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      return;
    }
    if (box != current_) {
      current_ = box;
      opened_.start();
      const QWindow* window = box->windowHandle();
      boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon(),
                       window != nullptr ? window->transientParent() : nullptr, box->windowIcon()});
    }
    if (opened_.elapsed() < hold) {
      return;
    }
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box->reject();
    }
  }

  QTimer timer_;
  QPointer<QMessageBox> current_;
  QElapsedTimer opened_;
};

GuiTest::GuiTest() = default;
GuiTest::~GuiTest() = default;

void GuiTest::SetUp() {
  watchdog_ = std::make_unique<Watchdog>();
}

void GuiTest::TearDown() {
  forms_.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const Box& box : watchdog_->boxes) {
    ADD_FAILURE() << "a message box nobody expected: \"" << box.title << "\": \"" << box.text
                  << "\"";
  }
  watchdog_.reset();
}

std::vector<Box> GuiTest::TakeBoxes() {
  std::vector<Box> boxes;
  boxes.swap(watchdog_->boxes);
  return boxes;
}

void GuiTest::HoldBoxes(int milliseconds) {
  watchdog_->hold = milliseconds;
}

TestForm* GuiTest::ShowForm(int clientWidth, int clientHeight) {
  forms_.push_back(std::make_unique<TestForm>());
  TestForm* form = forms_.back().get();
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(clientHeight);
  form->ShowForm();
  EXPECT_TRUE(QTest::qWaitForWindowActive(vcl::qt::WidgetOf(form)));
  return form;
}

}  // namespace guitest
