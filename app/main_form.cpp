/*
 * Builds the main window and starts, times and replaces the test run shown in it. The constructor
 * creates the controls and binds their handlers; FormShow then has PreferencesForm repair its
 * texts and calls BeginTest, which clears the status strip and puts a new TaskGenerator on
 * WorkRegion. The new-task button and the save button of the settings window both come back
 * through RestartTest. The run and its clock live in the globals taskGenerator and elapsedSeconds,
 * and PreferencesForm has to exist before this window is shown.
 */
#include "main_form.h"

#include "elapsed_text.h"
#include "number_text.h"
#include "preferences_form.h"
#include "random_source.h"
#include "task_generator.h"

using namespace vcl;

TMainForm* MainForm = nullptr;
std::unique_ptr<TaskGenerator> taskGenerator;
int32_t elapsedSeconds = 0;

namespace {

// TColor packs blue, green and red from the high byte down: 160*65536 + 192*256 + 160 = 10535072.
constexpr TColor kWindowColour = 10535072;  // RGB 160,192,160
constexpr char kTitle[] = "Цифрозор - Десятичные дроби";
constexpr char kDecimalsHeader[] = "Действия с десятичными дробями";
constexpr char kWholeNumbersHeader[] = "Действия с целыми числами";
constexpr char kHelpText[] =
    "Предел Количество_знаков Количество_задач Отрицательные(1/0) Сложение(1/0) "
    "Вычитание(1/0) Умножение(1/0)";
constexpr char kHelpCaption[] = "Параметры командной строки";

// The form is both owner and parent, so it frees the strip. Only the thickness is set, since
// alignment stretches the other side: alRight with 121 gives a width, alTop with 41 a height.
TPanel* MakeStrip(TForm* form, TAlign align, int size) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetAlign(align);
  if (align == alRight) {
    panel->SetWidth(size);
  } else {
    panel->SetHeight(size);
  }
  panel->SetColor(kWindowColour);
  return panel;
}

TLabel* MakeLabel(TWinControl* parent, int left, int top, const char* face, int height,
                  TFontStyles style, TColor colour, const std::string& caption) {
  auto* label = new TLabel(parent);
  label->SetParent(parent);
  label->SetLeft(left);
  label->SetTop(top);
  // The font is given whole: every change of a label's font measures it anew.
  TFont font;
  font.SetName(face);
  // A negative height is the height of the characters themselves, without the line's internal
  // leading.
  font.SetHeight(height);
  font.SetStyle(style);
  font.SetColor(colour);
  font.SetCharset(RUSSIAN_CHARSET);
  label->SetFont(font);
  label->SetCaption(caption);
  return label;
}

TImage* MakeImage(TWinControl* parent, int left, int top, int width, int height,
                  const std::string& picture) {
  auto* image = new TImage(parent);
  image->SetParent(parent);
  image->SetBounds(left, top, width, height);
  image->Picture()->LoadFromFile(picture);
  return image;
}

// A flat glyph button worked by the mouse; its accessible name reads what
// its picture shows.
TSpeedButton* MakeGlyphButton(TWinControl* parent, int left, int top, int width, int height,
                              const std::string& glyph, int glyphCount, const std::string& name) {
  auto* button = new TSpeedButton(parent);
  button->SetParent(parent);
  button->SetBounds(left, top, width, height);
  button->SetFlat(true);
  button->Glyph()->LoadFromFile(glyph);
  // The picture holds its state images side by side, and this count tells the button how wide one
  // is; the exit glyph has 3.
  button->SetNumGlyphs(glyphCount);
  button->SetCursor(crHandPoint);
  button->SetAccessibleName(name);
  return button;
}

}  // namespace

TMainForm::TMainForm(TComponent* owner) : TForm(owner) {
  SetCaption(kTitle);
  SetBorderStyle(bsNone);
  SetColor(kWindowColour);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  // The positions below fit this size. Once the window is maximized, controls anchored with
  // akRight keep their distance from the right edge: imgTime ends at 844 + 27 = 871, so it stays
  // 98 pixels away.
  SetClientWidth(969);
  SetClientHeight(664);

  // The strips are created in the order that lays them out: the title and
  // status strips span the whole width, the button column stands between
  // them and the work area takes the rest.
  HeaderPanel = MakeStrip(this, alTop, 41);
  HeaderPanel->SetBevelOuter(bvNone);
  LowerPanel = MakeStrip(this, alBottom, 66);
  // The strip of the counts, the mark and the clock; what the run tells a
  // screen reader is announced from it.
  LowerPanel->SetStatusBar(true);
  RightRegion = MakeStrip(this, alRight, 121);
  RightRegion->SetBevelOuter(bvNone);

  btnExit = MakeGlyphButton(HeaderPanel, 945, 0, 25, 25, ":/pictures/exit_glyph.png", 3, "Выйти");
  btnExit->SetAnchors(akRight | akTop);
  btnExit->SetHint("Выйти");
  btnExit->SetShowHint(true);
  btnExit->OnClick = Method(this, &TMainForm::btnExitClick);

  lblHeader =
      MakeLabel(HeaderPanel, 241, 0, "Times New Roman", -32, fsBold, clWhite, kDecimalsHeader);
  lblHeader->SetAnchors(akTop);

  imgOk = MakeImage(HeaderPanel, 168, 8, 17, 17, ":/pictures/ok.png");
  imgOk->SetVisible(false);
  imgError = MakeImage(HeaderPanel, 200, 8, 17, 17, ":/pictures/error.png");
  imgError->SetVisible(false);

  constexpr TColor kWrongColour = 187;  // RGB 187,0,0
  lblWrongAnswers = MakeLabel(LowerPanel, 48, 20, "Times New Roman", -24, fsBold, kWrongColour, "");
  lblRightAnswers = MakeLabel(LowerPanel, 272, 20, "Times New Roman", -24, fsBold, clGreen, "");
  lblMark = MakeLabel(LowerPanel, 472, 20, "Times New Roman", -24, fsBold, clWindowText, "");

  imgTime = MakeImage(LowerPanel, 844, 16, 27, 43, ":/pictures/time.png");
  imgTime->SetAnchors(akRight | akTop);
  lblTimeElapsed = MakeLabel(LowerPanel, 903, 26, "Arial", -13, 0, clWindowText, "00:00");
  lblTimeElapsed->SetAnchors(akRight | akTop);

  btnPreferences = MakeGlyphButton(RightRegion, 7, 8, 114, 100, ":/pictures/preferences_glyph.png",
                                   1, "Настройка");
  btnPreferences->SetAnchors(akRight | akTop);
  btnPreferences->OnClick = Method(this, &TMainForm::btnPreferencesClick);
  btnNewTask = MakeGlyphButton(RightRegion, 7, 136, 114, 100, ":/pictures/new_task_glyph.png", 1,
                               "Новая задача");
  btnNewTask->SetAnchors(akRight | akTop);
  btnNewTask->OnClick = Method(this, &TMainForm::btnNewTaskClick);

  WorkRegion = new TScrollBox(this);
  WorkRegion->SetParent(this);
  WorkRegion->SetAlign(alClient);
  WorkRegion->SetBorderStyle(bsNone);

  tmrElapsed = new TTimer(this);
  // One tick per 1000 ms is what makes elapsedSeconds a count of seconds.
  tmrElapsed->SetInterval(1000);
  tmrElapsed->OnTimer = Method(this, &TMainForm::tmrElapsedTimer);

  SetWindowState(wsMaximized);
  OnCreate = Method(this, &TMainForm::FormCreate);
  OnShow = Method(this, &TMainForm::FormShow);
}

void TMainForm::FormCreate(TObject*) {
  Randomize();
  DecimalMark = ',';
}

void TMainForm::FormShow(TObject*) {
  // The texts are repaired first because BeginTest parses the number of tasks and would throw on
  // one that does not convert.
  PreferencesForm->ValidateData();
  BeginTest();
  if (Application->ParamStr(1) == "/?") {
    Application->MessageBox(kHelpText, kHelpCaption);
  }
}

void TMainForm::btnExitClick(TObject*) {
  Close();
}

void TMainForm::btnPreferencesClick(TObject*) {
  // ShowModal refuses a form that is already visible, so it is hidden first.
  PreferencesForm->SetVisible(false);
  PreferencesForm->ShowModal();
}

void TMainForm::btnNewTaskClick(TObject*) {
  RestartTest();
}

void TMainForm::tmrElapsedTimer(TObject*) {
  // The label gets the count from before the step: the first tick after a start shows 00:00 and
  // leaves 1, the second shows 00:01.
  const int32_t shown = elapsedSeconds;
  // The count wraps instead of overflowing after 68 years of ticks.
  elapsedSeconds = static_cast<int32_t>(static_cast<uint32_t>(shown) + 1u);
  lblTimeElapsed->SetCaption(FormatElapsed(shown));
}

void TMainForm::BeginTest() {
  lblHeader->SetCaption(PreferencesForm->iptPrecision->Text() == "0" ? kWholeNumbersHeader
                                                                     : kDecimalsHeader);
  tmrElapsed->SetEnabled(true);
  lblTimeElapsed->SetCaption("00:00");
  lblWrongAnswers->SetCaption("");
  lblRightAnswers->SetCaption("");
  lblMark->SetCaption("");
  elapsedSeconds = 0;
  const int32_t tasksCount = ParseInteger(PreferencesForm->iptTasksCount->Text());
  // The pointer is set before AddTask runs, so code that reaches the run through taskGenerator
  // meanwhile finds the new one.
  taskGenerator = std::make_unique<TaskGenerator>(WorkRegion, tasksCount);
  taskGenerator->AddTask();
}

void TMainForm::RestartTest() {
  // The old run goes first: BeginTest assigns the pointer only after the new TaskGenerator is
  // built, and without this both would be on WorkRegion at once.
  taskGenerator.reset();
  WorkRegion->VertScrollBar()->SetRange(100);
  BeginTest();
}

void TMainForm::EnterPressed() {
  // There is no run before the first BeginTest, nor after a restart in which ParseInteger threw.
  if (taskGenerator != nullptr) {
    taskGenerator->AcceptAnswer();
  }
}
