// SPDX-License-Identifier: GPL-3.0-or-later
//
// The shared fixture of the GUI tests. Each test program has one application
// object, made by the fixture's main on the offscreen platform (unless
// QT_QPA_PLATFORM says otherwise), and it is the program's global
// `vcl::Application`.
//
// While a test runs, a watchdog closes every message box that opens and
// records it, so that no test hangs on a modal box. A test that expects a box
// takes it with TakeBoxes(); a box that no test took fails the test.
//
// The widget behind a control is vcl::qt::WidgetOf(control).
#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms.h"
#include "toolkit.h"

namespace guitest {

// A message box as the user saw it.
struct Box {
  std::string title;
  std::string text;
  QMessageBox::Icon icon;
  // The window the box stays above, as window managers see it.
  const QWindow* popupParent;
  QIcon windowIcon;
};

// Runs the event loop until done() holds or the time is up, like Qt's
// QTRY_ macros. Returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs the event loop for the time given.
void Spin(int milliseconds);

// A window whose constructor tests may call; the program's windows derive
// from TForm the same way.
class TestForm : public vcl::TForm {
 public:
  explicit TestForm(vcl::TComponent* owner = nullptr) : TForm(owner) {}
};

// A control owned by and placed in the parent, as the program makes them.
template <class T>
T* Place(vcl::TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new T(parent);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

class GuiTest : public ::testing::Test {
 protected:
  GuiTest();
  ~GuiTest() override;
  void SetUp() override;
  void TearDown() override;

  // The boxes recorded since the last call, oldest first.
  std::vector<Box> TakeBoxes();
  // Leaves each box open at least this long before the watchdog closes it
  // (for tests that watch what goes on while a box is open).
  void HoldBoxes(int milliseconds);
  // A window of the given client size, shown and active; the fixture
  // destroys it after the test.
  TestForm* ShowForm(int clientWidth, int clientHeight);

 private:
  class Watchdog;
  std::unique_ptr<Watchdog> watchdog_;
  std::vector<std::unique_ptr<TestForm>> forms_;
};

}  // namespace guitest

// Expects the condition to become true while the event loop runs.
#define EXPECT_EVENTUALLY(condition)                                              \
  EXPECT_TRUE(::guitest::WaitUntil([&] { return static_cast<bool>(condition); })) \
      << "never became true: " #condition
