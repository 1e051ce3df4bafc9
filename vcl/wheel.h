// SPDX-License-Identifier: GPL-3.0-or-later
//
// How far the mouse wheel scrolls, the same on every platform. Needs no
// toolkit.
#pragma once

#include <cstdint>

namespace vcl {

// The pixels a turn of the wheel by the angle scrolls (120 a notch), in the
// angle's direction: eight a line, as many lines a notch as the system's
// setting (lines), the part of a pixel dropped. A setting below 0 counts as
// 0 and one above 100 (such as the Windows API's "a page at a time") as
// 100; an angle counts at most as far as a wheel reports in one event on
// the Windows API, 16 bits:
//   WheelPixels(120, 3) == 24, WheelPixels(-60, 3) == -12,
//   WheelPixels(120, 1000) == 800, WheelPixels(1 << 30, 3) == 6553.
int WheelPixels(int angle, int64_t lines);

}  // namespace vcl
