// SPDX-License-Identifier: GPL-3.0-or-later
//
// The floor for the Windows start-up benchmark: the least a Windows program
// does to show what the drill shows first. A frameless window, maximised over
// the work area, with a label and an edit box that has the keyboard focus, in
// the system's own controls and the face the drill uses.
//
//   bare_window [--faces]
//   bare_window_themed [--faces]
//
// bare_window_themed is the same program with a manifest that asks for the
// system's controls in their current look (the common controls' version 6),
// as the drill's manifest does: the library that draws them loads with the
// first control.
//
// --faces also does what the drill's first screen cannot do without: it
// draws the heading, the clock and the card's text and answer box in the
// faces and sizes the drill draws them in, and gives the window icons of
// the sizes the system asks for. Everything else the drill does on its way
// to the first card (its other controls, pictures, the settings window) is
// left out, so that the drill against this floor shows what the program
// itself costs.
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <vector>

namespace {

HWND edit = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      // The focus goes on to the edit box whenever the window gets it.
      if (edit != nullptr) {
        SetFocus(edit);
      }
      return 0;
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// A font of the face at the size in pixels at 96 dots per inch.
HFONT Face(const wchar_t* name, int pixels, int weight, int dpi) {
  return CreateFontW(-MulDiv(pixels, dpi, 96), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                     RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH, name);
}

// An icon of one colour, side pixels square, with an alpha channel.
HICON SolidIcon(int side) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = side;
  info.bmiHeader.biHeight = -side;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (colour == nullptr) {
    return nullptr;
  }
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int i = 0; i < side * side; ++i) {
    pixels[i] = 0xC8185A8C;  // premultiplied: opacity 200 of (30, 90, 160)
  }
  const std::vector<BYTE> clear(static_cast<size_t>((side + 15) / 16 * 2 * side), 0);
  HBITMAP mask = CreateBitmap(side, side, 1, 1, clear.data());
  ICONINFO icon{TRUE, 0, 0, mask, colour};
  HICON result = CreateIconIndirect(&icon);
  DeleteObject(mask);
  DeleteObject(colour);
  return result;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int) {
  // The arguments are read as they stand: the system's splitter lives in a
  // library whose loading would be part of the measurement.
  const bool faces = std::wcscmp(arguments, L"--faces") == 0;

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = L"BareWindow";
  RegisterClassExW(&windowClass);

  HWND window = CreateWindowExW(0, L"BareWindow", L"Цифрозор", WS_POPUP | WS_CLIPCHILDREN,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                nullptr, instance, nullptr);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  const int height = -MulDiv(11, dpi, 96);
  ReleaseDC(nullptr, screen);
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                           L"MS Sans Serif");
  HWND label = CreateWindowExW(0, L"STATIC", L"Задание 1: 7,18 + 3,25 =", WS_CHILD | WS_VISIBLE, 20,
                               62, 170, 20, window, nullptr, instance, nullptr);
  edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 200, 58, 65,
                         26, window, nullptr, instance, nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  std::vector<HGDIOBJ> made;
  if (faces) {
    HFONT card = Face(L"Times New Roman", 19, FW_NORMAL, dpi);
    HFONT heading = Face(L"Times New Roman", 32, FW_BOLD, dpi);
    HFONT clock = Face(L"Arial", 13, FW_NORMAL, dpi);
    made = {card, heading, clock};
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(card), FALSE);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(card), FALSE);
    const struct {
      const wchar_t* text;
      HFONT font;
      int left, top, width, height;
    } texts[] = {{L"Действия с десятичными дробями", heading, 241, 0, 520, 40},
                 {L"00:00", clock, 903, 680, 60, 20}};
    for (const auto& text : texts) {
      HWND child =
          CreateWindowExW(0, L"STATIC", text.text, WS_CHILD | WS_VISIBLE, text.left, text.top,
                          text.width, text.height, window, nullptr, instance, nullptr);
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(text.font), FALSE);
    }
    SendMessageW(window, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(SolidIcon(GetSystemMetrics(SM_CXICON))));
    SendMessageW(window, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(SolidIcon(GetSystemMetrics(SM_CXSMICON))));
  }

  ShowWindow(window, SW_SHOWMAXIMIZED);
  SetForegroundWindow(window);
  SetFocus(edit);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(font);
  for (HGDIOBJ object : made) {
    DeleteObject(object);
  }
  return static_cast<int>(message.wParam);
}
