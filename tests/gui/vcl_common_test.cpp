// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the layer does alike on every platform, driven through the platform
// as the user does: alignment and anchors, the focus and the Tab chain, check
// boxes and timers, the one dispatch with its error box, and windows shown
// and closed.
#include <chrono>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "corner_rows.h"
#include "gui_test.h"
#include "sysutils.h"

namespace {

using guitest::Box;
using guitest::Place;
using guitest::TestForm;
using namespace vcl;

class CommonTest : public guitest::GuiTest {};

// An error of a program's own family, derived from the layer's root.
class ConversionError : public Exception {
 public:
  using Exception::Exception;
};

class CreatedForm : public TestForm {
 public:
  explicit CreatedForm(TComponent* owner) : TestForm(owner) {
    OnCreate = [this](TObject*) {
      created = true;
      throw Exception("create failed");
    };
  }
  bool created = false;
};

using Clock = std::chrono::steady_clock;

void ClickThroughWindow(TControl* control, int x, int y) {
  guitest::Press(control, x, y);
  guitest::Release(control, x, y);
}

using Rect = std::tuple<int, int, int, int>;

Rect Bounds(const TControl* control) {
  return {control->Left(), control->Top(), control->Width(), control->Height()};
}

TEST_F(CommonTest, ACheckBoxClicksOnEveryChangeOfItsStateWhoeverMakesIt) {
  TestForm* form = ShowForm(200, 100);
  auto* box = Place<TCheckBox>(form, 10, 10, 97, 17);
  box->SetCaption("сложение");
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  guitest::Click(box, 6, 8);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);

  // The rule of the operation boxes: the last box on switches itself back on.
  clicks = 0;
  box->OnClick = [&](TObject*) {
    ++clicks;
    if (!box->Checked()) {
      box->SetChecked(true);
    }
  };
  box->SetChecked(true);
  guitest::Click(box, 6, 8);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 3);
}

TEST_F(CommonTest, TimerEnablingARunningTimerKeepsItsPeriodAndARestartBeginsANewOne) {
  // Ordering, not durations: the reference timer starts just before the
  // timer under test is enabled, so a timer that began a new period would
  // tick after the reference, one that did not well before it.
  std::vector<std::string> ticks;
  TTimer tested(nullptr);
  tested.SetInterval(600);
  tested.OnTimer = [&](TObject*) { ticks.push_back("tested"); };
  TTimer reference(nullptr);
  reference.SetEnabled(false);
  reference.SetInterval(600);
  reference.OnTimer = [&](TObject*) { ticks.push_back("reference"); };

  guitest::Spin(300);
  reference.SetEnabled(true);
  tested.SetEnabled(true);
  EXPECT_EVENTUALLY(ticks.size() >= 2);
  ASSERT_GE(ticks.size(), 2u);
  EXPECT_EQ(ticks[0], "tested");
  EXPECT_EQ(ticks[1], "reference");

  // Off and on: a fresh period that begins after the reference's.
  guitest::Spin(300);
  ticks.clear();
  reference.SetEnabled(false);
  reference.SetEnabled(true);
  tested.SetEnabled(false);
  tested.SetEnabled(true);
  EXPECT_EVENTUALLY(ticks.size() >= 2);
  ASSERT_GE(ticks.size(), 2u);
  EXPECT_EQ(ticks[0], "reference");
  EXPECT_EQ(ticks[1], "tested");
}

TEST_F(CommonTest, AnErrorInAHandlerIsShownAndTheProgramGoesOn) {
  Application->SetTitle("Цифрозор - Десятичные дроби");
  TestForm* form = ShowForm(200, 100);
  auto* button = Place<TSpeedButton>(form, 10, 10, 40, 30);
  int clicks = 0;
  button->OnClick = [&](TObject*) {
    ++clicks;
    if (clicks == 1) {
      throw ConversionError("'abc' is not a valid floating point value");
    }
    if (clicks == 2) {
      throw 42;
    }
  };
  for (int i = 0; i < 3; ++i) {
    guitest::Click(button);
  }
  EXPECT_EQ(clicks, 3);
  const std::vector<Box> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "Цифрозор - Десятичные дроби");
  EXPECT_EQ(boxes[0].text, "'abc' is not a valid floating point value");
  EXPECT_EQ(boxes[0].icon, guitest::BoxIcon::kError);
  EXPECT_EQ(boxes[1].title, "Цифрозор - Десятичные дроби");
  EXPECT_EQ(boxes[1].text, "");
  EXPECT_EQ(boxes[1].icon, guitest::BoxIcon::kError);
}

TEST_F(CommonTest, OnShowRunsBeforeTheWindowAppearsWhichAnErrorDoesNotPrevent) {
  TestForm form;
  bool hiddenDuringOnShow = false;
  form.OnShow = [&](TObject*) {
    hiddenDuringOnShow = !guitest::ShownOnScreen(&form);
    throw Exception("show failed");
  };
  form.ShowForm();
  EXPECT_TRUE(hiddenDuringOnShow);
  EXPECT_TRUE(guitest::ShownOnScreen(&form));
  const std::vector<Box> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "show failed");
}

TEST_F(CommonTest, TimersTickWhileAMessageBoxIsOpen) {
  HoldBoxes(400);
  TTimer timer(nullptr);
  timer.SetInterval(20);
  int ticksDuringBox = 0;
  timer.OnTimer = [&](TObject*) {
    if (guitest::MessageBoxOpen()) {
      ++ticksDuringBox;
    }
  };
  Application->MessageBox("Предел Количество_знаков", "Параметры командной строки");
  EXPECT_GE(ticksDuringBox, 5);
  const std::vector<Box> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Параметры командной строки");
  EXPECT_EQ(boxes[0].text, "Предел Количество_знаков");
  EXPECT_EQ(boxes[0].icon, guitest::BoxIcon::kNone);
}

TEST_F(CommonTest, ClosingAModalWindowFromOnShowReturnsAtOnce) {
  TestForm dialog;
  dialog.OnShow = [&](TObject*) { dialog.Close(); };
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_FALSE(guitest::ShownOnScreen(&dialog));
}

TEST_F(CommonTest, AlignedPanelsShareTheClientAreaAndFollowItsSize) {
  TestForm form;
  form.SetClientWidth(969);
  form.SetClientHeight(664);
  auto* client = Place<TPanel>(&form, 0, 0, 10, 10);
  client->SetAlign(alClient);
  auto* right = Place<TPanel>(&form, 0, 0, 121, 10);
  right->SetAlign(alRight);
  auto* bottom = Place<TPanel>(&form, 0, 0, 10, 66);
  bottom->SetAlign(alBottom);
  auto* top = Place<TPanel>(&form, 0, 0, 10, 41);
  top->SetAlign(alTop);
  EXPECT_EQ(Bounds(top), Rect(0, 0, 969, 41));
  EXPECT_EQ(Bounds(bottom), Rect(0, 598, 969, 66));
  EXPECT_EQ(Bounds(right), Rect(848, 41, 121, 557));
  EXPECT_EQ(Bounds(client), Rect(0, 41, 848, 557));

  form.SetClientWidth(1280);
  form.SetClientHeight(800);
  EXPECT_EQ(Bounds(top), Rect(0, 0, 1280, 41));
  EXPECT_EQ(Bounds(bottom), Rect(0, 734, 1280, 66));
  EXPECT_EQ(Bounds(right), Rect(1159, 41, 121, 693));
  EXPECT_EQ(Bounds(client), Rect(0, 41, 1159, 693));
}

TEST_F(CommonTest, AnchorsKeepTheRightDistanceOrTheCentresShare) {
  TestForm form;
  form.SetClientWidth(969);
  form.SetClientHeight(664);
  auto* strip = Place<TPanel>(&form, 0, 0, 10, 41);
  strip->SetAlign(alTop);
  auto* exit = Place<TSpeedButton>(strip, 945, 0, 25, 25);
  exit->SetAnchors(akRight | akTop);
  auto* fixed = Place<TLabel>(strip, 48, 20, 0, 0);
  fixed->SetCaption("Неправильно: 3");
  auto* header = Place<TLabel>(strip, 241, 0, 0, 0);
  header->Font()->SetName("Times New Roman");
  header->Font()->SetHeight(-32);
  header->SetCaption("Действия с десятичными дробями");
  header->SetAnchors(akTop);
  const double share = (241 + header->Width() / 2.0) / 969;

  for (const int width : {1280, 800, 969}) {
    SCOPED_TRACE(width);
    form.SetClientWidth(width);
    EXPECT_EQ(exit->Left(), width - 24);
    EXPECT_EQ(fixed->Left(), 48);
    EXPECT_EQ(header->Left(), std::lround(share * width - header->Width() / 2.0));
  }

  // A new caption keeps the left edge where it is.
  form.SetClientWidth(1280);
  const int left = header->Left();
  header->SetCaption("Действия с целыми числами");
  EXPECT_EQ(header->Left(), left);
}

TEST_F(CommonTest, FocusGivenBeforeTheWindowAppearsAndTabOrder) {
  TestForm form;
  std::vector<std::string> log;
  const auto make = [&](const std::string& name, int top) {
    auto* edit = Place<TEdit>(&form, 10, top, 57, 21);
    edit->OnEnter = [&log, name](TObject*) { log.push_back("enter " + name); };
    edit->OnExit = [&log, name](TObject*) { log.push_back("exit " + name); };
    return edit;
  };
  TEdit* first = make("first", 10);
  TEdit* second = make("second", 40);
  TEdit* third = make("third", 70);
  third->SetTabOrder(0);
  EXPECT_EQ(third->TabOrder(), 0);
  EXPECT_EQ(first->TabOrder(), 1);
  EXPECT_EQ(second->TabOrder(), 2);

  first->SetFocus();
  form.ShowForm();
  EXPECT_EVENTUALLY(first->Focused());
  guitest::KeyClick(first, VK_TAB);
  EXPECT_TRUE(second->Focused());
  guitest::KeyClick(second, VK_TAB);
  EXPECT_TRUE(third->Focused());
  EXPECT_EQ(log, (std::vector<std::string>{"enter first", "exit first", "enter second",
                                           "exit second", "enter third"}));

  delete first;
  EXPECT_EQ(third->TabOrder(), 0);
  EXPECT_EQ(second->TabOrder(), 1) << "a destroyed box leaves no gap in the orders after it";
  EXPECT_EQ(Place<TEdit>(&form, 10, 100, 57, 21)->TabOrder(), 2);
}

// Boxes added one at a time inside panels of a scroll box, as cards are,
// follow each other in the window's tab chain, after the controls before them
// and before a box that comes after the scroll box in the window's tab order,
// although that box was created earlier than they were.
TEST_F(CommonTest, ControlsAddedLaterJoinTheTabChainInOrder) {
  TestForm form;
  form.SetBounds(0, 0, 400, 300);
  TEdit* before = Place<TEdit>(&form, 10, 10, 57, 21);
  auto* area = Place<TScrollBox>(&form, 0, 40, 400, 260);
  TEdit* after = Place<TEdit>(&form, 100, 10, 57, 21);
  std::vector<TEdit*> boxes;
  for (int i = 0; i < 4; ++i) {
    auto* panel = Place<TPanel>(area, 10, 10 + 50 * i, 200, 40);
    Place<TLabel>(panel, 5, 5, 50, 20);
    boxes.push_back(Place<TEdit>(panel, 100, 5, 60, 21));
    if (i == 1) {
      // A panel with nothing to focus between two cards.
      Place<TLabel>(Place<TPanel>(area, 220, 10, 100, 40), 5, 5, 50, 20);
    }
  }
  form.ShowForm();
  before->SetFocus();
  EXPECT_EVENTUALLY(before->Focused());
  for (TEdit* box : boxes) {
    guitest::KeyClick(nullptr, VK_TAB);
    EXPECT_TRUE(box->Focused());
  }
  guitest::KeyClick(nullptr, VK_TAB);
  EXPECT_TRUE(after->Focused());
  guitest::KeyClick(nullptr, VK_TAB);
  EXPECT_TRUE(before->Focused()) << "the chain wraps round to the first box";
}

struct BevelCase {
  const char* name;
  TBevelKind kind;
  bool defaultCuts;  // the bevels as a new box has them
  TBevelCut outer;
  TBevelCut inner;
  // The outer edge's top-left and bottom-right pixels, then the inner ones.
  uint32_t outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};

TEST_F(CommonTest, TheBevelsOfAnEditBoxAreDrawnInsideIt) {
  const uint32_t shadow = guitest::Rgb(160, 160, 160);
  const uint32_t light = guitest::Rgb(255, 255, 255);
  const uint32_t box = guitest::Rgb(166, 202, 240);
  const BevelCase cases[] = {
      // The platform's default: a lowered outer edge, a raised inner one.
      {"soft, default cuts", bkSoft, true, bvNone, bvNone, shadow, light, light, shadow},
      {"soft, outer lowered", bkSoft, false, bvLowered, bvNone, shadow, light, box, box},
      {"soft, outer raised", bkSoft, false, bvRaised, bvNone, light, shadow, box, box},
      {"flat, outer lowered", bkFlat, false, bvLowered, bvNone, shadow, shadow, box, box},
  };
  TestForm* form = ShowForm(200, 100);
  for (const BevelCase& c : cases) {
    auto* edit = Place<TEdit>(form, 10, 10, 65, 26);
    edit->SetColor(clSkyBlue);
    edit->SetBorderStyle(bsNone);
    edit->SetBevelKind(c.kind);
    if (!c.defaultCuts) {
      edit->SetBevelOuter(c.outer);
      edit->SetBevelInner(c.inner);
    }
    const auto pixel = [edit](int x, int y) { return guitest::PixelOf(edit, x, y); };
    EXPECT_EQ(pixel(0, 0), c.outerTopLeft) << c.name;
    EXPECT_EQ(pixel(64, 25), c.outerBottomRight) << c.name;
    EXPECT_EQ(pixel(1, 1), c.innerTopLeft) << c.name;
    EXPECT_EQ(pixel(63, 24), c.innerBottomRight) << c.name;
    EXPECT_EQ(pixel(2, 2), box) << c.name;
    delete edit;
  }
}

#ifndef _WIN32
// The settings window's outline, as the layer cuts it, at the scale the rows
// were measured at (at a higher one, the rows of device pixels follow the
// curve). On Windows the system's own rounded region cuts it, which leaves
// out the right column and the bottom row; the Windows layer's tests hold it
// to that region.
TEST_F(CommonTest, TheFourCornersOfARoundedOutlineMirrorEachOther) {
  if (guitest::ScreenScale() != 1.0) {
    GTEST_SKIP() << "rows of logical pixels on a screen of another density";
  }
  TestForm form;
  form.SetBorderStyle(bsNone);
  form.SetClientWidth(450);
  form.SetClientHeight(261);
  SetWindowRgn(&form, CreateRoundRectRgn(0, 0, form.Width(), form.Height(), 64, 64), false);
  const guitest::CornerRows cut = guitest::MeasureCorners(
      [&form](int x, int y) { return guitest::OutlineContains(&form, x, y); }, form.Width(),
      form.Height(), 5);
  const std::vector<int> expected = {26, 22, 20, 17, 16};
  EXPECT_EQ(cut.topLeft, expected);
  EXPECT_EQ(cut.topRight, expected);
  EXPECT_EQ(cut.bottomLeft, expected);
  EXPECT_EQ(cut.bottomRight, expected);
  for (const auto& [x, y] :
       {std::pair{225, 130}, {32, 0}, {0, 32}, {417, 260}, {449, 228}, {10, 10}}) {
    EXPECT_TRUE(guitest::OutlineContains(&form, x, y)) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{0, 0}, {5, 5}, {449, 0}, {449, 260}, {0, 260}}) {
    EXPECT_FALSE(guitest::OutlineContains(&form, x, y)) << x << "," << y;
  }
}

#endif

TEST_F(CommonTest, RunShowsTheMainWindowAndEndsWhenItIsClosed) {
  CreatedForm* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->created);
  ASSERT_EQ(TakeBoxes().size(), 1u);
  ASSERT_EQ(Application->MainForm(), form);

  bool shown = false;
  form->OnShow = [&](TObject*) { shown = true; };
  TTimer closer(nullptr);
  closer.SetInterval(50);
  closer.OnTimer = [&](TObject*) { form->Close(); };
  // Should the loop not end, the test fails instead of hanging.
  guitest::Soon([] { Application->Terminate(); }, 10000);
  const auto start = Clock::now();
  Application->Run();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(guitest::ShownOnScreen(form));

  // Closed once more outside the loop, it leaves later modal loops alone:
  // a box, and a modal window, stay until they are closed.
  form->Close();
  HoldBoxes(200);
  auto open = Clock::now();
  Application->MessageBox("Готово", "Цифрозор");
  EXPECT_GE(Clock::now() - open, std::chrono::milliseconds(150));
  EXPECT_EQ(TakeBoxes().size(), 1u);
  TestForm dialog;
  closer.OnTimer = [&](TObject*) {
    closer.SetEnabled(false);
    dialog.Close();
  };
  closer.SetInterval(200);
  open = Clock::now();
  dialog.ShowModal();
  EXPECT_GE(Clock::now() - open, std::chrono::milliseconds(150));
  delete form;
}

// Every window but the main window belongs to it, from its first showing,
// and a box belongs to the window it interrupts; the main window can go
// before the windows that stay above it.
TEST_F(CommonTest, WindowsAndBoxesBelongToTheMainWindow) {
  CreatedForm* main = nullptr;
  Application->CreateForm(main);
  TakeBoxes();
  // Nothing is on the screen yet: the box still belongs to the main window.
  Application->ShowException("early");
  std::vector<Box> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_NE(guitest::WindowOf(main), nullptr);
  EXPECT_EQ(boxes[0].popupParent, guitest::WindowOf(main));

  main->ShowForm();
  auto* other = new TestForm(nullptr);
  other->SetClientWidth(120);
  other->SetClientHeight(80);
  other->SetBorderStyle(bsNone);
  auto* button = Place<TSpeedButton>(other, 10, 10, 40, 30);
  button->OnClick = [](TObject*) { throw Exception("inside"); };
  guitest::Soon([&] {
    EXPECT_TRUE(guitest::WaitUntilExposed(other));
    guitest::Click(button);
    other->Close();
  });
  other->ShowModal();
  const guitest::WindowId window = guitest::WindowOf(other);
  EXPECT_EQ(guitest::PopupParentOf(other), guitest::WindowOf(main));
  EXPECT_TRUE(guitest::Frameless(other));
  boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].popupParent, window);

  delete main;
  other->ShowForm();
  EXPECT_TRUE(guitest::ShownOnScreen(other));
  EXPECT_EQ(guitest::PopupParentOf(other), nullptr);
  delete other;
}

TEST_F(CommonTest, ARoundRectShapeRoundsByAQuarterOfTheShorterSide) {
  TestForm* form = ShowForm(300, 120);
  form->SetColor(RGB(160, 192, 160));
  auto* shape = Place<TShape>(form, 0, 19, 260, 81);
  shape->Pen()->SetColor(clWhite);
  shape->Brush()->SetColor(clMoneyGreen);
  shape->SetShape(stRoundRect);
  const auto pixel = [shape](int x, int y) { return guitest::PixelOf(shape, x, y); };
  EXPECT_EQ(pixel(130, 0), guitest::Rgb(255, 255, 255));
  EXPECT_EQ(pixel(130, 80), guitest::Rgb(255, 255, 255));
  EXPECT_EQ(pixel(130, 40), guitest::Rgb(192, 220, 192));
  // Corners cut along an ellipse 20 across: outside it the form shows.
  EXPECT_EQ(pixel(1, 1), guitest::Rgb(160, 192, 160));
  EXPECT_EQ(pixel(10, 0), guitest::Rgb(255, 255, 255));
  EXPECT_EQ(pixel(0, 10), guitest::Rgb(255, 255, 255));
}

TEST_F(CommonTest, AModalWindowTakesAllInputUntilItsHandlerHasClosedIt) {
  TestForm* behind = ShowForm(300, 200);
  auto* behindButton = Place<TSpeedButton>(behind, 10, 10, 40, 30);
  int behindClicks = 0;
  behindButton->OnClick = [&](TObject*) { ++behindClicks; };

  TestForm dialog;
  dialog.SetClientWidth(200);
  dialog.SetClientHeight(100);
  dialog.SetPosition(poScreenCenter);
  auto* close = Place<TSpeedButton>(&dialog, 10, 10, 40, 30);
  bool visibleAfterClose = false;
  close->OnClick = [&](TObject*) {
    dialog.SetModalResult(mrOk);
    dialog.Close();
    visibleAfterClose = guitest::ShownOnScreen(&dialog);
  };
  bool shown = false;
  dialog.OnShow = [&](TObject*) { shown = true; };
  // Clicks go through the windows, where the platform applies modality.
  guitest::Soon([&] {
    EXPECT_TRUE(guitest::WaitUntilExposed(&dialog));
    ClickThroughWindow(behind, 30, 25);
    ClickThroughWindow(&dialog, 30, 25);
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_FALSE(guitest::ShownOnScreen(&dialog));
  EXPECT_EQ(behindClicks, 0);

  ClickThroughWindow(behind, 30, 25);
  EXPECT_EQ(behindClicks, 1);
}

}  // namespace
