// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "button_layout.h"

namespace {

using vcl::ButtonFace;
using vcl::ButtonLayout;
using vcl::LayOutButton;

// A 40 x 30 button with a 16 x 12 glyph of three images and a caption 10
// wide, enabled, flat, the mouse elsewhere.
ButtonFace Face() {
  ButtonFace face;
  face.width = 40;
  face.height = 30;
  face.glyphWidth = 16;
  face.glyphHeight = 12;
  face.glyphCount = 3;
  face.captionWidth = 10;
  return face;
}

// Normal, disabled, pressed: the image a state shows where the strip has it,
// and half opacity for a disabled button without its own image.
TEST(ButtonLayout, EachStateShowsItsImageOfTheStrip) {
  const struct {
    int count;
    bool enabled;
    bool down;
    int index;
    bool halfOpaque;
  } cases[] = {
      {3, true, false, 0, false},
      {3, false, false, 1, false},
      {3, true, true, 2, false},
      // Disabled wins over pressed.
      {3, false, true, 1, false},
      {2, true, true, 0, false},
      {2, false, false, 1, false},
      {1, false, false, 0, true},
      {1, true, true, 0, false},
      {1, false, true, 0, true},
  };
  for (const auto& c : cases) {
    ButtonFace face = Face();
    face.glyphCount = c.count;
    face.enabled = c.enabled;
    face.down = c.down;
    const ButtonLayout layout = LayOutButton(face, 96);
    SCOPED_TRACE(testing::Message()
                 << c.count << " images, enabled " << c.enabled << ", down " << c.down);
    EXPECT_EQ(layout.glyphIndex, c.index);
    EXPECT_EQ(layout.glyphHalfOpaque, c.halfOpaque);
    EXPECT_EQ(layout.captionGreyed, !c.enabled);
  }
}

// The glyph and the caption centred together, 4 pixels apart, moved down
// and right while pressed; the lengths at the screen's density.
TEST(ButtonLayout, GlyphAndCaptionAreCentredTogether) {
  const struct {
    const char* name;
    int glyphWidth;
    int captionWidth;
    bool down;
    int dpi;
    int glyphLeft;
    int glyphTop;
    vcl::PixelRect caption;
  } cases[] = {
      // (40 - (16 + 4 + 10)) / 2 = 5; (30 - 12) / 2 = 9.
      {"glyph and caption", 16, 10, false, 96, 5, 9, {25, 0, 10, 30}},
      {"pressed", 16, 10, true, 96, 6, 10, {26, 1, 10, 30}},
      {"glyph alone", 16, 0, false, 96, 12, 9, {28, 0, 0, 30}},
      {"caption alone", 0, 10, false, 96, 15, 9, {15, 0, 10, 30}},
      // 6 pixels apart and 2 down at 144 dpi: (40 - 32) / 2 + 2 = 6.
      {"pressed at 144 dpi", 16, 10, true, 144, 6, 11, {28, 2, 10, 30}},
      // Wider than the button: out on both sides, the odd pixel on the
      // right, as where it fits.
      {"wider than the button", 16, 31, false, 96, -5, 9, {15, 0, 31, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonFace face = Face();
    face.glyphWidth = c.glyphWidth;
    face.captionWidth = c.captionWidth;
    face.down = c.down;
    const ButtonLayout layout = LayOutButton(face, c.dpi);
    EXPECT_EQ(layout.glyphShown, c.glyphWidth > 0);
    EXPECT_EQ(layout.captionShown, c.captionWidth > 0);
    if (layout.glyphShown) {
      EXPECT_EQ(layout.glyphLeft, c.glyphLeft);
      EXPECT_EQ(layout.glyphTop, c.glyphTop);
    }
    EXPECT_EQ(layout.caption, c.caption);
  }
}

// Flat: a raised frame only under an enabled mouse; pressed: lowered.
TEST(ButtonLayout, TheFrameFollowsTheMouseAndTheButton) {
  const vcl::PixelRect whole{0, 0, 40, 30};
  const vcl::Edges raised = vcl::PanelEdges(whole, vcl::bvRaised, 96);
  const vcl::Edges lowered = vcl::PanelEdges(whole, vcl::bvLowered, 96);
  const struct {
    bool flat;
    bool hover;
    bool enabled;
    bool down;
    const vcl::Edges* frame;  // null: none
  } cases[] = {
      {true, false, true, false, nullptr},   {true, true, true, false, &raised},
      {true, true, false, false, nullptr},   {false, false, true, false, &raised},
      {false, false, false, false, &raised}, {true, true, true, true, &lowered},
      {false, false, true, true, &lowered},
  };
  for (const auto& c : cases) {
    ButtonFace face = Face();
    face.flat = c.flat;
    face.hover = c.hover;
    face.enabled = c.enabled;
    face.down = c.down;
    const ButtonLayout layout = LayOutButton(face, 96);
    SCOPED_TRACE(testing::Message() << "flat " << c.flat << ", hover " << c.hover << ", enabled "
                                    << c.enabled << ", down " << c.down);
    if (c.frame == nullptr) {
      EXPECT_TRUE(layout.frame.lines.empty());
    } else {
      EXPECT_EQ(layout.frame.lines, c.frame->lines);
    }
  }
}

}  // namespace
