// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture_file.h"

namespace {

using vcl::PictureFile;

TEST(PictureFile, TheSharpVariantIsNamedBeforeTheExtension) {
  const struct {
    const char* path;
    const char* sharp;
  } cases[] = {
      {":/pictures/ok.png", ":/pictures/ok@2x.png"}, {"ok.png", "ok@2x.png"},
      {":/pictures/ok", ":/pictures/ok@2x"},         {"dir.d/name", "dir.d/name@2x"},
      {"a.b/c.tar.gz", "a.b/c.tar@2x.gz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcl::SharpVariant(c.path), c.sharp) << c.path;
  }
}

// Which files a picture is tried in at a screen's scale: the sharp one above
// a scale of 1, drawn smaller below 2; the plain one last, so that a picture
// without a sharp variant is still found.
TEST(PictureFile, TheSharpFileFirstAboveTheFirstScale) {
  const std::vector<PictureFile> plain{{"p/ok.png", 1}};
  const std::vector<PictureFile> sharpFirst{{"p/ok@2x.png", 2}, {"p/ok.png", 1}};
  const struct {
    double scale;
    std::vector<PictureFile> files;
  } cases[] = {
      {0.5, plain},       {1.0, plain},      {1.25, sharpFirst}, {1.5, sharpFirst},
      {1.75, sharpFirst}, {2.0, sharpFirst}, {3.0, sharpFirst},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcl::PictureFiles("p/ok.png", c.scale), c.files) << c.scale;
  }
}

// A picture scaled down: each pixel the average of what it covers, whole
// pixels and parts of pixels alike, every channel the same way; a size it
// cannot have gives nothing.
TEST(PictureFile, ScalingAveragesWhatEachPixelCovers) {
  // One row of four pixels, each channel c of pixel i holding 40 * i + c.
  std::vector<unsigned char> row;
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 4; ++c) {
      row.push_back(static_cast<unsigned char>(40 * i + c));
    }
  }
  const struct {
    int toWidth;
    std::vector<unsigned char> pixels;
  } cases[] = {
      // Halved: pixels 0 and 1, 2 and 3 averaged.
      {2, {20, 21, 22, 23, 100, 101, 102, 103}},
      // Three of four: a pixel and a third of the next, two thirds of one
      // and two thirds of the next, a third and a whole one.
      {3, {10, 11, 12, 13, 60, 61, 62, 63, 110, 111, 112, 113}},
      // Kept.
      {4, row},
      // All in one.
      {1, {60, 61, 62, 63}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcl::ScalePixels(row, 4, 1, c.toWidth, 1), c.pixels) << c.toWidth;
  }
  // Down a column as across a row: two rows of one pixel each into one.
  const std::vector<unsigned char> column{0, 0, 0, 255, 255, 255, 255, 255};
  EXPECT_EQ(vcl::ScalePixels(column, 1, 2, 1, 1), (std::vector<unsigned char>{128, 128, 128, 255}));
  EXPECT_TRUE(vcl::ScalePixels(row, 4, 1, 0, 1).empty());
  EXPECT_TRUE(vcl::ScalePixels(row, 4, 2, 2, 1).empty()) << "fewer pixels than the size says";
}

void PutLittle(std::vector<unsigned char>& bytes, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
  }
}

// A ready bitmap's bytes: its header with the fields given, then the room
// for pixels.
std::vector<unsigned char> ReadyBytes(int32_t width, int32_t height, size_t pixelBytes,
                                      uint32_t headerSize = 40, uint16_t planes = 1,
                                      uint16_t bits = 32, uint32_t compression = 0) {
  std::vector<unsigned char> bytes(40 + pixelBytes, 0x5A);
  PutLittle(bytes, 0, headerSize, 4);
  PutLittle(bytes, 4, static_cast<uint32_t>(width), 4);
  PutLittle(bytes, 8, static_cast<uint32_t>(height), 4);
  PutLittle(bytes, 12, planes, 2);
  PutLittle(bytes, 14, bits, 2);
  PutLittle(bytes, 16, compression, 4);
  return bytes;
}

TEST(ReadyBitmap, AWholeBitmapIsReadWithItsSizeAndPixels) {
  const struct {
    int32_t width;
    int32_t height;
    size_t pixelBytes;
  } cases[] = {
      {2, -3, 24},
      {1, -1, 4},
      // More bytes than the pixels take are left over.
      {2, -1, 9},
      {0x4000, -1, 0x10000},
  };
  for (const auto& c : cases) {
    const std::vector<unsigned char> bytes = ReadyBytes(c.width, c.height, c.pixelBytes);
    const auto bitmap = vcl::ReadReadyBitmap(bytes);
    ASSERT_TRUE(bitmap.has_value()) << c.width << " x " << c.height;
    EXPECT_EQ(bitmap->width, c.width);
    EXPECT_EQ(bitmap->height, -c.height);
    EXPECT_EQ(bitmap->pixels, bytes.data() + 40);
  }
}

std::vector<unsigned char> Cut(std::vector<unsigned char> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// Bytes that are no ready bitmap of the program's are refused, not read
// past their end.
TEST(ReadyBitmap, MalformedHeadersAreRefused) {
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"empty", {}},
      {"a header cut short", Cut(ReadyBytes(1, -1, 4), 39)},
      {"a header without pixels", ReadyBytes(1, -1, 0)},
      {"pixels cut short by a byte", ReadyBytes(2, -3, 23)},
      {"another header size", ReadyBytes(1, -1, 4, 12)},
      {"a larger header", ReadyBytes(1, -1, 4, 124)},
      {"two planes", ReadyBytes(1, -1, 4, 40, 2)},
      {"24 bits a pixel", ReadyBytes(1, -1, 4, 40, 1, 24)},
      {"compressed", ReadyBytes(1, -1, 4, 40, 1, 32, 3)},
      {"rows from the bottom up", ReadyBytes(1, 1, 4)},
      {"no width", ReadyBytes(0, -1, 4)},
      {"a negative width", ReadyBytes(-1, -1, 4)},
      {"no height", ReadyBytes(1, 0, 4)},
      {"too wide", ReadyBytes(0x4001, -1, 0x10004)},
      {"too high", ReadyBytes(1, -0x4001, 0x10004)},
      // Sides whose pixels' bytes wrap round in 32 bits, followed by as
      // many bytes as the wrapped size says.
      {"sides of 65536: 2^34 bytes, 0 in 32 bits", ReadyBytes(0x10000, -0x10000, 0)},
      {"32768 x 32769: 2^32 + 2^17 bytes", ReadyBytes(0x8000, -0x8001, 0x20000)},
      {"the largest sides", ReadyBytes(INT32_MAX, INT32_MIN, 16)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(vcl::ReadReadyBitmap(c.bytes).has_value()) << c.name;
  }
}

std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The build's converter and the layer's reader agree: a picture of the
// program (13 x 15, without alpha) and the icon at 16 x 16 (with alpha).
TEST(ReadyBitmap, TheConvertersBitmapsAreReadAtTheirPicturesSizes) {
  const struct {
    const char* path;
    int width;
    int height;
  } cases[] = {
      {CIFROZOR_TEST_ERROR_BITMAP, 13, 15},
      {CIFROZOR_TEST_ICON_BITMAP, 16, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<unsigned char> bytes = FileBytes(c.path);
    EXPECT_EQ(bytes.size(), 40u + 4u * static_cast<size_t>(c.width * c.height));
    const auto bitmap = vcl::ReadReadyBitmap(bytes);
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(bitmap->width, c.width);
    EXPECT_EQ(bitmap->height, c.height);
    bytes.pop_back();
    EXPECT_FALSE(vcl::ReadReadyBitmap(bytes).has_value());
  }
}

}  // namespace
