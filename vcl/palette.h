// SPDX-License-Identifier: GPL-3.0-or-later
//
// The colours the program is drawn in, the same on every platform. Needs no
// toolkit.
#pragma once

#include "graphics.h"

namespace vcl {

// The red, green and blue a colour number is drawn in (top byte 0). A colour
// of the system's palette (top byte 0xFF, its index in the low byte) is drawn
// in the standard palette whatever the desktop's scheme, so that the program
// looks alike everywhere: the window and button highlight white, the button
// face 240 grey, the button shadow 160 grey, the window text and every other
// system colour black.
TColor PaletteColor(TColor color);

}  // namespace vcl
