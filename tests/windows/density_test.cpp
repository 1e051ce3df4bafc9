// SPDX-License-Identifier: GPL-3.0-or-later
//
// Controls side by side on a screen whose density is not a whole multiple
// of the design's (144 dots per inch: a logical pixel is one and a half
// device pixels), where each edge is rounded on its own: controls that abut
// in the design abut on the screen, neither overlapping nor leaving a gap.
// Runs on the GUI tests' fixture; needs a display with a window manager
// (wine on Xvfb with openbox).
#include <string>
#include <vector>

#include "gui_test.h"
#include "peer.h"
#include "system_density.h"

namespace {

using guitest::Place;

class Density : public guitest::GuiTest {};

TEST_F(Density, ControlsThatAbutInTheDesignAbutOnTheScreen) {
  ASSERT_NE(vcl::win32::ToDevice(1) * 2, vcl::win32::ToDevice(2))
      << "a density where rounding each edge and rounding the width differ";
  guitest::TestForm* form = ShowForm(200, 100);
  // A row of panels at odd and even places, one to three pixels wide; and
  // the same down a column.
  const int widths[] = {1, 1, 2, 1, 3, 2, 1};
  std::vector<vcl::TPanel*> row;
  std::vector<vcl::TPanel*> column;
  int at = 1;
  for (const int width : widths) {
    row.push_back(Place<vcl::TPanel>(form, at, 10, width, 20));
    column.push_back(Place<vcl::TPanel>(form, 100, at, 20, width));
    at += width;
  }
  guitest::Spin(100);
  const auto area = [form](vcl::TPanel* panel) {
    RECT rect{};
    GetWindowRect(vcl::win32::WindowOf(panel), &rect);
    MapWindowPoints(nullptr, vcl::win32::WindowOf(form), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  for (size_t i = 0; i + 1 < row.size(); ++i) {
    SCOPED_TRACE("panel " + std::to_string(i) + " at " + std::to_string(row[i]->Left()));
    EXPECT_EQ(area(row[i]).right, area(row[i + 1]).left);
    EXPECT_EQ(area(column[i]).bottom, area(column[i + 1]).top);
  }
  // The first edge lies where the design's place puts it.
  EXPECT_EQ(area(row.front()).left, vcl::win32::ToDevice(1));
  EXPECT_EQ(area(row.back()).right, vcl::win32::ToDevice(at));
}

}  // namespace
