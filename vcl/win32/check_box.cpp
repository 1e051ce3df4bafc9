// SPDX-License-Identifier: GPL-3.0-or-later
//
// A check box: the system's BUTTON control of the automatic check-box style.
// Every change of its state, by the user or by the program, reports one
// click.
#include <string>

#include "kinds.h"

namespace vcl {

namespace {

class CheckBoxPeer : public ControlPeer {
 public:
  CheckBoxPeer() : ControlPeer(platform::PeerKind::kCheckBox) {}

  void MakeWindow(HWND parent) override {
    win32::CreateSystemWindow(
        this, L"BUTTON", WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | BS_AUTOCHECKBOX | BS_VCENTER, 0,
        parent);
    if (hwnd != nullptr && reported_) {
      SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    }
  }

  // The parent hands on the button's notifications.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == hwnd &&
        HIWORD(wParam) == BN_CLICKED) {
      // A click that left the state as it was (the system toggles it before
      // notifying) is no change.
      StateMaybeChanged(Checked());
      *result = 0;
      return true;
    }
    return false;
  }

  HBRUSH ControlColor(HDC dc) override {
    SetTextColor(dc, textColor);
    SetBkColor(dc, backColor);
    SetBkMode(dc, TRANSPARENT);
    return BackBrush();
  }

  // The button holds the state; until its window is made, the state last
  // reported is the state.
  bool Checked() const {
    return hwnd != nullptr ? SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED : reported_;
  }

  void SetChecked(bool checked) {
    if (hwnd != nullptr) {
      SendMessageW(hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    StateMaybeChanged(hwnd != nullptr ? Checked() : checked);
  }

 private:
  void StateMaybeChanged(bool now) {
    if (now == reported_) {
      return;
    }
    reported_ = now;
    if (control != nullptr) {
      PlatformEvents::Clicked(control);
    }
  }

  // The state last reported.
  bool reported_ = false;
};

CheckBoxPeer* Box(ControlPeer* peer) {
  return static_cast<CheckBoxPeer*>(peer);
}

}  // namespace

ControlPeer* win32::NewCheckBoxPeer() {
  return new CheckBoxPeer;
}

bool platform::CheckBoxChecked(const ControlPeer* box) {
  return static_cast<const CheckBoxPeer*>(box)->Checked();
}

void platform::SetCheckBoxChecked(ControlPeer* box, bool checked) {
  Box(box)->SetChecked(checked);
}

}  // namespace vcl
