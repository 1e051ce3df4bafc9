// SPDX-License-Identifier: GPL-3.0-or-later
//
// Logical pixels (96 dots per inch) on a denser screen. Needs no toolkit.
#pragma once

namespace vcl {

// The logical length in a screen's pixels at this density, rounded to the
// nearest, a half away from zero: DevicePixels(4, 144) == 6,
// DevicePixels(1, 144) == 2, DevicePixels(5, 96) == 5.
int DevicePixels(int logical, int dpi);

}  // namespace vcl
