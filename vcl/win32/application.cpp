// SPDX-License-Identifier: GPL-3.0-or-later
//
// The application on the Windows API: the command line, the screen's
// density, the event loop, the program's icon and the message boxes.
#include <algorithm>
#include <vector>

#include "box_owner.h"
#include "peer.h"
// After the layer's headers (see win32.h).
#include <objbase.h>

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

// The message box: a dialog of the system's dialog class made from a
// template in memory and laid out here, so that its text is measured and
// drawn with one font (wine's own box cuts a long first line), with the
// system's error icon for errors and one OK button.
struct Box {
  std::wstring caption;
  std::wstring text;
  bool error = false;
};

constexpr WORD kBoxIcon = 20;
constexpr WORD kBoxText = 100;
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

std::vector<WORD> BoxTemplate(bool error) {
  std::vector<WORD> words;
  const auto dword = [&words](DWORD value) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
  };
  const auto text = [&words](const wchar_t* value) {
    for (; *value != L'\0'; ++value) {
      words.push_back(static_cast<WORD>(*value));
    }
    words.push_back(0);
  };
  dword(kBoxStyle);
  dword(0);
  words.push_back(error ? 3 : 2);           // items
  words.insert(words.end(), {0, 0, 0, 0});  // placed when it opens
  words.insert(words.end(), {0, 0, 0});     // no menu, the dialog class, no title yet
  words.push_back(8);                       // points
  text(L"MS Shell Dlg");
  const auto item = [&](DWORD style, WORD id, WORD type, const wchar_t* title) {
    if (words.size() % 2 != 0) {
      words.push_back(0);  // items start on a DWORD
    }
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(0);
    words.insert(words.end(), {0, 0, 1, 1, id, 0xFFFF, type});
    text(title);
    words.push_back(0);  // no creation data
  };
  constexpr WORD kButton = 0x0080;
  constexpr WORD kStatic = 0x0082;
  if (error) {
    item(SS_ICON, kBoxIcon, kStatic, L"");
  }
  item(SS_OWNERDRAW, kBoxText, kStatic, L"");
  item(BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, kButton, L"OK");
  return words;
}

// The text's font: the program's own dialog face, with its Cyrillic letters.
HFONT BoxFont() {
  TFont font;
  font.SetCharset(RUSSIAN_CHARSET);
  return win32::FontHandle(font, win32::SystemDpi());
}

void PlaceChild(HWND box, int id, int left, int top, int width, int height) {
  SetWindowPos(GetDlgItem(box, id), nullptr, left, top, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// The text beside the icon, the button centred below, margins in dialog
// units of the box's font; the text as wide as it needs, up to three fifths
// of the work area, with room around its ink.
void LayOutBox(HWND box, const Box& content) {
  SetWindowTextW(box, content.caption.c_str());
  SetDlgItemTextW(box, kBoxText, content.text.c_str());
  win32::ApplyIcon(box);
  RECT units{7, 7, 50, 14};
  MapDialogRect(box, &units);
  const int margin = units.left;
  const int buttonWidth = units.right;
  const int buttonHeight = units.bottom;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(GetWindow(box, GW_OWNER), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  RECT need{0, 0, (work.right - work.left) * 3 / 5, 0};
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, BoxFont());
  DrawTextW(dc, content.text.c_str(), -1, &need,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  // wine draws small text up to a few percent wider than it measures it:
  // the label has that room, so that a line is never cut.
  const int textWidth = static_cast<int>(need.right) * 33 / 32 + 4;
  const int textHeight = static_cast<int>(need.bottom) + 2;
  const int icon = content.error ? GetSystemMetrics(SM_CXICON) : 0;
  const int contentHeight = std::max(icon, textHeight);
  const int textLeft = margin + (content.error ? icon + margin : 0);
  if (content.error) {
    SendDlgItemMessageW(box, kBoxIcon, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
    PlaceChild(box, kBoxIcon, margin, margin + (contentHeight - icon) / 2, icon, icon);
  }
  PlaceChild(box, kBoxText, textLeft, margin + (contentHeight - textHeight) / 2, textWidth,
             textHeight);
  // Wide enough for the caption too, beside the icon and buttons of the title bar.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  int captionWidth = 0;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    HFONT captionFont = CreateFontIndirectW(&metrics.lfCaptionFont);
    HDC screen = GetDC(box);
    HGDIOBJ previous = SelectObject(screen, captionFont);
    SIZE extent{};
    GetTextExtentPoint32W(screen, content.caption.c_str(), static_cast<int>(content.caption.size()),
                          &extent);
    SelectObject(screen, previous);
    ReleaseDC(box, screen);
    DeleteObject(captionFont);
    captionWidth = extent.cx * 33 / 32 + GetSystemMetrics(SM_CXSMICON) +
                   4 * GetSystemMetrics(SM_CXSIZE) + 2 * margin;
  }
  const int width =
      std::max({textLeft + textWidth + margin, buttonWidth + 2 * margin, captionWidth});
  const int buttonTop = margin + contentHeight + margin;
  PlaceChild(box, IDOK, (width - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
  RECT frame{0, 0, width, buttonTop + buttonHeight + margin};
  AdjustWindowRectEx(&frame, kBoxStyle, FALSE, 0);
  // Centred over the window it belongs to, else on the work area.
  RECT over = work;
  if (HWND owner = GetWindow(box, GW_OWNER); owner != nullptr && IsWindowVisible(owner)) {
    GetWindowRect(owner, &over);
  }
  const int frameWidth = frame.right - frame.left;
  const int frameHeight = frame.bottom - frame.top;
  SetWindowPos(box, nullptr, (over.left + over.right - frameWidth) / 2,
               (over.top + over.bottom - frameHeight) / 2, frameWidth, frameHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetForegroundWindow(box);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(box, DWLP_USER, lParam);
      LayOutBox(box, *reinterpret_cast<const Box*>(lParam));
      return TRUE;  // the focus goes to OK
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const auto* content = reinterpret_cast<const Box*>(GetWindowLongPtrW(box, DWLP_USER));
      if (item->CtlID != kBoxText || content == nullptr) {
        return FALSE;
      }
      FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
      HGDIOBJ old = SelectObject(item->hDC, BoxFont());
      SetBkMode(item->hDC, TRANSPARENT);
      SetTextColor(item->hDC, GetSysColor(COLOR_WINDOWTEXT));
      RECT inside = item->rcItem;
      InflateRect(&inside, -1, -1);
      DrawTextW(item->hDC, content->text.c_str(), -1, &inside,
                DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      SelectObject(item->hDC, old);
      return TRUE;
    }
    case WM_COMMAND:
      // OK, Enter, Escape and the close button.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, IDOK);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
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
  ApplyPlacements();
  ReportFailures();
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

std::vector<std::wstring> win32::SplitCommandLine(std::wstring_view line) {
  if (line.empty()) {
    // An empty command line names the program by its file.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length =
          GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length < path.size()) {
        path.resize(length);
        return {path};
      }
      path.resize(path.size() * 2);
    }
  }
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  std::vector<std::wstring> arguments;
  size_t at = 0;
  // The program's name ends at the next quote when it starts with one, else
  // at the first blank; backslashes and quotes mean nothing special in it.
  std::wstring name;
  if (line[0] == L'"') {
    for (++at; at < line.size() && line[at] != L'"'; ++at) {
      name += line[at];
    }
    at = std::min(at + 1, line.size());
  } else {
    for (; at < line.size() && !blank(line[at]); ++at) {
      name += line[at];
    }
  }
  arguments.push_back(std::move(name));
  for (;;) {
    while (at < line.size() && blank(line[at])) {
      ++at;
    }
    if (at == line.size()) {
      return arguments;
    }
    std::wstring argument;
    // quotes: the quotes counted since the quoted part began; odd while
    // inside one. backslashes: those just before the current character.
    int quotes = 0;
    size_t backslashes = 0;
    while (at < line.size() && !(blank(line[at]) && quotes == 0)) {
      const wchar_t c = line[at++];
      if (c == L'\\') {
        argument += c;
        ++backslashes;
        continue;
      }
      if (c != L'"') {
        argument += c;
        backslashes = 0;
        continue;
      }
      if (backslashes % 2 == 0) {
        // 2n backslashes and a quote: n backslashes, and the quote opens or
        // closes a quoted part.
        argument.resize(argument.size() - backslashes / 2);
        ++quotes;
      } else {
        // 2n+1 backslashes and a quote: n backslashes and the quote itself.
        argument.resize(argument.size() - backslashes / 2 - 1);
        argument += L'"';
      }
      backslashes = 0;
      // Inside a quoted part, a doubled quote is one quote and the part goes
      // on; a third in a row closes it.
      for (; at < line.size() && line[at] == L'"'; ++at) {
        if (++quotes == 3) {
          argument += L'"';
          quotes = 0;
        }
      }
      if (quotes == 2) {
        quotes = 0;
      }
    }
    arguments.push_back(std::move(argument));
  }
}

std::vector<std::string> platform::CommandLine(int, char**) {
  // main's arguments are in the ANSI code page; the system keeps the command
  // line in UTF-16. It is split here by the system's rules rather than by
  // the shell's library, which would load a dozen libraries at start-up.
  std::vector<std::string> arguments;
  for (const std::wstring& argument : win32::SplitCommandLine(GetCommandLineW())) {
    arguments.push_back(win32::Narrow(argument));
  }
  return arguments;
}

ApplicationPeer* platform::StartApplication(const std::string&) {
  BecomeDpiAware();
  auto* peer = new ApplicationPeer;
  // The accessibility objects the windows hand out (the status bar's, UI
  // Automation's providers) are COM objects served on this thread.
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
      [](HWND window, LPARAM) CALLBACK -> BOOL {
        if (ControlPeer* peer = win32::PeerOf(window);
            peer != nullptr && peer->kind == PeerKind::kForm) {
          win32::ApplyIcon(window);
        }
        return TRUE;
      },
      0);
}

void platform::RunEventLoop() {
  {
    const win32::LoopScope loop;
    while (!quitting && win32::PumpMessage()) {
    }
  }
  // The request ended the loops that ran; a window shown modally later
  // runs its loop again.
  quitting = false;
}

void platform::QuitEventLoop() {
  quitting = true;
  // Wakes the loop waiting for a message.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void platform::ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text,
                              ControlPeer* mainWindow) {
  // The box's loop draws the windows under it as they are.
  win32::ApplyPlacements();
  // The active window counts when it is a shown window of the program.
  const ControlPeer* modal = win32::ModalForm();
  HWND active = GetActiveWindow();
  const ControlPeer* activePeer = win32::PeerOf(active);
  const bool activeShown =
      activePeer != nullptr && activePeer->kind == PeerKind::kForm && IsWindowVisible(active) != 0;
  HWND owner = nullptr;
  switch (MessageBoxOwner(
      {modal != nullptr && modal->hwnd != nullptr, activeShown, mainWindow != nullptr})) {
    case BoxOwner::kModalWindow:
      owner = modal->hwnd;
      break;
    case BoxOwner::kActiveWindow:
      owner = active;
      break;
    case BoxOwner::kMainWindow:
      // Made now where it is not on the screen yet.
      win32::EnsureWindow(mainWindow);
      owner = mainWindow->hwnd;
      break;
    case BoxOwner::kNone:
      break;
  }
  const Box content{win32::Wide(caption), win32::Wide(text), kind == BoxKind::kError};
  const std::vector<WORD> layout = BoxTemplate(content.error);
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                          reinterpret_cast<LPCDLGTEMPLATEW>(layout.data()), owner, BoxProc,
                          reinterpret_cast<LPARAM>(&content));
}

}  // namespace vcl
