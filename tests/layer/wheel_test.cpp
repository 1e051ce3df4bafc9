// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "wheel.h"

namespace {

// A notch scrolls eight pixels a line of the system's setting on every
// platform; what no wheel reports is held to what one can.
TEST(Wheel, ANotchScrollsEightPixelsALine) {
  const struct {
    int angle;
    int64_t lines;
    int pixels;
  } cases[] = {
      {120, 3, 24},
      {-120, 3, -24},
      {240, 3, 48},
      {120, 1, 8},
      {120, 0, 0},
      // A part of a notch, as fine wheels and touch pads turn: the part of
      // a pixel is dropped towards 0 either way.
      {60, 3, 12},
      {-15, 3, -3},
      {4, 3, 0},
      {-4, 3, 0},
      // The Windows API's "a page at a time" and other huge settings.
      {120, 100, 800},
      {120, 1000, 800},
      {120, UINT_MAX, 800},
      // A setting below 0 does not turn the wheel round.
      {120, -3, 0},
      // The largest angles a wheel reports, and more.
      {32767, 3, 6553},
      {-32768, 3, -6553},
      {-32768, 100, -218453},
      {1 << 30, 3, 6553},
      {INT_MAX, 100, 218446},
      {INT_MIN, 100, -218453},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcl::WheelPixels(c.angle, c.lines), c.pixels) << c.angle << " at " << c.lines;
  }
}

}  // namespace
