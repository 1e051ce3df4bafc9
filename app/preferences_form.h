// SPDX-License-Identifier: GPL-3.0-or-later
//
// The settings window. Its seven controls are the only store of the test's
// settings: the run and each card read them live.
#pragma once

#include "forms.h"

class TPreferencesForm : public vcl::TForm {
 public:
  explicit TPreferencesForm(vcl::TComponent* owner);

  vcl::TEdit* iptLimit;
  vcl::TLabel* Label1;
  vcl::TPanel* Panel1;
  vcl::TSpeedButton* btnClose;
  vcl::TLabel* Label3;
  vcl::TEdit* iptPrecision;
  vcl::TLabel* Label4;
  vcl::TEdit* iptTasksCount;
  vcl::TCheckBox* chxPlus;
  vcl::TCheckBox* chxMinus;
  vcl::TCheckBox* chxMul;
  vcl::TLabel* Label5;
  vcl::TSpeedButton* btnSavePreferences;
  vcl::TLabel* Label6;
  vcl::TCheckBox* chxIsNegativeAllowed;

  // Cuts the rounded outline, then takes the command line.
  void FormCreate(vcl::TObject* Sender);
  void btnCloseClick(vcl::TObject* Sender);
  void chxPlusClick(vcl::TObject* Sender);
  void chxMinusClick(vcl::TObject* Sender);
  void chxMulClick(vcl::TObject* Sender);
  void btnSavePreferencesClick(vcl::TObject* Sender);
  // Replaces each settings text that does not convert by its fallback:
  // the bound by "-9", the number of tasks by "9", the digits by "2".
  void ValidateData();
};

extern TPreferencesForm* PreferencesForm;
