// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pictures on the Windows API: each picture is compiled into the program as
// a ready bitmap (a data resource made from its PNG file at build time: the
// bitmap's header, then its 32-bit premultiplied pixels from the top down),
// from which a bitmap of the screen's format is made as it is loaded.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>

#include "peer.h"

namespace vcl {

struct PictureData {
  PictureData() = default;
  PictureData(const PictureData&) = delete;
  PictureData& operator=(const PictureData&) = delete;
  ~PictureData() {
    if (bitmap.handle != nullptr) {
      DeleteObject(bitmap.handle);
    }
  }
  win32::Bitmap bitmap;
  // 1, or 2 for the sharp variant of a screen at twice the scale.
  int scale = 1;
};

namespace {

// ":/pictures/ok.png" -> "OK.PNG"; the "@" of "ok@2x.png" is "_" in the
// resource's name.
std::wstring ResourceName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  for (char& c : name) {
    c = c == '@' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return win32::Wide(name);
}

// "ok.png" -> "ok@2x.png"
std::string SharpVariant(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return path + "@2x";
  }
  return path.substr(0, dot) + "@2x" + path.substr(dot);
}

// The bitmap of the resource; null handle when there is no such resource or
// it holds no bitmap of the expected format.
win32::Bitmap Load(const std::wstring& name) {
  win32::Bitmap result;
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) {
    return result;
  }
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  const DWORD size = SizeofResource(module, found);
  BITMAPINFO info{};
  if (bytes == nullptr || size < sizeof(info.bmiHeader)) {
    return result;
  }
  std::memcpy(&info.bmiHeader, bytes, sizeof(info.bmiHeader));
  const BITMAPINFOHEADER& header = info.bmiHeader;
  // Top-down 32-bit pixels without compression, all there.
  if (header.biSize != sizeof(header) || header.biBitCount != 32 ||
      header.biCompression != BI_RGB || header.biPlanes != 1 || header.biWidth <= 0 ||
      header.biHeight >= 0) {
    return result;
  }
  const size_t width = static_cast<size_t>(header.biWidth);
  const size_t height = static_cast<size_t>(-static_cast<int64_t>(header.biHeight));
  const size_t pixelBytes = width * height * 4;
  if (size - sizeof(header) < pixelBytes) {
    return result;
  }
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr) {
    return result;
  }
  std::memcpy(pixels, bytes + sizeof(header), pixelBytes);
  result.handle = bitmap;
  result.deviceWidth = static_cast<int>(width);
  result.deviceHeight = static_cast<int>(height);
  return result;
}

}  // namespace

std::shared_ptr<const PictureData> platform::LoadPicture(const std::string& path) {
  if (path.rfind(":/", 0) != 0) {
    return nullptr;
  }
  auto data = std::make_shared<PictureData>();
  // Only a screen drawn at twice the scale profits from the sharper file.
  if (win32::Dpi() >= 192) {
    data->bitmap = Load(ResourceName(SharpVariant(path)));
    data->scale = 2;
  }
  if (data->bitmap.handle == nullptr) {
    data->bitmap = Load(ResourceName(path));
    data->scale = 1;
  }
  if (data->bitmap.handle == nullptr) {
    return nullptr;
  }
  return data;
}

platform::Size platform::PictureSize(const PictureData& picture) {
  return {picture.bitmap.deviceWidth / picture.scale, picture.bitmap.deviceHeight / picture.scale};
}

namespace win32 {

const Bitmap& BitmapOf(const PictureData& picture) {
  return picture.bitmap;
}

}  // namespace win32

}  // namespace vcl
