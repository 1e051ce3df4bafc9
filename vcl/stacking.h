// SPDX-License-Identifier: GPL-3.0-or-later
//
// How a platform brings its children's stacking to the order the common code
// keeps, the same on every platform. Needs no toolkit.
#pragma once

#include <vector>

namespace vcl {

class ControlPeer;

// One move of a restacking: the peer goes right below `above`, or on top of
// its siblings where `above` is null.
struct StackMove {
  ControlPeer* peer;
  ControlPeer* above;
  bool operator==(const StackMove&) const = default;
};

// The fewest moves, in the order to make them, that take the stacking `now`
// to `wanted` (both from the bottom up, the same peers): the peers outside
// the longest run that lies in the wanted order already move, the top ones
// first, each below the peer that ends above it. Moving one peer, as raising
// a control or placing one under its siblings does, is one move:
//   now {a, b, c, d}, wanted {b, c, d, a}: {a, on top};
//   now {a, b, c, d}, wanted {a, d, b, c}: {d, below b};
//   now {a, b, c, d}, wanted {b, a, d, c}: {c, on top}, {a, below d}.
// Where the two hold different peers, every wanted peer moves, the lowest
// on top first.
std::vector<StackMove> StackMoves(const std::vector<ControlPeer*>& now,
                                  const std::vector<ControlPeer*>& wanted);

}  // namespace vcl
