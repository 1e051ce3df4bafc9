// SPDX-License-Identifier: GPL-3.0-or-later
//
// A label: the system's STATIC control, so that its text is a window's text
// that screen readers and other programs read.
#include <string>

#include "kinds.h"

namespace vcl {

namespace {

class LabelPeer : public ControlPeer {
 public:
  LabelPeer() : ControlPeer(platform::PeerKind::kLabel) {}

  void MakeWindow(HWND parent) override {
    // One line, the text as it is (an ampersand is no mnemonic).
    win32::CreateSystemWindow(
        this, L"STATIC", WS_CHILD | WS_CLIPSIBLINGS | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, parent);
  }

  // The label draws itself, the STATIC control keeping the text; so that a
  // label of its parent's colour shows what lies beneath it.
  bool HandleMessage(UINT message, WPARAM, LPARAM, LRESULT* result) override {
    switch (message) {
      case WM_ERASEBKGND:
        *result = 1;
        return true;
      case WM_PAINT:
        win32::PaintBuffered(hwnd, [this](HDC dc, const RECT& client) { Draw(dc, client); });
        *result = 0;
        return true;
      case WM_SETTEXT:
      case WM_ENABLE:
        win32::Invalidate(hwnd, false);
        return false;
      default:
        return false;
    }
  }

  // Where the STATIC control paints by itself.
  HBRUSH ControlColor(HDC dc) override {
    // The background is the label's colour, which is its parent's when it
    // takes the parent's: the parent shows through.
    SetTextColor(dc, textColor);
    SetBkColor(dc, backColor);
    SetBkMode(dc, OPAQUE);
    return BackBrush();
  }

 private:
  void Draw(HDC dc, const RECT& client) {
    if (parentColor) {
      win32::PaintBeneath(this, dc);
    } else {
      win32::FillColor(dc, client, backColor);
    }
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    const HGDIOBJ old = SelectObject(dc, fontHandle);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd) ? textColor : win32::kShadow);
    RECT area = client;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
  }
};

}  // namespace

ControlPeer* win32::NewLabelPeer() {
  return new LabelPeer;
}

platform::Size platform::TextSize(const ControlPeer* peer, const std::string& text) {
  const std::wstring wide = win32::Wide(text);
  HDC dc = win32::MeasuringContext();
  // In the control's font, which its window may not have been given yet.
  HFONT font = peer->control != nullptr
                   ? win32::FontHandle(*peer->control->Font(), win32::DpiOf(peer))
                   : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  // Rounded up, so that a label sized to its text never cuts it.
  const int dpi = win32::DpiOf(peer);
  const auto logical = [dpi](int device) { return (device * 96 + dpi - 1) / dpi; };
  return {logical(extent.cx), logical(metrics.tmHeight)};
}

}  // namespace vcl
