// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the fuzz targets share: a check that stops the run with a message, and
// exact powers of ten to compare against.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

// A broken rule is a crash for libFuzzer, which then keeps the input.
inline void Require(bool holds, const char* rule, const std::string& text) {
  if (!holds) {
    std::fprintf(stderr, "rule broken: %s\ntext: '%s'\n", rule, text.c_str());
    std::abort();
  }
}

// Whether an error's message is `expected`. The message is a C string, so a
// text with a NUL character in it shows only up to that character.
inline bool MessageIs(const std::exception& error, const std::string& expected) {
  return error.what() == expected.substr(0, expected.find('\0'));
}

// 10^n rounded to nearest in extended precision by the C library's correctly
// rounded reading, or nothing beyond the extended range.
inline std::optional<long double> ExactPowerOfTen(int64_t n) {
  const std::string text = "1e" + std::to_string(n);
  long double power = 0;
  const std::from_chars_result result =
      std::from_chars(text.data(), text.data() + text.size(), power);
  if (result.ec != std::errc()) {
    return std::nullopt;
  }
  return power;
}
