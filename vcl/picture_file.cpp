// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_file.h"

#include <cstdint>

namespace vcl {

namespace {

// The largest side a ready bitmap may have: its pixels' size then fits in
// 32 bits with room to spare.
constexpr int64_t kMaxSide = 0x4000;

uint32_t Little32(const unsigned char* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

uint16_t Little16(const unsigned char* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

}  // namespace

std::string SharpVariant(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return path + "@2x";
  }
  return path.substr(0, dot) + "@2x" + path.substr(dot);
}

std::vector<PictureFile> PictureFiles(const std::string& path, double screenScale,
                                      PictureScaling scaling) {
  const bool sharp = scaling == PictureScaling::kDown ? screenScale > 1.0 : screenScale >= 2.0;
  if (sharp) {
    return {{SharpVariant(path), 2}, {path, 1}};
  }
  return {{path, 1}};
}

std::optional<ReadyBitmap> ReadReadyBitmap(std::span<const unsigned char> bytes) {
  if (bytes.size() < kReadyHeaderSize) {
    return std::nullopt;
  }
  const unsigned char* header = bytes.data();
  const auto width = int64_t{static_cast<int32_t>(Little32(header + 4))};
  const auto height = -int64_t{static_cast<int32_t>(Little32(header + 8))};
  if (Little32(header) != kReadyHeaderSize || Little16(header + 12) != 1 ||
      Little16(header + 14) != 32 || Little32(header + 16) != 0 || width <= 0 || height <= 0 ||
      width > kMaxSide || height > kMaxSide) {
    return std::nullopt;
  }
  if (static_cast<int64_t>(bytes.size() - kReadyHeaderSize) < width * height * 4) {
    return std::nullopt;
  }
  return ReadyBitmap{static_cast<int>(width), static_cast<int>(height), header + kReadyHeaderSize};
}

}  // namespace vcl
