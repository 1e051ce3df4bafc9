/*
 * Keeps a control's place, look and parent in fields and passes changes to them on to the platform
 * object it owns. Placement ends in PlaceControl, whether a caller asks through SetBounds or a
 * parent's new size arrives through ParentResized. Look changes go through LookChanged, which
 * updates this control and then lets its children take over what they share with their parent.
 * Visibility and anchor distances need a parent, so SetParent works them out once the control is
 * inserted.
 */
#include <algorithm>
#include <cmath>

#include "controls.h"
#include "forms.h"
#include "platform.h"

namespace vcl {

TControl::TControl(TComponent* owner, platform::PeerKind kind)
    : TComponent(owner), peer_(platform::CreatePeer(kind, this)) {
  // The platform's object starts where the control does, at no size.
  platform::SetBounds(peer_, {});
  // A font changed directly stops following the parent's; adoptingFont_ marks the changes that
  // AdoptParentLook makes itself, which must not end the following.
  font_.OnChange = [this] {
    if (!adoptingFont_) {
      parentFont_ = false;
    }
    LookChanged();
  };
  TControl::UpdateAppearance();
}

TControl::~TControl() {
  // Owned controls may live inside this control's peer: they go first.
  DestroyComponents();
  if (parent_ != nullptr) {
    TWinControl* parent = parent_;
    // Cleared before the call, so code reached from RemoveControl already finds this control
    // without a parent.
    parent_ = nullptr;
    parent->RemoveControl(this);
  }
  platform::DestroyPeer(peer_);
}

// Climbs to the topmost parent to find the form, so it has to run while parent_ is still set.
void TControl::ForgetEntered() {
  const TWinControl* top = parent_;
  while (top != nullptr && top->parent_ != nullptr) {
    top = top->parent_;
  }
  auto* form = dynamic_cast<TForm*>(const_cast<TWinControl*>(top));
  if (form == nullptr) {
    return;
  }
  // The window's entered control is this control or lies inside it.
  for (const TControl* control = form->entered_; control != nullptr; control = control->parent_) {
    if (control == this) {
      form->entered_ = nullptr;
      return;
    }
  }
}

// The order matters: the look is adopted and the anchors are measured against the new parent
// before the control is shown, and the parent hears of the change last.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) {
    return;
  }
  if (parent_ != nullptr) {
    TWinControl* old = parent_;
    ForgetEntered();
    parent_ = nullptr;
    old->RemoveControl(this);
  }
  if (parent == nullptr) {
    platform::SetParent(peer_, nullptr);
    return;
  }
  parent_ = parent;
  platform::SetParent(peer_, parent->peer_);
  parent->InsertControl(this);
  AdoptParentLook();
  RememberAnchorDistances();
  ApplyVisibility();
  parent->ControlChanged(this);
}

void TControl::SetLeft(int left) {
  SetBounds(left, Top(), Width(), Height());
}
void TControl::SetTop(int top) {
  SetBounds(Left(), top, Width(), Height());
}
void TControl::SetWidth(int width) {
  SetBounds(Left(), Top(), width, Height());
}
void TControl::SetHeight(int height) {
  SetBounds(Left(), Top(), Width(), height);
}

// Placement by request: the new place becomes the one the anchors are measured from. ParentResized
// calls PlaceControl directly instead, so the remembered shares survive and rounding does not add
// up over many resizes.
void TControl::SetBounds(int left, int top, int width, int height) {
  PlaceControl(left, top, width, height);
  RememberAnchorDistances();
  if (parent_ != nullptr) {
    parent_->ControlChanged(this);
  }
}

void TControl::PlaceControl(int left, int top, int width, int height) {
  // Clamped before the comparison, so a negative width on a control already 0 wide counts as no
  // change.
  width = std::max(0, width);
  height = std::max(0, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) {
    return;
  }
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  platform::SetBounds(peer_, {left_, top_, width_, height_});
  // A hidden control may hear of its new size only when it is shown; the
  // layout of its children must follow at once.
  if (windowed_) {
    static_cast<TWinControl*>(this)->BoundsChanged();
  }
}

int TControl::ClientWidth() const {
  return ClientExtent(false);
}
int TControl::ClientHeight() const {
  return ClientExtent(true);
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) {
    return;
  }
  visible_ = visible;
  ApplyVisibility();
  if (parent_ != nullptr) {
    parent_->ControlChanged(this);
  }
}

// Without a parent the wish is only stored in visible_; SetParent calls this again to apply it.
void TControl::ApplyVisibility() {
  if (parent_ != nullptr) {
    platform::SetVisible(peer_, visible_);
  }
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  platform::SetEnabled(peer_, enabled);
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) {
    return;
  }
  align_ = align;
  if (parent_ != nullptr) {
    parent_->AlignControls();
    parent_->ControlChanged(this);
  }
}

void TControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
  RememberAnchorDistances();
}

void TControl::RememberAnchorDistances() {
  if (parent_ == nullptr) {
    return;
  }
  const int width = parent_->ClientWidth();
  const int height = parent_->ClientHeight();
  // The centre as a share of the parent's size: left 40 and width 20 in a parent 200 wide give 50
  // / 200 = 0.25. -1 means no share is known, because a side is anchored or the parent has no size
  // yet.
  anchorCentre_ =
      ((anchors_ & (akLeft | akRight)) == 0 && width > 0) ? (Left() + Width() / 2.0) / width : -1;
  anchorMiddle_ =
      ((anchors_ & (akTop | akBottom)) == 0 && height > 0) ? (Top() + Height() / 2.0) / height : -1;
}

// Per axis, when the parent grows from 200 to 240: anchored on both sides, the control grows by
// 40; on the far side only, it moves by 40; on the near side only, it stays. With neither, a share
// of 0.25 and width 20 put it at 60 - 10 = 50. Aligned controls are left out.
void TControl::ParentResized(int oldWidth, int oldHeight, int newWidth, int newHeight) {
  if (align_ != alNone) {
    return;
  }
  int left = Left();
  int top = Top();
  int width = Width();
  int height = Height();
  const auto follow = [](bool nearSide, bool farSide, double& share, int oldSize, int newSize,
                         int& position, int& extent) {
    if (nearSide && farSide) {
      extent += newSize - oldSize;
    } else if (farSide) {
      position += newSize - oldSize;
    } else if (!nearSide) {
      // Neither side: the centre keeps its share of the parent's size.
      if (share < 0 && oldSize > 0) {
        share = (position + extent / 2.0) / oldSize;
      }
      if (share >= 0) {
        position = static_cast<int>(std::lround(share * newSize - extent / 2.0));
      }
    }
  };
  follow((anchors_ & akLeft) != 0, (anchors_ & akRight) != 0, anchorCentre_, oldWidth, newWidth,
         left, width);
  follow((anchors_ & akTop) != 0, (anchors_ & akBottom) != 0, anchorMiddle_, oldHeight, newHeight,
         top, height);
  // The extent can have gone below 0 when the parent shrank; PlaceControl raises it to 0.
  PlaceControl(left, top, width, height);
}

void TControl::SetColor(TColor color) {
  color_ = color;
  parentColor_ = false;
  LookChanged();
}

// Turning this off keeps the colour last taken from the parent.
void TControl::SetParentColor(bool parentColor) {
  parentColor_ = parentColor;
  if (parentColor_ && parent_ != nullptr) {
    color_ = parent_->color_;
  }
  LookChanged();
}

void TControl::SetParentFont(bool parentFont) {
  parentFont_ = parentFont;
  if (parentFont_) {
    AdoptParentLook();
  }
}

void TControl::AdoptParentLook() {
  if (parent_ == nullptr) {
    return;
  }
  // The colour is set before the font, so the single LookChanged that follows applies both.
  if (parentColor_) {
    color_ = parent_->color_;
  }
  if (parentFont_) {
    // Assigning raises the font's change hook, which applies the look.
    adoptingFont_ = true;
    font_.Assign(parent_->font_);
    adoptingFont_ = false;
  } else {
    LookChanged();
  }
}

// Runs down the whole tree: each child's AdoptParentLook ends in a LookChanged of its own, also
// for children that keep their own colour and font.
void TControl::LookChanged() {
  UpdateAppearance();
  if (windowed_) {
    for (TControl* child : static_cast<TWinControl*>(this)->controls_) {
      child->AdoptParentLook();
    }
  }
}

void TControl::UpdateAppearance() {
  platform::SetLook(peer_, font_, color_, parentColor_);
}

void TControl::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  platform::SetCursor(peer_, cursor);
}

void TControl::SetHint(const std::string& hint) {
  hint_ = hint;
  platform::SetToolTip(peer_, ToolTip());
  // A control without a name set for it uses the fallback name, which is asked for again after the
  // hint changes.
  UpdateAccessibleName();
}

void TControl::SetShowHint(bool showHint) {
  showHint_ = showHint;
  platform::SetToolTip(peer_, ToolTip());
}

std::string TControl::AccessibleName() const {
  return platform::AccessibleName(peer_);
}

void TControl::SetAccessibleName(const std::string& name) {
  accessibleName_ = name;
  UpdateAccessibleName();
}

void TControl::UpdateAccessibleName() {
  // Setting an empty name therefore returns the control to its fallback name.
  platform::SetAccessibleName(peer_,
                              accessibleName_.empty() ? FallbackAccessibleName() : accessibleName_);
}

// Sends the state held in the fields to the peer again, reading nothing back from it. Bounds and
// parent are not sent here.
void TControl::HandOver() {
  platform::SetLook(peer_, font_, color_, parentColor_);
  platform::SetEnabled(peer_, enabled_);
  platform::SetCursor(peer_, cursor_);
  platform::SetToolTip(peer_, ToolTip());
  UpdateAccessibleName();
  platform::SetText(peer_, ShownText());
  HandOverFace();
  // A window shows on request only (TForm), a control once in a parent.
  TControl::ApplyVisibility();
}

// A control moves within its parent's stacking; a form without a parent is shown again, but only
// if visible, so a hidden form stays hidden.
void TControl::BringToFront() {
  if (parent_ != nullptr) {
    parent_->Restack(this, false);
  } else if (auto* form = dynamic_cast<TForm*>(this); form != nullptr && form->Visible()) {
    // A window on the screen comes above the others as showing it again does.
    form->ShowForm();
  }
}

}  // namespace vcl
