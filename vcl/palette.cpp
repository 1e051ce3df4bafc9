// SPDX-License-Identifier: GPL-3.0-or-later
#include "palette.h"

namespace vcl {

TColor PaletteColor(TColor color) {
  if ((color & 0xFF000000u) != 0xFF000000u) {
    return color & 0xFFFFFFu;
  }
  // The system's colour indexes.
  switch (color & 0xFFu) {
    case 5:   // the window's background
    case 20:  // the button highlight
      return RGB(255, 255, 255);
    case 15:  // the button face
      return RGB(240, 240, 240);
    case 16:  // the button shadow
      return RGB(160, 160, 160);
    default:  // the window text and the other text colours
      return RGB(0, 0, 0);
  }
}

}  // namespace vcl
