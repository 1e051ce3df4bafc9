// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the kinds of controls on the Windows API share: the edge colours,
// painting the edges, painting through an off-screen bitmap, and the parts of
// some kinds that tests reach. Private to the layer's Windows part.
#pragma once

#include <algorithm>
#include <string>

#include "edges.h"
#include "peer.h"

namespace vcl::win32 {

// The light and dark sides of a raised or lowered edge (a colour number
// and a COLORREF share their layout).
constexpr COLORREF kHighlight = kEdgeHighlight;
constexpr COLORREF kShadow = kEdgeShadow;

inline RECT ToRect(const PixelRect& rect) {
  return {rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
}

inline PixelRect ToPixelRect(const RECT& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Fills the edges' lines in their order.
inline void PaintEdges(HDC dc, const Edges& edges) {
  for (const EdgeLine& line : edges.lines) {
    const RECT part = ToRect(line.rect);
    SetDCBrushColor(dc, line.color);
    FillRect(dc, &part, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }
}

inline void FillColor(HDC dc, const RECT& rect, COLORREF color) {
  SetDCBrushColor(dc, color);
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// WM_PAINT of a window that draws itself whole: draw(dc, client) draws the
// client area into a bitmap, which is copied to the screen, so that nothing
// flickers. The bitmap holds a band of the rows to paint at a time, drawn in
// turn: a large window needs no bitmap of its whole size (megabytes that the
// process would keep).
template <class Draw>
void PaintBuffered(HWND hwnd, const Draw& draw) {
  PAINTSTRUCT paint{};
  HDC screen = BeginPaint(hwnd, &paint);
  RECT client{};
  GetClientRect(hwnd, &client);
  RECT area{};
  if (screen != nullptr && IntersectRect(&area, &paint.rcPaint, &client)) {
    constexpr LONG kBandPixels = 128 * 1024;
    const LONG width = area.right - area.left;
    const LONG band = std::clamp(kBandPixels / width, LONG{1}, area.bottom - area.top);
    // A 32-bit section, the screen's format: a bitmap made compatible with
    // the screen would ask the window server about the displays, under wine
    // twice for each paint.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -band;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    for (LONG top = area.top; top < area.bottom; top += band) {
      SetViewportOrgEx(dc, -area.left, -top, nullptr);
      draw(dc, client);
      SetViewportOrgEx(dc, 0, 0, nullptr);
      BitBlt(screen, area.left, top, width, std::min(band, area.bottom - top), dc, 0, 0, SRCCOPY);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  EndPaint(hwnd, &paint);
}

// What lies under a control that has no background of its own: its
// parent's colour, a panel parent's face, and the faces of the siblings
// below it that paint themselves (panels, shapes, images), drawn into the
// control's DC (client coordinates). The kinds that paint themselves draw
// into another's DC on WM_PRINTCLIENT.
void PaintBeneath(const ControlPeer* peer, HDC dc);

// A kind of the layer's class that draws itself whole: on the screen
// through an off-screen bitmap, without erasing first; and its face alone
// into another control's DC on WM_PRINTCLIENT, when it lies beneath that
// control.
class PaintedPeer : public ControlPeer {
 public:
  using ControlPeer::ControlPeer;

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) override {
    switch (message) {
      case WM_ERASEBKGND:
        *result = 1;
        return true;
      case WM_PAINT:
        PaintBuffered(hwnd, [this](HDC dc, const RECT& client) { Draw(dc, client, true); });
        *result = 0;
        return true;
      case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(hwnd, &client);
        Draw(reinterpret_cast<HDC>(wParam), client, false);
        *result = 0;
        return true;
      }
      case WM_SIZE:
      case WM_ENABLE:
        // What is centred or scaled follows the size; a disabled face is
        // greyed.
        Invalidate(hwnd, false);
        return false;
      default:
        return false;
    }
  }

  void LookChanged() override { Invalidate(hwnd, false); }

  // The caption is the window's text, which assistive technology and other
  // programs read; the face shows it.
  void ShowText(std::wstring value) override {
    if (hwnd == nullptr) {
      return;
    }
    ControlPeer::ShowText(value);
    caption = std::move(value);
    Invalidate(hwnd, false);
  }

 protected:
  // The caption the face shows (a window's text may answer with the
  // control's name instead, for assistive technology).
  std::wstring caption;

  // Draws the control into the DC in its client coordinates; onScreen: in
  // its own window, where what shows through it is drawn first.
  virtual void Draw(HDC dc, const RECT& client, bool onScreen) = 0;

  // The background of the control's own colour; with its parent's colour,
  // what lies beneath it (on the screen) or nothing (beneath another).
  void DrawBackground(HDC dc, const RECT& client, bool onScreen) const {
    if (!parentColor) {
      FillColor(dc, client, backColor);
    } else if (onScreen) {
      PaintBeneath(this, dc);
    }
  }
};

// The colour a control that draws on its parent's background paints
// under itself: the parent's.
inline COLORREF ParentBackground(const ControlPeer* peer) {
  return peer->parent != nullptr ? peer->parent->backColor : peer->backColor;
}

// A copy of a picture's device pixels at the density as a bitmap of the
// kind's own (32-bit premultiplied, top-down), so that it outlives the
// picture; with cutLowerLeft, every pixel of the colour of the lower-left one is made
// transparent. A picture whose pixels are not the screen's (the sharp set
// between its scales) is scaled to them smoothly, each of its `parts` side
// by side on its own. Null for no picture. The caller deletes it.
struct OwnBitmap {
  HBITMAP handle = nullptr;
  // The bitmap's pixels.
  int width = 0;
  int height = 0;
  // Its size on the screen: the picture's logical size at the density.
  int drawWidth = 0;
  int drawHeight = 0;
};
OwnBitmap CopyPicture(const PictureData* picture, int dpi, bool cutLowerLeft, int parts = 1);

// Draws the part of the bitmap that is count parts side by side, index
// from the left, at (x, y) in device pixels, at its size on the screen,
// with the constant opacity (255: as it is).
void DrawPicturePart(HDC dc, const OwnBitmap& bitmap, int count, int index, int x, int y,
                     BYTE opacity);

// The parts of some kinds, for tests.
// A scroll box's bar (a SCROLLBAR control).
HWND ScrollBoxBar(const ControlPeer* box, bool vertical);
// The window that holds the text a panel announced last (null before the
// first announcement): hidden, its text the lines joined.
HWND AnnouncementWindow(const ControlPeer* panel);

}  // namespace vcl::win32
