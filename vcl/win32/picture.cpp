// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pictures on the Windows API: each picture is compiled into the program as
// a ready bitmap (a data resource made from its PNG file at build time: the
// bitmap's header, then its 32-bit premultiplied pixels from the top down),
// from which a bitmap of the screen's format is made as it is loaded.
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "peer.h"
#include "picture_file.h"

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

// The bitmap of the resource; null handle when there is no such resource or
// it holds no bitmap of the expected format.
win32::Bitmap Load(const std::wstring& name) {
  win32::Bitmap result;
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) {
    return result;
  }
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
  if (bytes == nullptr) {
    return result;
  }
  const std::optional<ReadyBitmap> ready =
      ReadReadyBitmap(std::span(bytes, SizeofResource(module, found)));
  if (!ready) {
    return result;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = ready->width;
  info.bmiHeader.biHeight = -ready->height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr) {
    return result;
  }
  std::memcpy(pixels, ready->pixels,
              size_t{4} * static_cast<size_t>(ready->width) * static_cast<size_t>(ready->height));
  result.handle = bitmap;
  result.deviceWidth = ready->width;
  result.deviceHeight = ready->height;
  return result;
}

}  // namespace

std::shared_ptr<const PictureData> platform::LoadPicture(const std::string& path) {
  if (path.rfind(":/", 0) != 0) {
    return nullptr;
  }
  auto data = std::make_shared<PictureData>();
  // The sharp set above 96 dots per inch, scaled to the screen's pixels
  // where it is copied for drawing (CopyPicture).
  for (const PictureFile& file : PictureFiles(path, win32::Dpi() / 96.0)) {
    data->bitmap = Load(ResourceName(file.path));
    data->scale = file.scale;
    if (data->bitmap.handle != nullptr) {
      break;
    }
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
