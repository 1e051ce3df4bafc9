// SPDX-License-Identifier: GPL-3.0-or-later
//
// The GUI tests' fixture on the Windows API: the event loop as the layer
// runs it, the watchdog for the system's message boxes, and the user's input
// as messages through that loop (keys translated by the system, with the
// keyboard state of the modifiers).
#include <chrono>
#include <map>

#include "gui_test.h"
#include "kinds.h"
// After the layer's headers, as windows.h.
#include <psapi.h>

namespace guitest {

namespace {

using Clock = std::chrono::steady_clock;

HWND Window(const vcl::TControl* control) {
  return vcl::win32::WindowOf(control);
}

// Dispatches every message waiting, as the layer's loop does.
void PumpWaiting() {
  MSG message;
  vcl::win32::ApplyPlacements();
  vcl::win32::ReportFailures();
  while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && message.message != WM_QUIT) {
    vcl::win32::PumpMessage();
  }
}

// The open message box of this thread, if any.
HWND OpenBox() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) CALLBACK -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (IsWindowVisible(window) && std::wstring(name) == L"#32770") {
          *reinterpret_cast<HWND*>(result) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string TextOf(HWND window) {
  if (window == nullptr) {
    return {};
  }
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return vcl::win32::Narrow(text);
}

POINT ScreenPoint(vcl::TControl* control, int x, int y) {
  HWND window = Window(control);
  POINT point{};
  if (x < 0) {
    RECT client{};
    GetClientRect(window, &client);
    point = {client.right / 2, client.bottom / 2};
  } else {
    point = {vcl::win32::ToDevice(control->Peer(), x), vcl::win32::ToDevice(control->Peer(), y)};
  }
  ClientToScreen(window, &point);
  return point;
}

// The mouse moved to the screen point with the buttons' change, as the
// system's input (the window under it, or the one holding the mouse, hears
// of it; a disabled window does not).
void SendMouse(DWORD buttons, POINT screen) {
  const auto normalized = [](LONG pixel, int size) {
    return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + size - 1) / size);
  };
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = normalized(screen.x, GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = normalized(screen.y, GetSystemMetrics(SM_CYSCREEN));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
  SendInput(1, &input, sizeof(input));
  // The input reaches the queue through the system; let it be handled.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < end) {
    PumpWaiting();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// Sets the modifiers' keys down (or up) in the thread's keyboard state.
void HoldModifiers(vcl::TShiftState shift) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  const auto set = [&state](int key, bool down) { state[key] = down ? 0x80 : 0; };
  set(VK_SHIFT, (shift & vcl::ssShift) != 0);
  set(VK_LSHIFT, (shift & vcl::ssShift) != 0);
  set(VK_CONTROL, (shift & vcl::ssCtrl) != 0);
  set(VK_LCONTROL, (shift & vcl::ssCtrl) != 0);
  set(VK_MENU, (shift & vcl::ssAlt) != 0);
  set(VK_LMENU, (shift & vcl::ssAlt) != 0);
  SetKeyboardState(state);
}

HWND KeyWindow(vcl::TControl* control) {
  return control != nullptr ? Window(control) : GetFocus();
}

// The key down and up through the loop, which lets the system translate it
// into its character.
void PostKey(HWND target, UINT key, vcl::TShiftState shift) {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  HoldModifiers(shift);
  PostMessageW(target, WM_KEYDOWN, key, static_cast<LPARAM>(1 | scan << 16));
  PumpWaiting();
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(1 | scan << 16 | 0xC0000000u));
  PumpWaiting();
  HoldModifiers(0);
}

std::map<UINT_PTR, std::function<void()>>& PendingActions() {
  static std::map<UINT_PTR, std::function<void()>> actions;
  return actions;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (Clock::now() > end) {
      return done();
    }
    PumpWaiting();
    if (!done()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }
  return true;
}

void Spin(int milliseconds) {
  WaitUntil([] { return false; }, milliseconds);
}

void FlushDeletions() {
  PumpWaiting();
  vcl::win32::DeleteDeferredPeers();
}

void TurnEventLoop() {
  FlushDeletions();
}

int LiveWidgets() {
  int count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM counter) CALLBACK -> BOOL {
        ++*reinterpret_cast<int*>(counter);
        EnumChildWindows(
            window,
            [](HWND, LPARAM inner) CALLBACK -> BOOL {
              ++*reinterpret_cast<int*>(inner);
              return TRUE;
            },
            counter);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

long ResidentKiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return static_cast<long>(counters.WorkingSetSize / 1024);
}

WindowId WindowOf(const vcl::TForm* form) {
  return Window(form);
}

WindowId PopupParentOf(const vcl::TForm* form) {
  return GetWindow(Window(form), GW_OWNER);
}

bool Frameless(const vcl::TForm* form) {
  const LONG_PTR style = GetWindowLongPtrW(Window(form), GWL_STYLE);
  return (style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME)) == 0;
}

bool ShownOnScreen(const vcl::TControl* control) {
  return IsWindowVisible(Window(control)) != 0;
}

bool IsActiveWindow(const vcl::TForm* form) {
  return GetActiveWindow() == Window(form);
}

bool WaitUntilExposed(const vcl::TForm* form) {
  return WaitUntil([form] { return IsWindowVisible(Window(form)) != 0; });
}

bool HoldsFocus(const vcl::TControl* control) {
  return GetFocus() == Window(control);
}

bool MessageBoxOpen() {
  return OpenBox() != nullptr;
}

void Click(vcl::TControl* control, int x, int y) {
  // All three wait in the queue before any is handled, as the user's do: a
  // timer cannot come between them.
  HWND window = Window(control);
  POINT point = ScreenPoint(control, x, y);
  ScreenToClient(window, &point);
  const LPARAM where = MAKELPARAM(point.x, point.y);
  PostMessageW(window, WM_MOUSEMOVE, 0, where);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostMessageW(window, WM_LBUTTONUP, 0, where);
  PumpWaiting();
}

void Press(vcl::TControl* control, int x, int y) {
  SendMouse(MOUSEEVENTF_LEFTDOWN, ScreenPoint(control, x, y));
}

void MoveMouse(vcl::TControl* control, int x, int y) {
  SendMouse(0, ScreenPoint(control, x, y));
}

void Release(vcl::TControl* control, int x, int y) {
  SendMouse(MOUSEEVENTF_LEFTUP, ScreenPoint(control, x, y));
}

void KeyClick(vcl::TControl* control, uint16_t key, vcl::TShiftState shift) {
  PostKey(KeyWindow(control), key, shift);
}

void KeyClicks(vcl::TControl* control, const std::string& text) {
  HWND target = KeyWindow(control);
  for (const wchar_t character : vcl::win32::Wide(text)) {
    const SHORT key = VkKeyScanW(character);
    if (key == -1) {
      // No key of the keyboard makes it: the character alone, as an input
      // method gives it.
      PostMessageW(target, WM_CHAR, character, 1);
      PumpWaiting();
      continue;
    }
    const int modifiers = HIBYTE(key);
    vcl::TShiftState shift = 0;
    shift |= (modifiers & 1) != 0 ? vcl::TShiftState{vcl::ssShift} : 0;
    shift |= (modifiers & 2) != 0 ? vcl::TShiftState{vcl::ssCtrl} : 0;
    shift |= (modifiers & 4) != 0 ? vcl::TShiftState{vcl::ssAlt} : 0;
    PostKey(target, LOBYTE(key), shift);
  }
}

double ScreenScale() {
  return vcl::win32::SystemDpi() / 96.0;
}

uint32_t PixelOf(vcl::TControl* control, int x, int y) {
  HWND window = Window(control);
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpWaiting();
  // The window's own surface, border included: what the control painted,
  // whether or not the X server has shown the window yet.
  HDC surface = GetWindowDC(window);
  const COLORREF color = GetPixel(surface, vcl::win32::ToDevice(control->Peer(), x),
                                  vcl::win32::ToDevice(control->Peer(), y));
  ReleaseDC(window, surface);
  return Rgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

bool OutlineContains(const vcl::TForm* form, int x, int y) {
  HRGN outline = CreateRectRgn(0, 0, 0, 0);
  const int kind = GetWindowRgn(Window(form), outline);
  const bool inside = kind != ERROR && PtInRegion(outline, vcl::win32::ToDevice(form->Peer(), x),
                                                  vcl::win32::ToDevice(form->Peer(), y)) != 0;
  DeleteObject(outline);
  return inside;
}

bool ScrollBarShown(vcl::TScrollBox* box, bool vertical) {
  return IsWindowVisible(vcl::win32::ScrollBoxBar(box->Peer(), vertical)) != 0;
}

int ScrollBarExtent(vcl::TScrollBox*) {
  return vcl::win32::ToLogical(GetSystemMetrics(SM_CXVSCROLL), vcl::win32::SystemDpi());
}

// The user's way to an exact position: the bar to its start, then a click
// on its arrow for every line.
void MoveScrollBar(vcl::TScrollBox* box, bool vertical, int position) {
  HWND bar = vcl::win32::ScrollBoxBar(box->Peer(), vertical);
  const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  const auto scroll = [&](int request) {
    PostMessageW(GetParent(bar), message, MAKEWPARAM(request, 0), reinterpret_cast<LPARAM>(bar));
    PumpWaiting();
  };
  scroll(SB_TOP);
  constexpr int kLine = 8;
  ASSERT_EQ(position % kLine, 0) << "a position the arrow reaches";
  for (int line = 0; line < position / kLine; ++line) {
    scroll(SB_LINEDOWN);
  }
  scroll(SB_ENDSCROLL);
}

void WheelDown(vcl::TScrollBox* box) {
  const POINT point = ScreenPoint(box, -1, -1);
  PostMessageW(vcl::win32::ScrollBoxView(box->Peer()), WM_MOUSEWHEEL,
               MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(point.x, point.y));
  PumpWaiting();
}

void Soon(const std::function<void()>& action, int delayMs) {
  const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(delayMs > 0 ? delayMs : 1),
                               [](HWND, UINT, UINT_PTR timer, DWORD) CALLBACK {
                                 KillTimer(nullptr, timer);
                                 const auto found = PendingActions().find(timer);
                                 if (found == PendingActions().end()) {
                                   return;
                                 }
                                 const std::function<void()> run = found->second;
                                 PendingActions().erase(found);
                                 run();
                               });
  PendingActions()[id] = action;
}

// Polls for the system's message box from a thread timer, which its modal
// loop dispatches too; each box is read and then closed with its OK button.
class Watchdog : public BoxWatchdog {
 public:
  Watchdog() {
    current = this;
    timer_ = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) CALLBACK {
      if (current != nullptr) {
        current->Poll();
      }
    });
  }
  ~Watchdog() override {
    KillTimer(nullptr, timer_);
    current = nullptr;
  }

 private:
  // The box's icon is a static control of the icon style (its id differs
  // between systems).
  static BoxIcon IconOf(HWND box) {
    HICON icon = nullptr;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM found) CALLBACK -> BOOL {
          if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
              IsWindowVisible(child)) {
            *reinterpret_cast<HICON*>(found) =
                reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&icon));
    if (icon == nullptr) {
      return BoxIcon::kNone;
    }
    return icon == LoadIconW(nullptr, IDI_ERROR) ? BoxIcon::kError : BoxIcon::kOther;
  }

  // The box's text is the static control that is not its icon (the system's
  // box and the layer's own hold it so).
  static std::string TextOfBox(HWND box) {
    std::string text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM found) CALLBACK -> BOOL {
          wchar_t name[16] = {};
          GetClassNameW(child, name, 16);
          if (std::wstring(name) == L"Static" &&
              (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
            *reinterpret_cast<std::string*>(found) = TextOf(child);
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
  }

  void Poll() {
    HWND box = OpenBox();
    if (box == nullptr) {
      box_ = nullptr;
      return;
    }
    if (box != box_) {
      box_ = box;
      opened_ = Clock::now();
      boxes.push_back({TextOf(box), TextOfBox(box), IconOf(box), GetWindow(box, GW_OWNER), {}});
    }
    if (Clock::now() - opened_ < std::chrono::milliseconds(hold)) {
      return;
    }
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }

  static inline Watchdog* current = nullptr;
  UINT_PTR timer_ = 0;
  HWND box_ = nullptr;
  Clock::time_point opened_;
};

std::unique_ptr<BoxWatchdog> StartBoxWatchdog() {
  return std::make_unique<Watchdog>();
}

void PrepareToolkit() {}

}  // namespace guitest
