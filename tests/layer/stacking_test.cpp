// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stacking.h"

namespace {

using vcl::ControlPeer;
using vcl::StackMove;

// Peers named by letters; the rule only compares them.
char storage[8];
ControlPeer* P(char name) {
  return reinterpret_cast<ControlPeer*>(&storage[name - 'a']);
}
std::vector<ControlPeer*> Peers(const std::string& names) {
  std::vector<ControlPeer*> peers;
  for (char name : names) {
    peers.push_back(P(name));
  }
  return peers;
}

// What a platform makes of the moves, one after the other.
std::vector<ControlPeer*> Apply(std::vector<ControlPeer*> stacking,
                                const std::vector<StackMove>& moves) {
  for (const StackMove& move : moves) {
    stacking.erase(std::remove(stacking.begin(), stacking.end(), move.peer), stacking.end());
    stacking.insert(move.above == nullptr ? stacking.end()
                                          : std::find(stacking.begin(), stacking.end(), move.above),
                    move.peer);
  }
  return stacking;
}

TEST(StackMoves, TheHeadersExamples) {
  EXPECT_EQ(vcl::StackMoves(Peers("abcd"), Peers("bcda")),
            (std::vector<StackMove>{{P('a'), nullptr}}));
  EXPECT_EQ(vcl::StackMoves(Peers("abcd"), Peers("adbc")),
            (std::vector<StackMove>{{P('d'), P('b')}}));
  EXPECT_EQ(vcl::StackMoves(Peers("abcd"), Peers("badc")),
            (std::vector<StackMove>{{P('c'), nullptr}, {P('a'), P('d')}}));
}

// Each order is reached, with as few moves as peers lie outside the longest
// run already in order: one for a raised control or one put under its
// siblings, whichever end it comes from.
TEST(StackMoves, ReachTheWantedOrderWithTheFewestMoves) {
  const struct {
    const char* now;
    const char* wanted;
    size_t moves;
  } cases[] = {
      {"", "", 0},
      {"a", "a", 0},
      {"abcdefgh", "abcdefgh", 0},
      {"abcdefgh", "bcdefgha", 1},
      {"abcdefgh", "habcdefg", 1},
      {"abcdefgh", "abchdefg", 1},
      {"abcdefgh", "abcdfghe", 1},
      {"abcdefgh", "badcfehg", 4},
      {"abcdefgh", "hgfedcba", 7},
      {"abcdefgh", "cabhdefg", 2},
  };
  for (const auto& c : cases) {
    const std::vector<ControlPeer*> now = Peers(c.now);
    const std::vector<ControlPeer*> wanted = Peers(c.wanted);
    const std::vector<StackMove> moves = vcl::StackMoves(now, wanted);
    EXPECT_EQ(Apply(now, moves), wanted) << c.now << " to " << c.wanted;
    EXPECT_EQ(moves.size(), c.moves) << c.now << " to " << c.wanted;
  }
}

// Where the platform holds other peers than the ones wanted, each wanted one
// goes on top in turn: they end in the order wanted, above the others.
TEST(StackMoves, OtherPeersEndBelowTheWantedOrder) {
  for (const auto& [now, wanted] : {std::pair{"abc", "cb"}, std::pair{"ab", "bcd"}}) {
    const std::vector<ControlPeer*> result =
        Apply(Peers(now), vcl::StackMoves(Peers(now), Peers(wanted)));
    const std::vector<ControlPeer*> top(
        result.end() - static_cast<long>(std::string(wanted).size()), result.end());
    EXPECT_EQ(top, Peers(wanted)) << now << " to " << wanted;
  }
}

}  // namespace
