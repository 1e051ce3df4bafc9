// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vcl {

namespace {

// The largest side a ready bitmap may have: its pixels' size then fits in
// 32 bits with room to spare.
constexpr int64_t kMaxSide = 0x4000;

uint32_t Little32(const unsigned char* at) {
  // Each byte is widened before its shift, so the top one cannot run into an int's sign bit;
  // reading bytewise also works at any alignment.
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

uint16_t Little16(const unsigned char* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

}  // namespace

std::string SharpVariant(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // Only a dot after the last slash starts an extension. A leading dot counts too: "dir/.name"
  // gives "dir/@2x.name".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return path + "@2x";
  }
  return path.substr(0, dot) + "@2x" + path.substr(dot);
}

std::vector<PictureFile> PictureFiles(const std::string& path, double screenScale) {
  if (screenScale > 1.0) {
    return {{SharpVariant(path), 2}, {path, 1}};
  }
  return {{path, 1}};
}

namespace {

// The share each source pixel of a row (or column) of `from` pixels has in
// each of `to` target pixels: target pixel t covers [t, t + 1) * from / to.
struct Share {
  int source;
  double weight;
};
// From 3 to 2 pixels the step is 1.5: target 0 takes 2/3 of source 0 and 1/3 of source 1, target 1
// takes 1/3 of source 1 and 2/3 of source 2. The weights of a target add up to 1, apart from
// rounding.
std::vector<std::vector<Share>> Shares(int from, int to) {
  std::vector<std::vector<Share>> shares(static_cast<size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int t = 0; t < to; ++t) {
    const double begin = t * step;
    const double end = (t + 1) * step;
    // The bound s < from keeps a rounded-up end from reaching past the last source pixel.
    for (auto s = static_cast<int>(begin); s < from && s < end; ++s) {
      const double covered = std::min<double>(s + 1, end) - std::max<double>(s, begin);
      if (covered > 0) {
        shares[static_cast<size_t>(t)].push_back({s, covered / step});
      }
    }
  }
  return shares;
}

}  // namespace

std::vector<unsigned char> ScalePixels(std::span<const unsigned char> pixels, int width, int height,
                                       int toWidth, int toHeight) {
  // The sizes must be positive before the casts to size_t, where a negative one would turn huge.
  if (width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0 ||
      pixels.size() < size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return {};
  }
  const std::vector<std::vector<Share>> across = Shares(width, toWidth);
  const std::vector<std::vector<Share>> down = Shares(height, toHeight);
  std::vector<unsigned char> scaled(size_t{4} * static_cast<size_t>(toWidth) *
                                    static_cast<size_t>(toHeight));
  for (int y = 0; y < toHeight; ++y) {
    for (int x = 0; x < toWidth; ++x) {
      double sum[4] = {0, 0, 0, 0};
      // A source pixel's part of the target's area is its row share times its column share, so two
      // one-dimensional tables serve the whole picture.
      for (const Share& row : down[static_cast<size_t>(y)]) {
        for (const Share& column : across[static_cast<size_t>(x)]) {
          const size_t at = (static_cast<size_t>(row.source) * static_cast<size_t>(width) +
                             static_cast<size_t>(column.source)) *
                            4;
          for (size_t c = 0; c < 4; ++c) {
            sum[c] += pixels[at + c] * row.weight * column.weight;
          }
        }
      }
      const size_t to =
          (static_cast<size_t>(y) * static_cast<size_t>(toWidth) + static_cast<size_t>(x)) * 4;
      for (size_t c = 0; c < 4; ++c) {
        // Rounding errors in the weights can carry a sum slightly outside a byte's range.
        scaled[to + c] = static_cast<unsigned char>(std::clamp(std::lround(sum[c]), 0L, 255L));
      }
    }
  }
  return scaled;
}

std::optional<ReadyBitmap> ReadReadyBitmap(std::span<const unsigned char> bytes) {
  if (bytes.size() < kReadyHeaderSize) {
    return std::nullopt;
  }
  const unsigned char* header = bytes.data();
  // Both sides are widened to 64 bits before the height is negated, since the lowest 32-bit value
  // has no positive 32-bit counterpart. A stored height of -2 gives 2 rows; a positive one turns
  // negative and is refused below.
  const auto width = int64_t{static_cast<int32_t>(Little32(header + 4))};
  const auto height = -int64_t{static_cast<int32_t>(Little32(header + 8))};
  if (Little32(header) != kReadyHeaderSize || Little16(header + 12) != 1 ||
      Little16(header + 14) != 32 || Little32(header + 16) != 0 || width <= 0 || height <= 0 ||
      width > kMaxSide || height > kMaxSide) {
    return std::nullopt;
  }
  // The subtraction cannot wrap after the first check, and the product is at most 16384 * 16384 *
  // 4. Bytes beyond the pixels are accepted and ignored.
  if (static_cast<int64_t>(bytes.size() - kReadyHeaderSize) < width * height * 4) {
    return std::nullopt;
  }
  // The pixels are not copied: the result points into the caller's bytes, which must outlive it.
  return ReadyBitmap{static_cast<int>(width), static_cast<int>(height), header + kReadyHeaderSize};
}

}  // namespace vcl
