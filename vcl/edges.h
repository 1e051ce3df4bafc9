// SPDX-License-Identifier: GPL-3.0-or-later
//
// The one-pixel edges and frames the layer's controls are drawn with, the
// same on every platform: which line gets which colour, as rectangles that
// a platform fills in turn. Needs no toolkit.
#pragma once

#include <vector>

#include "controls.h"
#include "graphics.h"

namespace vcl {

// A rectangle in a platform's pixels, from (left, top), width by height.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The light and dark sides of a raised or lowered edge, and the second,
// inner line of a sunken frame.
constexpr TColor kEdgeHighlight = RGB(255, 255, 255);
constexpr TColor kEdgeShadow = RGB(160, 160, 160);
constexpr TColor kFrameDarkShadow = RGB(105, 105, 105);
constexpr TColor kFrameLight = RGB(227, 227, 227);

// A line of an edge: the rectangle to fill with the colour.
struct EdgeLine {
  PixelRect rect;
  TColor color = 0;
  bool operator==(const EdgeLine&) const = default;
};

// Edges from the outside in. The lines are filled in their order: each
// edge's top and left sides, then its bottom and right ones, which cover
// the top-right and bottom-left corners. Inside is what the edges leave.
struct Edges {
  std::vector<EdgeLine> lines;
  PixelRect inside;
};

// The thickness of a one-pixel line on a screen of this density, in its
// pixels: at least one.
int EdgeLineWidth(int dpi);

// A panel's edge inside its rectangle: bvRaised the highlight top-left and
// the shadow bottom-right, bvLowered the other way round, bvNone none.
Edges PanelEdges(const PixelRect& area, TBevelCut bevel, int dpi);

// How many one-pixel lines an edit box's bevels take on each side (see
// EditBevels).
int EditBevelLines(TBevelKind kind, TBevelCut outer, TBevelCut inner);

// An edit box's bevels inside its border, the outer then the inner one
// (bvNone: that one is left out). bkFlat draws both in the shadow colour,
// the other kinds raised or lowered as cut; bkNone draws none.
Edges EditBevels(const PixelRect& area, TBevelKind kind, TBevelCut outer, TBevelCut inner, int dpi);

// A scroll box's sunken frame: the shadow over the highlight, then the dark
// shadow over the light line inside it; none for a width of 0.
Edges ScrollBoxFrame(const PixelRect& area, int frameWidth, int dpi);

}  // namespace vcl
