/*
 * Ties a control to the toolkit widget that holds its real geometry and enabled state, and keeps
 * colour, font, anchors and visibility beside it. Moves requested by callers pass through
 * SetBounds, which records the anchor shares and tells the parent; moves caused by a parent's
 * resize go straight to PlaceWidget and do neither. Changes of look run through LookChanged, which
 * repaints the control and has its children adopt what they inherit, down the whole tree.
 */
#include <QAccessible>
#include <QApplication>
#include <QWidget>
#include <cmath>

#include "controls.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

// The widget must also be a ControlLink: the cast's result is used unchecked to point the widget
// back at its control.
TControl::TControl(TComponent* owner, QWidget* widget, bool windowed)
    : TComponent(owner),
      widget_(widget),
      link_(dynamic_cast<ControlLink*>(widget)),
      windowed_(windowed),
      // A window is shown only on request; a control shows once it has a parent.
      visible_(dynamic_cast<FormWidget*>(widget) == nullptr) {
  link_->control = this;
  widget_->installEventFilter(ControlEvents::Instance());
  font_.OnChange = [this] {
    // A font changed directly stops following the parent's. AdoptParentLook sets the flag while it
    // copies the parent's font, so that copying keeps the link.
    if (!adoptingFont_) {
      parentFont_ = false;
    }
    LookChanged();
  };
  TControl::UpdateAppearance();
}

TControl::~TControl() {
  // Owned controls may live inside this control's widget: they go first.
  DestroyComponents();
  if (parent_ != nullptr) {
    TWinControl* parent = parent_;
    // Cleared before RemoveControl, so whatever that call sets off already sees a control without
    // a parent.
    parent_ = nullptr;
    parent->RemoveControl(this);
  }
  // Cut before clearFocus below, which sends the widget a focus event while its control is being
  // destroyed.
  link_->control = nullptr;
  // Without this, the toolkit would hand the focus on to the next control of
  // the window and raise its OnEnter while this one is half destroyed.
  if (QWidget* focus = QApplication::focusWidget();
      focus != nullptr && (focus == widget_ || widget_->isAncestorOf(focus))) {
    focus->clearFocus();
  }
  if (HandlerDepth() > 0) {
    widget_->hide();
  }
  DisposeObject(widget_);
}

// The order matters: the new parent must be stored before the look and the anchor shares are taken
// from it. Giving a widget a new parent hides it, so ApplyVisibility comes afterwards to show it
// again if wanted. A null parent leaves the widget hidden and detached.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) {
    return;
  }
  if (parent_ != nullptr) {
    TWinControl* old = parent_;
    parent_ = nullptr;
    old->RemoveControl(this);
  }
  if (parent == nullptr) {
    widget_->hide();
    widget_->setParent(nullptr);
    return;
  }
  parent_ = parent;
  widget_->setParent(parent->ClientWidget());
  parent->InsertControl(this);
  AdoptParentLook();
  RememberAnchorDistances();
  ApplyVisibility();
  parent->ControlChanged(this);
}

int TControl::Left() const {
  return widget_->x();
}
void TControl::SetLeft(int left) {
  SetBounds(left, Top(), Width(), Height());
}
int TControl::Top() const {
  return widget_->y();
}
void TControl::SetTop(int top) {
  SetBounds(Left(), top, Width(), Height());
}
int TControl::Width() const {
  return widget_->width();
}
void TControl::SetWidth(int width) {
  SetBounds(Left(), Top(), width, Height());
}
int TControl::Height() const {
  return widget_->height();
}
void TControl::SetHeight(int height) {
  SetBounds(Left(), Top(), Width(), height);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  PlaceWidget(left, top, width, height);
  RememberAnchorDistances();
  if (parent_ != nullptr) {
    parent_->ControlChanged(this);
  }
}

// Negative sizes become zero. Unchanged bounds return early, so the children are not laid out
// again for nothing.
void TControl::PlaceWidget(int left, int top, int width, int height) {
  const QRect bounds(left, top, std::max(0, width), std::max(0, height));
  if (widget_->geometry() == bounds) {
    return;
  }
  widget_->setGeometry(bounds);
  // A hidden widget hears of its new size only when it is shown; the layout
  // of its children must follow at once.
  if (windowed_) {
    static_cast<TWinControl*>(this)->BoundsChanged();
  }
}

int TControl::ClientWidth() const {
  return widget_->width();
}
int TControl::ClientHeight() const {
  return widget_->height();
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

// Without a parent the wish is only kept in visible_; SetParent applies it later.
void TControl::ApplyVisibility() {
  if (parent_ != nullptr) {
    widget_->setVisible(visible_);
  }
}

bool TControl::Enabled() const {
  // Reads the widget's own setting, so a control inside a disabled parent still reports true
  // unless it was disabled itself.
  return !widget_->testAttribute(Qt::WA_ForceDisabled);
}
void TControl::SetEnabled(bool enabled) {
  widget_->setEnabled(enabled);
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

// Stores the centre as a share of the parent's size for an axis with neither side anchored: left
// 40 and width 20 in a parent 200 wide give 50 / 200 = 0.25. The value -1 means the axis is
// anchored or the parent has no size yet.
void TControl::RememberAnchorDistances() {
  if (parent_ == nullptr) {
    return;
  }
  const int width = parent_->ClientWidth();
  const int height = parent_->ClientHeight();
  anchorCentre_ =
      ((anchors_ & (akLeft | akRight)) == 0 && width > 0) ? (Left() + Width() / 2.0) / width : -1;
  anchorMiddle_ =
      ((anchors_ & (akTop | akBottom)) == 0 && height > 0) ? (Top() + Height() / 2.0) / height : -1;
}

// Aligned controls are left to the parent's own layout. PlaceWidget is used instead of SetBounds
// so that the share is not recomputed from a rounded position, which would let the control drift
// over many resizes.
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
    // Both sides anchored stretch the control, the far side alone moves it, and the near side
    // alone changes nothing.
    if (nearSide && farSide) {
      extent += newSize - oldSize;
    } else if (farSide) {
      position += newSize - oldSize;
    } else if (!nearSide) {
      // Neither side: the centre keeps its share of the parent's size.
      if (share < 0 && oldSize > 0) {
        // No share could be taken while the parent had no size, so it is taken from the old size
        // now and, through the reference, kept for later resizes.
        share = (position + extent / 2.0) / oldSize;
      }
      if (share >= 0) {
        // With a share of 0.25, a width of 20 and a new parent width of 300, the left edge lands
        // at 75 - 10 = 65.
        position = static_cast<int>(std::lround(share * newSize - extent / 2.0));
      }
    }
  };
  follow((anchors_ & akLeft) != 0, (anchors_ & akRight) != 0, anchorCentre_, oldWidth, newWidth,
         left, width);
  follow((anchors_ & akTop) != 0, (anchors_ & akBottom) != 0, anchorMiddle_, oldHeight, newHeight,
         top, height);
  PlaceWidget(left, top, width, height);
}

void TControl::SetColor(TColor color) {
  color_ = color;
  parentColor_ = false;
  LookChanged();
}

// Switching this off keeps the colour last inherited; switching it on takes the parent's at once.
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

// Children with a colour and font of their own are visited too, since they pass the call on to
// their own children.
void TControl::LookChanged() {
  UpdateAppearance();
  if (windowed_) {
    for (TControl* child : static_cast<TWinControl*>(this)->controls_) {
      child->AdoptParentLook();
    }
  }
}

void TControl::UpdateAppearance() {
  widget_->setFont(ToQFont(font_));
  QPalette palette = widget_->palette();
  const QColor text = ToQColor(font_.Color());
  const QColor back = ToQColor(color_);
  // The disabled group is left out, so disabled text keeps the toolkit's colour, while the
  // backgrounds below are set for every group.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::ButtonText, text);
  }
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::Button, back);
  widget_->setPalette(palette);
  // With the parent's colour nothing is painted, so the parent shows through.
  // A window paints its own background (see its widget).
  widget_->setAutoFillBackground(!parentColor_ && !widget_->isWindow());
}

void TControl::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  if (cursor == crHandPoint) {
    widget_->setCursor(Qt::PointingHandCursor);
  } else {
    // Any other cursor value is only remembered, and the widget goes back to its inherited cursor.
    widget_->unsetCursor();
  }
}

void TControl::SetHint(const std::string& hint) {
  hint_ = hint;
  widget_->setToolTip(showHint_ ? ToQString(hint_) : QString());
  UpdateAccessibleName();
}

// The hint's text is kept while hints are off, so switching them on brings it back.
void TControl::SetShowHint(bool showHint) {
  showHint_ = showHint;
  widget_->setToolTip(showHint_ ? ToQString(hint_) : QString());
}

// Asks the toolkit first, so the answer can be the fallback name even when none was set here.
std::string TControl::AccessibleName() const {
  if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget_)) {
    return FromQString(accessible->text(QAccessible::Name));
  }
  return accessibleName_;
}

void TControl::SetAccessibleName(const std::string& name) {
  accessibleName_ = name;
  UpdateAccessibleName();
}

void TControl::UpdateAccessibleName() {
  widget_->setAccessibleName(
      ToQString(accessibleName_.empty() ? FallbackAccessibleName() : accessibleName_));
}

void TControl::BringToFront() {
  if (parent_ != nullptr) {
    parent_->Restack(this);
  } else {
    widget_->raise();
  }
}

}  // namespace vcl
