// SPDX-License-Identifier: GPL-3.0-or-later
//
// A shape: a window of the layer's class that draws a rectangle or a
// rounded rectangle, its outline with the pen inside the control and filled
// with the brush; outside the outline what lies beneath shows.
#include <algorithm>

#include "kinds.h"

namespace vcl {

namespace {

class ShapePeer : public win32::PaintedPeer {
 public:
  ShapePeer() : PaintedPeer(platform::PeerKind::kShape) {}

  void MakeWindow(HWND parent) override {
    win32::CreateLayerWindow(this, WS_CHILD | WS_CLIPSIBLINGS, 0, parent);
  }

  TShapeType shape = stRectangle;
  COLORREF penColor = 0;
  int penWidth = 1;
  COLORREF brushColor = 0x00FFFFFF;

 private:
  void Draw(HDC dc, const RECT& client, bool onScreen) override {
    if (onScreen) {
      win32::PaintBeneath(this, dc);
    }
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) {
      return;
    }
    // The pen lies inside the control whatever its width.
    HPEN pen = penWidth > 0 ? CreatePen(PS_INSIDEFRAME, win32::ToDevice(this, penWidth), penColor)
                            : static_cast<HPEN>(GetStockObject(NULL_PEN));
    HBRUSH brush = CreateSolidBrush(brushColor);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    if (shape == stRoundRect) {
      // The corner ellipse is a quarter of the shorter side across.
      const int ellipse = std::min(width, height) / 4;
      RoundRect(dc, client.left, client.top, client.right, client.bottom, ellipse, ellipse);
    } else {
      Rectangle(dc, client.left, client.top, client.right, client.bottom);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    if (penWidth > 0) {
      DeleteObject(pen);
    }
  }
};

}  // namespace

ControlPeer* win32::NewShapePeer() {
  return new ShapePeer;
}

void platform::SetShapeFace(ControlPeer* shape, TShapeType type, TColor penColor, int penWidth,
                            TColor brushColor) {
  auto* peer = static_cast<ShapePeer*>(shape);
  if (peer->hwnd == nullptr) {
    return;
  }
  peer->shape = type;
  peer->penColor = win32::ToColorRef(penColor);
  peer->penWidth = penWidth;
  peer->brushColor = win32::ToColorRef(brushColor);
  win32::Invalidate(peer->hwnd, false);
}

}  // namespace vcl
