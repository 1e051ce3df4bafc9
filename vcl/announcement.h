// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a panel's announcement says, the same on every platform. Needs no
// toolkit.
#pragma once

#include <span>
#include <string>

namespace vcl {

// The lines as one message, each a sentence of its own, once: a line that
// ends a sentence already (".", "!", "?", ":" or "…") is followed by a space,
// any other by ". ". The last line keeps its end as it is.
std::string JoinSentences(std::span<const std::string> lines);

}  // namespace vcl
