// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main of every GUI test program: one application object per process,
// made before the tests run and kept as the program's global.
#include <gtest/gtest.h>

#include <QByteArray>

#include "forms.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The tests need no display: the offscreen platform draws into memory.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  char program[] = "gui_test";
  char* arguments[] = {program, nullptr};
  vcl::TApplication application(1, arguments);
  return RUN_ALL_TESTS();
}
