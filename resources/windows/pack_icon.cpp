// SPDX-License-Identifier: GPL-3.0-or-later
//
// Packs square PNG pictures into one Windows icon file, each picture stored
// whole as one of the icon's images (Windows reads PNG images in icons since
// Vista):
//   pack_icon <out.ico> <picture.png>...
// A build tool that runs on the build machine.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Picture {
  std::string path;
  Bytes data;
  uint32_t size = 0;
};

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error(path + ": cannot be read");
  }
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t BigEndian32(const Bytes& data, size_t at) {
  return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 |
         uint32_t{data[at + 3]};
}

// The picture's side from the PNG header, which must come first.
Picture ReadPicture(const std::string& path) {
  Picture picture{path, ReadFile(path)};
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes& data = picture.data;
  if (data.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), data.begin()) ||
      std::string(data.begin() + 12, data.begin() + 16) != "IHDR") {
    throw std::runtime_error(path + ": not a PNG picture");
  }
  const uint32_t width = BigEndian32(data, 16);
  const uint32_t height = BigEndian32(data, 20);
  if (width != height || width == 0 || width > 256) {
    throw std::runtime_error(path + ": an icon's image is square, at most 256 pixels");
  }
  picture.size = width;
  return picture;
}

void PutLittleEndian(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<unsigned char>(value >> (8 * i)));
  }
}

// The icon file: a header, one directory entry per image, then the images.
Bytes PackIcon(const std::vector<Picture>& pictures) {
  constexpr uint32_t kHeaderSize = 6;
  constexpr uint32_t kEntrySize = 16;
  Bytes out;
  PutLittleEndian(out, 0, 2);  // reserved
  PutLittleEndian(out, 1, 2);  // an icon, not a cursor
  PutLittleEndian(out, static_cast<uint32_t>(pictures.size()), 2);
  uint32_t offset = kHeaderSize + kEntrySize * static_cast<uint32_t>(pictures.size());
  for (const Picture& picture : pictures) {
    // A side of 256 is written as 0.
    out.push_back(static_cast<unsigned char>(picture.size % 256));
    out.push_back(static_cast<unsigned char>(picture.size % 256));
    out.push_back(0);             // no palette
    out.push_back(0);             // reserved
    PutLittleEndian(out, 1, 2);   // colour planes
    PutLittleEndian(out, 32, 2);  // bits per pixel
    PutLittleEndian(out, static_cast<uint32_t>(picture.data.size()), 4);
    PutLittleEndian(out, offset, 4);
    offset += static_cast<uint32_t>(picture.data.size());
  }
  for (const Picture& picture : pictures) {
    out.insert(out.end(), picture.data.begin(), picture.data.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pack_icon <out.ico> <picture.png>...\n");
    return 2;
  }
  try {
    std::vector<Picture> pictures;
    for (int i = 2; i < argc; ++i) {
      pictures.push_back(ReadPicture(argv[i]));
    }
    const Bytes icon = PackIcon(pictures);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(icon.data()),
              static_cast<std::streamsize>(icon.size()));
    if (!out.flush()) {
      throw std::runtime_error(std::string(argv[1]) + ": cannot be written");
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pack_icon: %s\n", error.what());
    return 1;
  }
  return 0;
}
