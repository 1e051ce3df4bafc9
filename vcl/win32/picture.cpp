// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pictures on the Windows API: each picture is compiled into the program as
// a ready bitmap (a data resource made from its PNG file at build time: the
// bitmap's header, then its 32-bit premultiplied pixels from the top down),
// from which a bitmap of the screen's format is made when a density first
// asks for it.
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "peer.h"
#include "picture_file.h"

namespace vcl {

struct PictureData {
  explicit PictureData(std::string path) : path(std::move(path)) {}
  PictureData(const PictureData&) = delete;
  PictureData& operator=(const PictureData&) = delete;
  ~PictureData() {
    for (const win32::Bitmap& bitmap : bitmaps) {
      if (bitmap.handle != nullptr) {
        DeleteObject(bitmap.handle);
      }
    }
  }
  // The picture's path, from which each scale's file is found.
  const std::string path;
  // The plain set's bitmap and the sharp one's (scale 2), each read when a
  // density first asks for it: windows on screens of different densities
  // draw the same picture from different sets.
  mutable win32::Bitmap bitmaps[2];
  mutable bool tried[2] = {false, false};
  // The logical size, of the set read first.
  platform::Size size;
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

// The bitmap of the picture's file of the scale (1 or 2), read the first
// time; null handle where there is none.
const win32::Bitmap& BitmapOfScale(const PictureData& picture, const PictureFile& file) {
  const size_t index = file.scale > 1 ? 1 : 0;
  if (!picture.tried[index]) {
    picture.tried[index] = true;
    picture.bitmaps[index] = Load(ResourceName(file.path));
  }
  return picture.bitmaps[index];
}

}  // namespace

std::shared_ptr<const PictureData> platform::LoadPicture(const std::string& path) {
  if (path.rfind(":/", 0) != 0) {
    return nullptr;
  }
  auto data = std::make_shared<PictureData>(path);
  // The set the system's density draws from; a window of another density
  // reads its own when it first draws the picture (BitmapOf).
  for (const PictureFile& file : PictureFiles(path, win32::SystemDpi() / 96.0)) {
    const win32::Bitmap& bitmap = BitmapOfScale(*data, file);
    if (bitmap.handle != nullptr) {
      data->size = {bitmap.deviceWidth / file.scale, bitmap.deviceHeight / file.scale};
      return data;
    }
  }
  return nullptr;
}

platform::Size platform::PictureSize(const PictureData& picture) {
  return picture.size;
}

namespace win32 {

const Bitmap& BitmapOf(const PictureData& picture, int dpi) {
  // The sharp set above 96 dots per inch, scaled to the window's pixels
  // where it is copied for drawing (CopyPicture).
  const std::vector<PictureFile> files = PictureFiles(picture.path, dpi / 96.0);
  for (const PictureFile& file : files) {
    if (const Bitmap& bitmap = BitmapOfScale(picture, file); bitmap.handle != nullptr) {
      return bitmap;
    }
  }
  // The set read at loading, where the density's own is missing.
  return picture.bitmaps[picture.bitmaps[0].handle != nullptr ? 0 : 1];
}

}  // namespace win32

}  // namespace vcl
