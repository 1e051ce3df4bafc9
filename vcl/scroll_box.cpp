/*
 * Keeps a scrolling container consistent: how large its content is, which bars show, how far it is
 * scrolled and what the platform draws. Changes to settings, bounds or child controls run through
 * UpdateScrolling, which settles ranges, bars and view size, then moves the view and hands the
 * platform a new face. Index 0 of the paired arrays is horizontal and 1 vertical, so a bool picks
 * the direction. TControlScrollBar reads and changes the box's own arrays.
 */
#include <algorithm>

#include "controls.h"
#include "platform.h"

namespace vcl {

namespace {

// The width of the sunken frame of a box with a border.
constexpr int kFrameWidth = 2;

}  // namespace

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner, platform::PeerKind::kScrollBox) {
  SetTabStop(false);
  SetBounds(0, 0, 185, 41);
  UpdateScrolling();
}

TScrollBox::~TScrollBox() {
  // The children go while the box can still scroll and lay them out.
  DestroyComponents();
}

void TScrollBox::SetAutoScroll(bool autoScroll) {
  autoScroll_ = autoScroll;
  UpdateScrolling();
}

void TScrollBox::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  frame_ = style == bsNone ? 0 : kFrameWidth;
  UpdateScrolling();
}

void TScrollBox::ControlChanged(TControl* control) {
  TWinControl::ControlChanged(control);
  UpdateScrolling();
}

void TScrollBox::BoundsChanged() {
  UpdateScrolling();
}

// Child positions are relative to the visible part, so the scroll position is added back: a child
// at top 40, 25 high, in a box scrolled by 30 reaches 95. Hidden children don't count, and an
// empty box gives 0.
int TScrollBox::ContentExtent(bool vertical) const {
  int extent = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* child = Controls(i);
    if (child->Visible()) {
      extent = std::max(extent, vertical ? child->Top() + child->Height() + position_[1]
                                         : child->Left() + child->Width() + position_[0]);
    }
  }
  return extent;
}

int TScrollBox::VisibleSize(bool vertical) const {
  return vertical ? ClientHeight() : ClientWidth();
}

// Content smaller than the view gives 0, which keeps the clamp in MoveView valid: its upper bound
// may not lie below 0.
int TScrollBox::MaxPosition(bool vertical) const {
  return std::max(0, range_[vertical] - VisibleSize(vertical));
}

void TScrollBox::UpdateScrolling() {
  // A nested call, as from ControlChanged during the loop below, returns here; with autoScroll_
  // set, the loop measures the content again itself.
  if (updating_) {
    return;
  }
  updating_ = true;
  const int extent = platform::ScrollBarExtent(Peer());
  barExtent_ = extent;
  // Showing one bar narrows the room of the other direction, and laying out
  // the children again may change the content: repeat until nothing moves.
  for (int pass = 0; pass < 3; ++pass) {
    const int before[2] = {range_[0], range_[1]};
    if (autoScroll_) {
      range_[0] = ContentExtent(false);
      range_[1] = ContentExtent(true);
    }
    const int areaWidth = std::max(0, Width() - 2 * frame_);
    const int areaHeight = std::max(0, Height() - 2 * frame_);
    bool vertical = range_[1] > areaHeight;
    const bool horizontal = range_[0] > areaWidth - (vertical ? extent : 0);
    // The vertical bar is tested again because a horizontal bar takes height: in an area of 100 by
    // 100 with bars 16 thick, content 120 wide and 90 high needs both, as 90 exceeds 84.
    vertical = range_[1] > areaHeight - (horizontal ? extent : 0);
    const int viewWidth = std::max(0, areaWidth - (vertical ? extent : 0));
    const int viewHeight = std::max(0, areaHeight - (horizontal ? extent : 0));
    view_[0] = viewWidth;
    view_[1] = viewHeight;
    barShown_[0] = horizontal;
    barShown_[1] = vertical;
    SyncClientSize();
    // Applies the present position again, since a smaller range or a larger view may have lowered
    // its limit.
    for (const bool direction : {false, true}) {
      MoveView(direction, position_[direction]);
    }
    UpdateFace();
    if (!autoScroll_ || (before[0] == ContentExtent(false) && before[1] == ContentExtent(true) &&
                         before[0] == range_[0] && before[1] == range_[1])) {
      break;
    }
  }
  updating_ = false;
}

void TScrollBox::ScrollTo(bool vertical, int position) {
  MoveView(vertical, position);
  UpdateFace();
}

void TScrollBox::MoveView(bool vertical, int position) {
  position = std::clamp(position, 0, MaxPosition(vertical));
  const int delta = position - position_[vertical];
  position_[vertical] = position;
  // Scrolling moves the children, so that their positions stay measured
  // from the visible part: all at once where the platform can.
  if (delta != 0) {
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* child = Controls(i);
      (vertical ? child->top_ : child->left_) -= delta;
    }
    platform::ScrollView(Peer(), vertical, delta);
  }
}

void TScrollBox::UpdateFace() {
  platform::ScrollBoxFace face;
  face.frame = frame_;
  face.view = {frame_, frame_, view_[0], view_[1]};
  face.bars[0].bounds = {frame_, frame_ + view_[1], view_[0], barExtent_};
  face.bars[1].bounds = {frame_ + view_[0], frame_, barExtent_, view_[1]};
  for (const bool vertical : {false, true}) {
    platform::ScrollBoxFace::Bar& bar = face.bars[vertical];
    bar.shown = barShown_[vertical];
    bar.maximum = MaxPosition(vertical);
    bar.page = std::max(1, VisibleSize(vertical));
    bar.position = position_[vertical];
  }
  platform::SetScrollBoxFace(Peer(), face);
}

int TControlScrollBar::Range() const {
  return box_->range_[vertical_];
}

void TControlScrollBar::SetRange(int range) {
  // Left on, the next UpdateScrolling would measure the children and overwrite the range.
  box_->autoScroll_ = false;
  box_->range_[vertical_] = std::max(0, range);
  box_->UpdateScrolling();
}

int TControlScrollBar::Position() const {
  return box_->position_[vertical_];
}

void TControlScrollBar::SetPosition(int position) {
  box_->ScrollTo(vertical_, position);
}

}  // namespace vcl
