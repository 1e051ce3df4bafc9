// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pictures on the Windows API: the PNG files compiled into the program as
// raw data resources, decoded with the Windows Imaging Component into 32-bit
// premultiplied bitmaps.
#include <cctype>
#include <memory>

#include "peer.h"
// After the layer's headers (see win32.h).
#include <wincodec.h>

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

template <class T>
struct Release {
  void operator()(T* object) const { object->Release(); }
};
template <class T>
using Com = std::unique_ptr<T, Release<T>>;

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

IWICImagingFactory* Factory() {
  static IWICImagingFactory* factory = [] {
    IWICImagingFactory* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&made)))) {
      return static_cast<IWICImagingFactory*>(nullptr);
    }
    return made;
  }();
  return factory;
}

// The resource's pixels as a top-down 32-bit premultiplied bitmap; null
// handle when there is no such resource or it does not decode.
win32::Bitmap Decode(const std::wstring& name) {
  win32::Bitmap result;
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  IWICImagingFactory* factory = Factory();
  if (found == nullptr || factory == nullptr) {
    return result;
  }
  HGLOBAL loaded = LoadResource(module, found);
  auto* bytes = static_cast<BYTE*>(LockResource(loaded));
  const DWORD size = SizeofResource(module, found);
  if (bytes == nullptr || size == 0) {
    return result;
  }
  IWICStream* rawStream = nullptr;
  if (FAILED(factory->CreateStream(&rawStream))) {
    return result;
  }
  const Com<IWICStream> stream(rawStream);
  IWICBitmapDecoder* rawDecoder = nullptr;
  IWICBitmapFrameDecode* rawFrame = nullptr;
  IWICFormatConverter* rawConverter = nullptr;
  if (FAILED(stream->InitializeFromMemory(bytes, size)) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              &rawDecoder))) {
    return result;
  }
  const Com<IWICBitmapDecoder> decoder(rawDecoder);
  if (FAILED(decoder->GetFrame(0, &rawFrame))) {
    return result;
  }
  const Com<IWICBitmapFrameDecode> frame(rawFrame);
  if (FAILED(factory->CreateFormatConverter(&rawConverter))) {
    return result;
  }
  const Com<IWICFormatConverter> converter(rawConverter);
  UINT width = 0;
  UINT height = 0;
  if (FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) {
    return result;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr) {
    return result;
  }
  const UINT stride = width * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels)))) {
    DeleteObject(bitmap);
    return result;
  }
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
    data->bitmap = Decode(ResourceName(SharpVariant(path)));
    data->scale = 2;
  }
  if (data->bitmap.handle == nullptr) {
    data->bitmap = Decode(ResourceName(path));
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
