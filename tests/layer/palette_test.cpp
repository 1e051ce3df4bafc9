// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "palette.h"

namespace {

using vcl::TColor;

// A system colour is drawn in the standard palette on every platform, and a
// colour number is drawn as it stands.
TEST(Palette, SystemColoursTakeTheStandardPaletteAndOthersTheirOwn) {
  const struct {
    TColor color;
    TColor drawn;
  } cases[] = {
      {vcl::clWindow, vcl::RGB(255, 255, 255)},
      {0xFF000014, vcl::RGB(255, 255, 255)},  // the button highlight
      {vcl::clBtnFace, vcl::RGB(240, 240, 240)},
      {0xFF000010, vcl::RGB(160, 160, 160)},  // the button shadow
      {vcl::clWindowText, vcl::RGB(0, 0, 0)},
      {0xFF000011, vcl::RGB(0, 0, 0)},  // the grey text: a text colour
      {10535072, vcl::RGB(160, 192, 160)},
      {vcl::clMoneyGreen, vcl::RGB(192, 220, 192)},
      {vcl::clSkyBlue, vcl::RGB(166, 202, 240)},
      {187, vcl::RGB(187, 0, 0)},
      // Only a top byte of 0xFF names a system colour.
      {0x01000005, vcl::RGB(5, 0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcl::PaletteColor(c.color), c.drawn) << std::hex << c.color;
  }
}

}  // namespace
