// SPDX-License-Identifier: GPL-3.0-or-later
#include "wheel.h"

#include <algorithm>
#include <limits>

namespace vcl {

namespace {

constexpr int kNotch = 120;
constexpr int kPixelsPerLine = 8;
constexpr int64_t kMaxLines = 100;
// A larger angle than 16 bits hold comes only from a driver's or a
// program's made-up event; it would overflow the step.
constexpr int kMinAngle = std::numeric_limits<int16_t>::min();
constexpr int kMaxAngle = std::numeric_limits<int16_t>::max();

}  // namespace

int WheelPixels(int angle, int64_t lines) {
  const auto step = static_cast<int>(kPixelsPerLine * std::clamp<int64_t>(lines, 0, kMaxLines));
  return std::clamp(angle, kMinAngle, kMaxAngle) * step / kNotch;
}

}  // namespace vcl
