// SPDX-License-Identifier: GPL-3.0-or-later
//
// The scroll box as the test run uses it: positions measured from the
// visible part, ranges that follow the children or stay as set, and
// positions kept within the range.
#include "gui_test.h"

namespace {

using guitest::Place;
using guitest::TestForm;
using namespace vcl;

class ScrollBoxTest : public guitest::GuiTest {
 protected:
  // The base class is set up before the form is made. alClient then replaces the 10 by 10
  // placement with the form's client area, and without a border the box's own client area is the
  // full 848 by 557 that the tests calculate with.
  void SetUp() override {
    GuiTest::SetUp();
    form = ShowForm(848, 557);
    box = Place<TScrollBox>(form, 0, 0, 10, 10);
    box->SetAlign(alClient);
    box->SetBorderStyle(bsNone);
    extent = guitest::ScrollBarExtent(box);
  }

  // A card at a position in content coordinates.
  TPanel* Card(int x, int y) {
    // Children are placed relative to the visible part, so the scroll position is taken off: with
    // the view at 103, content y 640 becomes Top 537.
    return Place<TPanel>(box, x - box->HorzScrollBar()->Position(),
                         y - box->VertScrollBar()->Position(), 260, 100);
  }

  bool BarShown(bool vertical) { return guitest::ScrollBarShown(box, vertical); }

  TestForm* form = nullptr;
  TScrollBox* box = nullptr;
  int extent = 0;
};

TEST_F(ScrollBoxTest, TheRangesFollowTheChildrenAndTheBarsAppearWhenTheyReachBeyond) {
  EXPECT_TRUE(box->AutoScroll());
  EXPECT_EQ(box->ClientWidth(), 848);
  EXPECT_EQ(box->ClientHeight(), 557);
  Card(20, 40);
  // A range ends at the far edge of the furthest child: 40 + 100 = 140 down and 20 + 260 = 280
  // across.
  EXPECT_EQ(box->VertScrollBar()->Range(), 140);
  EXPECT_EQ(box->HorzScrollBar()->Range(), 280);
  EXPECT_FALSE(BarShown(true));

  TPanel* low = Card(20, 520);
  EXPECT_EQ(box->VertScrollBar()->Range(), 620);
  EXPECT_TRUE(BarShown(true));
  // The vertical bar narrows the view, but 280 still fits across, so no horizontal bar takes from
  // the height.
  EXPECT_EQ(box->ClientWidth(), 848 - extent);
  EXPECT_EQ(box->ClientHeight(), 557);

  Card(700, 40);
  EXPECT_EQ(box->HorzScrollBar()->Range(), 960);
  EXPECT_TRUE(BarShown(false));
  EXPECT_EQ(box->ClientHeight(), 557 - extent);

  // Positions are limited to the range less the visible size.
  box->VertScrollBar()->SetPosition(1000);
  // The horizontal bar has shortened the view, so the limit is 63 + extent rather than 63.
  EXPECT_EQ(box->VertScrollBar()->Position(), 620 - (557 - extent));
  EXPECT_EQ(low->Top(), 520 - box->VertScrollBar()->Position());
  TPanel* late = Card(300, 160);
  EXPECT_EQ(late->Top(), 160 - box->VertScrollBar()->Position());
  box->VertScrollBar()->SetPosition(-5);
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(late->Top(), 160);
  EXPECT_EQ(low->Top(), 520);
}

TEST_F(ScrollBoxTest, ASetRangeIsKeptAndTheViewReturnsToTheTopBelowTheVisibleHeight) {
  TPanel* first = Card(20, 40);
  // Setting one range turns AutoScroll off for both bars: the later card reaches 840 across and
  // 740 down, yet the ranges stay at 280 and 660.
  box->VertScrollBar()->SetRange(660);
  EXPECT_FALSE(box->AutoScroll());
  box->VertScrollBar()->SetPosition(660);
  EXPECT_EQ(box->VertScrollBar()->Position(), 660 - 557);
  EXPECT_EQ(first->Top(), 40 - 103);

  // The range no longer follows the children, in either direction.
  TPanel* last = Card(580, 640);
  EXPECT_EQ(last->Top(), 640 - 103);
  EXPECT_EQ(box->VertScrollBar()->Range(), 660);
  EXPECT_EQ(box->HorzScrollBar()->Range(), 280);

  box->VertScrollBar()->SetRange(780);
  box->VertScrollBar()->SetPosition(780);
  EXPECT_EQ(box->VertScrollBar()->Position(), 780 - 557);

  // A range shorter than the view leaves 0 as the only position, so the children return to their
  // content coordinates.
  box->VertScrollBar()->SetRange(100);
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(first->Top(), 40);
  EXPECT_EQ(last->Top(), 640);
  EXPECT_FALSE(BarShown(true));
  EXPECT_EQ(box->ClientWidth(), 848);
}

TEST_F(ScrollBoxTest, TheWheelAndTheBarScrollTheView) {
  TPanel* card = Card(20, 1000);
  ASSERT_TRUE(BarShown(true));
  guitest::WheelDown(box);
  // The size of a wheel step is left open; the card only has to move by the same amount as the
  // position.
  const int scrolled = box->VertScrollBar()->Position();
  EXPECT_GT(scrolled, 0);
  EXPECT_EQ(card->Top(), 1000 - scrolled);

  // 200 is within the limit of 1100 - 557 = 543 and replaces the wheel's position instead of
  // adding to it.
  guitest::MoveScrollBar(box, true, 200);
  EXPECT_EQ(box->VertScrollBar()->Position(), 200);
  EXPECT_EQ(card->Top(), 800);
}

}  // namespace
