// SPDX-License-Identifier: GPL-3.0-or-later
//
// A window that the system tells of another density (WM_DPICHANGED, as when
// it moves to another screen) takes the size the system suggests and lays
// out, dresses and cuts itself for that density: told of it and then of the
// density it was made at, it is again what it was made, and meanwhile each
// of its controls stands where the density puts it. The program's two
// windows, with a card on the main one; run both on a screen of 96 and of
// 144 dots per inch, so that the window made at either is the measure of a
// window that meets it. Runs on the GUI tests' fixture; needs a display with
// a window manager (wine on Xvfb with openbox).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app_test.h"
#include "density.h"
#include "peer.h"

namespace {

using vcl::win32::WindowOf;
using Box = std::array<long, 4>;

Box BoxOf(const RECT& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

Box AtDensity(const Box& box, int dpi) {
  return {vcl::DevicePixels(box[0], dpi), vcl::DevicePixels(box[1], dpi),
          vcl::DevicePixels(box[2], dpi), vcl::DevicePixels(box[3], dpi)};
}

// The device pixels from the logical start to its end, the edges rounded
// each on its own as the layer rounds them.
long Span(int start, int length, int dpi) {
  return vcl::DevicePixels(start + length, dpi) - vcl::DevicePixels(start, dpi);
}

// What a window shows in device pixels.
struct Measures {
  // The window's frame and its client area, and the client area's logical
  // bounds on the screen.
  SIZE window{};
  Box client{};
  Box bounds{};
  // Each control's window in its parent's client area, and its font's
  // height (0: none); the controls in the order of the window's tree.
  std::vector<std::string> names;
  std::vector<Box> controls;
  std::vector<long> fonts;
  // The window region's rectangles, row by row, and the rectangle it was
  // cut from.
  std::vector<Box> outline;
  Box outlineBox{};
};

void MeasureControls(const vcl::TWinControl* parent, Measures* into) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    vcl::TControl* control = parent->Controls(i);
    HWND window = WindowOf(control);
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    LOGFONTW font{};
    if (HFONT handle = control->Peer()->fontHandle; handle != nullptr) {
      GetObjectW(handle, sizeof font, &font);
    }
    into->names.push_back("control " + std::to_string(into->names.size()) + " at " +
                          std::to_string(control->Left()) + ", " + std::to_string(control->Top()));
    into->controls.push_back(BoxOf(rect));
    into->fonts.push_back(font.lfHeight);
    if (const auto* children = dynamic_cast<const vcl::TWinControl*>(control)) {
      MeasureControls(children, into);
    }
  }
}

Measures Measure(vcl::TForm* form) {
  guitest::Spin(50);
  Measures measures;
  HWND window = WindowOf(form);
  RECT rect{};
  GetWindowRect(window, &rect);
  measures.window = {rect.right - rect.left, rect.bottom - rect.top};
  GetClientRect(window, &rect);
  measures.client = BoxOf(rect);
  measures.bounds = {form->Left(), form->Top(), form->ClientWidth(), form->ClientHeight()};
  MeasureControls(form, &measures);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(window, region) != ERROR) {
    GetRgnBox(region, &rect);
    // The system's rounded region leaves out the last column and row of
    // its rectangle.
    measures.outlineBox = {rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    std::vector<char> data(GetRegionData(region, 0, nullptr));
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    GetRegionData(region, static_cast<DWORD>(data.size()), header);
    const auto* rows = reinterpret_cast<const RECT*>(header->Buffer);
    for (DWORD i = 0; i < header->rdh.nCount; ++i) {
      measures.outline.push_back(BoxOf(rows[i]));
    }
  }
  DeleteObject(region);
  return measures;
}

// Tells the window of the density as the system does, with the rectangle the
// system suggests: where the window is, its client area as large as a window
// made at the density where it is, in the frame it has.
RECT TellDensity(vcl::TForm* form, int dpi) {
  HWND window = WindowOf(form);
  RECT frame{};
  GetWindowRect(window, &frame);
  RECT client{};
  GetClientRect(window, &client);
  const long width =
      Span(form->Left(), form->ClientWidth(), dpi) + (frame.right - frame.left) - client.right;
  const long height =
      Span(form->Top(), form->ClientHeight(), dpi) + (frame.bottom - frame.top) - client.bottom;
  RECT suggested{frame.left, frame.top, frame.left + width, frame.top + height};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  return suggested;
}

// The window at 96 dots per inch (where device pixels are logical ones) as
// the window at 144 lays it out: the client area, each control's edges and
// the fonts rounded from the logical ones at 144; the outline as tall and
// wide.
void ExpectLaidOutAs(const Measures& low, const Measures& high) {
  EXPECT_EQ(low.bounds, high.bounds);
  const Box& bounds = low.bounds;
  EXPECT_EQ(low.client, (Box{0, 0, bounds[2], bounds[3]}));
  EXPECT_EQ(high.client,
            (Box{0, 0, Span(bounds[0], bounds[2], 144), Span(bounds[1], bounds[3], 144)}));
  EXPECT_EQ(AtDensity(low.outlineBox, 144), high.outlineBox);
  ASSERT_EQ(low.names, high.names);
  for (size_t i = 0; i < low.names.size(); ++i) {
    SCOPED_TRACE(low.names[i]);
    EXPECT_EQ(AtDensity(low.controls[i], 144), high.controls[i]);
    EXPECT_EQ(-vcl::DevicePixels(-low.fonts[i], 144), high.fonts[i]);
  }
}

void ExpectSame(const Measures& now, const Measures& made) {
  EXPECT_EQ(now.window.cx, made.window.cx);
  EXPECT_EQ(now.window.cy, made.window.cy);
  EXPECT_EQ(now.client, made.client);
  EXPECT_EQ(now.outline, made.outline) << "the outline's rows";
  ASSERT_EQ(now.names, made.names);
  for (size_t i = 0; i < now.names.size(); ++i) {
    SCOPED_TRACE(now.names[i]);
    EXPECT_EQ(now.controls[i], made.controls[i]);
    EXPECT_EQ(now.fonts[i], made.fonts[i]);
  }
}

// The images shown in the window and in its controls.
void ShownImages(const vcl::TWinControl* parent, std::vector<vcl::TImage*>* into) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    vcl::TControl* control = parent->Controls(i);
    if (!IsWindowVisible(WindowOf(control))) {
      continue;
    }
    if (auto* image = dynamic_cast<vcl::TImage*>(control)) {
      into->push_back(image);
    } else if (const auto* children = dynamic_cast<const vcl::TWinControl*>(control)) {
      ShownImages(children, into);
    }
  }
}

// At 96 dots per inch each image draws its picture from the plain set, pixel
// for pixel: every opaque pixel of that set is on the screen.
void ExpectPlainPictures(vcl::TForm* form) {
  std::vector<vcl::TImage*> images;
  ShownImages(form, &images);
  ASSERT_FALSE(images.empty());
  for (vcl::TImage* image : images) {
    const vcl::win32::Bitmap& plain = vcl::win32::BitmapOf(*image->Picture()->Data(), 96);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = plain.deviceWidth;
    info.bmiHeader.biHeight = -plain.deviceHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(plain.deviceWidth) * plain.deviceHeight);
    ASSERT_EQ(
        GetDIBits(vcl::win32::MeasuringContext(), plain.handle, 0,
                  static_cast<UINT>(plain.deviceHeight), pixels.data(), &info, DIB_RGB_COLORS),
        plain.deviceHeight);
    int differing = 0;
    for (int y = 0; y < plain.deviceHeight; ++y) {
      for (int x = 0; x < plain.deviceWidth; ++x) {
        const uint32_t pixel = pixels[static_cast<size_t>(y) * plain.deviceWidth + x];
        if (pixel >> 24 == 0xFF && guitest::PixelOf(image, x, y) != (pixel & 0xFFFFFF)) {
          ++differing;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "pixels of the image at " << image->Left() << ", " << image->Top();
  }
}

// The window meets the other of 96 and 144 dots per inch and comes back to
// the density it was made at; at 96 its images, if it shows some, draw the
// plain set.
void MeetOtherDensityAndReturn(vcl::TForm* form, bool showsImages) {
  const int made = vcl::win32::SystemDpi();
  ASSERT_TRUE(made == 96 || made == 144) << made;
  const int other = made == 96 ? 144 : 96;
  const Measures atMade = Measure(form);
  {
    SCOPED_TRACE("told of " + std::to_string(other) + " dots per inch");
    const RECT suggested = TellDensity(form, other);
    const Measures atOther = Measure(form);
    EXPECT_EQ(atOther.window.cx, suggested.right - suggested.left);
    EXPECT_EQ(atOther.window.cy, suggested.bottom - suggested.top);
    ExpectLaidOutAs(made == 96 ? atMade : atOther, made == 96 ? atOther : atMade);
    if (showsImages && other == 96) {
      ExpectPlainPictures(form);
    }
  }
  SCOPED_TRACE("told of " + std::to_string(made) + " dots per inch again");
  TellDensity(form, made);
  ExpectSame(Measure(form), atMade);
}

using DensityChange = guitest::AppTest;

TEST_F(DensityChange, TheMainWindowWithACardLaysItselfOutForTheNewDensity) {
  StartProgram();
  ASSERT_EQ(CardCount(), 1);
  // The clock's label, sized to its text, stays as it is measured.
  MainForm->tmrElapsed->SetEnabled(false);
  // Small enough to fit the test's screen at 144 dots per inch: the window
  // manager keeps a window that grows past the screen within it.
  MainForm->SetLeft(20);
  MainForm->SetTop(20);
  MainForm->SetClientWidth(780);
  MainForm->SetClientHeight(480);
  MeetOtherDensityAndReturn(MainForm, true);
}

TEST_F(DensityChange, TheSettingsWindowCutsItsOutlineForTheNewDensity) {
  StartProgram();
  WithSettingsWindow([&] {
    MeetOtherDensityAndReturn(PreferencesForm, false);
    Click(PreferencesForm->btnClose);
  });
}

}  // namespace
