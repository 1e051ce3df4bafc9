// SPDX-License-Identifier: GPL-3.0-or-later
#include "stacking.h"

#include <algorithm>
#include <unordered_map>

namespace vcl {

std::vector<StackMove> StackMoves(const std::vector<ControlPeer*>& now,
                                  const std::vector<ControlPeer*>& wanted) {
  if (now == wanted) {
    return {};
  }
  const size_t count = wanted.size();
  std::unordered_map<const ControlPeer*, size_t> place;
  place.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    place.emplace(wanted[i], i);
  }
  // Each peer of `now` by its wanted place; where the peers differ, none
  // stays.
  std::vector<size_t> order;
  order.reserve(now.size());
  bool same = now.size() == count;
  for (const ControlPeer* peer : now) {
    const auto found = place.find(peer);
    if (found == place.end()) {
      same = false;
      break;
    }
    order.push_back(found->second);
  }
  std::vector<bool> stays(count, false);
  if (same) {
    // The longest increasing run of places: tails[k] ends the best run of
    // length k + 1 found so far, back[i] is the element before order[i] in
    // its run.
    std::vector<size_t> tails;
    std::vector<size_t> back(order.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
      const auto at = std::lower_bound(tails.begin(), tails.end(), i,
                                       [&](size_t tail, size_t) { return order[tail] < order[i]; });
      if (at != tails.begin()) {
        back[i] = *(at - 1);
      }
      if (at == tails.end()) {
        tails.push_back(i);
      } else {
        *at = i;
      }
    }
    for (size_t i = tails.empty() ? order.size() : tails.back(); i < order.size(); i = back[i]) {
      stays[order[i]] = true;
    }
  }
  std::vector<StackMove> moves;
  if (!same) {
    for (ControlPeer* peer : wanted) {
      moves.push_back({peer, nullptr});
    }
    return moves;
  }
  for (size_t i = count; i-- > 0;) {
    if (!stays[i]) {
      moves.push_back({wanted[i], i + 1 < count ? wanted[i + 1] : nullptr});
    }
  }
  return moves;
}

}  // namespace vcl
