/*
 * Passes what the platform reports about a control or timer on to the control's methods and the
 * program's handlers. Controls arrive as plain TControl pointers, so windowed_ is checked before a
 * static cast to TWinControl, and a dynamic cast lets events for other kinds drop without effect.
 */
#include <algorithm>

#include "controls.h"
#include "forms.h"
#include "internal.h"
#include "platform.h"

namespace vcl {

void PlatformEvents::Placed(TControl* form, const platform::Rect& bounds) {
  // Compared before the fields are overwritten. A move from 10,10 to 20,10 at an unchanged size
  // stores the new place without calling BoundsChanged.
  const bool resized = bounds.width != form->width_ || bounds.height != form->height_;
  form->left_ = bounds.left;
  form->top_ = bounds.top;
  form->width_ = std::max(0, bounds.width);
  form->height_ = std::max(0, bounds.height);
  if (resized && form->windowed_) {
    static_cast<TWinControl*>(form)->BoundsChanged();
  }
}

void PlatformEvents::FocusReceived(TControl* control) {
  if (control->windowed_) {
    static_cast<TWinControl*>(control)->FocusEntered();
  }
}

void PlatformEvents::Made(TControl* control) {
  control->HandOver();
}

bool PlatformEvents::KeyDown(TControl* control, uint16_t key, TShiftState shift) {
  if (!control->windowed_) {
    return false;
  }
  auto* windowed = static_cast<TWinControl*>(control);
  if (!windowed->OnKeyDown) {
    return false;
  }
  // A copy, so the callable outlives the control if the handler destroys it.
  const TKeyEvent handler = windowed->OnKeyDown;
  const DestructionWatch watch(windowed);
  Dispatch([&] { handler(windowed, key, shift); });
  // The handler may have destroyed the control: it takes no more keys.
  return watch.Destroyed() || key == 0;
}

bool PlatformEvents::Wheel(TControl* control, int horizontal, int vertical) {
  auto* box = control->windowed_ ? dynamic_cast<TScrollBox*>(control) : nullptr;
  if (box == nullptr) {
    return false;
  }
  if (vertical != 0) {
    // ScrollTo takes a position, not a distance: at 40, a vertical of -10 asks for 30. Index 1 is
    // vertical, 0 horizontal.
    box->ScrollTo(true, box->position_[1] + vertical);
  }
  if (horizontal != 0) {
    box->ScrollTo(false, box->position_[0] + horizontal);
  }
  // A scroll box takes the wheel even when both distances are 0.
  return true;
}

void PlatformEvents::ScrollBarMoved(TControl* box, bool vertical, int position) {
  if (auto* scrollBox = dynamic_cast<TScrollBox*>(box)) {
    scrollBox->ScrollTo(vertical, position);
  }
}

void PlatformEvents::Clicked(TControl* control) {
  if (auto* box = dynamic_cast<TCheckBox*>(control)) {
    Raise(box->OnClick, box);
  } else if (auto* button = dynamic_cast<TSpeedButton*>(control)) {
    Raise(button->OnClick, button);
  }
}

void PlatformEvents::CloseRequested(TControl* form) {
  if (auto* window = dynamic_cast<TForm*>(form)) {
    window->Close();
  }
}

void PlatformEvents::TimerTicked(TTimer* timer) {
  Raise(timer->OnTimer, timer);
}

}  // namespace vcl
