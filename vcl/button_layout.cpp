// SPDX-License-Identifier: GPL-3.0-or-later
#include "button_layout.h"

#include "density.h"

namespace vcl {

namespace {

constexpr int kSpacing = 4;
constexpr int kPressedOffset = 1;

}  // namespace

ButtonLayout LayOutButton(const ButtonFace& face, int dpi) {
  ButtonLayout layout;
  const PixelRect area{0, 0, face.width, face.height};
  // Down is tested first, so a pressed button stays lowered although the mouse is also over it.
  if (face.down) {
    layout.frame = PanelEdges(area, bvLowered, dpi);
  } else if ((face.hover && face.enabled) || !face.flat) {
    layout.frame = PanelEdges(area, bvRaised, dpi);
  } else {
    layout.frame = PanelEdges(area, bvNone, dpi);
  }
  // Disabled comes before pressed; a pressed button whose strip has two images keeps image 0.
  if (!face.enabled && face.glyphCount >= 2) {
    layout.glyphIndex = 1;
  } else if (face.down && face.glyphCount >= 3) {
    layout.glyphIndex = 2;
  }
  layout.glyphShown = face.glyphWidth > 0;
  layout.glyphHalfOpaque = !face.enabled && face.glyphCount < 2;
  layout.captionShown = face.captionWidth > 0;
  layout.captionGreyed = !face.enabled;
  const int spacing = layout.glyphShown && layout.captionShown ? DevicePixels(kSpacing, dpi) : 0;
  const int offset = face.down ? DevicePixels(kPressedOffset, dpi) : 0;
  // With width 100, glyph 16, spacing 4 and caption 40, left is (100 - 60) / 2 = 20 and the
  // caption starts at 40. Contents wider than the button give a negative left.
  const int left = (face.width - (face.glyphWidth + spacing + face.captionWidth)) / 2 + offset;
  layout.glyphLeft = left;
  layout.glyphTop = (face.height - face.glyphHeight) / 2 + offset;
  layout.caption = {left + face.glyphWidth + spacing, offset, face.captionWidth, face.height};
  return layout;
}

}  // namespace vcl
