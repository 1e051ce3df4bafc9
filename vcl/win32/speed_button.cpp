// SPDX-License-Identifier: GPL-3.0-or-later
//
// A speed button: a window of the layer's class that draws its glyph and
// caption on what lies beneath it, a raised frame while the mouse is over it
// (always, when not flat) and a lowered one while it is held down. It never
// takes the keyboard focus; a click is a release over it.
#include <algorithm>
#include <memory>
#include <string>

#include "button_layout.h"
#include "kinds.h"

namespace vcl {

namespace {

class SpeedButtonPeer : public win32::PaintedPeer {
 public:
  SpeedButtonPeer() : PaintedPeer(platform::PeerKind::kSpeedButton) {}

  void MakeWindow(HWND parent) override {
    win32::CreateLayerWindow(this, WS_CHILD | WS_CLIPSIBLINGS, 0, parent);
  }
  ~SpeedButtonPeer() override { DropGlyph(); }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    switch (message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        SetCapture(hwnd);
        held_ = true;
        SetDown(true);
        break;
      case WM_MOUSEMOVE:
        if (!hover_) {
          TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
          TrackMouseEvent(&track);
          hover_ = true;
          win32::Invalidate(hwnd, false);
        }
        if (held_) {
          // Held down, it shows pressed only while the mouse is over it.
          SetDown(Inside(lParam));
        }
        break;
      case WM_MOUSELEAVE:
        hover_ = false;
        win32::Invalidate(hwnd, false);
        break;
      case WM_LBUTTONUP: {
        const bool click = held_ && Inside(lParam);
        held_ = false;
        SetDown(false);
        if (GetCapture() == hwnd) {
          ReleaseCapture();
        }
        if (click && control != nullptr) {
          PlatformEvents::Clicked(control);
        }
        break;
      }
      case WM_CAPTURECHANGED:
        held_ = false;
        SetDown(false);
        break;
      default:
        return PaintedPeer::HandleMessage(message, wParam, lParam, result);
    }
    *result = 0;
    return true;
  }

  void SetFace(const platform::ButtonFace& face) {
    if (face.flat != flat) {
      flat = face.flat;
      win32::Invalidate(hwnd, false);
    }
    if (face.glyph == source_ && face.glyphCount == sourceCount_) {
      return;
    }
    source_ = face.glyph;
    sourceCount_ = face.glyphCount;
    count_ = std::max(1, face.glyphCount);
    CopyGlyph();
  }

  void DensityChanged() override { CopyGlyph(); }

  bool flat = true;

 private:
  bool Inside(LPARAM lParam) const {
    RECT client{};
    GetClientRect(hwnd, &client);
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&client, point) != 0;
  }

  void SetDown(bool down) {
    if (down_ != down) {
      down_ = down;
      win32::Invalidate(hwnd, false);
    }
  }

  // The strip at the density of the button's window. The transparent colour
  // is cut out once here, not at every paint.
  void CopyGlyph() {
    DropGlyph();
    glyph_ = win32::CopyPicture(source_.get(), win32::DpiOf(this), true, count_);
    win32::Invalidate(hwnd, false);
  }

  void DropGlyph() {
    if (glyph_.handle != nullptr) {
      DeleteObject(glyph_.handle);
    }
    glyph_ = {};
  }

  // On what lies beneath: the frame, the glyph and the caption.
  void Draw(HDC dc, const RECT& client, bool onScreen) override {
    if (onScreen) {
      win32::PaintBeneath(this, dc);
    }
    const bool enabled = IsWindowEnabled(hwnd) != 0;
    const HGDIOBJ oldFont = SelectObject(dc, fontHandle);
    SIZE extent{};
    // The caption is the window's text.
    if (!caption.empty()) {
      GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    }
    const ButtonLayout layout = LayOutButton(
        {client.right, client.bottom, glyph_.handle != nullptr ? glyph_.drawWidth / count_ : 0,
         glyph_.drawHeight, count_, extent.cx, enabled, down_, hover_, flat},
        win32::DpiOf(this));
    win32::PaintEdges(dc, layout.frame);
    if (layout.glyphShown) {
      win32::DrawPicturePart(dc, glyph_, count_, layout.glyphIndex, layout.glyphLeft,
                             layout.glyphTop, layout.glyphHalfOpaque ? 128 : 255);
    }
    if (layout.captionShown) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, layout.captionGreyed ? win32::kShadow : textColor);
      RECT area = win32::ToRect(layout.caption);
      DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    SelectObject(dc, oldFont);
  }

  // The strip as given, kept while the button shows it and copied again at
  // another density, and what is drawn.
  std::shared_ptr<const PictureData> source_;
  int sourceCount_ = 1;
  win32::OwnBitmap glyph_;
  int count_ = 1;
  bool hover_ = false;
  bool held_ = false;
  bool down_ = false;
};

SpeedButtonPeer* Button(ControlPeer* peer) {
  return static_cast<SpeedButtonPeer*>(peer);
}

}  // namespace

ControlPeer* win32::NewSpeedButtonPeer() {
  return new SpeedButtonPeer;
}

void platform::SetButtonFace(ControlPeer* button, const ButtonFace& face) {
  if (button->hwnd != nullptr) {
    Button(button)->SetFace(face);
  }
}

}  // namespace vcl
