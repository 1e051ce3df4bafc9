// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's Windows resources, read back by a program built with them:
// the pictures, the icon in every size, the version, and what the manifest
// turns on.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A resource of the running program, or empty when it has none by that name.
std::string_view Resource(const std::wstring& name, const wchar_t* type) {
  HRSRC found = FindResourceW(nullptr, name.c_str(), type);
  if (found == nullptr) {
    return {};
  }
  const HGLOBAL loaded = LoadResource(nullptr, found);
  return {static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, found)};
}

struct PictureSize {
  uint32_t width;
  uint32_t height;
};

uint32_t BigEndian32(std::string_view data, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    value = value << 8 | static_cast<unsigned char>(data[at + i]);
  }
  return value;
}

// The size from a PNG's header, or nothing when the data is no PNG.
std::optional<PictureSize> PngSize(std::string_view data) {
  if (data.size() < 24 || data.substr(0, 8) != "\x89PNG\r\n\x1A\n" ||
      data.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  return PictureSize{BigEndian32(data, 16), BigEndian32(data, 20)};
}

// A function of a system library looked up at run time.
template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

uint16_t LittleEndian16(std::string_view data, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(data[at]) |
                               static_cast<unsigned char>(data[at + 1]) << 8);
}

TEST(WindowsResources, EveryPictureIsThereWithItsSharpVariantTwiceAsLarge) {
  for (const std::wstring name : {L"error", L"exit_glyph", L"new_task_glyph", L"ok",
                                  L"preferences_glyph", L"save_glyph", L"time"}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const std::optional<PictureSize> plain = PngSize(Resource(name + L".png", RT_RCDATA));
    const std::optional<PictureSize> sharp = PngSize(Resource(name + L"_2x.png", RT_RCDATA));
    ASSERT_TRUE(plain.has_value());
    ASSERT_TRUE(sharp.has_value());
    EXPECT_EQ(sharp->width, 2 * plain->width);
    EXPECT_EQ(sharp->height, 2 * plain->height);
  }
}

// The icon group lists the seven sizes of the hicolor pictures, and the
// system draws the icon from them at the sizes it asks for.
TEST(WindowsResources, TheIconHasEverySizeAndTheSystemDecodesIt) {
  const std::string_view group = Resource(L"CIFROZOR", RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u);
  ASSERT_EQ(LittleEndian16(group, 2), 1) << "an icon group, not a cursor group";
  const uint16_t count = LittleEndian16(group, 4);
  constexpr size_t kEntrySize = 14;
  ASSERT_EQ(group.size(), 6 + kEntrySize * count);
  std::vector<int> sides;
  for (size_t i = 0; i < count; ++i) {
    const int side = static_cast<unsigned char>(group[6 + kEntrySize * i]);
    sides.push_back(side == 0 ? 256 : side);
  }
  EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));

  for (const int side : {16, 32, 48, 256}) {
    SCOPED_TRACE(side);
    const HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"CIFROZOR", IMAGE_ICON, side, side, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, side);
    EXPECT_EQ(colour.bmHeight, side);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

TEST(WindowsResources, TheVersionNamesTheProgram) {
  wchar_t path[MAX_PATH];
  ASSERT_NE(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  ASSERT_NE(size, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), CIFROZOR_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), CIFROZOR_VERSION_MINOR);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), CIFROZOR_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  const auto text = [&](const wchar_t* key) {
    wchar_t* value = nullptr;
    UINT characters = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041904B0\\") + key;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value),
                        &characters)) {
      return std::wstring(L"(missing)");
    }
    return std::wstring(value);
  };
  EXPECT_EQ(text(L"ProductName"), L"Цифрозор");
  EXPECT_EQ(text(L"FileDescription"), L"Цифрозор - Десятичные дроби");
  EXPECT_EQ(text(L"OriginalFilename"), L"cifrozor.exe");
  EXPECT_EQ(text(L"FileVersion"), CIFROZOR_VERSION_TEXT);
}

TEST(WindowsResources, TheManifestTurnsOnItsSettings) {
  // Version 6 of the common controls, which only the manifest selects: the
  // library comes from its side-by-side assembly. (wine's copy there
  // reports 5.81 as its version, so the number proves nothing.)
  const HMODULE controls = LoadLibraryW(L"comctl32.dll");
  ASSERT_NE(controls, nullptr);
  wchar_t path[MAX_PATH];
  ASSERT_NE(GetModuleFileNameW(controls, path, MAX_PATH), 0u);
  std::wstring folder = path;
  CharLowerW(folder.data());
  EXPECT_NE(folder.find(L"\\winsxs\\"), std::wstring::npos) << folder;
  EXPECT_NE(folder.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."),
            std::wstring::npos)
      << folder;

  // Per-monitor DPI awareness.
  const HMODULE user = GetModuleHandleW(L"user32.dll");
  using Context = DPI_AWARENESS_CONTEXT(WINAPI*)();
  using Awareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const auto context = Lookup<Context>(user, "GetThreadDpiAwarenessContext");
  const auto awareness = Lookup<Awareness>(user, "GetAwarenessFromDpiAwarenessContext");
  ASSERT_NE(context, nullptr);
  ASSERT_NE(awareness, nullptr);
  EXPECT_EQ(awareness(context()), DPI_AWARENESS_PER_MONITOR_AWARE);

  // UTF-8 as the ANSI code page.
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
}

}  // namespace
