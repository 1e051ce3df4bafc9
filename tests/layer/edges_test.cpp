// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edges.h"

namespace {

using vcl::Edges;
using vcl::PixelRect;

// The edges as painted into a width x height picture, row after row: each
// line filled in its order, its pixels marked by colour (H highlight,
// S shadow, D dark shadow, L light), '.' for what no line covers, '#' for
// what lies inside.
std::vector<std::string> Painted(const Edges& edges, int width, int height) {
  std::vector<std::string> rows(static_cast<size_t>(height), std::string(width, '.'));
  const auto fill = [&](const PixelRect& r, char mark) {
    for (int y = r.top; y < r.top + r.height; ++y) {
      for (int x = r.left; x < r.left + r.width; ++x) {
        ASSERT_TRUE(x >= 0 && y >= 0 && x < width && y < height) << x << "," << y;
        rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = mark;
      }
    }
  };
  fill(edges.inside, '#');
  for (const vcl::EdgeLine& line : edges.lines) {
    char mark = '?';
    switch (line.color) {
      case vcl::kEdgeHighlight:
        mark = 'H';
        break;
      case vcl::kEdgeShadow:
        mark = 'S';
        break;
      case vcl::kFrameDarkShadow:
        mark = 'D';
        break;
      case vcl::kFrameLight:
        mark = 'L';
        break;
    }
    fill(line.rect, mark);
  }
  return rows;
}

struct Case {
  const char* name;
  Edges edges;
  std::vector<std::string> painted;
};

// Each side's colour, which side wins a corner, what is left inside, and
// the line's thickness at the density; the same pixels on every platform.
TEST(Edges, EachLineGetsItsColourAndTheBottomRightWinsTwoCorners) {
  const PixelRect five{0, 0, 5, 4};
  const Case cases[] = {
      {"raised panel",
       vcl::PanelEdges(five, vcl::bvRaised, 96),
       {"HHHHS", "H###S", "H###S", "SSSSS"}},
      {"lowered panel",
       vcl::PanelEdges(five, vcl::bvLowered, 96),
       {"SSSSH", "S###H", "S###H", "HHHHH"}},
      {"panel without edge",
       vcl::PanelEdges(five, vcl::bvNone, 96),
       {"#####", "#####", "#####", "#####"}},
      {"raised panel at 144 dpi: lines of 2",
       vcl::PanelEdges({0, 0, 6, 5}, vcl::bvRaised, 144),
       {"HHHHSS", "HHHHSS", "HH##SS", "SSSSSS", "SSSSSS"}},
      {"raised panel at 192 dpi, placed",
       vcl::PanelEdges({1, 1, 5, 5}, vcl::bvRaised, 192),
       {"......", ".HHHSS", ".HHHSS", ".HH#SS", ".SSSSS", ".SSSSS"}},
      // The focused answer box: shadow top-left, highlight bottom-right.
      {"soft lowered edit bevel",
       vcl::EditBevels(five, vcl::bkSoft, vcl::bvLowered, vcl::bvNone, 96),
       {"SSSSH", "S###H", "S###H", "HHHHH"}},
      {"soft edit bevels lowered outside, raised inside",
       vcl::EditBevels({0, 0, 6, 6}, vcl::bkSoft, vcl::bvLowered, vcl::bvRaised, 96),
       {"SSSSSH", "SHHHSH", "SH##SH", "SH##SH", "SSSSSH", "HHHHHH"}},
      {"the inner bevel alone takes the outer place",
       vcl::EditBevels(five, vcl::bkSoft, vcl::bvNone, vcl::bvRaised, 96),
       {"HHHHS", "H###S", "H###S", "SSSSS"}},
      {"tiled bevel: as soft",
       vcl::EditBevels(five, vcl::bkTile, vcl::bvRaised, vcl::bvNone, 96),
       {"HHHHS", "H###S", "H###S", "SSSSS"}},
      // The judged answer boxes: shadow all round, raised or lowered alike.
      {"flat edit bevel",
       vcl::EditBevels(five, vcl::bkFlat, vcl::bvRaised, vcl::bvNone, 96),
       {"SSSSS", "S###S", "S###S", "SSSSS"}},
      {"flat edit bevels, both",
       vcl::EditBevels({0, 0, 6, 6}, vcl::bkFlat, vcl::bvLowered, vcl::bvRaised, 96),
       {"SSSSSS", "SSSSSS", "SS##SS", "SS##SS", "SSSSSS", "SSSSSS"}},
      {"no bevel kind draws no bevel",
       vcl::EditBevels(five, vcl::bkNone, vcl::bvLowered, vcl::bvRaised, 96),
       {"#####", "#####", "#####", "#####"}},
      {"scroll box frame",
       vcl::ScrollBoxFrame({0, 0, 6, 6}, 2, 96),
       {"SSSSSH", "SDDDLH", "SD##LH", "SD##LH", "SLLLLH", "HHHHHH"}},
      {"scroll box without frame",
       vcl::ScrollBoxFrame(five, 0, 96),
       {"#####", "#####", "#####", "#####"}},
      // An edge that leaves nothing inside takes no second one.
      {"edit bevels on two pixels",
       vcl::EditBevels({0, 0, 2, 2}, vcl::bkSoft, vcl::bvRaised, vcl::bvRaised, 96),
       {"HS", "SS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int height = static_cast<int>(c.painted.size());
    EXPECT_EQ(Painted(c.edges, static_cast<int>(c.painted[0].size()), height), c.painted);
  }
}

TEST(Edges, AnEmptyAreaTakesNoLineAndStaysAsItIs) {
  for (const PixelRect& empty : {PixelRect{3, 4, 0, 5}, PixelRect{3, 4, 5, 0}}) {
    const Edges edges = vcl::PanelEdges(empty, vcl::bvRaised, 96);
    EXPECT_TRUE(edges.lines.empty());
    EXPECT_EQ(edges.inside, empty);
  }
}

TEST(Edges, AnEditBoxsBevelsTakeALineEachOnEverySide) {
  const struct {
    vcl::TBevelKind kind;
    vcl::TBevelCut outer;
    vcl::TBevelCut inner;
    int lines;
  } cases[] = {
      {vcl::bkSoft, vcl::bvLowered, vcl::bvNone, 1},
      {vcl::bkFlat, vcl::bvRaised, vcl::bvLowered, 2},
      {vcl::bkSoft, vcl::bvNone, vcl::bvRaised, 1},
      {vcl::bkSoft, vcl::bvNone, vcl::bvNone, 0},
      {vcl::bkNone, vcl::bvLowered, vcl::bvRaised, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcl::EditBevelLines(c.kind, c.outer, c.inner), c.lines)
        << c.kind << " " << c.outer << " " << c.inner;
    // The same room as the bevels' lines leave.
    const Edges bevels = vcl::EditBevels({0, 0, 10, 10}, c.kind, c.outer, c.inner, 96);
    EXPECT_EQ(bevels.inside.left, c.lines);
    EXPECT_EQ(bevels.inside.width, 10 - 2 * c.lines);
  }
}

}  // namespace
