// SPDX-License-Identifier: GPL-3.0-or-later
//
// The scroll box: ranges that follow the children or stay as set, positions
// kept within the range, the children measured from the visible part, and
// the view and bars handed to the platform.
#include <string>
#include <vector>

#include "layer_test.h"

namespace {

using layertest::Place;
using layertest::TestForm;
using namespace vcl;

// The thickness the fake platform reports for each bar. The expected sizes are written in terms of
// it: one shown bar leaves 848 - 17 = 831 across or 557 - 17 = 540 down.
constexpr int kBar = 17;

class LayerScrollBoxTest : public layertest::LayerTest {
 protected:
  // alClient replaces the 10 x 10 size with the form's whole client area, and bsNone leaves no
  // frame, so the view starts at exactly 848 x 557. The sums in the tests rest on those two
  // numbers.
  void SetUp() override {
    fake::SetScrollBarExtent(kBar);
    form = ShowForm(848, 557);
    box = Place<TScrollBox>(form, 0, 0, 10, 10);
    box->SetAlign(alClient);
    box->SetBorderStyle(bsNone);
  }

  // A card at a position in content coordinates.
  TPanel* Card(int x, int y) {
    // A child's Left and Top count from the visible part, so the position is taken off first: at a
    // vertical position of 80, content y 160 becomes a Top of 80. The fixed size puts the far
    // corner at x + 260, y + 100.
    return Place<TPanel>(box, x - box->HorzScrollBar()->Position(),
                         y - box->VertScrollBar()->Position(), 260, 100);
  }

  bool BarShown(bool vertical) const { return Bar(vertical).shown; }
  // The flag is the index: bars[0] is the horizontal bar, bars[1] the vertical one.
  const platform::ScrollBoxFace::Bar& Bar(bool vertical) const {
    return fake::PeerOf(box)->scrollBox.bars[vertical];
  }

  TestForm* form = nullptr;
  TScrollBox* box = nullptr;
};

struct BarsCase {
  const char* name;
  // The far corner of the content.
  int right;
  int bottom;
  bool horizontal;
  bool vertical;
};

// A bar takes room from the other direction, which may then need its bar too.
TEST_F(LayerScrollBoxTest, ABarAppearsWhereTheContentReachesBeyondTheView) {
  // The sizes sit on either side of each limit. 832 x 600 is too tall, so the vertical bar leaves
  // 831 columns, one too few, and the second bar follows; 831 x 600 needs only the first.
  const BarsCase cases[] = {
      {"within the box", 848, 557, false, false},
      {"taller", 800, 558, false, true},
      {"wider", 849, 400, true, false},
      {"taller, and then too wide beside the bar", 848 - kBar + 1, 600, true, true},
      {"wider, and then too tall above the bar", 900, 557 - kBar + 1, true, true},
      {"just fits beside the vertical bar", 848 - kBar, 600, false, true},
      {"just fits above the horizontal bar", 900, 557 - kBar, true, false},
  };
  for (const BarsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Placed at the origin, the card has its far corner at its own size, which is therefore also
    // the range expected in each direction.
    TPanel* card = Place<TPanel>(box, 0, 0, c.right, c.bottom);
    EXPECT_EQ(box->HorzScrollBar()->Range(), c.right);
    EXPECT_EQ(box->VertScrollBar()->Range(), c.bottom);
    EXPECT_EQ(BarShown(false), c.horizontal);
    EXPECT_EQ(BarShown(true), c.vertical);
    const int width = 848 - (c.vertical ? kBar : 0);
    const int height = 557 - (c.horizontal ? kBar : 0);
    EXPECT_EQ(box->ClientWidth(), width);
    EXPECT_EQ(box->ClientHeight(), height);
    const ControlPeer* peer = fake::PeerOf(box);
    EXPECT_EQ(peer->scrollBox.view, (platform::Rect{0, 0, width, height}));
    // Each bar stops where the other begins. With both shown they are {831, 0, 17, 540} and {0,
    // 540, 831, 17}, and the 17 x 17 corner belongs to neither.
    if (c.vertical) {
      EXPECT_EQ(peer->scrollBox.bars[1].bounds, (platform::Rect{width, 0, kBar, height}));
    }
    if (c.horizontal) {
      EXPECT_EQ(peer->scrollBox.bars[0].bounds, (platform::Rect{0, height, width, kBar}));
    }
    // Emptying the box takes both bars away, so the next case starts from the full view.
    delete card;
    EXPECT_FALSE(BarShown(false));
    EXPECT_FALSE(BarShown(true));
  }
}

TEST_F(LayerScrollBoxTest, TheRangesFollowTheChildrenAndPositionsStayWithinThem) {
  Card(20, 40);
  EXPECT_EQ(box->VertScrollBar()->Range(), 140);
  EXPECT_EQ(box->HorzScrollBar()->Range(), 280);
  TPanel* low = Card(20, 520);
  TPanel* right = Card(700, 40);
  EXPECT_EQ(box->VertScrollBar()->Range(), 620);
  EXPECT_EQ(box->HorzScrollBar()->Range(), 960);
  // 960 x 620 exceeds the box both ways, so both bars are shown and each direction loses one
  // thickness.
  const int visibleHeight = 557 - kBar;
  const int visibleWidth = 848 - kBar;

  // Held to the last position that still fills the view: 620 - 540 = 80.
  box->VertScrollBar()->SetPosition(1000);
  const int bottom = 620 - visibleHeight;
  EXPECT_EQ(box->VertScrollBar()->Position(), bottom);
  EXPECT_EQ(low->Top(), 520 - bottom);
  // The platform's maximum is the largest position, 80, not the range of 620; the visible height
  // goes separately as the page.
  EXPECT_EQ(Bar(true).maximum, bottom);
  EXPECT_EQ(Bar(true).page, visibleHeight);
  EXPECT_EQ(Bar(true).position, bottom);
  box->HorzScrollBar()->SetPosition(50);
  EXPECT_EQ(right->Left(), 650);
  EXPECT_EQ(low->Left(), -30);
  EXPECT_EQ(Bar(false).maximum, 960 - visibleWidth);

  // A card placed while scrolled lies where it was put in the content.
  TPanel* late = Card(300, 160);
  EXPECT_EQ(late->Top(), 160 - bottom);
  EXPECT_EQ(late->Left(), 250);
  box->VertScrollBar()->SetPosition(-5);
  box->HorzScrollBar()->SetPosition(0);
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(late->Top(), 160);
  EXPECT_EQ(low->Top(), 520);
  EXPECT_EQ(right->Left(), 700);

  // The content shrinks below the position: the view follows it back.
  box->VertScrollBar()->SetPosition(bottom);
  // The lowest edge is now that of the late card, 160 + 100 = 260. That fits in the 540 visible
  // rows, so the position falls from 80 to 0.
  delete low;
  EXPECT_EQ(box->VertScrollBar()->Range(), 260);
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(late->Top(), 160);
  EXPECT_FALSE(BarShown(true));
}

TEST_F(LayerScrollBoxTest, ASetRangeIsKeptAndTheViewReturnsToTheTopBelowTheVisibleHeight) {
  TPanel* first = Card(20, 40);
  // Setting one range turns AutoScroll off for both directions; the horizontal range stays at the
  // 280 it had.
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
  EXPECT_FALSE(BarShown(false));

  // The range has to grow before the position, which is held to the range of the moment: 780 - 557
  // = 223.
  box->VertScrollBar()->SetRange(780);
  box->VertScrollBar()->SetPosition(780);
  EXPECT_EQ(box->VertScrollBar()->Position(), 780 - 557);

  box->VertScrollBar()->SetRange(100);
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(first->Top(), 40);
  EXPECT_EQ(last->Top(), 640);
  EXPECT_FALSE(BarShown(true));
  EXPECT_EQ(box->ClientWidth(), 848);

  // Back on, the ranges follow the children again.
  box->SetAutoScroll(true);
  // Measured from the last card, whose far corner is 580 + 260 = 840 across and 640 + 100 = 740
  // down.
  EXPECT_EQ(box->VertScrollBar()->Range(), 740);
  EXPECT_EQ(box->HorzScrollBar()->Range(), 840);
}

TEST_F(LayerScrollBoxTest, TheWheelAndTheBarScrollTheViewAndOnlyTheBox) {
  TPanel* card = Card(20, 1000);
  ASSERT_TRUE(BarShown(true));
  EXPECT_TRUE(fake::TurnWheel(box, 0, 120));
  EXPECT_EQ(box->VertScrollBar()->Position(), 120);
  EXPECT_EQ(card->Top(), 880);
  EXPECT_EQ(Bar(true).position, 120);
  // 120 - 500 would be negative, so the view stops at the top.
  EXPECT_TRUE(fake::TurnWheel(box, 0, -500));
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  EXPECT_FALSE(fake::TurnWheel(card, 0, 120)) << "a panel does not scroll";

  fake::MoveScrollBar(box, true, 200);
  EXPECT_EQ(box->VertScrollBar()->Position(), 200);
  EXPECT_EQ(card->Top(), 800);
}

TEST_F(LayerScrollBoxTest, TheFrameNarrowsTheViewAndTheBoxFollowsItsOwnSize) {
  box->SetBorderStyle(bsSingle);
  EXPECT_EQ(fake::PeerOf(box)->scrollBox.frame, 2);
  // The frame takes 2 from every side: 848 - 4 = 844 and 557 - 4 = 553. The card below ends at 550
  // and still fits.
  EXPECT_EQ(fake::PeerOf(box)->scrollBox.view, (platform::Rect{2, 2, 844, 553}));
  EXPECT_EQ(box->ClientWidth(), 844);
  Card(20, 450);
  EXPECT_FALSE(BarShown(true));
  // The window grows narrower and lower: the aligned box with it.
  fake::ResizeWindow(form, 600, 400);
  EXPECT_EQ(box->Width(), 600);
  EXPECT_TRUE(BarShown(true));
  // Frame and bar both come off the width, 600 - 4 - 17 = 579. The card ends at 280, so no
  // horizontal bar shortens the height of 396.
  EXPECT_EQ(box->ClientWidth(), 600 - 4 - kBar);
  EXPECT_EQ(box->ClientHeight(), 396);
  box->VertScrollBar()->SetPosition(1000);
  EXPECT_EQ(box->VertScrollBar()->Position(), 550 - 396);
  // 700 - 4 = 696 rows hold all 550, so growing the window alone brings the position back from 154
  // to 0.
  fake::ResizeWindow(form, 848, 700);
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  EXPECT_FALSE(BarShown(true));
}

}  // namespace
