// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's Windows resources, read back by a program built with them:
// the pictures, the icon in every size, the version, and what the manifest
// turns on.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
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

// A picture's pixels: 32-bit blue, green, red, alpha (premultiplied), rows
// from the top down.
struct Pixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bgra;
};

// The pixels of a ready bitmap as the program stores it (the bitmap's
// header, then the pixels); nothing when it is not of that format.
std::optional<Pixels> ReadyBitmap(std::string_view data) {
  BITMAPINFOHEADER header{};
  if (data.size() < sizeof header) {
    return std::nullopt;
  }
  std::memcpy(&header, data.data(), sizeof header);
  if (header.biSize != sizeof header || header.biPlanes != 1 || header.biBitCount != 32 ||
      header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight >= 0) {
    return std::nullopt;
  }
  Pixels pixels;
  pixels.width = static_cast<uint32_t>(header.biWidth);
  pixels.height = static_cast<uint32_t>(-header.biHeight);
  const size_t bytes = size_t{pixels.width} * pixels.height * 4;
  if (data.size() != sizeof header + bytes) {
    return std::nullopt;
  }
  pixels.bgra.assign(data.begin() + sizeof header, data.end());
  return pixels;
}

template <class T>
struct Release {
  void operator()(T* object) const { object->Release(); }
};
template <class T>
using Com = std::unique_ptr<T, Release<T>>;

// A PNG decoded by the system's imaging component into the same format.
std::optional<Pixels> DecodedPng(std::string_view png) {
  IWICImagingFactory* rawFactory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&rawFactory)))) {
    return std::nullopt;
  }
  const Com<IWICImagingFactory> factory(rawFactory);
  IWICStream* rawStream = nullptr;
  if (FAILED(factory->CreateStream(&rawStream))) {
    return std::nullopt;
  }
  const Com<IWICStream> stream(rawStream);
  IWICBitmapDecoder* rawDecoder = nullptr;
  if (FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())),
                                          static_cast<DWORD>(png.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              &rawDecoder))) {
    return std::nullopt;
  }
  const Com<IWICBitmapDecoder> decoder(rawDecoder);
  IWICBitmapFrameDecode* rawFrame = nullptr;
  IWICFormatConverter* rawConverter = nullptr;
  if (FAILED(decoder->GetFrame(0, &rawFrame))) {
    return std::nullopt;
  }
  const Com<IWICBitmapFrameDecode> frame(rawFrame);
  if (FAILED(factory->CreateFormatConverter(&rawConverter))) {
    return std::nullopt;
  }
  const Com<IWICFormatConverter> converter(rawConverter);
  Pixels pixels;
  if (FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&pixels.width, &pixels.height))) {
    return std::nullopt;
  }
  const UINT stride = pixels.width * 4;
  pixels.bgra.resize(size_t{stride} * pixels.height);
  if (FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.bgra.size()),
                                   pixels.bgra.data()))) {
    return std::nullopt;
  }
  return pixels;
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

// Every picture is in the program as a ready bitmap, pixel for pixel what
// the system's decoder makes of its PNG file (the test has the files as
// resources of its own, "SOURCE_OK.PNG"), and its sharp variant is twice as
// large.
TEST(WindowsResources, EveryPictureIsItsPngDecodedWithItsSharpVariantTwiceAsLarge) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  for (const std::wstring name : {L"error", L"exit_glyph", L"new_task_glyph", L"ok",
                                  L"preferences_glyph", L"save_glyph", L"time"}) {
    std::optional<Pixels> plain;
    for (const std::wstring variant : {L"", L"_2x"}) {
      const std::wstring file = name + variant + L".png";
      SCOPED_TRACE(std::string(file.begin(), file.end()));
      const std::optional<Pixels> ready = ReadyBitmap(Resource(file, RT_RCDATA));
      const std::optional<Pixels> decoded = DecodedPng(Resource(L"SOURCE_" + file, RT_RCDATA));
      ASSERT_TRUE(ready.has_value());
      ASSERT_TRUE(decoded.has_value());
      ASSERT_EQ(ready->width, decoded->width);
      ASSERT_EQ(ready->height, decoded->height);
      const auto [at, _] =
          std::mismatch(ready->bgra.begin(), ready->bgra.end(), decoded->bgra.begin());
      const size_t pixel = static_cast<size_t>(at - ready->bgra.begin()) / 4;
      EXPECT_EQ(at, ready->bgra.end()) << "first different pixel at x " << pixel % ready->width
                                       << ", y " << pixel / ready->width;
      if (variant.empty()) {
        plain = ready;
      } else {
        EXPECT_EQ(ready->width, 2 * plain->width);
        EXPECT_EQ(ready->height, 2 * plain->height);
      }
    }
  }
  CoUninitialize();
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
