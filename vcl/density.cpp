// SPDX-License-Identifier: GPL-3.0-or-later
#include "density.h"

#include <cmath>

namespace vcl {

int DevicePixels(int logical, int dpi) {
  // Worked out in double, so 1 at 120 gives 1.25, then 1.
  return static_cast<int>(std::lround(logical * static_cast<double>(dpi) / 96.0));
}

}  // namespace vcl
