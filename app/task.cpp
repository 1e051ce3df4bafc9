#include "task.h"

#include "answer_box.h"
#include "errors.h"
#include "main_form.h"
#include "number_text.h"
#include "preferences_form.h"
#include "task_arithmetic.h"

using namespace vcl;

namespace {

constexpr TColor kCardColour = RGB(160, 192, 160);
constexpr TColor kCaptionColour = RGB(240, 240, 240);
constexpr TColor kWrongColour = RGB(187, 0, 0);
constexpr int kGap = 8;
// The room between the cards of the grid, and between a card and the edges
// of the work area.
constexpr int kCardMargin = 20;

// The expression as a screen reader should read it: single spaces, and, for
// a product, the sign in the gap that the drawn dot fills on screen.
std::string SpokenExpression(std::string expression, bool product) {
  if (product) {
    // The first operand holds no space: the first run of five is the gap.
    expression.replace(expression.find("     "), 5, " × ");
  }
  // Drops a space that follows another space: "7,18  -  3,25  =" becomes "7,18 - 3,25 =".
  std::string spoken;
  for (char c : expression) {
    if (c != ' ' || spoken.empty() || spoken.back() != ' ') {
      spoken += c;
    }
  }
  return spoken;
}

}  // namespace

Task::Task(TWinControl* parent, int x, int y, const std::string& caption) {
  answered = 0;
  Generate();

  textFont = MakeCardTextFont();
  captionFont = MakeCardFont(-19, kCaptionColour);
  wrongFont = MakeCardFont(-19, kWrongColour);
  rightFont = MakeCardFont(-19, clGreen);
  dotFont = MakeCardFont(-30, clBlack);
  framePen = MakePen();
  frameBrush = MakeBrush();

  CardPanel = MakePanel(parent, kCardColour, x, y, 260, 100);
  lblCaption = MakeLabel(CardPanel, *captionFont, kCardColour, 8, 0, caption);
  CardFrame = MakeShape(CardPanel, 0, 19, 260, 81);
  const std::string expression = MakeExpression();
  lblExpression = MakeLabel(CardPanel, *textFont, clMoneyGreen, 13, 43, expression);
  iptAnswer = MakeEdit(CardPanel, 174, 42);
  // When the answer box takes the focus, a screen reader announces the task.
  iptAnswer->SetAccessibleName(caption + ": " +
                               SpokenExpression(expression, operation == kMultiplication));
  Arrange();
  iptAnswer->SetFocus();
}

Task::~Task() {
  // The panel takes every other control of the card with it; the fonts, the
  // pen and the brush go with their fields.
  delete CardPanel;
}

void Task::Generate() {
  // The settings are read live, in the order the drawing uses them.
  TaskSettings settings;
  settings.addition = PreferencesForm->chxPlus->Checked();
  settings.subtraction = PreferencesForm->chxMinus->Checked();
  settings.multiplication = PreferencesForm->chxMul->Checked();
  settings.digits = PreferencesForm->iptPrecision->Text();
  settings.bound = PreferencesForm->iptLimit->Text();
  settings.negatives = PreferencesForm->chxIsNegativeAllowed->Checked();
  const DrawnTask task = DrawTask(settings);
  // Take all three fields from the result, not from the settings: an addition drawn with b = -3
  // comes back as a subtraction with b = 3.
  operation = task.operation;
  a = task.a;
  b = task.b;
}

std::string Task::MakeExpression() const {
  return MakeExpressionText({operation, a, b});
}

void Task::Arrange() {
  // Centres label, gap and box as one group. With a label 100 wide and a box of 65 the total is
  // 173, so in a frame of 260 the label starts at 43 and the box at 151.
  const int total = lblExpression->Width() + iptAnswer->Width() + kGap;
  const int v = (CardFrame->Width() - total) / 2;
  lblExpression->SetLeft(v);
  iptAnswer->SetLeft(v + lblExpression->Width() + kGap);
  // The dot of a multiplication sits in the run of spaces between the
  // operands, just right of the first operand's text.
  const int n = static_cast<int>(FormatNumber(a).size());
  // The offset grows by 10 pixels per character of the first operand: "7,18" has four, so the dot
  // goes to v + 40. A single digit uses 17 instead. For other operations lblDot stays null.
  if (operation == kMultiplication) {
    lblDot = MakeLabel(CardPanel, *dotFont, clMoneyGreen, n == 1 ? v + 17 : v + 10 * n, 28, ".");
  }
}

bool Task::Check() {
  answered = 1;
  double answer;
  try {
    answer = StoreDouble(ParseNumber(iptAnswer->Text()));
  } catch (const Exception&) {
    answer = 0;
  }
  const double result = TaskResult({operation, a, b});
  iptAnswer->SetReadOnly(true);
  // A judged answer shows its beginning, the sign and the first digits, also
  // when it is longer than the box: its end alone could be taken for another
  // number ("-140,16" read as "140,16").
  iptAnswer->SetSelStart(0);
  if (IsRightAnswer(result, answer)) {
    lblCaption->SetFont(*rightFont);
    lblCaption->SetCaption("Верно!");
    imgResult = MakeImage(CardPanel, 235, 75, MainForm->imgOk);
    return true;
  }
  lblCaption->SetCaption("Неверно!");
  lblCaption->SetFont(*wrongFont);
  lblAnswer = MakeLabel(CardPanel, *wrongFont, clMoneyGreen, lblExpression->Left() - 3, 73,
                        "Ответ: " + FormatNumber(RoundToDecimals(result, 5)));
  imgResult = MakeImage(CardPanel, 235, 75, MainForm->imgError);
  return false;
}

std::unique_ptr<TPen> Task::MakePen() {
  auto pen = std::make_unique<TPen>();
  pen->SetColor(clWhite);
  return pen;
}

std::unique_ptr<TBrush> Task::MakeBrush() {
  auto brush = std::make_unique<TBrush>();
  brush->SetColor(clMoneyGreen);
  return brush;
}

TPanel* Task::MakePanel(TWinControl* container, TColor colour, int left, int top, int width,
                        int height) {
  // The container is both owner and parent. The other controls get this panel as their container,
  // which is why the destructor deletes the panel alone.
  auto* panel = new TPanel(container);
  panel->SetParent(container);
  panel->SetBounds(left, top, width, height);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(colour);
  panel->Show();
  return panel;
}

TLabel* Task::MakeLabel(TWinControl* container, const TFont& font, TColor colour, int left, int top,
                        const std::string& text) {
  auto* label = new TLabel(container);
  label->SetParent(container);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetFont(font);
  label->SetColor(colour);
  label->SetCaption(text);
  label->Show();
  return label;
}

TShape* Task::MakeShape(TWinControl* container, int left, int top, int width, int height) {
  auto* shape = new TShape(container);
  shape->SetParent(container);
  shape->SetBounds(left, top, width, height);
  // Copies the card's templates, so framePen and frameBrush must already be set.
  shape->Pen()->Assign(*framePen);
  shape->Brush()->Assign(*frameBrush);
  shape->SetShape(stRoundRect);
  shape->Show();
  return shape;
}

TEdit* Task::MakeEdit(TWinControl* container, int left, int top) {
  TEdit* edit = MakeAnswerBox(container, left, top);
  edit->OnEnter = Method(this, &Task::iptAnswerEnter);
  edit->OnExit = Method(this, &Task::iptAnswerExit);
  edit->OnKeyDown = Method(this, &Task::iptAnswerKeyDown);
  return edit;
}

TImage* Task::MakeImage(TWinControl* container, int left, int top, TImage* source) {
  auto* image = new TImage(container);
  image->SetParent(container);
  image->SetLeft(left);
  image->SetTop(top);
  // Takes over only the picture of the main form's image; the position comes from the arguments.
  image->Picture()->Assign(*source->Picture());
  image->Show();
  return image;
}

void Task::iptAnswerEnter(TObject*) {
  iptAnswer->SetColor(clSkyBlue);
  iptAnswer->SetBevelKind(bkSoft);
  ShowWholeCard();
}

// A work area narrower than the grid (a small screen at a high scale) hides
// a part of the cards on the right: the pupil would type into a box out of
// sight. When a card's box takes the focus and the card is not wholly in
// view, the area scrolls sideways just enough to show it with the room
// beside it, which brings the first card of a row back to the left edge.
// Only sideways: the run alone decides the vertical position.
void Task::ShowWholeCard() {
  auto* area = dynamic_cast<TScrollBox*>(CardPanel->Parent());
  if (area == nullptr) {
    return;
  }
  const int left = CardPanel->Left();
  const int right = left + CardPanel->Width();
  const int visible = area->ClientWidth();
  if (left >= 0 && right <= visible) {
    return;
  }
  TControlScrollBar* bar = area->HorzScrollBar();
  int position = bar->Position();
  if (right + kCardMargin > visible) {
    position += right + kCardMargin - visible;
  }
  if (left - kCardMargin < 0 || right - left + 2 * kCardMargin > visible) {
    position = bar->Position() + left - kCardMargin;
  }
  bar->SetPosition(position);
}

// Without the focus the box takes the same green as the frame's brush, so only the active box
// stands out.
void Task::iptAnswerExit(TObject*) {
  iptAnswer->SetColor(clMoneyGreen);
  iptAnswer->SetBevelKind(bkFlat);
}

void Task::iptAnswerKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // The card does not judge itself here: the main form decides what Enter does. Once Check has set
  // answered to 1, Enter in this box is ignored.
  if (Key == VK_RETURN && answered != 1) {
    MainForm->EnterPressed();
  }
}
