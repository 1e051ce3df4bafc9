// SPDX-License-Identifier: GPL-3.0-or-later
//
// A one-line edit box: the system's EDIT control. Around its text area the
// non-client area holds the platform's border, then the bevels, then the
// room that centres the line vertically, as a one-line edit box shows it.
#include <algorithm>
#include <string>

#include "kinds.h"

namespace vcl {

namespace {

TShiftState CurrentShift() {
  TShiftState shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) {
    shift |= ssShift;
  }
  if (GetKeyState(VK_MENU) < 0) {
    shift |= ssAlt;
  }
  if (GetKeyState(VK_CONTROL) < 0) {
    shift |= ssCtrl;
  }
  return shift;
}

// The system EDIT class's own procedure, for the non-client messages whose
// default handling the box extends.
WNDPROC SystemEditProcedure() {
  static const WNDPROC procedure = [] {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    return GetClassInfoExW(nullptr, L"EDIT", &info) != 0 ? info.lpfnWndProc : nullptr;
  }();
  return procedure;
}

// The system's limit of a new box is at most this long (30,000 characters
// under wine, 32,767 on Windows); a box whose limit is lifted takes far more.
constexpr int kSystemLimit = 32767;

class EditPeer : public ControlPeer {
 public:
  EditPeer() : ControlPeer(platform::PeerKind::kEdit) {}

  // With the text it was given and its control's face, which the window is
  // made with: the system lays out the text inside the border the window is
  // made with, and each frame reckoned again is a round of requests to the
  // window server under wine.
  void MakeWindow(HWND parent) override {
    const platform::EditFace face = static_cast<const TEdit*>(control)->Face();
    border_ = face.border;
    kind_ = face.bevelKind;
    outer_ = face.bevelOuter;
    inner_ = face.bevelInner;
    left_ = std::max(0, face.marginLeft);
    right_ = std::max(0, face.marginRight);
    win32::CreateSystemWindow(this, L"EDIT",
                              WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL |
                                  (face.readOnly ? ES_READONLY : 0),
                              border_ == bsNone ? 0 : WS_EX_CLIENTEDGE, parent);
    if (hwnd == nullptr) {
      return;
    }
    if (face.maxLength > 0) {
      SendMessageW(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(face.maxLength), 0);
    }
    // Made with the text it was given, the caret after it.
    if (!text.empty()) {
      const auto end = static_cast<WPARAM>(text.size());
      SendMessageW(hwnd, EM_SETSEL, end, static_cast<LPARAM>(end));
    }
    // The window holds the text from now on, and the user edits it there.
    text.clear();
  }

  // The length limit holds only for what the user types or pastes. The
  // text the box holds already is left as it is, the caret too: a caret
  // moved is told to assistive technology.
  void ShowText(std::wstring value) override {
    if (hwnd == nullptr) {
      text = std::move(value);
      return;
    }
    if (value == WindowText()) {
      return;
    }
    SetWindowTextW(hwnd, value.c_str());
    // The caret goes after the text, where typing goes on.
    const auto end = static_cast<WPARAM>(value.size());
    SendMessageW(hwnd, EM_SETSEL, end, static_cast<LPARAM>(end));
  }

  // The text the box was given while it had no window, or that its window
  // handed back when it went: the box's text until a window holds it.
  std::wstring text;

  // The text the window holds, which the user edits.
  std::wstring WindowText() const {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring shown(static_cast<size_t>(length) + 1, L'\0');
    shown.resize(static_cast<size_t>(std::max(0, GetWindowTextW(hwnd, shown.data(), length + 1))));
    return shown;
  }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    switch (message) {
      case WM_DESTROY:
        // A window that goes while its box stays (its parent's went) hands
        // its text back, for the window the box is made with next.
        if (control != nullptr) {
          text = WindowText();
        }
        return false;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        swallowChar_ = false;
        if (control != nullptr &&
            PlatformEvents::KeyDown(control, static_cast<uint16_t>(wParam), CurrentShift())) {
          // A consumed key types nothing either.
          swallowChar_ = true;
          *result = 0;
          return true;
        }
        return false;
      case WM_CHAR:
      case WM_SYSCHAR:
        // A one-line box beeps at Enter, Tab and Escape; here they only
        // reach the key handler.
        if (swallowChar_ || wParam == L'\r' || wParam == L'\n' || wParam == L'\t' ||
            wParam == 0x1B) {
          swallowChar_ = false;
          *result = 0;
          return true;
        }
        return false;
      case WM_NCCALCSIZE:
        *result = CalculateFrame(wParam, lParam);
        return true;
      case WM_NCPAINT:
        *result = PaintFrame(wParam, lParam);
        return true;
      default:
        return false;
    }
  }

  HBRUSH ControlColor(HDC dc) override {
    SetTextColor(dc, IsWindowEnabled(hwnd) ? textColor : win32::kShadow);
    SetBkColor(dc, backColor);
    return BackBrush();
  }

  void LookChanged() override {
    // A new font (the core has sent it) resets the margins, and its height
    // moves the line in the frame; a new colour changes neither. A frame
    // reckoned again is a round of requests to the window server under wine.
    ApplyMargins();
    if (const int height = LineHeight(); height != framedLineHeight_) {
      framedLineHeight_ = height;
      FrameChanged();
    }
  }

  void SetFrame(TBorderStyle border, TBevelKind kind, TBevelCut outer, TBevelCut inner) {
    if (border == border_ && kind == kind_ && outer == outer_ && inner == inner_) {
      return;
    }
    const bool bordered = border_ != bsNone;
    border_ = border;
    kind_ = kind;
    outer_ = outer;
    inner_ = inner;
    if (bordered != (border_ != bsNone)) {
      ApplyBorder();
    }
    FrameChanged();
  }

  void SetMargins(int left, int right) {
    if (left == left_ && right == right_) {
      return;
    }
    left_ = left;
    right_ = right;
    ApplyMargins();
    win32::Invalidate(hwnd, true);
  }

 private:
  void ApplyBorder() {
    // The platform's border is the sunken client edge.
    LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    exStyle = border_ == bsNone ? exStyle & ~WS_EX_CLIENTEDGE : exStyle | WS_EX_CLIENTEDGE;
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle);
  }

  void ApplyMargins() {
    SendMessageW(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(win32::ToDevice(this, left_), win32::ToDevice(this, right_)));
  }

  void FrameChanged() {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    win32::Redraw(hwnd, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
  }

  int BevelWidth() const { return win32::ToDevice(this, EditBevelLines(kind_, outer_, inner_)); }

  int LineHeight() const {
    HDC dc = win32::MeasuringContext();
    // The box's font, which the core sends it; the system's before that.
    const HGDIOBJ old = SelectObject(
        dc, fontHandle != nullptr ? static_cast<HGDIOBJ>(fontHandle) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    return metrics.tmHeight;
  }

  LRESULT CalculateFrame(WPARAM wParam, LPARAM lParam) {
    RECT* area = wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                             : reinterpret_cast<RECT*>(lParam);
    const RECT window = *area;
    const LRESULT result =
        CallWindowProcW(SystemEditProcedure(), hwnd, WM_NCCALCSIZE, wParam, lParam);
    // Where the system's border ends, relative to the window.
    border_inset_ = {area->left - window.left, area->top - window.top, window.right - area->right,
                     window.bottom - area->bottom};
    const int bevel = BevelWidth();
    area->left += bevel;
    area->top += bevel;
    area->right = std::max(area->left, area->right - bevel);
    area->bottom = std::max(area->top, area->bottom - bevel);
    // The line sits in the middle of the room left.
    const int spare = std::max(0, static_cast<int>(area->bottom - area->top) - LineHeight());
    // An odd pixel goes above it.
    area->top += spare - spare / 2;
    area->bottom -= spare / 2;
    return result;
  }

  LRESULT PaintFrame(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcW(SystemEditProcedure(), hwnd, WM_NCPAINT, wParam, lParam);
    RECT window{};
    GetWindowRect(hwnd, &window);
    RECT client{};
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    OffsetRect(&window, -window.left, -window.top);
    HDC dc = GetWindowDC(hwnd);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    const RECT border{window.left + border_inset_.left, window.top + border_inset_.top,
                      window.right - border_inset_.right, window.bottom - border_inset_.bottom};
    const Edges bevels =
        EditBevels(win32::ToPixelRect(border), kind_, outer_, inner_, win32::DpiOf(this));
    win32::PaintEdges(dc, bevels);
    // The room above and below the line takes the box's colour.
    win32::FillColor(dc, win32::ToRect(bevels.inside), backColor);
    ReleaseDC(hwnd, dc);
    return result;
  }

  // The line height the frame was reckoned for.
  int framedLineHeight_ = -1;
  TBorderStyle border_ = bsSingle;
  TBevelKind kind_ = bkNone;
  TBevelCut outer_ = bvLowered;
  TBevelCut inner_ = bvRaised;
  int left_ = 0;
  int right_ = 0;
  RECT border_inset_{};
  bool swallowChar_ = false;
};

EditPeer* Edit(ControlPeer* peer) {
  return static_cast<EditPeer*>(peer);
}

}  // namespace

ControlPeer* win32::NewEditPeer() {
  return new EditPeer;
}

std::string platform::EditText(const ControlPeer* edit) {
  // The box holds its text, which the user edits; before it is made, the
  // text it was given.
  const auto* peer = static_cast<const EditPeer*>(edit);
  return win32::Narrow(edit->hwnd == nullptr ? peer->text : peer->WindowText());
}

void platform::SetEditFace(ControlPeer* edit, const EditFace& face) {
  if (edit->hwnd == nullptr) {
    return;
  }
  EditPeer* peer = Edit(edit);
  // 0: no limit, the system's own lifted too.
  const int limit = std::max(0, face.maxLength);
  const auto now = static_cast<int>(SendMessageW(edit->hwnd, EM_GETLIMITTEXT, 0, 0));
  if (limit == 0 ? now <= kSystemLimit : now != limit) {
    SendMessageW(edit->hwnd, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  }
  const bool readOnly = (GetWindowLongPtrW(edit->hwnd, GWL_STYLE) & ES_READONLY) != 0;
  if (face.readOnly != readOnly) {
    SendMessageW(edit->hwnd, EM_SETREADONLY, face.readOnly ? TRUE : FALSE, 0);
  }
  peer->SetFrame(face.border, face.bevelKind, face.bevelOuter, face.bevelInner);
  peer->SetMargins(std::max(0, face.marginLeft), std::max(0, face.marginRight));
}

void platform::SetEditCaret(ControlPeer* edit, int position) {
  win32::EnsureWindow(edit);
  if (edit->hwnd == nullptr) {
    return;
  }
  const int length = GetWindowTextLengthW(edit->hwnd);
  const auto at = static_cast<WPARAM>(std::clamp(position, 0, length));
  SendMessageW(edit->hwnd, EM_SETSEL, at, static_cast<LPARAM>(at));
  SendMessageW(edit->hwnd, EM_SCROLLCARET, 0, 0);
}

}  // namespace vcl
