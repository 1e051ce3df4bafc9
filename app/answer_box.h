// SPDX-License-Identifier: GPL-3.0-or-later
//
// How a task card writes its texts and takes its answer: the fonts of the
// card and the answer box the pupil types into. The card and the tests of
// how the box shows its text make them here alike.
#pragma once

#include <memory>

#include "controls.h"

// A font of the card's texts: Times New Roman of the height, in the colour.
std::unique_ptr<vcl::TFont> MakeCardFont(int height, vcl::TColor colour);

// The card's text font, of the expression and the answer box.
std::unique_ptr<vcl::TFont> MakeCardTextFont();

// An empty answer box placed in the container at (left, top) and shown:
// 65 x 26 in the card's text font, sky blue with a soft lowered bevel and no
// border, the text 3 pixels inside the bevel on either side.
vcl::TEdit* MakeAnswerBox(vcl::TWinControl* container, int left, int top);
