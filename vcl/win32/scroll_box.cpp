// SPDX-License-Identifier: GPL-3.0-or-later
//
// A scroll box: a window of the layer's class with a sunken frame, a view
// (a child window into which the children go) and two SCROLLBAR controls.
// The box's common code places the parts and moves the children; here the
// bars report what the user does with them.
#include <algorithm>

#include "kinds.h"

namespace vcl {

namespace {

// How far a click on a bar's arrow moves it.
constexpr int kLineStep = 8;

class ScrollBoxPeer;

void Place(HWND window, const platform::Rect& rect, int dpi) {
  const RECT area = win32::ToDevice(rect, dpi);
  SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// The view's own peer: it paints the box's colour, is never bound to a
// control and hands the wheel on to the box.
class ViewPeer : public win32::PaintedPeer {
 public:
  explicit ViewPeer(ScrollBoxPeer* box);

  void MakeWindow(HWND box) override {
    win32::CreateLayerWindow(this, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, box);
  }
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void Draw(HDC dc, const RECT& client, bool onScreen) override;
  ScrollBoxPeer* box_;
};

class ScrollBoxPeer : public win32::PaintedPeer {
 public:
  ScrollBoxPeer() : PaintedPeer(platform::PeerKind::kScrollBox), view(this) {}

  // The box; its view and bars come with its face (MakeParts).
  void MakeWindow(HWND parent) override {
    win32::CreateLayerWindow(this, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, parent);
  }

  ~ScrollBoxPeer() override {
    // The view's window goes with its peer, before the box's window would
    // take it along.
    if (view.hwnd != nullptr && IsWindow(view.hwnd)) {
      DestroyWindow(view.hwnd);
    }
  }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const bool vertical = message == WM_VSCROLL;
    if ((message == WM_HSCROLL || vertical) && reinterpret_cast<HWND>(lParam) == bars[vertical]) {
      Scrolled(vertical, LOWORD(wParam));
      *result = 0;
      return true;
    }
    return PaintedPeer::HandleMessage(message, wParam, lParam, result);
  }

  void LookChanged() override {
    win32::Invalidate(hwnd, false);
    win32::Invalidate(view.hwnd, false);
  }

  // The view and the bars where the box's layout placed them, at the new
  // density (the children in the view are placed on their own).
  void DensityChanged() override {
    const int dpi = win32::DpiOf(this);
    Place(view.hwnd, parts.view, dpi);
    for (const int bar : {0, 1}) {
      Place(bars[bar], parts.bars[bar], dpi);
    }
  }

  void SetBar(bool vertical, int maximum, int page, int position) {
    const Setting wanted{true, std::max(0, maximum), std::max(1, page),
                         std::clamp(position, 0, std::max(0, maximum))};
    // The box's layout sets its bars again whenever it is laid out, mostly
    // to what they hold; a bar is told only of a change, as each setting
    // redraws it (and under wine asks the server about the displays).
    Setting& held = held_[vertical];
    if (!held.known || held.maximum != wanted.maximum || held.page != wanted.page ||
        held.position != wanted.position) {
      held = wanted;
      TellBar(vertical, IsWindowVisible(bars[vertical]) != 0);
    }
    if (wanted.position != shown_[vertical]) {
      shown_[vertical] = wanted.position;
      // The children have moved one by one, each with its old picture
      // copied along; the view is drawn anew at the new position whole.
      win32::Redraw(view.hwnd, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
  }

  ViewPeer view;
  // Index 0 is the horizontal bar, 1 the vertical one.
  HWND bars[2] = {nullptr, nullptr};
  int frame = 0;
  // Where the view and the bars were placed last, and which bars show.
  struct Parts {
    bool known = false;
    platform::Rect view;
    platform::Rect bars[2];
    bool shown[2] = {false, false};
  };
  Parts parts;

  // The view, shown, and the bars, hidden, where the box's face places them.
  void MakeParts(const Parts& where) {
    const int dpi = win32::DpiOf(this);
    view.MakeWindow(hwnd);
    Place(view.hwnd, where.view, dpi);
    ::ShowWindow(view.hwnd, SW_SHOWNA);
    for (const bool vertical : {false, true}) {
      const RECT area = win32::ToDevice(where.bars[vertical], dpi);
      bars[vertical] = CreateWindowExW(
          0, L"SCROLLBAR", L"", WS_CHILD | WS_CLIPSIBLINGS | (vertical ? SBS_VERT : SBS_HORZ),
          area.left, area.top, area.right - area.left, area.bottom - area.top, hwnd, nullptr,
          GetModuleHandleW(nullptr), nullptr);
    }
    parts = where;
    parts.shown[0] = parts.shown[1] = false;
  }

 private:
  // Gives the bar what it holds (held_).
  void TellBar(bool vertical, bool redraw) {
    const Setting& held = held_[vertical];
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // The system's bar ends at its maximum less the page.
    info.nMax = held.maximum + held.page - 1;
    info.nPage = static_cast<UINT>(held.page);
    info.nPos = held.position;
    SetScrollInfo(bars[vertical], SB_CTL, &info, redraw);
  }

  // The corner between the bars in the box's colour, and the frame.
  void Draw(HDC dc, const RECT& client, bool) override {
    win32::FillColor(dc, client, backColor);
    win32::PaintEdges(dc, ScrollBoxFrame(win32::ToPixelRect(client), frame, win32::DpiOf(this)));
  }

  void Scrolled(bool vertical, int request) {
    HWND bar = bars[vertical];
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS | SIF_TRACKPOS;
    GetScrollInfo(bar, SB_CTL, &info);
    int position = info.nPos;
    switch (request) {
      case SB_LINEUP:
        position -= kLineStep;
        break;
      case SB_LINEDOWN:
        position += kLineStep;
        break;
      case SB_PAGEUP:
        position -= held_[vertical].page;
        break;
      case SB_PAGEDOWN:
        position += held_[vertical].page;
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
      case SB_TOP:
        position = 0;
        break;
      case SB_BOTTOM:
        position = held_[vertical].maximum;
        break;
      default:
        return;
    }
    position = std::clamp(position, 0, held_[vertical].maximum);
    if (position == info.nPos) {
      return;
    }
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    held_[vertical].position = position;
    if (control != nullptr) {
      PlatformEvents::ScrollBarMoved(control, vertical, position);
    }
  }

  // What a bar was last given: the box's range (the largest position) and
  // page, and the position.
  struct Setting {
    bool known = false;
    int maximum = 0;
    int page = 1;
    int position = 0;
  };
  Setting held_[2];
  // The position the view was last drawn at.
  int shown_[2] = {0, 0};
};

ViewPeer::ViewPeer(ScrollBoxPeer* box) : PaintedPeer(platform::PeerKind::kScrollBox), box_(box) {}

bool ViewPeer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_SIZE:
      // The box placed the view itself: nothing to report.
      *result = 0;
      return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      *result = SendMessageW(box_->hwnd, message, wParam, lParam);
      return true;
    default:
      return PaintedPeer::HandleMessage(message, wParam, lParam, result);
  }
}

void ViewPeer::Draw(HDC dc, const RECT& client, bool) {
  win32::FillColor(dc, client, box_->backColor);
}

ScrollBoxPeer* Box(ControlPeer* peer) {
  return static_cast<ScrollBoxPeer*>(peer);
}

}  // namespace

ControlPeer* win32::NewScrollBoxPeer() {
  return new ScrollBoxPeer;
}

HWND win32::ScrollBoxView(const ControlPeer* box) {
  return static_cast<const ScrollBoxPeer*>(box)->view.hwnd;
}

HWND win32::ScrollBoxBar(const ControlPeer* box, bool vertical) {
  win32::EnsureWindow(const_cast<ControlPeer*>(box));
  return static_cast<const ScrollBoxPeer*>(box)->bars[vertical];
}

int platform::ScrollBarExtent(const ControlPeer*) {
  return win32::ToLogical(GetSystemMetrics(SM_CXVSCROLL), win32::SystemDpi());
}

void platform::SetScrollBoxFace(ControlPeer* box, const ScrollBoxFace& face) {
  ScrollBoxPeer* peer = Box(box);
  if (peer->hwnd == nullptr) {
    return;
  }
  if (peer->frame != face.frame) {
    peer->frame = face.frame;
    win32::Invalidate(box->hwnd, false);
  }
  // The box's layout places its parts whenever it is laid out, mostly where
  // they are: only what changed is moved, shown or hidden, as each is a
  // round of requests to the window server under wine.
  const ScrollBoxPeer::Parts parts{true,
                                   face.view,
                                   {face.bars[0].bounds, face.bars[1].bounds},
                                   {face.bars[0].shown, face.bars[1].shown}};
  if (peer->view.hwnd == nullptr) {
    peer->MakeParts(parts);
  }
  for (const bool vertical : {false, true}) {
    const ScrollBoxFace::Bar& bar = face.bars[vertical];
    peer->SetBar(vertical, bar.maximum, bar.page, bar.position);
  }
  ScrollBoxPeer::Parts& held = peer->parts;
  bool changed = false;
  const int dpi = win32::DpiOf(box);
  if (!held.known || held.view != parts.view) {
    Place(peer->view.hwnd, parts.view, dpi);
    changed = true;
  }
  for (const int bar : {0, 1}) {
    if (!held.known || held.bars[bar] != parts.bars[bar]) {
      Place(peer->bars[bar], parts.bars[bar], dpi);
      changed = true;
    }
    if (!held.known || held.shown[bar] != parts.shown[bar]) {
      ::ShowWindow(peer->bars[bar], parts.shown[bar] ? SW_SHOWNA : SW_HIDE);
      changed = true;
    }
  }
  if (changed) {
    held = parts;
    // The corner and the frame around the parts.
    win32::Invalidate(peer->hwnd, false);
  }
}

void platform::ScrollView(ControlPeer* box, bool, int) {
  // The children are windows of the view, each moved where its control now
  // is; the moves are applied together once the program is back in its loop.
  if (const auto* control = static_cast<const TWinControl*>(box->control)) {
    for (int i = 0; i < control->ControlCount(); ++i) {
      win32::PlaceWindow(control->Controls(i)->Peer());
    }
  }
}

}  // namespace vcl
