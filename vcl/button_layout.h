// SPDX-License-Identifier: GPL-3.0-or-later
//
// Where a speed button draws its frame, glyph and caption, the same on every
// platform. Needs no toolkit.
#pragma once

#include "edges.h"

namespace vcl {

// The button as it is drawn now, its lengths in the platform's pixels.
struct ButtonFace {
  int width = 0;  // the button's
  int height = 0;
  // One image of the glyph strip (0 wide: no glyph), and how many images
  // the strip holds: normal, disabled, pressed.
  int glyphWidth = 0;
  int glyphHeight = 0;
  int glyphCount = 1;
  int captionWidth = 0;  // the caption's advance in the button's font; 0: none
  bool enabled = true;
  bool down = false;   // held down with the mouse over it
  bool hover = false;  // the mouse over it
  bool flat = true;
};

struct ButtonLayout {
  // A lowered frame while down; a raised one while the mouse is over an
  // enabled button, and always on a button that is not flat.
  Edges frame;
  bool glyphShown = false;
  // Which image of the strip: the disabled one (1) where the strip has it,
  // else the pressed one (2) while down where it has that, else the first.
  int glyphIndex = 0;
  // A disabled button whose strip has no disabled image draws the first
  // at half opacity.
  bool glyphHalfOpaque = false;
  int glyphLeft = 0;
  int glyphTop = 0;
  bool captionShown = false;
  // The caption's rectangle, its text drawn at its left and centred
  // vertically; in the shadow colour when the button is disabled.
  PixelRect caption;
  bool captionGreyed = false;
};

// The glyph and the caption side by side, 4 logical pixels apart when both
// are there, centred together in the button; pressed, both move down and
// right by a logical pixel. Lengths at the screen's density (dpi).
ButtonLayout LayOutButton(const ButtonFace& face, int dpi);

}  // namespace vcl
