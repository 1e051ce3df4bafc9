// SPDX-License-Identifier: GPL-3.0-or-later
//
// How far a rounded outline cuts into each corner, row by row.
#pragma once

#include <functional>
#include <vector>

namespace guitest {

// The first pixel inside the outline counted from each side, on the
// outermost rows from the top and from the bottom; -1 for a row with none.
struct CornerRows {
  std::vector<int> topLeft, topRight, bottomLeft, bottomRight;
};

inline CornerRows MeasureCorners(const std::function<bool(int x, int y)>& inside, int width,
                                 int height, int rows) {
  const auto inset = [&](int y, bool fromLeft) {
    for (int i = 0; i < width; ++i) {
      if (inside(fromLeft ? i : width - 1 - i, y)) {
        return i;
      }
    }
    return -1;
  };
  CornerRows corners;
  for (int row = 0; row < rows; ++row) {
    corners.topLeft.push_back(inset(row, true));
    corners.topRight.push_back(inset(row, false));
    corners.bottomLeft.push_back(inset(height - 1 - row, true));
    corners.bottomRight.push_back(inset(height - 1 - row, false));
  }
  return corners;
}

// How often the inset changes from one row to the next.
inline int Changes(const std::vector<int>& insets) {
  int count = 0;
  for (size_t i = 1; i < insets.size(); ++i) {
    count += insets[i] != insets[i - 1] ? 1 : 0;
  }
  return count;
}

}  // namespace guitest
