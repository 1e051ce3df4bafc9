// SPDX-License-Identifier: GPL-3.0-or-later
//
// A panel: a window of the layer's class that paints its background, a
// one-pixel edge and its caption centred inside the edge. What it announces
// goes to assistive technology as a UI Automation notification.
#include <string>
#include <vector>

#include "kinds.h"
// After the layer's headers, as windows.h.
#include <oleacc.h>
#include <unknwn.h>

namespace vcl {

namespace {

// Gives the window the status bar's role for assistive technology, or takes
// it back, through the system's annotation of windows.
void MarkStatusBar(HWND hwnd, bool statusBar) {
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&services))) ||
      services == nullptr) {
    return;
  }
  MSAAPROPID role = PROPID_ACC_ROLE;
  if (statusBar) {
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = ROLE_SYSTEM_STATUSBAR;
    services->SetHwndProp(hwnd, OBJID_CLIENT, CHILDID_SELF, role, value);
  } else {
    services->ClearHwndProps(hwnd, OBJID_CLIENT, CHILDID_SELF, &role, 1);
  }
  services->Release();
}

class PanelPeer : public ControlPeer {
 public:
  PanelPeer() : ControlPeer(platform::PeerKind::kPanel) {
    hwnd = win32::CreateLayerWindow(this, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0);
  }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) override {
    switch (message) {
      case WM_ERASEBKGND:
        *result = 1;
        return true;
      case WM_PAINT: {
        const win32::BufferedPaint paint(hwnd);
        if (parentColor) {
          win32::PaintBeneath(this, paint.dc());
        }
        Draw(paint.dc(), paint.client());
        *result = 0;
        return true;
      }
      case WM_PRINTCLIENT: {
        // The face under a control that shows what lies beneath it.
        RECT client{};
        GetClientRect(hwnd, &client);
        Draw(reinterpret_cast<HDC>(wParam), client);
        *result = 0;
        return true;
      }
      case WM_SIZE:
        // The caption stays centred and the edge at the border.
        InvalidateRect(hwnd, nullptr, FALSE);
        return false;
      case WM_NCDESTROY:
        if (statusBar) {
          MarkStatusBar(hwnd, false);
        }
        return false;
      default:
        return false;
    }
  }

  void LookChanged() override { InvalidateRect(hwnd, nullptr, FALSE); }

  std::wstring caption;
  TBevelCut bevel = bvRaised;
  bool statusBar = false;
  HWND announcement = nullptr;

 private:
  // The face: the background of the panel's own colour, the edge and the
  // caption.
  void Draw(HDC dc, const RECT& client) {
    if (!parentColor) {
      win32::FillColor(dc, client, backColor);
    }
    RECT area = client;
    if (bevel != bvNone) {
      const bool raised = bevel == bvRaised;
      area = win32::DrawEdgeLine(dc, area, raised ? win32::kHighlight : win32::kShadow,
                                 raised ? win32::kShadow : win32::kHighlight);
    }
    if (!caption.empty()) {
      const HGDIOBJ old = SelectObject(dc, fontHandle);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, IsWindowEnabled(hwnd) ? textColor : win32::kShadow);
      DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old);
    }
  }
};

PanelPeer* Panel(ControlPeer* peer) {
  return static_cast<PanelPeer*>(peer);
}

// UI Automation's notification, looked up when first needed: systems before
// Windows 10 1709 (and wine) do not have it, and the program runs there
// without it.
enum AutomationNotificationKind { kActionCompleted = 2 };
enum AutomationNotificationProcessing { kImportantAll = 0 };
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using RaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int, int, wchar_t*, wchar_t*);
using AllocString = wchar_t*(WINAPI*)(const wchar_t*);
using FreeString = void(WINAPI*)(wchar_t*);

struct Automation {
  HostProviderFromHwnd hostProvider = nullptr;
  RaiseNotificationEvent raiseNotification = nullptr;
  AllocString allocString = nullptr;
  FreeString freeString = nullptr;
  bool Available() const {
    return hostProvider != nullptr && raiseNotification != nullptr && allocString != nullptr &&
           freeString != nullptr;
  }
};

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  if (module == nullptr) {
    return nullptr;
  }
  // The address is the function's whatever GetProcAddress's declared type.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const Automation& AutomationApi() {
  static const Automation api = [] {
    Automation found;
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    HMODULE strings = LoadLibraryW(L"oleaut32.dll");
    found.hostProvider = Lookup<HostProviderFromHwnd>(core, "UiaHostProviderFromHwnd");
    found.raiseNotification = Lookup<RaiseNotificationEvent>(core, "UiaRaiseNotificationEvent");
    found.allocString = Lookup<AllocString>(strings, "SysAllocString");
    found.freeString = Lookup<FreeString>(strings, "SysFreeString");
    return found;
  }();
  return api;
}

// Has a screen reader speak the text at once, queued after what it is
// saying, whatever has the focus. False where the system cannot.
bool Notify(HWND hwnd, const std::wstring& text) {
  const Automation& api = AutomationApi();
  if (!api.Available()) {
    return false;
  }
  IUnknown* provider = nullptr;
  if (FAILED(api.hostProvider(hwnd, &provider)) || provider == nullptr) {
    return false;
  }
  wchar_t* display = api.allocString(text.c_str());
  wchar_t* activity = api.allocString(L"Cifrozor.Announcement");
  const HRESULT raised =
      api.raiseNotification(provider, kActionCompleted, kImportantAll, display, activity);
  api.freeString(activity);
  api.freeString(display);
  provider->Release();
  return SUCCEEDED(raised);
}

}  // namespace

ControlPeer* win32::NewPanelPeer() {
  return new PanelPeer;
}

HWND win32::AnnouncementWindow(const ControlPeer* panel) {
  return static_cast<const PanelPeer*>(panel)->announcement;
}

void platform::SetPanelFace(ControlPeer* panel, const std::string& caption, TBevelCut bevel) {
  PanelPeer* peer = Panel(panel);
  peer->caption = win32::Wide(caption);
  peer->bevel = bevel;
  // The caption is also the window's text, which assistive technology and
  // other programs read.
  SetWindowTextW(peer->hwnd, peer->caption.c_str());
  InvalidateRect(peer->hwnd, nullptr, FALSE);
}

void platform::SetStatusBar(ControlPeer* panel, bool statusBar) {
  PanelPeer* peer = Panel(panel);
  if (peer->statusBar != statusBar) {
    peer->statusBar = statusBar;
    MarkStatusBar(peer->hwnd, statusBar);
  }
}

void platform::Announce(ControlPeer* panel, const std::vector<std::string>& lines) {
  PanelPeer* peer = Panel(panel);
  std::wstring text;
  for (const std::string& line : lines) {
    if (!text.empty()) {
      // Each line is a sentence of its own, once.
      text += std::wstring(L".!?:").find(text.back()) == std::wstring::npos ? L". " : L" ";
    }
    text += win32::Wide(line);
  }
  // The text stays in a hidden window of the panel, where programs that
  // cannot hear the notification read what was announced.
  if (peer->announcement == nullptr) {
    peer->announcement = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_NOPREFIX, 0, 0, 0, 0,
                                         peer->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  SetWindowTextW(peer->announcement, text.c_str());
  Notify(peer->hwnd, text);
}

}  // namespace vcl
