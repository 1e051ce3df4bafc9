// SPDX-License-Identifier: GPL-3.0-or-later
//
// The GUI tests' fixture, alike on every platform.
#include "gui_test.h"

namespace guitest {

// Keeps one watchdog per test, from SetUp to TearDown; TearDown destroys the test's windows first,
// then turns each recorded box still left into a failure.
GuiTest::GuiTest() = default;
GuiTest::~GuiTest() = default;

void GuiTest::SetUp() {
  watchdog_ = StartBoxWatchdog();
}

void GuiTest::TearDown() {
  forms_.clear();
  FlushDeletions();
  for (const Box& box : watchdog_->boxes) {
    ADD_FAILURE() << "a message box nobody expected: \"" << box.title << "\": \"" << box.text
                  << "\"";
  }
  watchdog_.reset();
}

std::vector<Box> GuiTest::TakeBoxes() {
  // The swap empties the watchdog's list, so TearDown does not report these boxes again.
  std::vector<Box> boxes;
  boxes.swap(watchdog_->boxes);
  return boxes;
}

void GuiTest::HoldBoxes(int milliseconds) {
  watchdog_->hold = milliseconds;
}

TestForm* GuiTest::ShowForm(int clientWidth, int clientHeight) {
  forms_.push_back(std::make_unique<TestForm>());
  // Stays valid when forms_ grows, since the vector moves only the owning pointers.
  TestForm* form = forms_.back().get();
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(clientHeight);
  form->ShowForm();
  EXPECT_TRUE(WaitUntil([form] { return IsActiveWindow(form); }));
  return form;
}

}  // namespace guitest
