// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window: title strip, status strip with the counts, the mark and
// the clock, the button column and the work area on which the cards of the
// current run appear.
#pragma once

#include <cstdint>
#include <memory>

#include "forms.h"

class TaskGenerator;

class TMainForm : public vcl::TForm {
 public:
  explicit TMainForm(vcl::TComponent* owner);

  vcl::TPanel* LowerPanel;
  vcl::TPanel* HeaderPanel;
  vcl::TSpeedButton* btnExit;
  vcl::TPanel* RightRegion;
  vcl::TSpeedButton* btnPreferences;
  vcl::TLabel* lblHeader;
  vcl::TImage* imgTime;
  vcl::TLabel* lblTimeElapsed;
  vcl::TTimer* tmrElapsed;
  vcl::TScrollBox* WorkRegion;
  vcl::TSpeedButton* btnNewTask;
  vcl::TImage* imgOk;
  vcl::TImage* imgError;
  vcl::TLabel* lblWrongAnswers;
  vcl::TLabel* lblRightAnswers;
  vcl::TLabel* lblMark;

  void btnExitClick(vcl::TObject* Sender);
  void btnPreferencesClick(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void tmrElapsedTimer(vcl::TObject* Sender);
  void FormCreate(vcl::TObject* Sender);
  // Starts a run with the settings as they stand; called only when no run is
  // current.
  void BeginTest();
  // Discards the current run, if any, and starts a new one.
  void RestartTest();
  // Hands the Enter key of the newest card to the current run.
  void EnterPressed();
  void btnNewTaskClick(vcl::TObject* Sender);
};

extern TMainForm* MainForm;
// The current run, or none.
extern std::unique_ptr<TaskGenerator> taskGenerator;
// The clock's count of seconds in the current run.
extern int32_t elapsedSeconds;
