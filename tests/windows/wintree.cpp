// SPDX-License-Identifier: GPL-3.0-or-later
//
// Lists windows from outside their program, for end-to-end tests:
//   wintree [PROGRAM.exe | PROCESS-ID]
// lists the top-level windows of the processes running that program (by the
// file name of its exe, in any case) or of that process, or of every process,
// each followed by all its child windows, in the system's order (front to
// back). One window a line, UTF-8, fields separated by tabs:
//   depth  handle  owner  process  class  x  y  width  height  state  text
// depth is 0 for a top-level window, 1 for its children and so on; handle is
// hexadecimal, and so is owner, the handle of the window that owns a
// top-level window (a dialog's or a message box's owner), 0 for none and for
// a child window; x and y are the window's top-left corner on the screen and
// width and height its outer size, in screen pixels; state is a
// comma-separated list of the words visible, enabled, focused (the control
// with the keyboard focus of its thread), active (the active top-level
// window of its thread), readonly (an edit box that takes no typing),
// checked and mixed (a check box's state), or "-" for none; text is the
// window's text (an edit box's contents, a button's caption), with "\\",
// tab, newline and carriage return written as \\, \t, \n and \r.
// A window that disappears while it is read is left out.
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                      nullptr, nullptr);
  return narrow;
}

std::wstring Escaped(const std::wstring& text) {
  std::wstring escaped;
  for (const wchar_t c : text) {
    switch (c) {
      case L'\\':
        escaped += L"\\\\";
        break;
      case L'\t':
        escaped += L"\\t";
        break;
      case L'\n':
        escaped += L"\\n";
        break;
      case L'\r':
        escaped += L"\\r";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) {
    c = static_cast<wchar_t>(std::towlower(c));
  }
  return text;
}

// Another process's answer, given up on if that process hangs.
bool Ask(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD_PTR* result) {
  return SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, 2000, result) != 0;
}

std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!Ask(window, WM_GETTEXTLENGTH, 0, 0, &length)) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!Ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), &copied)) {
    return {};
  }
  text.resize(std::min<size_t>(copied, length));
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256];
  const int length = GetClassNameW(window, name, 256);
  return std::wstring(name, static_cast<size_t>(length > 0 ? length : 0));
}

// The file name of a process's exe, in lower case, or empty if it cannot be
// read.
std::wstring ProgramOf(DWORD process) {
  const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) {
    return {};
  }
  wchar_t path[MAX_PATH];
  DWORD length = MAX_PATH;
  const bool read = QueryFullProcessImageNameW(handle, 0, path, &length) != 0;
  CloseHandle(handle);
  if (!read) {
    return {};
  }
  const std::wstring full(path, length);
  const size_t slash = full.find_last_of(L"\\/");
  return Lower(slash == std::wstring::npos ? full : full.substr(slash + 1));
}

std::wstring State(HWND window, const std::wstring& class_name) {
  std::vector<std::wstring> words;
  if (IsWindowVisible(window)) {
    words.push_back(L"visible");
  }
  if (IsWindowEnabled(window)) {
    words.push_back(L"enabled");
  }
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread)) {
    if (thread.hwndFocus == window) {
      words.push_back(L"focused");
    }
    if (thread.hwndActive == window) {
      words.push_back(L"active");
    }
  }
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const std::wstring kind = Lower(class_name);
  if (kind == L"edit" && (style & ES_READONLY) != 0) {
    words.push_back(L"readonly");
  }
  const LONG_PTR button_type = style & BS_TYPEMASK;
  if (kind == L"button" && (button_type == BS_CHECKBOX || button_type == BS_AUTOCHECKBOX ||
                            button_type == BS_3STATE || button_type == BS_AUTO3STATE ||
                            button_type == BS_RADIOBUTTON || button_type == BS_AUTORADIOBUTTON)) {
    DWORD_PTR check = BST_UNCHECKED;
    if (Ask(window, BM_GETCHECK, 0, 0, &check)) {
      if (check == BST_CHECKED) {
        words.push_back(L"checked");
      } else if (check == BST_INDETERMINATE) {
        words.push_back(L"mixed");
      }
    }
  }
  if (words.empty()) {
    return L"-";
  }
  std::wstring state = words[0];
  for (size_t i = 1; i < words.size(); ++i) {
    state += L"," + words[i];
  }
  return state;
}

// Levels between a child window and the top-level window it belongs to.
int Depth(HWND window, HWND top) {
  int depth = 0;
  for (HWND at = window; at != nullptr && at != top; at = GetAncestor(at, GA_PARENT)) {
    ++depth;
  }
  return depth;
}

void PrintWindow(HWND window, int depth) {
  if (!IsWindow(window)) {
    return;
  }
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  const std::wstring class_name = ClassName(window);
  RECT box{};
  GetWindowRect(window, &box);
  const HWND owner = depth == 0 ? GetWindow(window, GW_OWNER) : nullptr;
  wchar_t numbers[160];
  std::swprintf(numbers, 160, L"%d\t%llx\t%llx\t%lu\t", depth,
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(owner)),
                static_cast<unsigned long>(process));
  std::wstring line = numbers;
  line += Escaped(class_name);
  std::swprintf(numbers, 160, L"\t%ld\t%ld\t%ld\t%ld\t", box.left, box.top, box.right - box.left,
                box.bottom - box.top);
  line += numbers;
  line += State(window, class_name) + L"\t" + Escaped(WindowText(window)) + L"\n";
  const std::string bytes = Utf8(line);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

struct Listing {
  std::wstring program;
  DWORD process = 0;
  std::vector<HWND> tops;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM data) {
  Listing& listing = *reinterpret_cast<Listing*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if ((listing.process != 0 && process != listing.process) ||
      (!listing.program.empty() && ProgramOf(process) != listing.program)) {
    return TRUE;
  }
  listing.tops.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Positions in screen pixels, not scaled to a resolution of 96.
  using SetAwareness = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const auto set_awareness = reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (set_awareness == nullptr || !set_awareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    SetProcessDPIAware();
  }
  _setmode(_fileno(stdout), _O_BINARY);

  Listing listing;
  if (argc > 2) {
    std::fputs("usage: wintree [PROGRAM.exe | PROCESS-ID]\n", stderr);
    return 2;
  }
  if (argc == 2) {
    const std::wstring which = argv[1];
    if (!which.empty() && which.find_first_not_of(L"0123456789") == std::wstring::npos) {
      listing.process = static_cast<DWORD>(std::wcstoul(which.c_str(), nullptr, 10));
    } else {
      listing.program = Lower(which);
    }
  }
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&listing));
  for (const HWND top : listing.tops) {
    PrintWindow(top, 0);
    std::vector<HWND> children;
    EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&children));
    for (const HWND child : children) {
      PrintWindow(child, Depth(child, top));
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
