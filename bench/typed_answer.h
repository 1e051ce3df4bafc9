// SPDX-License-Identifier: GPL-3.0-or-later
//
// The result a pupil types for a card, read from its answer box's accessible
// name, for the answer benchmarks of both platforms.
#pragma once

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

// One operand as the card shows it: a decimal comma, a negative second
// factor in parentheses.
struct Operand {
  double value = 0;
  int decimals = 0;
};

inline std::optional<Operand> ReadOperand(std::string text) {
  if (text.size() > 2 && text.front() == '(' && text.back() == ')') {
    text = text.substr(1, text.size() - 2);
  }
  std::replace(text.begin(), text.end(), ',', '.');
  Operand operand;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), operand.value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  const size_t mark = text.find('.');
  operand.decimals = mark == std::string::npos ? 0 : static_cast<int>(text.size() - mark - 1);
  return operand;
}

// The correct result, as a pupil types it, for an answer box whose name is
// "Задание N: a + b =", "Задание N: a - b =" or "Задание N: a × b =". Empty
// when the name reads otherwise.
inline std::string AnswerFor(const std::string& name) {
  const size_t colon = name.find(": ");
  if (colon == std::string::npos) {
    return {};
  }
  std::istringstream words(name.substr(colon + 2));
  std::vector<std::string> parts;
  for (std::string word; words >> word;) {
    parts.push_back(word);
  }
  if (parts.size() != 4 || parts[3] != "=") {
    return {};
  }
  const std::string& operation = parts[1];
  const auto a = ReadOperand(parts[0]);
  const auto b = ReadOperand(parts[2]);
  if (!a || !b) {
    return {};
  }
  double result;
  int decimals;
  if (operation == "×") {
    result = a->value * b->value;
    decimals = a->decimals + b->decimals;
  } else if (operation == "+" || operation == "-") {
    result = operation == "+" ? a->value + b->value : a->value - b->value;
    decimals = std::max(a->decimals, b->decimals);
  } else {
    return {};
  }
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text, result, std::chars_format::fixed, decimals);
  std::string typed(text, written.ptr);
  std::replace(typed.begin(), typed.end(), '.', ',');
  return typed;
}

}  // namespace bench
