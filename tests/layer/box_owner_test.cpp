// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "box_owner.h"

namespace {

using vcl::BoxOwner;

// The box stays above the window it interrupts: the modal one first, then
// the active one, then the main window, shown or not.
TEST(BoxOwner, TheModalWindowThenTheActiveThenTheMainOne) {
  const struct {
    bool modal;
    bool active;
    bool main;
    BoxOwner owner;
  } cases[] = {
      {true, true, true, BoxOwner::kModalWindow},    {true, false, false, BoxOwner::kModalWindow},
      {true, false, true, BoxOwner::kModalWindow},   {false, true, true, BoxOwner::kActiveWindow},
      {false, true, false, BoxOwner::kActiveWindow}, {false, false, true, BoxOwner::kMainWindow},
      {false, false, false, BoxOwner::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcl::MessageBoxOwner({c.modal, c.active, c.main}), c.owner)
        << "modal " << c.modal << ", active " << c.active << ", main " << c.main;
  }
}

}  // namespace
