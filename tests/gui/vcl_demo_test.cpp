// SPDX-License-Identifier: GPL-3.0-or-later
//
// A small window made of every kind of control, worked the way a pupil
// works the program: type an answer, press Enter, tick a box, click a
// button, scroll. With VCL_DEMO_SCREENSHOT set to a file name, the window is
// also saved there as a picture, for a person to look at.
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "gui_test.h"
#include "toolkit.h"

namespace {

using guitest::Place;
using guitest::TestForm;
using namespace vcl;

// Builds one window and drives it through Qt's test events, checking after each step that the
// controls answer as they would to a person. Handlers on the edit box, the check box and the
// button turn the input into a verdict, a count and new panels, and the expectations read these
// back. The steps build on each other: the panels added by the clicks make the content tall enough
// to scroll, and the later checks use the position that scrolling leaves.
class DemoTest : public guitest::GuiTest {};

TEST_F(DemoTest, AWindowWorkedWithRealInput) {
  Application->SetTitle("Демонстрация");
  TestForm* form = ShowForm(600, 400);
  form->SetColor(RGB(160, 192, 160));

  auto* header = Place<TPanel>(form, 0, 0, 10, 41);
  header->SetAlign(alTop);
  header->SetBevelOuter(bvNone);
  auto* title = Place<TLabel>(header, 150, 0, 0, 0);
  title->Font()->SetName("Times New Roman");
  title->Font()->SetHeight(-32);
  title->Font()->SetStyle(fsBold);
  title->Font()->SetColor(clWhite);
  title->SetCaption("Действия с дробями");
  title->SetAnchors(akTop);

  auto* status = Place<TPanel>(form, 0, 0, 10, 66);
  status->SetAlign(alBottom);
  auto* verdict = Place<TLabel>(status, 48, 20, 0, 0);
  verdict->Font()->SetName("Times New Roman");
  verdict->Font()->SetHeight(-24);
  verdict->Font()->SetStyle(fsBold);
  verdict->Font()->SetColor(clGreen);

  // The client area is what the two aligned panels leave: 400 - 41 - 66 = 293 pixels high. The 10
  // by 10 size given here is only a placeholder.
  auto* work = Place<TScrollBox>(form, 0, 0, 10, 10);
  work->SetAlign(alClient);
  work->SetBorderStyle(bsNone);

  auto* card = Place<TPanel>(work, 20, 40, 260, 100);
  card->SetBevelOuter(bvNone);
  card->SetColor(RGB(160, 192, 160));
  auto* frame = Place<TShape>(card, 0, 19, 260, 81);
  frame->SetShape(stRoundRect);
  frame->Pen()->SetColor(clWhite);
  frame->Brush()->SetColor(clMoneyGreen);
  auto* expression = Place<TLabel>(card, 13, 43, 0, 0);
  expression->Font()->SetName("Times New Roman");
  expression->Font()->SetHeight(-19);
  expression->SetColor(clMoneyGreen);
  expression->SetCaption("7,18  -  3,25  =");
  auto* answer = Place<TEdit>(card, 174, 42, 65, 26);
  answer->Font()->SetName("Times New Roman");
  answer->Font()->SetHeight(-19);
  answer->SetColor(clSkyBlue);
  answer->SetBorderStyle(bsNone);
  answer->SetBevelKind(bkSoft);
  answer->SetBevelOuter(bvLowered);
  answer->SetBevelInner(bvNone);
  answer->SetMargins(3, 3);
  // The answer is judged as text, so "3,93" must match exactly, decimal comma included. Return
  // also locks the box, so the verdict stays with the answer it was given for.
  answer->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_RETURN) {
      verdict->SetCaption(answer->Text() == "3,93" ? "Верно!" : "Неверно!");
      answer->SetReadOnly(true);
    }
  };

  auto* negative = Place<TCheckBox>(form, 400, 50, 97, 17);
  negative->SetCaption("есть");
  int negativeClicks = 0;
  negative->OnClick = [&](TObject*) { ++negativeClicks; };

  auto* more = Place<TSpeedButton>(header, 520, 8, 70, 25);
  more->SetAnchors(akRight | akTop);
  more->SetCaption("Ещё");
  more->SetCursor(crHandPoint);
  int cards = 1;
  more->OnClick = [&](TObject*) {
    // A control's top is measured from the visible part, so the scroll position is taken off the
    // content coordinate. Unscrolled, the first click gives 40 + 120 * 1 = 160.
    Place<TPanel>(work, 20, 40 + 120 * cards - work->VertScrollBar()->Position(), 260, 100);
    ++cards;
  };

  answer->SetFocus();
  EXPECT_EVENTUALLY(answer->Focused());
  QTest::keyClicks(vcl::qt::WidgetOf(answer), "3,93");
  QTest::keyClick(vcl::qt::WidgetOf(answer), Qt::Key_Return);
  EXPECT_EQ(verdict->Caption(), "Верно!");
  EXPECT_TRUE(answer->ReadOnly());

  QTest::mouseClick(vcl::qt::WidgetOf(negative), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_TRUE(negative->Checked());
  EXPECT_EQ(negativeClicks, 1);

  for (int i = 0; i < 4; ++i) {
    QTest::mouseClick(vcl::qt::WidgetOf(more), Qt::LeftButton);
  }
  EXPECT_EQ(work->ControlCount(), 5);
  // The box took the focus with its click; the button leaves it there.
  EXPECT_TRUE(negative->Focused());
  // The range ends at the bottom of the last card: 520 + 100 = 620, more than the visible height,
  // so the wheel has room to move.
  EXPECT_EQ(work->VertScrollBar()->Range(), 40 + 120 * 4 + 100);
  const QPoint inside(50, 50);
  // An angle delta of -120 is one notch towards the user, which scrolls down.
  QWheelEvent wheel(inside, vcl::qt::WidgetOf(work)->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(vcl::qt::WidgetOf(work), &wheel);
  EXPECT_GT(work->VertScrollBar()->Position(), 0);
  EXPECT_EQ(card->Top(), 40 - work->VertScrollBar()->Position());

  form->SetClientWidth(800);
  // The right anchor keeps the 10 pixel gap to the edge: 520 + (800 - 600) = 720.
  EXPECT_EQ(more->Left(), 720);
  EXPECT_EQ(work->Width(), 800);

  // An unset and an empty variable both skip the picture; a failed save fails the test.
  if (const QByteArray path = qgetenv("VCL_DEMO_SCREENSHOT"); !path.isEmpty()) {
    EXPECT_TRUE(vcl::qt::WidgetOf(form)->grab().save(QString::fromLocal8Bit(path)));
  }
}

}  // namespace
