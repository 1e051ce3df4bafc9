// SPDX-License-Identifier: GPL-3.0-or-later
//
// What every control's window shares on the Windows API: the window class
// and the subclassing of the system's controls, one window procedure that
// hands each message to the peer first and then reports sizes, focus and the
// wheel, geometry at the screen's density, the look, the Tab chain and the
// deletion of peers put off while a handler runs.
#include "peer.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace vcl {

namespace {

constexpr wchar_t kLayerClass[] = L"CifrozorControl";

// Each window of the layer with the peer it stands for and the procedure it
// hands the rest of its messages to: the default one for the layer's own
// class, the system's for a system control the layer took over. Kept in the
// process and looked up on every message: a window property is a round trip
// to the window server under wine, which made most of the start-up's
// requests there.
struct Binding {
  ControlPeer* peer;
  WNDPROC fallback;
};
std::unordered_map<HWND, Binding> bindings;
// The controls' windows whose bounds changed since they were last placed
// (PlaceWindow), in the order they changed.
std::vector<HWND> placements;

// The hidden window that holds the controls that have no parent yet.
HWND parking = nullptr;
// How many event loops run now, one inside another.
int loopLevel = 0;
// Peers destroyed while a handler ran, in the order they went, each with the
// level of the loop that dispatched that handler: that loop, or one outside
// it, deletes them once the handler has returned, a loop inside it does not.
struct Deferred {
  ControlPeer* peer;
  int level;
};
std::vector<Deferred> deferred;

LRESULT Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC fallback);

LRESULT CALLBACK LayerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* peer =
        static_cast<ControlPeer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (peer != nullptr) {
      bindings[hwnd] = {peer, DefWindowProcW};
      if (peer->hwnd == nullptr) {
        peer->hwnd = hwnd;
      }
    }
  }
  return Route(hwnd, message, wParam, lParam, DefWindowProcW);
}

// The procedure of the system controls the layer took over.
LRESULT CALLBACK SystemProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto binding = bindings.find(hwnd);
  if (binding == bindings.end()) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return Route(hwnd, message, wParam, lParam, binding->second.fallback);
}

LRESULT Fallback(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC fallback) {
  return CallWindowProcW(fallback, hwnd, message, wParam, lParam);
}

// The child window a parent's notification is about; null for others.
HWND NotifyingChild(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
      return reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
    case WM_DRAWITEM:
      return wParam != 0 ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    default:
      return nullptr;
  }
}

bool IsChildWindow(HWND hwnd) {
  return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) != 0;
}

// Whether the window has a non-client part: a border, an edge or scroll bars.
bool Framed(HWND hwnd) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  return (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL)) != 0 ||
         (exStyle &
          (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME)) != 0;
}

bool TakesFocus(const ControlPeer* peer) {
  return peer->kind == platform::PeerKind::kEdit || peer->kind == platform::PeerKind::kCheckBox;
}

LRESULT Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC fallback) {
  // A parent hands its children's notifications and colour questions to them.
  if (HWND child = NotifyingChild(message, wParam, lParam)) {
    ControlPeer* childPeer = win32::PeerOf(child);
    LRESULT result = 0;
    if (childPeer != nullptr && childPeer->hwnd == child &&
        childPeer->HandleMessage(message, wParam, lParam, &result)) {
      return result;
    }
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    ControlPeer* childPeer = win32::PeerOf(reinterpret_cast<HWND>(lParam));
    if (childPeer != nullptr) {
      if (HBRUSH brush = childPeer->ControlColor(reinterpret_cast<HDC>(wParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
    }
    return Fallback(hwnd, message, wParam, lParam, fallback);
  }

  ControlPeer* peer = win32::PeerOf(hwnd);
  if (peer == nullptr) {
    return Fallback(hwnd, message, wParam, lParam, fallback);
  }
  if (message == WM_NCDESTROY) {
    // A system control gets its own procedure back for its last message.
    if (fallback != DefWindowProcW) {
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fallback));
    }
    bindings.erase(hwnd);
    if (peer->hwnd == hwnd) {
      peer->hwnd = nullptr;
    }
    return Fallback(hwnd, message, wParam, lParam, fallback);
  }
  LRESULT result = 0;
  if (peer->HandleMessage(message, wParam, lParam, &result)) {
    return result;
  }
  // The common handling concerns the peer's own window, not its parts.
  if (peer->hwnd != hwnd) {
    return Fallback(hwnd, message, wParam, lParam, fallback);
  }
  // A system control the layer took over hands its messages on to the
  // system's procedure; a window of the layer's class to the default one.
  const bool subclassed = fallback != DefWindowProcW;
  switch (message) {
    // What the system would answer for a child window without a frame, given
    // here: its own answer asks the window server about the displays under
    // wine, several times over for each new control.
    case WM_GETICON:
      if (IsChildWindow(hwnd)) {
        return 0;
      }
      break;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
      // No frame to reckon or draw: the client area is the whole window.
      if (!subclassed && IsChildWindow(hwnd) && !Framed(hwnd)) {
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      if (!subclassed) {
        RECT rect;
        GetClientRect(hwnd, &rect);
        FillRect(reinterpret_cast<HDC>(wParam), &rect, peer->BackBrush());
        return 1;
      }
      break;
    case WM_SIZE: {
      const LRESULT done = Fallback(hwnd, message, wParam, lParam, fallback);
      if (peer->control != nullptr) {
        PlatformEvents::Resized(peer->control);
      }
      return done;
    }
    case WM_SETFOCUS: {
      const LRESULT done = Fallback(hwnd, message, wParam, lParam, fallback);
      if (peer->control != nullptr && TakesFocus(peer)) {
        PlatformEvents::FocusReceived(peer->control);
      }
      return done;
    }
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT:
      // Assistive technology reads a control of the layer's class by its
      // window text: the name given to it goes before the text it shows.
      if (!subclassed && peer->kind != platform::PeerKind::kForm && !peer->accessibleName.empty()) {
        const std::wstring name = win32::Wide(peer->accessibleName);
        if (message == WM_GETTEXTLENGTH) {
          return static_cast<LRESULT>(name.size());
        }
        if (wParam == 0) {
          return 0;
        }
        const size_t count = std::min(name.size(), static_cast<size_t>(wParam) - 1);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        name.copy(buffer, count);
        buffer[count] = L'\0';
        return static_cast<LRESULT>(count);
      }
      break;
    case WM_SETCURSOR:
      if (peer->cursor == crHandPoint && LOWORD(lParam) == HTCLIENT &&
          reinterpret_cast<HWND>(wParam) == hwnd) {
        ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (peer->control != nullptr) {
        // Eight pixels a line, as many lines a notch as the system's setting.
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int step = 8 * static_cast<int>(std::min<UINT>(lines, 100));
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam) * step / WHEEL_DELTA;
        const bool vertical = message == WM_MOUSEWHEEL;
        // Towards the end: down for the vertical wheel, right for the
        // horizontal one.
        if (PlatformEvents::Wheel(peer->control, vertical ? 0 : delta, vertical ? -delta : 0)) {
          return 0;
        }
      }
      // Not consumed: on to the parent, as the system's own handling does.
      if (HWND parent = GetParent(hwnd);
          parent != nullptr && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) != 0) {
        return SendMessageW(parent, message, wParam, lParam);
      }
      return 0;
    default:
      break;
  }
  return Fallback(hwnd, message, wParam, lParam, fallback);
}

HWND ParkingWindow() {
  if (parking == nullptr) {
    parking = CreateWindowExW(0, kLayerClass, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  return parking;
}

void UnlinkTab(ControlPeer* peer) {
  peer->tabPrev->tabNext = peer->tabNext;
  peer->tabNext->tabPrev = peer->tabPrev;
  peer->tabNext = peer;
  peer->tabPrev = peer;
}

void DeleteNow(ControlPeer* peer) {
  if (peer->toolTipWindow != nullptr) {
    DestroyWindow(peer->toolTipWindow);
  }
  if (peer->hwnd != nullptr) {
    DestroyWindow(peer->hwnd);
  }
  delete peer;
}

HWND TopWindow(HWND hwnd) {
  return GetAncestor(hwnd, GA_ROOT);
}

ControlPeer* TopPeer(const ControlPeer* peer) {
  return peer->hwnd != nullptr ? win32::PeerOf(TopWindow(peer->hwnd)) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The peer's base

ControlPeer::~ControlPeer() {
  if (backBrush_ != nullptr) {
    DeleteObject(backBrush_);
  }
}

bool ControlPeer::HandleMessage(UINT, WPARAM, LPARAM, LRESULT*) {
  return false;
}

HBRUSH ControlPeer::ControlColor(HDC) {
  return nullptr;
}

HBRUSH ControlPeer::BackBrush() {
  if (backBrush_ == nullptr || backBrushColor_ != backColor) {
    if (backBrush_ != nullptr) {
      DeleteObject(backBrush_);
    }
    backBrush_ = CreateSolidBrush(backColor);
    backBrushColor_ = backColor;
  }
  return backBrush_;
}

// ---------------------------------------------------------------------------
// Helpers for the kinds

namespace win32 {

// Moves the window to the logical rectangle: a control within its parent's
// client area, a window with its client area there on the screen.
void PlaceNow(ControlPeer* peer) {
  const platform::Rect& r = peer->bounds;
  RECT rect{win32::ToDevice(r.left), win32::ToDevice(r.top), win32::ToDevice(r.left + r.width),
            win32::ToDevice(r.top + r.height)};
  if (peer->kind == platform::PeerKind::kForm) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(peer->hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(peer->hwnd, GWL_EXSTYLE));
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  }
  // A control is drawn anew where it lands: the system's copy of its old
  // pixels would leave stale parts behind when many controls move at once.
  SetWindowPos(peer->hwnd, nullptr, rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE |
                   (peer->kind == platform::PeerKind::kForm ? 0 : SWP_NOCOPYBITS));
}

void PlaceWindow(ControlPeer* peer) {
  // A window is placed at once: where it lies on the screen is reported
  // back (WM_MOVE, WM_SIZE) and the system may have its say.
  if (peer->kind == platform::PeerKind::kForm) {
    PlaceNow(peer);
    return;
  }
  if (!peer->placementPending) {
    peer->placementPending = true;
    placements.push_back(peer->hwnd);
  }
}

void ApplyPlacements() {
  // A window placed may make its children follow (WM_SIZE).
  while (!placements.empty()) {
    std::vector<HWND> now;
    now.swap(placements);
    for (HWND hwnd : now) {
      // A window destroyed meanwhile has no peer any more.
      ControlPeer* peer = PeerOf(hwnd);
      if (peer != nullptr && peer->hwnd == hwnd && peer->placementPending) {
        peer->placementPending = false;
        PlaceNow(peer);
      }
    }
  }
}

void RegisterClasses() {
  WNDCLASSEXW layer{};
  layer.cbSize = sizeof(layer);
  layer.style = CS_DBLCLKS;
  layer.lpfnWndProc = LayerProc;
  layer.hInstance = GetModuleHandleW(nullptr);
  layer.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  layer.lpszClassName = kLayerClass;
  RegisterClassExW(&layer);
}

HWND CreateLayerWindow(ControlPeer* peer, DWORD style, DWORD exStyle) {
  return CreateWindowExW(exStyle, kLayerClass, L"", style | WS_CHILD, 0, 0, 0, 0, ParkingWindow(),
                         nullptr, GetModuleHandleW(nullptr), peer);
}

HWND CreateSystemWindow(ControlPeer* peer, const wchar_t* className, DWORD style, DWORD exStyle) {
  HWND hwnd = CreateWindowExW(exStyle, className, L"", style | WS_CHILD, 0, 0, 0, 0,
                              ParkingWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (hwnd == nullptr) {
    return nullptr;
  }
  if (peer->hwnd == nullptr) {
    peer->hwnd = hwnd;
  }
  const auto system = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SystemProc)));
  bindings[hwnd] = {peer, system};
  return hwnd;
}

HWND CreateTopLevelWindow(ControlPeer* peer, DWORD style, DWORD exStyle) {
  return CreateWindowExW(exStyle, kLayerClass, L"", style, 0, 0, 0, 0, nullptr, nullptr,
                         GetModuleHandleW(nullptr), peer);
}

HDC MeasuringContext() {
  static const HDC context = CreateCompatibleDC(nullptr);
  return context;
}

void Invalidate(HWND hwnd, bool erase) {
  if (IsWindowVisible(hwnd)) {
    InvalidateRect(hwnd, nullptr, erase ? TRUE : FALSE);
  }
}

void Redraw(HWND hwnd, UINT flags) {
  if (IsWindowVisible(hwnd)) {
    RedrawWindow(hwnd, nullptr, nullptr, flags);
  }
}

ControlPeer* PeerOf(HWND hwnd) {
  const auto binding = bindings.find(hwnd);
  return binding != bindings.end() ? binding->second.peer : nullptr;
}

HWND ClientWindow(const ControlPeer* peer) {
  return peer->kind == platform::PeerKind::kScrollBox ? ScrollBoxView(peer) : peer->hwnd;
}

LoopScope::LoopScope() {
  ++loopLevel;
}

LoopScope::~LoopScope() {
  --loopLevel;
}

void DeleteDeferredPeers() {
  // Deleting a window may put off the deletion of another.
  for (bool more = true; more;) {
    std::vector<ControlPeer*> going;
    auto kept = deferred.begin();
    for (const Deferred& entry : deferred) {
      if (entry.level >= loopLevel) {
        going.push_back(entry.peer);
      } else {
        *kept++ = entry;
      }
    }
    deferred.erase(kept, deferred.end());
    for (ControlPeer* peer : going) {
      DeleteNow(peer);
    }
    more = !going.empty();
  }
}

ControlPeer* NextInChain(ControlPeer* from, bool back) {
  const HWND top = TopWindow(from->hwnd);
  for (ControlPeer* next = back ? from->tabPrev : from->tabNext; next != from;
       next = back ? next->tabPrev : next->tabNext) {
    if (next->control != nullptr && TakesFocus(next) && next->tabStop && next->hwnd != nullptr &&
        TopWindow(next->hwnd) == top && IsWindowVisible(next->hwnd) &&
        IsWindowEnabled(next->hwnd)) {
      return next;
    }
  }
  return nullptr;
}

bool PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) {
    return false;
  }
  if ((GetKeyState(VK_CONTROL) & 0x8000) != 0 || (GetKeyState(VK_MENU) & 0x8000) != 0) {
    return false;
  }
  ControlPeer* peer = PeerOf(message.hwnd);
  if (peer == nullptr || peer->hwnd != message.hwnd || peer->control == nullptr ||
      !TakesFocus(peer)) {
    return false;
  }
  const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // The control's key handler sees Tab first and may keep it.
  if (PlatformEvents::KeyDown(peer->control, VK_TAB,
                              back ? TShiftState{ssShift} : TShiftState{0}) ||
      peer->control == nullptr) {
    return true;
  }
  if (ControlPeer* next = NextInChain(peer, back)) {
    ::SetFocus(next->hwnd);
    // A box reached by Tab has its text selected, ready to be typed over.
    if (next->kind == platform::PeerKind::kEdit && next->hwnd != nullptr) {
      SendMessageW(next->hwnd, EM_SETSEL, 0, -1);
    }
  }
  return true;
}

}  // namespace win32

// ---------------------------------------------------------------------------
// Every control

ControlPeer* platform::CreatePeer(PeerKind kind) {
  switch (kind) {
    case PeerKind::kForm:
      return win32::NewFormPeer();
    case PeerKind::kPanel:
      return win32::NewPanelPeer();
    case PeerKind::kLabel:
      return win32::NewLabelPeer();
    case PeerKind::kEdit:
      return win32::NewEditPeer();
    case PeerKind::kCheckBox:
      return win32::NewCheckBoxPeer();
    case PeerKind::kSpeedButton:
      return win32::NewSpeedButtonPeer();
    case PeerKind::kImage:
      return win32::NewImagePeer();
    case PeerKind::kShape:
      return win32::NewShapePeer();
    case PeerKind::kScrollBox:
      return win32::NewScrollBoxPeer();
  }
  return nullptr;
}

void platform::BindPeer(ControlPeer* peer, TControl* control) {
  peer->control = control;
}

void platform::DestroyPeer(ControlPeer* peer) {
  peer->control = nullptr;
  UnlinkTab(peer);
  HWND hwnd = peer->hwnd;
  if (hwnd != nullptr) {
    // The windows that stay above this one outlive it: the system would
    // destroy them with their owner.
    if (peer->kind == PeerKind::kForm) {
      EnumThreadWindows(
          GetCurrentThreadId(),
          [](HWND window, LPARAM owner) -> BOOL {
            if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner)) {
              SetWindowLongPtrW(window, GWLP_HWNDPARENT, 0);
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(hwnd));
    }
    // The focus is dropped, so that the system hands it to no other control
    // of the window meanwhile.
    if (HWND focus = GetFocus(); focus != nullptr && (focus == hwnd || IsChild(hwnd, focus))) {
      ::SetFocus(nullptr);
    }
    if (ControlPeer* top = TopPeer(peer);
        top != nullptr && top->savedFocus != nullptr &&
        (top->savedFocus == hwnd || IsChild(hwnd, top->savedFocus))) {
      top->savedFocus = nullptr;
    }
  }
  if (HandlerDepth() > 0) {
    if (hwnd != nullptr) {
      ShowWindow(hwnd, SW_HIDE);
    }
    // Outside any loop (the windows being made), the first loop deletes it.
    deferred.push_back({peer, std::max(loopLevel, 1)});
    return;
  }
  DeleteNow(peer);
}

void platform::SetParent(ControlPeer* peer, ControlPeer* parent) {
  ShowWindow(peer->hwnd, SW_HIDE);
  peer->visible = false;
  peer->parent = parent;
  ::SetParent(peer->hwnd, parent != nullptr ? win32::ClientWindow(parent) : ParkingWindow());
  win32::PlaceWindow(peer);
  // A control that takes the focus joins its window's Tab chain at the end,
  // the window itself standing for the chain's start.
  if (parent != nullptr && TakesFocus(peer) && peer->tabNext == peer) {
    if (ControlPeer* window = win32::PeerOf(TopWindow(peer->hwnd));
        window != nullptr && window->kind == PeerKind::kForm) {
      LinkTabOrder(window->tabPrev, peer);
    }
  }
}

platform::Rect platform::Bounds(const ControlPeer* peer) {
  return peer->bounds;
}

bool platform::SetBounds(ControlPeer* peer, const Rect& bounds) {
  const Rect wanted{bounds.left, bounds.top, std::max(0, bounds.width), std::max(0, bounds.height)};
  if (wanted == peer->bounds) {
    return false;
  }
  peer->bounds = wanted;
  win32::PlaceWindow(peer);
  return true;
}

platform::Size platform::ClientSize(const ControlPeer* peer) {
  if (HWND client = win32::ClientWindow(peer); client != peer->hwnd && client != nullptr) {
    // The view follows the box's window, which may have yet to move.
    win32::ApplyPlacements();
    RECT rect;
    GetClientRect(client, &rect);
    return {win32::ToLogical(rect.right), win32::ToLogical(rect.bottom)};
  }
  return {peer->bounds.width, peer->bounds.height};
}

void platform::SetVisible(ControlPeer* peer, bool visible) {
  peer->visible = visible;
  if (!visible && peer->kind == PeerKind::kForm) {
    win32::FormHiding(peer);
  }
  ShowWindow(peer->hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

bool platform::IsShown(const ControlPeer* peer) {
  return peer->hwnd != nullptr && IsWindowVisible(peer->hwnd);
}

void platform::SetEnabled(ControlPeer* peer, bool enabled) {
  EnableWindow(peer->hwnd, enabled);
  // The children draw themselves greyed, or no longer.
  win32::Redraw(peer->hwnd, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void platform::SetLook(ControlPeer* peer, const TFont& font, TColor color, bool parentColor) {
  peer->font.Assign(font);
  peer->fontHandle = win32::FontHandle(font);
  peer->textColor = win32::ToColorRef(font.Color());
  peer->backColor = win32::ToColorRef(color);
  peer->parentColor = parentColor;
  SendMessageW(peer->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(peer->fontHandle), FALSE);
  peer->LookChanged();
  win32::Invalidate(peer->hwnd, true);
}

void platform::SetCursor(ControlPeer* peer, TCursor cursor) {
  peer->cursor = cursor;
}

void platform::SetToolTip(ControlPeer* peer, const std::string& text) {
  peer->toolTip = text;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = peer->hwnd;
  tool.uId = reinterpret_cast<UINT_PTR>(peer->hwnd);
  if (text.empty()) {
    if (peer->toolTipWindow != nullptr) {
      SendMessageW(peer->toolTipWindow, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return;
  }
  std::wstring wide = win32::Wide(text);
  tool.lpszText = wide.data();
  if (peer->toolTipWindow == nullptr) {
    peer->toolTipWindow = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                          WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, peer->hwnd,
                                          nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  if (SendMessageW(peer->toolTipWindow, TTM_GETTOOLCOUNT, 0, 0) == 0) {
    SendMessageW(peer->toolTipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(peer->toolTipWindow, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void platform::SetAccessibleName(ControlPeer* peer, const std::string& name) {
  peer->accessibleName = name;
}

std::string platform::AccessibleName(const ControlPeer* peer) {
  // An edit box's text is its value, not its name.
  if (!peer->accessibleName.empty() || peer->hwnd == nullptr || peer->kind == PeerKind::kEdit) {
    return peer->accessibleName;
  }
  // The system's own name of a window is its text: a label's, a caption.
  const int length = GetWindowTextLengthW(peer->hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(peer->hwnd, text.data(), length + 1)));
  return win32::Narrow(text);
}

void platform::BringToFront(ControlPeer* peer) {
  SetWindowPos(peer->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void platform::StackUnder(ControlPeer* peer, ControlPeer* sibling) {
  // The window goes right behind the one it is placed after.
  SetWindowPos(peer->hwnd, sibling->hwnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::vector<TControl*> platform::ChildrenBottomUp(const ControlPeer* parent) {
  // The system lists children from the top of the stacking order down.
  std::vector<TControl*> controls;
  for (HWND child = GetWindow(win32::ClientWindow(parent), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const ControlPeer* peer = win32::PeerOf(child);
    if (peer != nullptr && peer->hwnd == child && peer->parent == parent &&
        peer->control != nullptr) {
      controls.push_back(peer->control);
    }
  }
  std::reverse(controls.begin(), controls.end());
  return controls;
}

// ---------------------------------------------------------------------------
// Focus and the Tab key

void platform::SetTabStop(ControlPeer* peer, bool tabStop) {
  peer->tabStop = tabStop;
}

void platform::LinkTabOrder(ControlPeer* before, ControlPeer* after) {
  if (before == after || before->tabNext == after) {
    return;
  }
  UnlinkTab(after);
  after->tabNext = before->tabNext;
  after->tabPrev = before;
  before->tabNext->tabPrev = after;
  before->tabNext = after;
}

void platform::SetFocus(ControlPeer* peer) {
  if (peer->hwnd == nullptr) {
    return;
  }
  const HWND top = TopWindow(peer->hwnd);
  ControlPeer* window = win32::PeerOf(top);
  if (window != nullptr) {
    window->savedFocus = peer->hwnd;
  }
  // A window not active yet gives the control the focus when it is
  // activated.
  if (top == GetActiveWindow() && IsWindowVisible(top)) {
    ::SetFocus(peer->hwnd);
  }
}

bool platform::Focused(const ControlPeer* peer) {
  return peer->hwnd != nullptr && GetFocus() == peer->hwnd;
}

}  // namespace vcl
