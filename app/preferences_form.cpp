/*
 * Builds the settings window, fills it from the command line and lets its save button start a new
 * run. The values in use are the texts and check states themselves, so btnClose, which only
 * closes, leaves typed changes in place. ValidateData makes the texts convertible before the run
 * that starts when the main window shows and before one started by the save button. The three
 * operation boxes are tied together by their click handlers, which keep at least one of them on.
 */
#include "preferences_form.h"

#include "main_form.h"
#include "number_text.h"

using namespace vcl;

TPreferencesForm* PreferencesForm = nullptr;

namespace {

constexpr TColor kWindowColour = 13434879;  // RGB 255,255,204

TLabel* MakeLabel(TForm* form, int left, int top, const std::string& caption) {
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetLeft(left);
  label->SetTop(top);
  // The font is given whole: every change of a label's font measures it anew.
  TFont font;
  font.SetName("Times New Roman");
  font.SetHeight(-16);
  font.SetStyle(fsBold);
  font.SetColor(clWindowText);
  font.SetCharset(RUSSIAN_CHARSET);
  label->SetFont(font);
  label->SetCaption(caption);
  return label;
}

// A settings field; its accessible name is the label that stands above it.
TEdit* MakeEdit(TForm* form, int top, const std::string& text, int maxLength, int tabOrder,
                const std::string& name) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(56, top, 57, 21);
  edit->SetText(text);
  // The limit is in characters: with 1 the digits field takes a single typed digit, with 2 the
  // number of tasks stops at 99.
  edit->SetMaxLength(maxLength);
  edit->SetBorderStyle(bsNone);
  edit->SetBevelKind(bkSoft);
  edit->SetTabOrder(tabOrder);
  edit->SetAccessibleName(name);
  return edit;
}

TCheckBox* MakeCheckBox(TForm* form, int top, const std::string& caption, bool checked,
                        int tabOrder) {
  auto* box = new TCheckBox(form);
  box->SetParent(form);
  box->SetBounds(264, top, 97, 17);
  box->SetCaption(caption);
  box->SetChecked(checked);
  box->SetTabOrder(tabOrder);
  return box;
}

}  // namespace

TPreferencesForm::TPreferencesForm(TComponent* owner) : TForm(owner) {
  SetCaption("Настройки");
  SetBorderStyle(bsNone);
  SetColor(kWindowColour);
  SetPosition(poScreenCenter);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  Font()->SetColor(clWindowText);
  SetClientWidth(450);
  SetClientHeight(261);

  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(41);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetColor(kWindowColour);
  Panel1->Font()->SetName("Times New Roman");
  Panel1->Font()->SetHeight(-27);
  Panel1->Font()->SetStyle(fsBold);
  Panel1->Font()->SetColor(clGray);
  Panel1->SetCaption("Настройки");

  btnClose = new TSpeedButton(Panel1);
  btnClose->SetParent(Panel1);
  btnClose->SetBounds(412, 8, 25, 25);
  btnClose->SetAnchors(akRight | akTop);
  btnClose->SetFlat(true);
  btnClose->Glyph()->LoadFromFile(":/pictures/exit_glyph.png");
  btnClose->SetNumGlyphs(3);
  btnClose->SetCursor(crHandPoint);
  btnClose->SetAccessibleName("Выйти");
  btnClose->OnClick = Method(this, &TPreferencesForm::btnCloseClick);

  Label1 = MakeLabel(this, 48, 64, "Верхняя граница:");
  Label6 = MakeLabel(this, 256, 64, "Отрицательные числа:");
  Label3 = MakeLabel(this, 48, 112, "Знаков после запятой:");
  Label5 = MakeLabel(this, 256, 112, "Действия:");
  Label4 = MakeLabel(this, 48, 160, "Заданий:");

  iptLimit = MakeEdit(this, 88, "9", 6, 0, "Верхняя граница");
  iptPrecision = MakeEdit(this, 136, "2", 1, 1, "Знаков после запятой");
  iptTasksCount = MakeEdit(this, 184, "9", 2, 2, "Заданий");

  // The initial states are set before the click handlers are bound, so that
  // building the window raises no click.
  chxIsNegativeAllowed = MakeCheckBox(this, 88, "есть", false, 3);
  // This box gets no click handler, because it may be off whatever the others show.
  chxIsNegativeAllowed->SetAccessibleName("Отрицательные числа: есть");
  chxPlus = MakeCheckBox(this, 136, "сложение", true, 4);
  chxMinus = MakeCheckBox(this, 160, "вычитание", true, 5);
  chxMul = MakeCheckBox(this, 184, "умножение", false, 6);
  chxPlus->OnClick = Method(this, &TPreferencesForm::chxPlusClick);
  chxMinus->OnClick = Method(this, &TPreferencesForm::chxMinusClick);
  chxMul->OnClick = Method(this, &TPreferencesForm::chxMulClick);

  btnSavePreferences = new TSpeedButton(this);
  btnSavePreferences->SetParent(this);
  btnSavePreferences->SetBounds(179, 228, 97, 22);
  btnSavePreferences->SetAnchors(akLeft | akBottom);
  btnSavePreferences->SetFlat(true);
  btnSavePreferences->Glyph()->LoadFromFile(":/pictures/save_glyph.png");
  btnSavePreferences->SetNumGlyphs(2);
  btnSavePreferences->SetCaption("Сохранить");
  btnSavePreferences->SetCursor(crHandPoint);
  btnSavePreferences->OnClick = Method(this, &TPreferencesForm::btnSavePreferencesClick);

  SetVisible(false);
  OnCreate = Method(this, &TPreferencesForm::FormCreate);
}

void TPreferencesForm::FormCreate(TObject*) {
  // The corners are quarters of a 64 by 64 ellipse, a radius of 32. The system owns the region
  // once it is set, so the handle is not deleted here.
  SetWindowRgn(this, CreateRoundRectRgn(0, 0, Width(), Height(), 64, 64), false);

  // The command line can only fill the fields and switch boxes on; "/?" asks
  // for the help box and is never a bound.
  const std::string bound = Application->ParamStr(1);
  if (!bound.empty() && bound != "/?") {
    iptLimit->SetText(bound);
  }
  // An absent parameter reads as empty and leaves the built-in text. What is given is not checked
  // here; ValidateData does that when the main window shows.
  if (const std::string digits = Application->ParamStr(2); !digits.empty()) {
    iptPrecision->SetText(digits);
  }
  if (const std::string tasks = Application->ParamStr(3); !tasks.empty()) {
    iptTasksCount->SetText(tasks);
  }
  // The order is that of parameters 4 to 7: i = 2 reads parameter 6 and switches on chxMinus.
  TCheckBox* const flags[] = {chxIsNegativeAllowed, chxPlus, chxMinus, chxMul};
  for (int i = 0; i < 4; ++i) {
    if (Application->ParamStr(4 + i) == "1") {
      flags[i]->SetChecked(true);
    }
  }
}

void TPreferencesForm::btnCloseClick(TObject*) {
  Close();
}

// At least one operation stays on: a click that would switch off the last
// box that is on switches it on again.
void TPreferencesForm::chxPlusClick(TObject*) {
  // The click has already changed the box. If SetChecked raises another click, that pass finds the
  // box on and changes nothing, so it ends there.
  if (!chxMinus->Checked() && !chxMul->Checked()) {
    chxPlus->SetChecked(true);
  }
}

void TPreferencesForm::chxMinusClick(TObject*) {
  if (!chxPlus->Checked() && !chxMul->Checked()) {
    chxMinus->SetChecked(true);
  }
}

void TPreferencesForm::chxMulClick(TObject*) {
  // Each of the three handlers tests the other two boxes, so a further operation would have to be
  // added to all of them.
  if (!chxMinus->Checked() && !chxPlus->Checked()) {
    chxMul->SetChecked(true);
  }
}

void TPreferencesForm::btnSavePreferencesClick(TObject*) {
  // Closing takes effect once this click has been handled, so the window is
  // hidden after the new run has begun.
  Close();
  // RestartTest parses the number of tasks after it has dropped the old run, so the texts are
  // repaired first.
  ValidateData();
  MainForm->RestartTest();
}

// Only whether a text converts counts; the value is dropped. Each field has its own try, so one
// failure does not keep the next from being checked. The text "7 " stays as a bound, since
// ParseNumber allows the trailing space, but as a number of tasks it makes ParseInteger throw and
// becomes "9".
void TPreferencesForm::ValidateData() {
  try {
    ParseNumber(iptLimit->Text());
  } catch (const Exception&) {
    iptLimit->SetText("-9");
  }
  try {
    ParseInteger(iptTasksCount->Text());
  } catch (const Exception&) {
    iptTasksCount->SetText("9");
  }
  try {
    ParseInteger(iptPrecision->Text());
  } catch (const Exception&) {
    iptPrecision->SetText("2");
  }
}
