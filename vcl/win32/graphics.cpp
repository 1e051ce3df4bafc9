// SPDX-License-Identifier: GPL-3.0-or-later
//
// Densities, texts, colours and fonts on the Windows API.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "density.h"
#include "palette.h"
#include "peer.h"

namespace vcl::win32 {

// Converts logical lengths, UTF-8 texts, colours and fonts into the forms the Windows API takes,
// and lengths and texts back again. Lengths scale by a density that DpiOf reads from the root of a
// peer's parent chain, with SystemDpi as the fallback. FontHandle uses both the length scaling and
// Wide, and keeps its handles in a cache shared by its callers.
int SystemDpi() {
  // Measured on the first call only; later calls return the same value.
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int value = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) {
      ReleaseDC(nullptr, screen);
    }
    return value > 0 ? value : 96;
  }();
  return dpi;
}

// Only the topmost peer's dpi counts, whatever a child holds; peer must not be null.
int DpiOf(const ControlPeer* peer) {
  while (peer->parent != nullptr) {
    peer = peer->parent;
  }
  return peer->dpi > 0 ? peer->dpi : SystemDpi();
}

int ToDevice(const ControlPeer* peer, int logical) {
  return DevicePixels(logical, DpiOf(peer));
}

// Rounds to the nearest unit: 10 device pixels at 144 dpi are 6.67, so 7. The dpi must not be
// zero.
int ToLogical(int device, int dpi) {
  return static_cast<int>(std::lround(device * 96.0 / dpi));
}

// Scales the edges, not the width and height, so rectangles that touch in logical units still
// touch after rounding.
RECT ToDevice(const platform::Rect& rect, int dpi) {
  return {DevicePixels(rect.left, dpi), DevicePixels(rect.top, dpi),
          DevicePixels(rect.left + rect.width, dpi), DevicePixels(rect.top + rect.height, dpi)};
}

RECT ToDevice(const ControlPeer* peer, const platform::Rect& rect) {
  return ToDevice(rect, DpiOf(peer));
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) {
    return {};
  }
  // The first call only measures. With the size passed explicitly, no terminator is counted and
  // embedded nulls survive.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(0, length)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(std::max(0, length)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length,
                      nullptr, nullptr);
  return narrow;
}

COLORREF ToColorRef(TColor color) {
  // A colour number and a COLORREF share their layout.
  return PaletteColor(color);
}

// The cache keeps the handle, so callers must not delete it. Every font property read below must
// be part of the key.
HFONT FontHandle(const TFont& font, int dpi) {
  using Key = std::tuple<std::string, int, unsigned, int, int>;
  static std::map<Key, HFONT> fonts;
  const Key key{font.Name(), font.Height(), font.Style(), font.Charset(), dpi};
  if (auto found = fonts.find(key); found != fonts.end()) {
    return found->second;
  }
  LOGFONTW description{};
  // Negative: the em size in logical pixels; positive: the whole cell. Both
  // scale with the window's density.
  description.lfHeight =
      font.Height() < 0 ? -DevicePixels(-font.Height(), dpi) : DevicePixels(font.Height(), dpi);
  description.lfWeight = (font.Style() & fsBold) != 0 ? FW_BOLD : FW_NORMAL;
  description.lfItalic = (font.Style() & fsItalic) != 0 ? TRUE : FALSE;
  description.lfCharSet = static_cast<BYTE>(font.Charset());
  description.lfOutPrecision = OUT_TT_PRECIS;
  description.lfQuality = ANTIALIASED_QUALITY;
  // Cut to 31 characters, so that the zeroed structure still ends the name with a null.
  const std::wstring face = Wide(font.Name()).substr(0, LF_FACESIZE - 1);
  face.copy(description.lfFaceName, face.size());
  HFONT handle = CreateFontIndirectW(&description);
  fonts.emplace(key, handle);
  return handle;
}

}  // namespace vcl::win32
