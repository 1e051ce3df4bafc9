// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main of every GUI test program: one application object per process,
// made before the tests run and kept as the program's global.
#include <gtest/gtest.h>

#include "gui_test.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (when they are registered at build time) needs no
  // windows.
  if (GTEST_FLAG_GET(list_tests)) {
    return RUN_ALL_TESTS();
  }
  guitest::PrepareToolkit();
  char program[] = "gui_test";
  char* arguments[] = {program, nullptr};
  vcl::TApplication application(1, arguments);
  return RUN_ALL_TESTS();
}
