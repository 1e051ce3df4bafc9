// SPDX-License-Identifier: GPL-3.0-or-later
//
// A fixture that starts the program's two windows in-process, as the entry
// does, with a command line of the test's choice, and drives them with real
// input events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui_test.h"
#include "main_form.h"
#include "preferences_form.h"
#include "program_icon.h"
#include "random_source.h"
#include "task.h"
#include "task_generator.h"

namespace guitest {

class AppTest : public GuiTest {
 protected:
  void TearDown() override {
    StopProgram();
    ClearRandomScript();
    GuiTest::TearDown();
  }

  // Creates both windows with the arguments and shows the main window, which
  // validates the settings and begins the first run. The main window keeps
  // its design size, so that positions are those of the design.
  void StartProgram(const std::vector<std::string>& arguments = {}) {
    CreateProgram(arguments);
    MainForm->ShowForm();
    EXPECT_TRUE(WaitUntilExposed(MainForm));
  }

  // Creates both windows as the entry does, without showing them.
  void CreateProgram(const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> commandLine{"cifrozor"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    vcl::Application->SetParams(commandLine);
    vcl::Application->SetTitle("Цифрозор - Десятичные дроби");
    SetProgramIcon();
    vcl::Application->CreateForm(MainForm);
    vcl::Application->CreateForm(PreferencesForm);
    MainForm->SetWindowState(vcl::wsNormal);
  }

  void StopProgram() {
    taskGenerator.reset();
    delete PreferencesForm;
    PreferencesForm = nullptr;
    delete MainForm;
    MainForm = nullptr;
    FlushDeletions();
  }

  Task* Card(int index) const { return taskGenerator->Card(index); }
  Task* Newest() const { return Card(taskGenerator->CreatedCount() - 1); }
  int CardCount() const { return taskGenerator ? taskGenerator->CreatedCount() : 0; }

  // Types the text into the newest card's answer box and presses Enter.
  void Answer(const std::string& text, vcl::TShiftState shift = 0) {
    vcl::TEdit* box = Newest()->iptAnswer;
    KeyClicks(box, text);
    KeyClick(box, vcl::VK_RETURN, shift);
  }

  static void Click(vcl::TControl* control) { guitest::Click(control); }

  // Replaces what the box holds, as the user does: all of it selected and
  // deleted, then the text typed.
  static void TypeInto(vcl::TEdit* edit, const std::string& text) {
    edit->SetFocus();
    KeyClick(edit, 'A', vcl::ssCtrl);
    KeyClick(edit, kKeyDelete);
    KeyClicks(edit, text);
  }

  // Opens the settings window with its button, lets the actions work the
  // window while it is shown modally, and returns once it has closed.
  void WithSettingsWindow(const std::function<void()>& actions) {
    bool ran = false;
    Soon([&] {
      EXPECT_TRUE(PreferencesForm->Visible());
      EXPECT_TRUE(WaitUntil([] { return IsActiveWindow(PreferencesForm); }));
      actions();
      ran = true;
    });
    Click(MainForm->btnPreferences);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(PreferencesForm->Visible());
  }
};

}  // namespace guitest
