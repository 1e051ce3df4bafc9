// SPDX-License-Identifier: GPL-3.0-or-later
//
// The application on the Windows API: the command line, the screen's
// density, the event loop, the program's icon and the message boxes.
#include "peer.h"
// After the layer's headers (see win32.h).
#include <objbase.h>
#include <shellapi.h>

namespace vcl {

class ApplicationPeer {
 public:
  bool comStarted = false;
};

namespace {

// Set by QuitEventLoop: every running loop ends.
bool quitting = false;
HICON bigIcon = nullptr;
HICON smallIcon = nullptr;

// Makes the process scale itself on every monitor, where the manifest has
// not already done so; Windows 10 and later have the per-monitor mode.
void BecomeDpiAware() {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  using SetContext = BOOL(WINAPI*)(HANDLE);
  auto setContext = reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")));
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
  if (setContext != nullptr && setContext(reinterpret_cast<HANDLE>(-4))) {
    return;
  }
  SetProcessDPIAware();
}

// While a message box opens: it carries the program's icon, and a box
// without an icon holds no empty window for one (wine keeps its icon's
// static, empty, where the system makes none).
LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam) {
  // Only the box itself: the windows of the program activated while the
  // hook is set (the owner, once the box closes) are left alone.
  HWND box = reinterpret_cast<HWND>(wParam);
  wchar_t boxType[16] = {};
  if (code == HCBT_ACTIVATE && GetClassNameW(box, boxType, 16) > 0 &&
      lstrcmpW(boxType, L"#32770") == 0 && win32::PeerOf(box) == nullptr) {
    win32::ApplyIcon(box);
    EnumChildWindows(
        box,
        [](HWND child, LPARAM) -> BOOL {
          wchar_t type[16] = {};
          GetClassNameW(child, type, 16);
          if (lstrcmpiW(type, L"Static") == 0 && GetWindowTextLengthW(child) == 0 &&
              SendMessageW(child, STM_GETICON, 0, 0) == 0) {
            DestroyWindow(child);
          }
          return TRUE;
        },
        0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

namespace win32 {

void ApplyIcon(HWND window) {
  if (bigIcon != nullptr) {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
  }
  if (smallIcon != nullptr) {
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  }
}

// Takes one message off the queue and dispatches it; false once the thread
// is told to quit.
bool PumpMessage() {
  MSG message;
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got <= 0) {
    quitting = true;
    return false;
  }
  if (!PreTranslate(message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteDeferredPeers();
  return true;
}

bool Quitting() {
  return quitting;
}

}  // namespace win32

bool platform::DisplayAvailable(std::string* why) {
  if (GetSystemMetrics(SM_CXSCREEN) > 0) {
    return true;
  }
  if (why != nullptr) {
    *why = "no display: the session has no screen";
  }
  return false;
}

std::vector<std::string> platform::CommandLine(int, char**) {
  // main's arguments are in the ANSI code page; the system keeps the command
  // line in UTF-16.
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return arguments;
  }
  for (int i = 0; i < count; ++i) {
    arguments.push_back(win32::Narrow(wide[i]));
  }
  LocalFree(wide);
  return arguments;
}

ApplicationPeer* platform::StartApplication(const std::string&) {
  BecomeDpiAware();
  auto* peer = new ApplicationPeer;
  // The pictures' decoder is a COM object.
  peer->comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  win32::RegisterClasses();
  quitting = false;
  return peer;
}

void platform::StopApplication(ApplicationPeer* application) {
  win32::DeleteDeferredPeers();
  if (application->comStarted) {
    CoUninitialize();
  }
  delete application;
}

void platform::SetApplicationIcon(const std::vector<std::string>&) {
  // The program's pictures are packed into one icon resource of many sizes;
  // the system picks the sizes that fit the screen's density.
  HINSTANCE instance = GetModuleHandleW(nullptr);
  bigIcon =
      static_cast<HICON>(LoadImageW(instance, L"CIFROZOR", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  smallIcon = static_cast<HICON>(LoadImageW(instance, L"CIFROZOR", IMAGE_ICON,
                                            GetSystemMetrics(SM_CXSMICON),
                                            GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM) -> BOOL {
        if (ControlPeer* peer = win32::PeerOf(window);
            peer != nullptr && peer->kind == PeerKind::kForm) {
          win32::ApplyIcon(window);
        }
        return TRUE;
      },
      0);
}

void platform::RunEventLoop() {
  while (!quitting && win32::PumpMessage()) {
  }
}

void platform::QuitEventLoop() {
  quitting = true;
  // Wakes the loop waiting for a message.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void platform::ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text,
                              ControlPeer* mainWindow) {
  // The box belongs to the window it interrupts: the modal window on top,
  // else the active window of the program, else the main window, also before
  // that window is on the screen.
  HWND owner = nullptr;
  if (ControlPeer* modal = win32::ModalForm()) {
    owner = modal->hwnd;
  }
  if (owner == nullptr) {
    HWND active = GetActiveWindow();
    if (ControlPeer* peer = win32::PeerOf(active);
        peer != nullptr && peer->kind == PeerKind::kForm && IsWindowVisible(active)) {
      owner = active;
    }
  }
  if (owner == nullptr && mainWindow != nullptr) {
    owner = mainWindow->hwnd;
  }
  UINT style = MB_OK | MB_SETFOREGROUND;
  if (kind == BoxKind::kError) {
    style |= MB_ICONERROR;
  }
  if (owner == nullptr) {
    style |= MB_TASKMODAL;
  }
  HHOOK hook = SetWindowsHookExW(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
  MessageBoxW(owner, win32::Wide(text).c_str(), win32::Wide(caption).c_str(), style);
  if (hook != nullptr) {
    UnhookWindowsHookEx(hook);
  }
}

}  // namespace vcl
