// SPDX-License-Identifier: GPL-3.0-or-later
//
// The wine prefix the Windows tests run in: the faces the program names are
// drawn with their metric twins, so that text has the widths it has on
// Windows and on Linux, and the screen has the resolution of the program's
// design unless a run asks for another.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

struct Drawn {
  std::wstring full_name;
  LONG width;
};

// The face the system draws `face` with, and the width of a line of text in
// it, at the program's largest text size.
Drawn DrawnWith(const std::wstring& face) {
  const HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW request{};
  request.lfHeight = -32;
  request.lfCharSet = DEFAULT_CHARSET;
  face.copy(request.lfFaceName, LF_FACESIZE - 1);
  const HFONT font = CreateFontIndirectW(&request);
  const HGDIOBJ old = SelectObject(dc, font);
  Drawn drawn{L"(no outline font)", 0};
  std::vector<char> metrics(GetOutlineTextMetricsW(dc, 0, nullptr));
  if (!metrics.empty()) {
    auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(metrics.data());
    GetOutlineTextMetricsW(dc, static_cast<UINT>(metrics.size()), outline);
    drawn.full_name = reinterpret_cast<const wchar_t*>(
        metrics.data() + reinterpret_cast<size_t>(outline->otmpFullName));
  }
  const std::wstring text = L"Цифрозор 0123456789,5 Верно! Неверно!";
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  drawn.width = size.cx;
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return drawn;
}

std::string Narrow(const std::wstring& text) {
  std::string narrow(
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow.data(), static_cast<int>(narrow.size()),
                      nullptr, nullptr);
  narrow.pop_back();
  return narrow;
}

TEST(WinePrefix, DrawsEveryFaceOfTheProgramWithItsMetricTwin) {
  const struct {
    const wchar_t* face;
    const wchar_t* twin;
  } kTwins[] = {
      {L"Times New Roman", L"Liberation Serif"},
      {L"Arial", L"Liberation Sans"},
      {L"MS Sans Serif", L"Liberation Sans"},
  };
  for (const auto& [face, twin] : kTwins) {
    SCOPED_TRACE(Narrow(face));
    const Drawn drawn = DrawnWith(face);
    const Drawn expected = DrawnWith(twin);
    EXPECT_EQ(Narrow(drawn.full_name), Narrow(expected.full_name));
    EXPECT_EQ(drawn.width, expected.width);
  }
  // The serif and the sans face differ, so the check above can fail.
  EXPECT_NE(DrawnWith(L"Liberation Serif").width, DrawnWith(L"Liberation Sans").width);
}

TEST(WinePrefix, HasTheDesignResolution) {
  SetProcessDPIAware();
  const HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(nullptr, screen);
}

}  // namespace
