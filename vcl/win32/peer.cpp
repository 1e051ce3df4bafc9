// SPDX-License-Identifier: GPL-3.0-or-later
//
// What every control's window shares on the Windows API: the window class
// and the subclassing of the system's controls, one window procedure that
// hands each message to the peer first and then reports sizes, focus and the
// wheel, geometry at the screen's density, the look, the Tab chain and the
// deletion of peers put off while a handler runs.
#include "peer.h"
#include "stacking.h"
#include "sysutils.h"
#include "wheel.h"

#include <algorithm>
#include <string>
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
// The controls placed in a parent whose windows are not made yet, in the
// order they were placed. They are made once the program is back in its
// loop, with their controls' state as the handler left it, or as soon as
// anything needs a window; the ones in a window that is not on the screen
// (or in no window yet) wait until it is shown.
std::vector<ControlPeer*> unmade;
// The ones being made now (MakeWindows); one placed elsewhere or destroyed
// meanwhile is taken out (made null).
std::vector<ControlPeer*>* making = nullptr;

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

// The peer whose top-level window is being made (CreateTopLevelWindow): the
// window's size is asked for (WM_GETMINMAXINFO) before it is created.
ControlPeer* creating = nullptr;

LRESULT CALLBACK LayerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE ||
      (message == WM_GETMINMAXINFO && creating != nullptr && !bindings.contains(hwnd))) {
    auto* peer =
        message == WM_NCCREATE
            ? static_cast<ControlPeer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams)
            : creating;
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
  if (message == WM_MOUSEMOVE && peer->hwnd == hwnd && peer->toolTipWindow == nullptr &&
      !peer->toolTip.empty()) {
    // The tooltip, made now, hears of this move too and of the next ones
    // by itself.
    win32::ApplyToolTip(peer);
    MSG move{hwnd, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
    GetCursorPos(&move.pt);
    SendMessageW(peer->toolTipWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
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
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int delta = WheelPixels(GET_WHEEL_DELTA_WPARAM(wParam), lines);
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

void ControlPeer::ShowText(std::wstring value) {
  // Made later, the window takes its control's text then.
  if (hwnd == nullptr) {
    return;
  }
  // Made with its control's text, a window is told only of a change: each
  // text set is a request to the window server under wine. The text the
  // window holds, not the name it may answer with (WM_GETTEXT).
  std::wstring shown(value.size() + 2, L'\0');
  shown.resize(static_cast<size_t>(
      std::max(0, InternalGetWindowText(hwnd, shown.data(), static_cast<int>(shown.size())))));
  if (shown != value) {
    SetWindowTextW(hwnd, value.c_str());
  }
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

platform::Rect BoundsOf(const ControlPeer* peer) {
  if (const TControl* control = peer->control) {
    return {control->Left(), control->Top(), control->Width(), control->Height()};
  }
  return {};
}

// Moves the window to the logical rectangle: a control within its parent's
// client area, a window with its client area there on the screen.
void PlaceNow(ControlPeer* peer) {
  RECT rect = win32::ToDevice(peer, BoundsOf(peer));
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
  // A window not made yet is made where the bounds are.
  if (peer->hwnd == nullptr) {
    return;
  }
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
  MakeWindows();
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

namespace {

// The text a window is made with: its control's.
std::wstring TextOf(const ControlPeer* peer) {
  return peer->control != nullptr ? Wide(peer->control->ShownText()) : std::wstring();
}

// A child window of the class at the peer's bounds, hidden, with its
// control's text.
HWND CreateChild(ControlPeer* peer, const wchar_t* className, DWORD style, DWORD exStyle,
                 HWND parent, void* parameter) {
  const RECT area = ToDevice(peer, BoundsOf(peer));
  return CreateWindowExW(exStyle, className, TextOf(peer).c_str(), (style | WS_CHILD) & ~WS_VISIBLE,
                         area.left, area.top, area.right - area.left, area.bottom - area.top,
                         parent, nullptr, GetModuleHandleW(nullptr), parameter);
}

}  // namespace

HWND CreateLayerWindow(ControlPeer* peer, DWORD style, DWORD exStyle, HWND parent) {
  return CreateChild(peer, kLayerClass, style, exStyle, parent, peer);
}

HWND CreateSystemWindow(ControlPeer* peer, const wchar_t* className, DWORD style, DWORD exStyle,
                        HWND parent) {
  HWND hwnd = CreateChild(peer, className, style, exStyle, parent, nullptr);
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

namespace {

// The density the system gives the window, where it gives each window its
// own (GetDpiForWindow, looked up while the program runs: Windows 7 lacks
// it); 0 where it does not.
int SystemDpiOf(HWND hwnd) {
  using Query = UINT(WINAPI*)(HWND);
  static const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return query != nullptr ? static_cast<int>(query(hwnd)) : 0;
}

}  // namespace

HWND CreateTopLevelWindow(ControlPeer* peer, DWORD style, DWORD exStyle, HWND owner) {
  // Made at the density it had last, the system's the first time; a screen
  // of another density is met once the window is there.
  peer->dpi = DpiOf(peer);
  RECT area = ToDevice(peer, BoundsOf(peer));
  AdjustWindowRectEx(&area, style, FALSE, exStyle);
  // The window takes its size from the start, also one larger than the
  // screen (its peer answers WM_GETMINMAXINFO).
  creating = peer;
  HWND hwnd = CreateWindowExW(exStyle, kLayerClass, TextOf(peer).c_str(), style & ~WS_VISIBLE,
                              area.left, area.top, area.right - area.left, area.bottom - area.top,
                              owner, nullptr, GetModuleHandleW(nullptr), peer);
  creating = nullptr;
  if (const int own = SystemDpiOf(hwnd); hwnd != nullptr && own > 0 && own != peer->dpi) {
    ChangeDensity(peer, own, nullptr);
  }
  return hwnd;
}

namespace {

// Dresses the window of the peer again at its window's density: the font,
// what the kind holds in device pixels, the place.
void Redress(ControlPeer* peer) {
  if (peer->fontHandle != nullptr) {
    peer->fontHandle = FontHandle(peer->font, DpiOf(peer));
    SendMessageW(peer->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(peer->fontHandle), FALSE);
  }
  peer->DensityChanged();
  peer->LookChanged();
  // A scroll box's view, which stands for no control, is placed by its box.
  if (peer->control != nullptr && peer->kind != platform::PeerKind::kForm) {
    PlaceNow(peer);
  }
}

// The peers of the windows in the window, parents before their children.
std::vector<ControlPeer*> PeersWithin(HWND hwnd) {
  std::vector<ControlPeer*> peers;
  EnumChildWindows(
      hwnd,
      [](HWND child, LPARAM found) CALLBACK -> BOOL {
        // A kind's windows of its own (the scroll bars, an announcement's
        // window) are dressed by the kind.
        if (ControlPeer* peer = PeerOf(child); peer != nullptr && peer->hwnd == child) {
          reinterpret_cast<std::vector<ControlPeer*>*>(found)->push_back(peer);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&peers));
  return peers;
}

// Dresses the peer's window and every window in it again.
void RedressTree(ControlPeer* peer) {
  std::vector<ControlPeer*> peers = PeersWithin(peer->hwnd);
  peers.insert(peers.begin(), peer);
  for (ControlPeer* each : peers) {
    Redress(each);
  }
}

}  // namespace

void ChangeDensity(ControlPeer* form, int dpi, const RECT* suggested) {
  form->dpi = dpi;
  // The window's size first, at the new density: its client area reported
  // back then rounds to the bounds it has, and the bounds stay.
  if (suggested != nullptr) {
    SetWindowPos(form->hwnd, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    PlaceNow(form);
  }
  RedressTree(form);
  Redraw(form->hwnd, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

namespace {

// The system's reason for the first window it refused to make since the
// last report; empty when it refused none.
std::string failure;
bool failurePending = false;

// Marks the peer's window as refused and keeps the system's reason for the
// report.
void Failed(ControlPeer* peer) {
  const DWORD error = GetLastError();
  peer->failed = true;
  if (failurePending) {
    return;
  }
  failurePending = true;
  failure = "Cannot create window";
  wchar_t* text = nullptr;
  if (error != ERROR_SUCCESS &&
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr) != 0) {
    std::wstring reason(text);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                               reason.back() == L' ' || reason.back() == L'.')) {
      reason.pop_back();
    }
    failure += ": " + Narrow(reason);
  }
}

// Makes the peer's window in the parent's client window (which exists), or
// in the hidden window.
void MakeWindowIn(ControlPeer* peer) {
  if (peer->hwnd != nullptr || peer->failed) {
    return;
  }
  // A window is a top-level window; a control in no window waits in the
  // hidden one.
  if (peer->parent != nullptr) {
    peer->MakeWindow(ClientWindow(peer->parent));
  } else {
    peer->MakeWindow(peer->kind == platform::PeerKind::kForm ? nullptr : ParkingWindow());
  }
  if (peer->hwnd == nullptr) {
    Failed(peer);
    return;
  }
  // Dressed at the density of the window it is made in, and shown once
  // dressed: a window made visible costs as much again.
  if (peer->control != nullptr) {
    PlatformEvents::Made(peer->control);
  }
}

bool Unmade(const ControlPeer* peer) {
  return std::find(unmade.begin(), unmade.end(), peer) != unmade.end();
}

// The window (or the control without a parent) the control lies in.
const ControlPeer* Outermost(const ControlPeer* peer) {
  while (peer->parent != nullptr) {
    peer = peer->parent;
  }
  return peer;
}

// Whether a waiting control's window is to be made now: it lies in a window
// on the screen, or in the one (window, or control in no window) whose
// controls are wanted.
bool Due(const ControlPeer* peer, const ControlPeer* wanted) {
  const ControlPeer* outermost = Outermost(peer);
  return outermost == wanted || (outermost->kind == platform::PeerKind::kForm &&
                                 outermost->control != nullptr && outermost->control->Visible());
}

// The children of a parent's control in its stacking order, bottom up.
std::vector<ControlPeer*> ControlStacking(const ControlPeer* parent) {
  std::vector<ControlPeer*> peers;
  if (const auto* container = static_cast<const TWinControl*>(parent->control)) {
    for (const TControl* child : container->Stacking()) {
      peers.push_back(child->Peer());
    }
  }
  return peers;
}

// Puts the peers, children of the parent, in their controls' stacking order.
void OrderByStacking(const ControlPeer* parent, std::vector<ControlPeer*>& siblings) {
  std::vector<ControlPeer*> ordered;
  for (ControlPeer* peer : ControlStacking(parent)) {
    if (std::find(siblings.begin(), siblings.end(), peer) != siblings.end()) {
      ordered.push_back(peer);
    }
  }
  if (ordered.size() == siblings.size()) {
    siblings = std::move(ordered);
  }
}

// The children's windows in the parent's client window from the bottom of
// the stacking order up.
std::vector<ControlPeer*> WindowsBottomUp(const ControlPeer* parent) {
  // The system lists children from the top of the stacking order down.
  std::vector<ControlPeer*> peers;
  if (HWND client = ClientWindow(parent); client != nullptr) {
    for (HWND child = GetWindow(client, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      ControlPeer* peer = PeerOf(child);
      if (peer != nullptr && peer->hwnd == child && peer->parent == parent &&
          peer->control != nullptr) {
        peers.push_back(peer);
      }
    }
    std::reverse(peers.begin(), peers.end());
  }
  return peers;
}

// Brings the children's windows to the order wanted (bottom up), with the
// fewest moves; the children without windows take their place when they are
// made (PutInPlace).
void ApplyStacking(const ControlPeer* parent, const std::vector<ControlPeer*>& bottomUp) {
  std::vector<ControlPeer*> wanted;
  for (ControlPeer* peer : bottomUp) {
    if (peer->hwnd != nullptr) {
      wanted.push_back(peer);
    }
  }
  for (const StackMove& move : StackMoves(WindowsBottomUp(parent), wanted)) {
    SetWindowPos(move.peer->hwnd, move.above != nullptr ? move.above->hwnd : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Puts the windows just made among their siblings' windows, which stand in
// their controls' stacking order: each right below the nearest sibling above
// it that has a window, on top where none has. Asking the system for the
// order of the siblings would be a round of requests to the window server
// under wine for each of them, and a scroll box's view may hold thousands.
void PutInPlace(const ControlPeer* parent, const std::vector<ControlPeer*>& made) {
  const std::vector<ControlPeer*> order = ControlStacking(parent);
  // From the top down, so that the one above each is in place already.
  ControlPeer* above = nullptr;
  for (auto peer = order.rbegin(); peer != order.rend(); ++peer) {
    if ((*peer)->hwnd == nullptr) {
      continue;
    }
    if (std::find(made.begin(), made.end(), *peer) != made.end()) {
      SetWindowPos((*peer)->hwnd, above != nullptr ? above->hwnd : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    above = *peer;
  }
}

// Takes the control out of the list, and out of the ones being made.
void Forget(const ControlPeer* peer) {
  unmade.erase(std::remove(unmade.begin(), unmade.end(), peer), unmade.end());
  if (making != nullptr) {
    std::replace(making->begin(), making->end(), const_cast<ControlPeer*>(peer),
                 static_cast<ControlPeer*>(nullptr));
  }
}

}  // namespace

void MakeWindows(const ControlPeer* window) {
  // The controls of a window that is not shown wait (most of a program's
  // windows are made at its start and many never shown): they keep their
  // place on the list. A window waits for its parent's when that is on the
  // list too; a parent that is not (it is in no parent yet) is made at
  // once, and where it cannot be (its window went with its own parent's),
  // its children stay without windows as they would have. The system puts
  // a new child window at the bottom of its siblings: in a parent without
  // windows the siblings are made from the top of their controls' stacking
  // down; among windows that exist, they are made and then put in place.
  for (bool more = true; more;) {
    std::vector<ControlPeer*> now;
    for (ControlPeer*& peer : unmade) {
      if (Due(peer, window)) {
        now.push_back(peer);
        peer = nullptr;
      }
    }
    unmade.erase(std::remove(unmade.begin(), unmade.end(), nullptr), unmade.end());
    more = !now.empty();
    std::vector<ControlPeer*>* outer = making;
    making = &now;
    std::vector<ControlPeer*> parents;
    for (const ControlPeer* peer : now) {
      if (std::find(parents.begin(), parents.end(), peer->parent) == parents.end()) {
        parents.push_back(peer->parent);
      }
    }
    for (ControlPeer* parent : parents) {
      std::vector<ControlPeer*> siblings;
      for (ControlPeer* peer : now) {
        // One made meanwhile was needed while its parent was made; one
        // taken out of the list (null) was placed elsewhere or destroyed.
        if (peer != nullptr && peer->parent == parent && peer->hwnd == nullptr && !peer->failed) {
          siblings.push_back(peer);
        }
      }
      // None left: the parent may be gone too.
      if (siblings.empty()) {
        continue;
      }
      const bool parentWaits = std::find(now.begin(), now.end(), parent) != now.end();
      if (parent->hwnd == nullptr && !parentWaits) {
        EnsureWindow(parent);
      }
      if (parent->hwnd == nullptr) {
        if (parentWaits) {
          unmade.insert(unmade.end(), siblings.begin(), siblings.end());
        }
      } else if (GetWindow(ClientWindow(parent), GW_CHILD) == nullptr) {
        OrderByStacking(parent, siblings);
        for (auto peer = siblings.rbegin(); peer != siblings.rend(); ++peer) {
          MakeWindowIn(*peer);
        }
      } else {
        for (ControlPeer* peer : siblings) {
          MakeWindowIn(peer);
        }
        PutInPlace(parent, siblings);
      }
    }
    making = outer;
  }
}

void EnsureWindow(ControlPeer* peer) {
  if (peer->hwnd != nullptr || peer->failed) {
    return;
  }
  if (Unmade(peer)) {
    // Its siblings waiting before it go below it; the other controls of its
    // window are made with it.
    MakeWindows(Outermost(peer));
    return;
  }
  if (peer->parent != nullptr) {
    EnsureWindow(peer->parent);
  }
  MakeWindowIn(peer);
}

void ApplyToolTip(ControlPeer* peer) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = peer->hwnd;
  tool.uId = reinterpret_cast<UINT_PTR>(peer->hwnd);
  if (peer->toolTip.empty()) {
    if (peer->toolTipWindow != nullptr) {
      SendMessageW(peer->toolTipWindow, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return;
  }
  std::wstring wide = win32::Wide(peer->toolTip);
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

void ReportFailures() {
  if (!failurePending) {
    return;
  }
  failurePending = false;
  const std::string message = std::move(failure);
  failure.clear();
  Dispatch([&message] { throw Exception(message); });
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
  const ControlPeer* window = PeerOf(top);
  if (window == nullptr || window->tabRing.empty()) {
    return nullptr;
  }
  const std::vector<ControlPeer*>& ring = window->tabRing;
  const size_t count = ring.size();
  const auto found = std::find(ring.begin(), ring.end(), from);
  const bool inRing = found != ring.end();
  size_t at = inRing ? static_cast<size_t>(found - ring.begin()) : back ? 0 : count - 1;
  for (size_t step = inRing ? 1 : 0; step < count; ++step) {
    at = back ? (at + count - 1) % count : (at + 1) % count;
    ControlPeer* next = ring[at];
    if (next->control != nullptr && TakesFocus(next) && next->hwnd != nullptr &&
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

namespace {

ControlPeer* NewPeer(platform::PeerKind kind) {
  switch (kind) {
    case platform::PeerKind::kForm:
      return win32::NewFormPeer();
    case platform::PeerKind::kPanel:
      return win32::NewPanelPeer();
    case platform::PeerKind::kLabel:
      return win32::NewLabelPeer();
    case platform::PeerKind::kEdit:
      return win32::NewEditPeer();
    case platform::PeerKind::kCheckBox:
      return win32::NewCheckBoxPeer();
    case platform::PeerKind::kSpeedButton:
      return win32::NewSpeedButtonPeer();
    case platform::PeerKind::kImage:
      return win32::NewImagePeer();
    case platform::PeerKind::kShape:
      return win32::NewShapePeer();
    case platform::PeerKind::kScrollBox:
      return win32::NewScrollBoxPeer();
  }
  return nullptr;
}

}  // namespace

ControlPeer* platform::CreatePeer(PeerKind kind, TControl* control) {
  ControlPeer* peer = NewPeer(kind);
  peer->control = control;
  return peer;
}

void platform::DestroyPeer(ControlPeer* peer) {
  peer->control = nullptr;
  // Nothing waits for a window in it any more, on the list or among the
  // ones being made; a control still waiting for one in it is left without
  // a parent, as its window would have gone with this one.
  win32::Forget(peer);
  const auto orphan = [peer](std::vector<ControlPeer*>& list) {
    for (ControlPeer*& waiting : list) {
      if (waiting != nullptr && waiting->parent == peer) {
        waiting->parent = nullptr;
        waiting = nullptr;
      }
    }
  };
  orphan(unmade);
  if (making != nullptr) {
    orphan(*making);
  }
  unmade.erase(std::remove(unmade.begin(), unmade.end(), nullptr), unmade.end());
  HWND hwnd = peer->hwnd;
  if (hwnd != nullptr) {
    // The windows that stay above this one outlive it: the system would
    // destroy them with their owner.
    if (peer->kind == PeerKind::kForm) {
      EnumThreadWindows(
          GetCurrentThreadId(),
          [](HWND window, LPARAM owner) CALLBACK -> BOOL {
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
  const int dpi = win32::DpiOf(peer);
  peer->parent = parent;
  if (peer->hwnd == nullptr) {
    // Made in the parent later, on top of the siblings there now.
    win32::Forget(peer);
    if (parent != nullptr) {
      unmade.push_back(peer);
    }
  } else {
    ShowWindow(peer->hwnd, SW_HIDE);
    if (parent != nullptr) {
      win32::EnsureWindow(parent);
    }
    ::SetParent(peer->hwnd, parent != nullptr ? win32::ClientWindow(parent) : ParkingWindow());
    if (win32::DpiOf(peer) != dpi) {
      win32::RedressTree(peer);
    }
    win32::PlaceWindow(peer);
    // On top of its new siblings, where a control placed in a parent goes.
    if (parent != nullptr) {
      SetWindowPos(peer->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void platform::SetBounds(ControlPeer* peer, const Rect&) {
  // The control holds its bounds, which the window takes now or when it is
  // made (BoundsOf).
  win32::PlaceWindow(peer);
}

void platform::SetVisible(ControlPeer* peer, bool visible) {
  if (!visible && peer->kind == PeerKind::kForm) {
    win32::FormHiding(peer);
  }
  if (peer->hwnd != nullptr) {
    ShowWindow(peer->hwnd, visible ? SW_SHOWNA : SW_HIDE);
  }
}

bool platform::IsShown(const ControlPeer* peer) {
  return peer->hwnd != nullptr && IsWindowVisible(peer->hwnd);
}

void platform::SetEnabled(ControlPeer* peer, bool enabled) {
  if (peer->hwnd == nullptr || (IsWindowEnabled(peer->hwnd) != 0) == enabled) {
    return;
  }
  EnableWindow(peer->hwnd, enabled);
  // The children draw themselves greyed, or no longer.
  win32::Redraw(peer->hwnd, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void platform::SetLook(ControlPeer* peer, const TFont& font, TColor color, bool parentColor) {
  if (peer->hwnd == nullptr) {
    return;
  }
  peer->font.Assign(font);
  peer->fontHandle = win32::FontHandle(font, win32::DpiOf(peer));
  peer->textColor = win32::ToColorRef(font.Color());
  peer->backColor = win32::ToColorRef(color);
  peer->parentColor = parentColor;
  SendMessageW(peer->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(peer->fontHandle), FALSE);
  peer->LookChanged();
  win32::Invalidate(peer->hwnd, true);
}

void platform::SetCursor(ControlPeer* peer, TCursor cursor) {
  if (peer->hwnd != nullptr) {
    peer->cursor = cursor;
  }
}

void platform::SetText(ControlPeer* peer, const std::string& text) {
  peer->ShowText(win32::Wide(text));
}

void platform::SetToolTip(ControlPeer* peer, const std::string& text) {
  if (peer->hwnd == nullptr) {
    return;
  }
  peer->toolTip = text;
  // A control's tooltip window is made the first time the mouse moves over
  // it (ToolTipOnFirstMove): each is a window of its own, and most controls
  // with a hint never have the mouse on them.
  if (peer->toolTipWindow != nullptr) {
    win32::ApplyToolTip(peer);
  }
}

void platform::SetAccessibleName(ControlPeer* peer, const std::string& name) {
  if (peer->hwnd != nullptr) {
    peer->accessibleName = name;
  }
}

std::string platform::AccessibleName(const ControlPeer* peer) {
  // An edit box's text is its value, not its name.
  win32::EnsureWindow(const_cast<ControlPeer*>(peer));
  if (!peer->accessibleName.empty() || peer->kind == PeerKind::kEdit || peer->hwnd == nullptr) {
    return peer->accessibleName;
  }
  // The system's own name of a window is its text: a label's, a caption.
  const int length = GetWindowTextLengthW(peer->hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(peer->hwnd, text.data(), length + 1)));
  return win32::Narrow(text);
}

void platform::SetStacking(ControlPeer* parent, const std::vector<ControlPeer*>& bottomUp) {
  win32::ApplyStacking(parent, bottomUp);
}

// ---------------------------------------------------------------------------
// Focus and the Tab key

void platform::SetTabOrder(ControlPeer* form, const std::vector<ControlPeer*>& ring) {
  form->tabRing = ring;
}

void platform::SetFocus(ControlPeer* peer) {
  win32::EnsureWindow(peer);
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
