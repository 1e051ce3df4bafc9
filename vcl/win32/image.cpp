// SPDX-License-Identifier: GPL-3.0-or-later
//
// An image: a window of the layer's class that draws its picture at its
// size from the top-left corner on its background. Also the pictures'
// copying and drawing that the speed button shares.
#include <cstdint>
#include <cstring>
#include <vector>

#include "density.h"
#include "picture_file.h"
// The platform's header, with the system's, after the layer's.
#include "kinds.h"

namespace vcl {

win32::OwnBitmap win32::CopyPicture(const PictureData* picture, int dpi, bool cutLowerLeft,
                                    int parts) {
  if (picture == nullptr) {
    return {};
  }
  const Bitmap& source = BitmapOf(*picture, dpi);
  if (source.handle == nullptr || source.deviceWidth <= 0 || source.deviceHeight <= 0) {
    return {};
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = source.deviceWidth;
  info.bmiHeader.biHeight = -source.deviceHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (copy == nullptr) {
    return {};
  }
  const int rows = GetDIBits(win32::MeasuringContext(), source.handle, 0,
                             static_cast<UINT>(source.deviceHeight), bits, &info, DIB_RGB_COLORS);
  if (rows != source.deviceHeight) {
    DeleteObject(copy);
    return {};
  }
  GdiFlush();
  if (cutLowerLeft) {
    auto* pixels = static_cast<uint32_t*>(bits);
    const size_t count = static_cast<size_t>(source.deviceWidth) * source.deviceHeight;
    const uint32_t background = pixels[count - source.deviceWidth];
    for (size_t i = 0; i < count; ++i) {
      if (pixels[i] == background) {
        pixels[i] = 0;
      }
    }
  }
  const platform::Size size = platform::PictureSize(*picture);
  OwnBitmap own{copy, source.deviceWidth, source.deviceHeight, DevicePixels(size.width, dpi),
                DevicePixels(size.height, dpi)};
  const int partWidth = own.width / parts;
  const int drawPart = own.drawWidth / parts;
  if (partWidth == drawPart && own.height == own.drawHeight) {
    return own;
  }
  // The parts one after the other, each scaled to its place on the screen.
  const auto* pixels = static_cast<const unsigned char*>(bits);
  std::vector<unsigned char> part(size_t{4} * static_cast<size_t>(partWidth) *
                                  static_cast<size_t>(own.height));
  std::vector<std::vector<unsigned char>> scaled;
  for (int p = 0; p < parts; ++p) {
    for (int row = 0; row < own.height; ++row) {
      std::memcpy(&part[size_t{4} * static_cast<size_t>(row * partWidth)],
                  pixels + size_t{4} * (static_cast<size_t>(row) * own.width + p * partWidth),
                  size_t{4} * static_cast<size_t>(partWidth));
    }
    scaled.push_back(ScalePixels(part, partWidth, own.height, drawPart, own.drawHeight));
    if (scaled.back().empty()) {
      return own;
    }
  }
  info.bmiHeader.biWidth = drawPart * parts;
  info.bmiHeader.biHeight = -own.drawHeight;
  void* fitted = nullptr;
  HBITMAP smooth = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &fitted, nullptr, 0);
  if (smooth == nullptr) {
    return own;
  }
  auto* into = static_cast<unsigned char*>(fitted);
  for (int p = 0; p < parts; ++p) {
    for (int row = 0; row < own.drawHeight; ++row) {
      std::memcpy(into + size_t{4} * (static_cast<size_t>(row) * drawPart * parts + p * drawPart),
                  &scaled[static_cast<size_t>(p)][size_t{4} * static_cast<size_t>(row * drawPart)],
                  size_t{4} * static_cast<size_t>(drawPart));
    }
  }
  DeleteObject(copy);
  return {smooth, drawPart * parts, own.drawHeight, drawPart * parts, own.drawHeight};
}

void win32::DrawPicturePart(HDC dc, const OwnBitmap& bitmap, int count, int index, int x, int y,
                            BYTE opacity) {
  // The division drops a remainder, and count must not be 0. With a 64-pixel bitmap of 4 parts,
  // index 2 reads the columns from 32 to 47.
  const int sourceWidth = bitmap.width / count;
  const int drawWidth = bitmap.drawWidth / count;
  HDC source = CreateCompatibleDC(dc);
  const HGDIOBJ old = SelectObject(source, bitmap.handle);
  // Smooth where the picture is stretched to a density between its files'.
  SetStretchBltMode(dc, HALFTONE);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
  GdiAlphaBlend(dc, x, y, drawWidth, bitmap.drawHeight, source, index * sourceWidth, 0, sourceWidth,
                bitmap.height, blend);
  // The bitmap is taken out of the DC first, since its owner could not delete it while it is still
  // selected.
  SelectObject(source, old);
  DeleteDC(source);
}

void win32::PaintBeneath(const ControlPeer* peer, HDC dc) {
  RECT client{};
  GetClientRect(peer->hwnd, &client);
  // The layers go from back to front: the parent's colour, a panel parent's face, then the
  // siblings below.
  FillColor(dc, client, ParentBackground(peer));
  HWND parent = GetParent(peer->hwnd);
  if (parent == nullptr) {
    return;
  }
  POINT origin{0, 0};
  MapWindowPoints(peer->hwnd, parent, &origin, 1);
  // Draws a window whose client area starts at (x, y) in the parent.
  const auto print = [dc, origin](HWND window, int x, int y) {
    POINT old{};
    // With the control at (30, 20) and a sibling at (10, 5), the origin moves by (-20, -15), so
    // the sibling's point (20, 15) lands on the control's corner. The move is relative because
    // PaintBuffered has already shifted the origin for its band.
    OffsetViewportOrgEx(dc, x - origin.x, y - origin.y, &old);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
  };
  if (const ControlPeer* owner = PeerOf(parent);
      owner != nullptr && owner->kind == platform::PeerKind::kPanel) {
    print(parent, 0, 0);
  }
  const RECT mine{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  // From the bottom of the stacking order up to the control.
  for (HWND sibling = GetWindow(peer->hwnd, GW_HWNDLAST);
       sibling != nullptr && sibling != peer->hwnd; sibling = GetWindow(sibling, GW_HWNDPREV)) {
    const ControlPeer* below = PeerOf(sibling);
    if (below == nullptr || !IsWindowVisible(sibling) ||
        (below->kind != platform::PeerKind::kPanel && below->kind != platform::PeerKind::kShape &&
         below->kind != platform::PeerKind::kImage)) {
      continue;
    }
    RECT area{};
    GetWindowRect(sibling, &area);
    // The null window stands for the screen, and the 2 points are the rectangle's corners.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    RECT overlap{};
    if (IntersectRect(&overlap, &area, &mine)) {
      print(sibling, area.left, area.top);
    }
  }
}

namespace {

class ImagePeer : public win32::PaintedPeer {
 public:
  ImagePeer() : PaintedPeer(platform::PeerKind::kImage) {}

  void MakeWindow(HWND parent) override {
    win32::CreateLayerWindow(this, WS_CHILD | WS_CLIPSIBLINGS, 0, parent);
  }
  ~ImagePeer() override { Drop(); }

  void SetPicture(const PictureData* picture) {
    source_ = picture;
    Copy();
  }

  void DensityChanged() override {
    // A peer whose deletion was put off holds a picture that may be gone.
    if (control != nullptr) {
      Copy();
    }
  }

 private:
  // The background of the image's own colour (else what lies beneath) and
  // the picture.
  void Draw(HDC dc, const RECT& client, bool onScreen) override {
    DrawBackground(dc, client, onScreen);
    if (picture_.handle != nullptr) {
      win32::DrawPicturePart(dc, picture_, 1, 0, 0, 0, 255);
    }
  }

  // The picture at the density of the image's window.
  void Copy() {
    Drop();
    picture_ = win32::CopyPicture(source_, win32::DpiOf(this), false);
    win32::Invalidate(hwnd, false);
  }

  void Drop() {
    if (picture_.handle != nullptr) {
      DeleteObject(picture_.handle);
    }
    // Resetting the handle keeps a later Drop, such as the destructor's, from deleting it twice.
    picture_ = {};
  }

  // The picture the control holds, copied again at another density.
  const PictureData* source_ = nullptr;
  win32::OwnBitmap picture_;
};

}  // namespace

ControlPeer* win32::NewImagePeer() {
  return new ImagePeer;
}

void platform::SetImagePicture(ControlPeer* image, const PictureData* picture) {
  if (image->hwnd != nullptr) {
    static_cast<ImagePeer*>(image)->SetPicture(picture);
  }
}

}  // namespace vcl
