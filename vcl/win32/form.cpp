// SPDX-License-Identifier: GPL-3.0-or-later
//
// Windows on the Windows API: top-level windows of the layer's class, their
// frame, placement, activation with the focus kept across it, modal loops
// and the outline cut with a window region. A window's own window is made
// when it is about to be shown (or something needs it before), with the
// caption, frame, place, owner and outline it was given: a program makes
// its windows at its start, and many are never shown.
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "peer.h"

namespace vcl {

namespace {

DWORD StyleOf(TBorderStyle style) {
  switch (style) {
    case bsNone:
      return WS_POPUP;
    case bsSingle:
      return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    case bsSizeable:
      break;
  }
  return WS_OVERLAPPEDWINDOW;
}

class FormPeer : public ControlPeer {
 public:
  FormPeer() : ControlPeer(platform::PeerKind::kForm) {}
  ~FormPeer() override;

  void MakeWindow(HWND) override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void DensityChanged() override { ApplyOutline(false); }
  void ApplyOutline(bool redraw);
  // Gives the windows disabled by the modal showing their input back.
  void EnableOthers();

  // The outline the window is cut to, at each density.
  std::shared_ptr<const TRegion> outline;
  // The window it stays above (PrepareWindow).
  HWND owner = nullptr;
  bool maximized = false;
  // While shown modally: whether its loop is to end, the windows it
  // disabled and the window that was active before.
  bool modalQuit = false;
  std::vector<HWND> disabled;
  HWND activeBefore = nullptr;
};

// The windows shown modally, the top one last.
std::vector<FormPeer*> modalForms;

FormPeer::~FormPeer() {
  EnableOthers();
  modalForms.erase(std::remove(modalForms.begin(), modalForms.end(), this), modalForms.end());
}

FormPeer* Form(ControlPeer* peer) {
  return static_cast<FormPeer*>(peer);
}

void FormPeer::MakeWindow(HWND) {
  // With its frame from the start: a frame changed later moves the window.
  const auto* form = static_cast<const TForm*>(control);
  win32::CreateTopLevelWindow(
      this, StyleOf(form != nullptr ? form->BorderStyle() : bsSizeable) | WS_CLIPCHILDREN, 0,
      owner);
  if (hwnd != nullptr) {
    win32::ApplyIcon(hwnd);
  }
}

bool FormPeer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_CLOSE:
      // The layer decides whether the window closes.
      if (control != nullptr) {
        PlatformEvents::CloseRequested(control);
      }
      *result = 0;
      return true;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The focused control gets the focus back when the window is
        // activated again, after a message box, say.
        if (HWND focus = GetFocus(); focus != nullptr && IsChild(hwnd, focus)) {
          savedFocus = focus;
        }
        return false;
      }
      if (HIWORD(wParam) != 0) {
        return false;
      }
      if (savedFocus != nullptr && IsWindow(savedFocus) && IsChild(hwnd, savedFocus) &&
          IsWindowVisible(savedFocus) && IsWindowEnabled(savedFocus)) {
        ::SetFocus(savedFocus);
        *result = 0;
        return true;
      }
      // A window whose focus was never placed gives it to the first control
      // of its Tab chain.
      if (ControlPeer* first = win32::NextInChain(this, false)) {
        ::SetFocus(first->hwnd);
        *result = 0;
        return true;
      }
      return false;
    case WM_GETMINMAXINFO: {
      // The window takes the size the program gives it, also one larger
      // than the screen (the system would cut it to the screen's size).
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMaxTrackSize = {SHRT_MAX, SHRT_MAX};
      // Maximised, a window without a frame covers the work area, not the
      // whole screen.
      if (maximized) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
          limits->ptMaxPosition = {monitor.rcWork.left - monitor.rcMonitor.left,
                                   monitor.rcWork.top - monitor.rcMonitor.top};
          limits->ptMaxSize = {monitor.rcWork.right - monitor.rcWork.left,
                               monitor.rcWork.bottom - monitor.rcWork.top};
        }
      }
      return false;
    }
    case WM_MOVE: {
      // The window system may place the window elsewhere than asked; a
      // place that rounds to where the window is keeps its logical value.
      const int x = static_cast<short>(LOWORD(lParam));
      const int y = static_cast<short>(HIWORD(lParam));
      if (control != nullptr && !IsIconic(hwnd)) {
        platform::Rect bounds = win32::BoundsOf(this);
        if (win32::ToDevice(this, bounds.left) != x) {
          bounds.left = win32::ToLogical(x, dpi);
        }
        if (win32::ToDevice(this, bounds.top) != y) {
          bounds.top = win32::ToLogical(y, dpi);
        }
        PlatformEvents::Placed(control, bounds);
      }
      return false;
    }
    case WM_SIZE:
      if (control != nullptr && wParam != SIZE_MINIMIZED) {
        const int width = LOWORD(lParam);
        const int height = HIWORD(lParam);
        platform::Rect bounds = win32::BoundsOf(this);
        if (win32::ToDevice(this, bounds.width) != width) {
          bounds.width = win32::ToLogical(width, dpi);
        }
        if (win32::ToDevice(this, bounds.height) != height) {
          bounds.height = win32::ToLogical(height, dpi);
        }
        PlatformEvents::Placed(control, bounds);
      }
      return false;
    case WM_DPICHANGED:
      // Moved to a screen of another density (the new one in both halves of
      // wParam): the system's suggested rectangle keeps the window's place
      // on the screen at the density's size.
      win32::ChangeDensity(this, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      *result = 0;
      return true;
    default:
      return false;
  }
}

void FormPeer::ApplyOutline(bool redraw) {
  if (outline == nullptr) {
    ::SetWindowRgn(hwnd, nullptr, redraw);
    return;
  }
  // The region is in the window's coordinates, whose origin is the frame's
  // corner.
  RECT window;
  GetWindowRect(hwnd, &window);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const int dx = origin.x - window.left;
  const int dy = origin.y - window.top;
  const TRegion& r = *outline;
  const auto device = [this](int logical) { return win32::ToDevice(this, logical); };
  ::HRGN region = ::CreateRoundRectRgn(dx + device(r.left), dy + device(r.top),
                                       dx + device(r.left + r.width), dy + device(r.top + r.height),
                                       device(r.ellipseWidth), device(r.ellipseHeight));
  // The system owns the region from now on.
  if (::SetWindowRgn(hwnd, region, redraw) == 0) {
    DeleteObject(region);
  }
}

void FormPeer::EnableOthers() {
  for (HWND window : disabled) {
    if (IsWindow(window)) {
      EnableWindow(window, TRUE);
    }
  }
  disabled.clear();
}

}  // namespace

namespace win32 {

ControlPeer* NewFormPeer() {
  return new FormPeer;
}

ControlPeer* ModalForm() {
  return modalForms.empty() ? nullptr : modalForms.back();
}

void FormHiding(ControlPeer* form) {
  if (std::find(modalForms.begin(), modalForms.end(), form) != modalForms.end()) {
    Form(form)->EnableOthers();
  }
}

}  // namespace win32

void platform::SetBorderStyle(ControlPeer* form, TBorderStyle style) {
  if (form->hwnd == nullptr) {
    return;
  }
  const auto old = static_cast<DWORD>(GetWindowLongPtrW(form->hwnd, GWL_STYLE));
  const DWORD kept = old & (WS_VISIBLE | WS_DISABLED | WS_CLIPCHILDREN | WS_MAXIMIZE);
  if ((old & ~kept) == StyleOf(style)) {
    return;
  }
  SetWindowLongPtrW(form->hwnd, GWL_STYLE, static_cast<LONG_PTR>(kept | StyleOf(style)));
  SetWindowPos(form->hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The client area stays where it was; the frame grows or goes around it.
  win32::PlaceWindow(form);
}

bool platform::WorkArea(const ControlPeer* form, Rect* area) {
  // The monitor the window is on, or would be where its bounds are.
  HMONITOR screen = nullptr;
  if (form->hwnd != nullptr) {
    screen = MonitorFromWindow(form->hwnd, MONITOR_DEFAULTTOPRIMARY);
  } else {
    const RECT place = win32::ToDevice(form, win32::BoundsOf(form));
    screen = MonitorFromRect(&place, MONITOR_DEFAULTTOPRIMARY);
  }
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(screen, &monitor)) {
    return false;
  }
  const RECT& work = monitor.rcWork;
  const int dpi = win32::DpiOf(form);
  *area = {win32::ToLogical(work.left, dpi), win32::ToLogical(work.top, dpi),
           win32::ToLogical(work.right - work.left, dpi),
           win32::ToLogical(work.bottom - work.top, dpi)};
  return true;
}

void platform::MarkMaximized(ControlPeer* form) {
  Form(form)->maximized = true;
  if (IsWindowVisible(form->hwnd) && !IsZoomed(form->hwnd)) {
    ::ShowWindow(form->hwnd, SW_SHOWMAXIMIZED);
  }
}

void platform::PrepareWindow(ControlPeer* form, ControlPeer* popupParent) {
  // The owner window: the system keeps the window above it.
  HWND owner = nullptr;
  if (popupParent != nullptr) {
    win32::EnsureWindow(popupParent);
    owner = popupParent->hwnd;
  }
  FormPeer* peer = Form(form);
  peer->owner = owner;
  if (form->hwnd == nullptr) {
    // Made now, about to be shown, with its owner; its control hands it the
    // rest.
    win32::EnsureWindow(form);
    return;
  }
  SetWindowLongPtrW(form->hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  peer->ApplyOutline(false);
}

void platform::ShowWindow(ControlPeer* form) {
  win32::EnsureWindow(form);
  HWND hwnd = form->hwnd;
  // Its controls' windows, which waited while it was hidden, are there when
  // it shows.
  win32::ApplyPlacements();
  ::ShowWindow(hwnd, Form(form)->maximized && !IsWindowVisible(hwnd) ? SW_SHOWMAXIMIZED : SW_SHOW);
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Activation hands the window the keyboard also where no window manager
  // does; the saved focus then returns (WM_ACTIVATE).
  SetForegroundWindow(hwnd);
  SetActiveWindow(hwnd);
  if (GetActiveWindow() == hwnd && form->savedFocus != nullptr && IsWindow(form->savedFocus) &&
      GetFocus() != form->savedFocus && IsWindowVisible(form->savedFocus)) {
    ::SetFocus(form->savedFocus);
  }
}

void platform::SetModal(ControlPeer* form, bool modal) {
  FormPeer* peer = Form(form);
  if (!modal) {
    peer->EnableOthers();
    modalForms.erase(std::remove(modalForms.begin(), modalForms.end(), peer), modalForms.end());
    HWND previous = peer->activeBefore;
    peer->activeBefore = nullptr;
    if (previous != nullptr && IsWindow(previous) && IsWindowVisible(previous)) {
      SetForegroundWindow(previous);
      SetActiveWindow(previous);
    }
    return;
  }
  peer->activeBefore = GetActiveWindow();
  peer->modalQuit = false;
  peer->disabled.clear();
  struct Walk {
    FormPeer* modal;
  } walk{peer};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) CALLBACK -> BOOL {
        auto* walk = reinterpret_cast<Walk*>(data);
        ControlPeer* other = win32::PeerOf(window);
        if (window != walk->modal->hwnd && other != nullptr && other->kind == PeerKind::kForm &&
            IsWindowEnabled(window)) {
          EnableWindow(window, FALSE);
          walk->modal->disabled.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  modalForms.push_back(peer);
}

void platform::ModalRun(ControlPeer* form) {
  FormPeer* peer = Form(form);
  const win32::LoopScope loop;
  while (!peer->modalQuit && !win32::Quitting() && win32::PumpMessage()) {
  }
}

void platform::ModalQuit(ControlPeer* form) {
  Form(form)->modalQuit = true;
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void platform::SetOutline(ControlPeer* form, const std::shared_ptr<const TRegion>& outline,
                          bool redraw) {
  FormPeer* peer = Form(form);
  // A window made without an outline has none to lose.
  if (form->hwnd != nullptr && (outline != nullptr || peer->outline != nullptr)) {
    peer->outline = outline;
    peer->ApplyOutline(redraw);
  }
}

}  // namespace vcl
