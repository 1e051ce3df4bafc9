// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fixture of the tests that run the layer's common code on the fake
// platform: one application object per test, and after the test a check
// that every peer and timer the test made is gone, that no message box was
// left untaken, that every posted action ran and that the common code kept
// the platform's contracts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fake_platform.h"
#include "forms.h"

namespace layertest {

// A window whose constructor tests may call, as the program's windows do.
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

using Rect = std::tuple<int, int, int, int>;

inline Rect Bounds(const vcl::TControl* control) {
  return {control->Left(), control->Top(), control->Width(), control->Height()};
}

class LayerTest : public ::testing::Test {
 protected:
  LayerTest() {
    fake::Reset();
    application_ = std::make_unique<vcl::TApplication>(0, nullptr);
  }

  ~LayerTest() override {
    application_.reset();
    EXPECT_EQ(fake::LivePeers(), 0) << "peers left behind";
    EXPECT_EQ(fake::LiveTimers(), 0) << "timers left behind";
    EXPECT_EQ(fake::TakeViolations(), std::vector<std::string>{});
    EXPECT_TRUE(fake::TakeBoxes().empty()) << "a message box that the test did not expect";
    EXPECT_EQ(fake::WaitingActions(), 0) << "a loop ended before it ran what was posted";
    fake::Reset();
  }

  // A window of the given client size, shown and active, owned by the
  // application.
  TestForm* ShowForm(int clientWidth, int clientHeight) {
    auto* form = new TestForm(application_.get());
    form->SetClientWidth(clientWidth);
    form->SetClientHeight(clientHeight);
    form->ShowForm();
    return form;
  }

 private:
  std::unique_ptr<vcl::TApplication> application_;
};

}  // namespace layertest
