// SPDX-License-Identifier: GPL-3.0-or-later
#include "edges.h"

#include <algorithm>

#include "density.h"

namespace vcl {

namespace {

// Adds one edge of the line width along the inside of what is left. An
// empty area takes no edge and stays as it is.
void AddEdge(Edges& edges, TColor topLeft, TColor bottomRight, int line) {
  const PixelRect r = edges.inside;
  // An earlier edge can leave nothing: a width of 3 less two lines of 2 is -1.
  if (r.width <= 0 || r.height <= 0) {
    return;
  }
  edges.lines.push_back({{r.left, r.top, r.width, line}, topLeft});
  edges.lines.push_back({{r.left, r.top, line, r.height}, topLeft});
  edges.lines.push_back({{r.left, r.top + r.height - line, r.width, line}, bottomRight});
  edges.lines.push_back({{r.left + r.width - line, r.top, line, r.height}, bottomRight});
  edges.inside = {r.left + line, r.top + line, r.width - 2 * line, r.height - 2 * line};
}

// bvNone matches neither branch, so it adds no line and takes no space.
void AddCut(Edges& edges, TBevelCut cut, int line) {
  if (cut == bvRaised) {
    AddEdge(edges, kEdgeHighlight, kEdgeShadow, line);
  } else if (cut == bvLowered) {
    AddEdge(edges, kEdgeShadow, kEdgeHighlight, line);
  }
}

}  // namespace

int EdgeLineWidth(int dpi) {
  // The minimum matters below 48 dpi, where one logical pixel rounds to 0.
  return std::max(1, DevicePixels(1, dpi));
}

Edges PanelEdges(const PixelRect& area, TBevelCut bevel, int dpi) {
  Edges edges{{}, area};
  AddCut(edges, bevel, EdgeLineWidth(dpi));
  return edges;
}

int EditBevelLines(TBevelKind kind, TBevelCut outer, TBevelCut inner) {
  if (kind == bkNone) {
    return 0;
  }
  // Counts lines, not device pixels, by the same conditions under which EditBevels adds an edge.
  return (outer != bvNone ? 1 : 0) + (inner != bvNone ? 1 : 0);
}

Edges EditBevels(const PixelRect& area, TBevelKind kind, TBevelCut outer, TBevelCut inner,
                 int dpi) {
  Edges edges{{}, area};
  if (kind == bkNone) {
    return edges;
  }
  const int line = EdgeLineWidth(dpi);
  // The outer cut goes first, since each edge shrinks the area the next one is drawn in.
  for (const TBevelCut cut : {outer, inner}) {
    if (kind == bkFlat && cut != bvNone) {
      AddEdge(edges, kEdgeShadow, kEdgeShadow, line);
    } else {
      AddCut(edges, cut, line);
    }
  }
  return edges;
}

Edges ScrollBoxFrame(const PixelRect& area, int frameWidth, int dpi) {
  Edges edges{{}, area};
  // The width only switches the frame on; its thickness comes from the density, two lines of 2
  // pixels a side at 144 dpi.
  if (frameWidth > 0) {
    const int line = EdgeLineWidth(dpi);
    AddEdge(edges, kEdgeShadow, kEdgeHighlight, line);
    AddEdge(edges, kFrameDarkShadow, kFrameLight, line);
  }
  return edges;
}

}  // namespace vcl
