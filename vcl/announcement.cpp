// SPDX-License-Identifier: GPL-3.0-or-later
#include "announcement.h"

#include <array>
#include <string_view>

namespace vcl {

namespace {

// Compares whole suffixes instead of one character, because "…" takes several bytes in UTF-8.
bool EndsSentence(std::string_view line) {
  static constexpr std::array<std::string_view, 5> kEnds{".", "!", "?", ":", "…"};
  for (std::string_view end : kEnds) {
    if (line.ends_with(end)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string JoinSentences(std::span<const std::string> lines) {
  std::string message;
  for (const std::string& line : lines) {
    // Separators go in before the next line, so "Saved" and "Done" give "Saved. Done".
    if (!message.empty()) {
      message += EndsSentence(message) ? " " : ". ";
    }
    message += line;
  }
  return message;
}

}  // namespace vcl
