// SPDX-License-Identifier: GPL-3.0-or-later
//
// Where controls stand: alignment, anchors, stacking, windows on the screen,
// the focus, ownership, and the look they take from their parents.
#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTransform>
#include <cmath>
#include <vector>

#include "corner_rows.h"
#include "gui_test.h"
#include "toolkit.h"
#include "widgets.h"

namespace {

using guitest::Place;
using guitest::TestForm;
using namespace vcl;

class LayoutTest : public guitest::GuiTest {};

// A hundred cards, each 10 pixels below the one before and overlapping the
// next nine, so that the stacking shows in the colour of every point and the
// mouse must reach the topmost card: raising an early card, scrolling and
// adding cards keep what the box shows and where the mouse goes.
TEST_F(LayoutTest, AHundredCardsInAScrollBoxKeepTheirStackingFocusAndPlacesWhenRaisedAndScrolled) {
  TestForm* form = ShowForm(848, 557);
  auto* box = Place<TScrollBox>(form, 0, 0, 848, 557);
  box->SetBorderStyle(bsNone);
  // A card at a position in content coordinates.
  const auto Card = [box](int x, int y) {
    return Place<TPanel>(box, x - box->HorzScrollBar()->Position(),
                         y - box->VertScrollBar()->Position(), 260, 100);
  };
  const auto colour = [](int index) { return static_cast<TColor>(index | 100 << 8 | 200 << 16); };
  const auto shows = [&](int y) { return guitest::PixelOf(form, 30, y); };
  const auto card = [&](int index) { return guitest::Rgb(index, 100, 200); };
  std::vector<TPanel*> cards;
  for (int i = 0; i < 100; ++i) {
    cards.push_back(Card(20, 40 + 10 * i));
    cards.back()->SetBevelOuter(bvNone);
    cards.back()->SetColor(colour(i));
  }
  auto* box0 = Place<TEdit>(cards[0], 100, 10, 60, 21);
  box0->SetFocus();
  ASSERT_TRUE(guitest::WaitUntil([&] { return guitest::HoldsFocus(box0); }));
  // A drawn control goes below every card.
  auto* label = Place<TLabel>(box, 20, 45, 0, 0);
  label->SetColor(clWhite);
  label->SetCaption("under the cards");
  for (const int i : {0, 30, 45, 50}) {
    EXPECT_EQ(shows(45 + 10 * i), card(i)) << "card " << i;
    // The mouse reaches the card it is over.
    EXPECT_EQ(vcl::qt::WidgetOf(form)->childAt(30, 45 + 10 * i), vcl::qt::WidgetOf(cards[i]))
        << "card " << i;
  }

  // The first card raised lies above all the others, still shown and
  // focused; the others keep their order, and a new card comes on top.
  cards[0]->BringToFront();
  EXPECT_EQ(shows(135), card(0));
  EXPECT_EQ(shows(145), card(10));
  EXPECT_TRUE(guitest::ShownOnScreen(box0));
  EXPECT_TRUE(guitest::HoldsFocus(box0));
  TPanel* late = Card(20, 300);
  late->SetColor(colour(200));
  EXPECT_EQ(shows(305), card(200));
  EXPECT_EQ(shows(405), card(36));

  // Scrolled, every card is measured from the visible part and seen there.
  box->VertScrollBar()->SetPosition(500);
  ASSERT_EQ(box->VertScrollBar()->Position(), 500);
  EXPECT_EQ(cards[60]->Top(), 40 + 600 - 500);
  EXPECT_EQ(late->Top(), 300 - 500);
  EXPECT_EQ(shows(45 + 600 - 500 + 100), card(70));
  EXPECT_EQ(shows(2), card(46));
  box->VertScrollBar()->SetPosition(0);
  EXPECT_EQ(shows(45), card(0));
  EXPECT_TRUE(guitest::HoldsFocus(box0));
}

// Cards in a grid of three columns, as the drill lays them out, may share a
// widget that holds them and takes the mouse over the whole box around them:
// every card stays seen and reached by the mouse where it lies, and read by
// assistive technology, when cards move and rise and when a control comes to
// lie below them in a gap between cards.
TEST_F(LayoutTest, AGridOfCardsInAScrollBoxStaysSeenAndReachedAsCardsMoveAndRise) {
  TestForm* form = ShowForm(848, 557);
  auto* box = Place<TScrollBox>(form, 0, 0, 848, 557);
  box->SetBorderStyle(bsNone);
  const auto scrolled = [box](int y) { return y - box->VertScrollBar()->Position(); };
  std::vector<TPanel*> cards;
  for (int i = 0; i < 120; ++i) {
    cards.push_back(Place<TPanel>(box, 20 + 280 * (i % 3), scrolled(40 + 120 * (i / 3)), 260, 100));
    cards.back()->SetBevelOuter(bvNone);
    cards.back()->SetColor(static_cast<TColor>(i | 100 << 8 | 200 << 16));
  }
  // Scrolls the point of the card into view; it must show the card's colour
  // and lead the mouse to the card.
  const auto reached = [&](int index, int x, int y) -> testing::AssertionResult {
    TPanel* card = cards[static_cast<size_t>(index)];
    box->VertScrollBar()->SetPosition(box->VertScrollBar()->Position() + card->Top() - 40);
    const int left = card->Left() + x;
    const int top = card->Top() + y;
    if (guitest::PixelOf(form, left, top) != guitest::Rgb(index, 100, 200)) {
      return testing::AssertionFailure() << "card " << index << " is not seen";
    }
    if (vcl::qt::WidgetOf(form)->childAt(left, top) != vcl::qt::WidgetOf(card)) {
      return testing::AssertionFailure() << "card " << index << " is not reached";
    }
    return testing::AssertionSuccess();
  };
  for (const int i : {0, 38, 39, 40, 41, 42, 80, 81, 82, 119}) {
    EXPECT_TRUE(reached(i, 10, 50));
  }
  EXPECT_EQ(
      QAccessible::queryAccessibleInterface(vcl::qt::WidgetOf(cards[0]))->parent()->childCount(),
      120);

  // A drawn control goes below every card: in the gap between two columns
  // the mouse reaches it.
  box->VertScrollBar()->SetPosition(120 * 20);
  auto* label = Place<TLabel>(box, 0, 0, 0, 0);
  label->SetAutoSize(false);
  label->SetBounds(282, scrolled(40 + 120 * 20 + 10), 16, 20);
  label->SetColor(clWhite);
  EXPECT_EQ(guitest::PixelOf(form, 290, 60), guitest::Rgb(255, 255, 255));
  EXPECT_EQ(vcl::qt::WidgetOf(form)->childAt(290, 60), vcl::qt::WidgetOf(label));
  EXPECT_TRUE(reached(61, 10, 50));

  // Cards moved: a little, up and to the left, and far below the others.
  cards[84]->SetBounds(cards[84]->Left() - 5, cards[84]->Top() - 5, 260, 100);
  cards[100]->SetBounds(cards[100]->Left() + 5, cards[100]->Top() + 5, 260, 100);
  cards[2]->SetTop(cards[2]->Top() + 120 * 40);
  for (const int i : {84, 85, 100, 101, 2, 1, 0}) {
    EXPECT_TRUE(reached(i, 10, 50));
  }
  // The others stay where they were put.
  for (const int i : {1, 85, 101}) {
    EXPECT_EQ(cards[static_cast<size_t>(i)]->Left(), 20 + 280 * (i % 3)) << "card " << i;
    EXPECT_EQ(cards[static_cast<size_t>(i)]->Top(), scrolled(40 + 120 * (i / 3))) << "card " << i;
  }

  // A card raised from an early row lies above the card it is moved over,
  // keeping its focused answer box.
  auto* answer = Place<TEdit>(cards[45], 100, 10, 60, 21);
  answer->SetFocus();
  ASSERT_TRUE(guitest::WaitUntil([&] { return guitest::HoldsFocus(answer); }));
  cards[45]->BringToFront();
  cards[45]->SetLeft(cards[46]->Left() - 100);
  EXPECT_TRUE(reached(45, 200, 50));
  EXPECT_TRUE(reached(46, 200, 50));
  EXPECT_TRUE(guitest::ShownOnScreen(answer));
  EXPECT_TRUE(guitest::HoldsFocus(answer));
  EXPECT_TRUE(reached(44, 10, 50));
}

TEST_F(LayoutTest, AMaximisedWindowFillsTheScreensAvailableArea) {
  TestForm form;
  form.SetBorderStyle(bsNone);
  form.SetClientWidth(969);
  form.SetClientHeight(664);
  form.SetWindowState(wsMaximized);
  auto* strip = Place<TPanel>(&form, 0, 0, 10, 41);
  strip->SetAlign(alTop);
  form.ShowForm();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(vcl::qt::WidgetOf(&form)->geometry(), area);
  EXPECT_TRUE(vcl::qt::WidgetOf(&form)->isMaximized());
  EXPECT_TRUE(vcl::qt::WidgetOf(&form)->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(strip->Width(), area.width());
}

TEST_F(LayoutTest, AWindowAtTheScreenCentre) {
  TestForm form;
  form.SetClientWidth(450);
  form.SetClientHeight(261);
  form.SetPosition(poScreenCenter);
  form.ShowForm();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(
      vcl::qt::WidgetOf(&form)->geometry(),
      QRect(area.x() + (area.width() - 450) / 2, area.y() + (area.height() - 261) / 2, 450, 261));
}

guitest::CornerRows MeasureCorners(const QRegion& pixels, int rows) {
  const QRect bounds = pixels.boundingRect();
  return guitest::MeasureCorners([&pixels](int x, int y) { return pixels.contains(QPoint(x, y)); },
                                 bounds.width(), bounds.height(), rows);
}

// At a higher scale the outline is cut in device pixels: every device row
// follows the curve instead of repeating the row above it.
TEST_F(LayoutTest, AtAHigherScaleTheCornersAreCurvesOfDevicePixels) {
  const HRGN outline = CreateRoundRectRgn(0, 0, 450, 261, 64, 64);
  for (const qreal scale : {1.5, 2.0}) {
    SCOPED_TRACE(scale);
    const int rows = static_cast<int>(32 * scale);
    const guitest::CornerRows device =
        MeasureCorners(vcl::qt::OutlinePixels(*outline, scale), rows);
    EXPECT_EQ(device.topRight, device.topLeft);
    EXPECT_EQ(device.bottomLeft, device.topLeft);
    EXPECT_EQ(device.bottomRight, device.topLeft);
    const guitest::CornerRows stretched = MeasureCorners(
        QTransform::fromScale(scale, scale).map(vcl::qt::OutlinePixels(*outline, 1)), rows);
    EXPECT_GT(guitest::Changes(device.topLeft), guitest::Changes(stretched.topLeft) * 5 / 4)
        << "device rows follow the curve where scaled logical rows repeat";
  }
}

// Where windows are composed the shown window keeps no cut shape: it is
// translucent, and what lies outside the outline is taken off smoothly,
// whatever control lies under a corner: a panel, a coloured label made after
// the outline, an edit box brought to the front.
TEST_F(LayoutTest, WhereWindowsAreComposedTheOutlineIsPaintedSmoothly) {
  SetWindowsComposed(true);
  TestForm form;
  form.SetClientWidth(450);
  form.SetClientHeight(261);
  form.SetColor(clWhite);
  auto* panel = Place<TPanel>(&form, 0, 0, 450, 41);
  panel->SetColor(clWhite);
  panel->SetBevelOuter(bvNone);
  SetWindowRgn(&form, CreateRoundRectRgn(0, 0, form.Width(), form.Height(), 64, 64), false);
  form.ShowForm();
  SetWindowsComposed(false);
  auto* edit = Place<TEdit>(&form, 0, 221, 60, 40);
  edit->SetColor(clWhite);
  edit->BringToFront();
  auto* label = Place<TLabel>(&form, 0, 0, 0, 0);
  label->SetAutoSize(false);
  label->SetBounds(390, 221, 60, 40);
  label->SetColor(clWhite);
  EXPECT_TRUE(vcl::qt::WidgetOf(&form)->mask().isEmpty());
  EXPECT_TRUE(vcl::qt::WidgetOf(&form)->testAttribute(Qt::WA_TranslucentBackground));

  QImage image(450, 261, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  vcl::qt::WidgetOf(&form)->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // Outside, on the curve, and inside, at the top (the panel) and the bottom
  // (the edit box and the label at the corners).
  for (const int y : {0, 260}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(qAlpha(image.pixel(0, y)), 0);
    EXPECT_EQ(qAlpha(image.pixel(449, y)), 0);
    EXPECT_EQ(qAlpha(image.pixel(225, y)), 255);
    EXPECT_EQ(qAlpha(image.pixel(32, y == 0 ? 32 : 228)), 255);
  }
  int partial = 0;
  for (int x = 0; x < 32; ++x) {
    for (const int y : {2, 258}) {
      const int alpha = qAlpha(image.pixel(x, y));
      partial += alpha > 0 && alpha < 255 ? 1 : 0;
    }
  }
  EXPECT_GE(partial, 2) << "the curve is drawn with partly covered pixels, top and bottom";
  // Whatever lies under each of them, the four corners mirror each other.
  int largest = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int alpha = qAlpha(image.pixel(x, y));
      for (const QPoint mirror :
           {QPoint(x, 260 - y), QPoint(449 - x, y), QPoint(449 - x, 260 - y)}) {
        largest = std::max(largest, std::abs(alpha - qAlpha(image.pixel(mirror))));
      }
    }
  }
  // Two levels in 255 are the rasterizer's rounding.
  EXPECT_LE(largest, 2);
}

TEST_F(LayoutTest, WindowedControlsLieAboveDrawnControlsOfTheSameParent) {
  TestForm* form = ShowForm(300, 150);
  auto* panel = Place<TPanel>(form, 0, 0, 260, 100);
  auto* edit = Place<TEdit>(panel, 20, 2, 65, 26);
  auto* under = Place<TLabel>(panel, 0, 0, 0, 0);
  under->SetColor(clMoneyGreen);
  under->SetCaption("Задание 1 - метка во всю ширину");
  auto* over = Place<TLabel>(panel, 0, 0, 0, 0);
  over->SetColor(clWhite);
  over->SetCaption("Верно!");
  ASSERT_GT(under->Width(), 90);
  QWidget* area = vcl::qt::WidgetOf(panel);
  EXPECT_EQ(area->childAt(30, 8), vcl::qt::WidgetOf(edit));
  EXPECT_EQ(area->childAt(5, 8), vcl::qt::WidgetOf(over));
  EXPECT_EQ(area->childAt(85, 8), vcl::qt::WidgetOf(under));
  under->BringToFront();
  EXPECT_EQ(area->childAt(5, 8), vcl::qt::WidgetOf(under));
  EXPECT_EQ(area->childAt(30, 8), vcl::qt::WidgetOf(edit));
}

int destroyed = 0;

class CountedLabel : public TLabel {
 public:
  using TLabel::TLabel;
  ~CountedLabel() override { ++destroyed; }
};

TEST_F(LayoutTest, DestroyingAPanelDestroysWhatItOwnsOnceAndReleasesTheRest) {
  TestForm form;
  auto* panel = Place<TPanel>(&form, 0, 0, 260, 100);
  destroyed = 0;
  std::vector<QPointer<QWidget>> widgets;
  for (int i = 0; i < 3; ++i) {
    widgets.emplace_back(vcl::qt::WidgetOf(Place<CountedLabel>(panel, 10, 10 * i, 0, 0)));
  }
  widgets.emplace_back(vcl::qt::WidgetOf(Place<TEdit>(panel, 100, 40, 65, 26)));
  auto* stranger = Place<CountedLabel>(&form, 0, 0, 0, 0);
  stranger->SetParent(panel);
  ASSERT_EQ(panel->ControlCount(), 5);

  delete panel;
  EXPECT_EQ(destroyed, 3);
  for (const auto& widget : widgets) {
    EXPECT_TRUE(widget.isNull());
  }
  EXPECT_EQ(stranger->Parent(), nullptr);
  EXPECT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(form.ControlCount(), 0);
  delete stranger;
  EXPECT_EQ(destroyed, 4);
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(LayoutTest, AHandlerMayDestroyThePanelThatHoldsItsButton) {
  TestForm* form = ShowForm(300, 150);
  auto* panel = Place<TPanel>(form, 0, 0, 260, 100);
  auto* button = Place<TSpeedButton>(panel, 10, 10, 40, 30);
  const QPointer<QWidget> panelWidget = vcl::qt::WidgetOf(panel);
  button->OnClick = [&](TObject*) { delete panel; };
  QTest::mouseClick(vcl::qt::WidgetOf(button), Qt::LeftButton);
  EXPECT_EQ(form->ControlCount(), 0);
  EXPECT_EVENTUALLY(panelWidget.isNull());
}

TEST_F(LayoutTest, FontAndColourComeFromTheParentUntilTheControlHasItsOwn) {
  TestForm form;
  EXPECT_EQ(form.Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(vcl::qt::WidgetOf(&form)->font().pixelSize(), 11);
  auto* panel = Place<TPanel>(&form, 0, 0, 260, 100);
  panel->SetColor(clMoneyGreen);
  panel->Font()->SetName("Times New Roman");
  panel->Font()->SetHeight(-19);
  EXPECT_FALSE(panel->ParentFont());
  auto* label = Place<TLabel>(panel, 0, 0, 0, 0);
  EXPECT_TRUE(label->ParentFont());
  EXPECT_EQ(label->Font()->Height(), -19);
  EXPECT_EQ(vcl::qt::WidgetOf(label)->font().pixelSize(), 19);
  EXPECT_TRUE(label->ParentColor());
  EXPECT_EQ(label->Color(), clMoneyGreen);
  EXPECT_FALSE(vcl::qt::WidgetOf(label)->autoFillBackground());

  panel->Font()->SetHeight(-30);
  EXPECT_EQ(vcl::qt::WidgetOf(label)->font().pixelSize(), 30);
  label->Font()->SetColor(RGB(187, 0, 0));
  EXPECT_FALSE(label->ParentFont());
  panel->Font()->SetHeight(-19);
  EXPECT_EQ(vcl::qt::WidgetOf(label)->font().pixelSize(), 30);
  EXPECT_EQ(vcl::qt::WidgetOf(label)->palette().color(QPalette::WindowText), QColor(187, 0, 0));

  label->SetColor(clSkyBlue);
  EXPECT_FALSE(label->ParentColor());
  EXPECT_TRUE(vcl::qt::WidgetOf(label)->autoFillBackground());
  EXPECT_EQ(vcl::qt::WidgetOf(label)->palette().color(QPalette::Window), QColor(166, 202, 240));
}

}  // namespace
