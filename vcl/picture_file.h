// SPDX-License-Identifier: GPL-3.0-or-later
//
// Which file a picture is read from on a screen of some scale, and the
// header of the ready bitmaps the pictures are compiled in as, the same on
// every platform. Needs no toolkit.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vcl {

// "dir/name.png" -> "dir/name@2x.png"; a name without an extension gets
// "@2x" at its end: "dir.d/name" -> "dir.d/name@2x".
std::string SharpVariant(const std::string& path);

// A file to read a picture from, and how many of its pixels make a logical
// pixel.
struct PictureFile {
  std::string path;
  int scale = 1;
  bool operator==(const PictureFile&) const = default;
};

// The files to try for a picture, the first that can be read wins: on a
// screen above a scale of 1 "name@2x.png" at scale 2 before the plain file,
// drawn smaller where the screen's scale is lower (ScalePixels): between the
// two sets the sharp one scaled down is the nearer, the plain one enlarged
// would be soft or blocky. At a scale of 1 the plain file alone.
std::vector<PictureFile> PictureFiles(const std::string& path, double screenScale);

// Pixels of 4 bytes each (premultiplied by their alpha, in any order of the
// channels), width by height, row after row, scaled to toWidth by toHeight:
// each pixel the average of the part of the picture it covers, so that a
// picture drawn smaller stays smooth. Empty when a size is not positive or
// the pixels are fewer than the size says.
std::vector<unsigned char> ScalePixels(std::span<const unsigned char> pixels, int width, int height,
                                       int toWidth, int toHeight);

// The ready bitmap a picture is compiled in as: a 40-byte bitmap header
// (little-endian: its size 40, the width, the height negated for rows from
// the top down, 1 plane, 32 bits a pixel, no compression), then the pixels,
// 4 bytes each (blue, green, red, alpha, the colours premultiplied by
// alpha), row after row.
constexpr std::size_t kReadyHeaderSize = 40;
struct ReadyBitmap {
  int width = 0;
  int height = 0;
  // The pixels, width * height * 4 bytes, right after the header.
  const unsigned char* pixels = nullptr;
};

// The bitmap the bytes hold; nothing when they are no ready bitmap, are cut
// short of its pixels, or its sides exceed 16384 pixels.
std::optional<ReadyBitmap> ReadReadyBitmap(std::span<const unsigned char> bytes);

}  // namespace vcl
