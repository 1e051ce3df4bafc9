// SPDX-License-Identifier: GPL-3.0-or-later
//
// Feeds arbitrary bytes to ParseInteger and compares it with a reading of the
// same rule built on std::from_chars: both must accept the same texts with the
// same values, and a rejection must carry the unchanged text in its message.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "number_text.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The whole of `text` as one number of type T in `base`, or nothing.
template <typename T>
std::optional<T> ReadWhole(std::string_view text, int base) {
  T value = 0;
  const std::from_chars_result result =
      std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<int32_t> ExpectedInteger(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    return std::nullopt;
  }
  text.remove_prefix(start);
  // from_chars itself takes a '-' but no '+', and neither after a sign, so
  // the first character after the sign must be a digit.
  if (text[0] == '-' || text[0] == '+') {
    if (text.size() < 2 || !IsDigit(text[1])) {
      return std::nullopt;
    }
    return ReadWhole<int32_t>(text[0] == '-' ? text : text.substr(1), 10);
  }
  std::string_view hex_digits;
  if (text[0] == '$' || text[0] == 'x' || text[0] == 'X') {
    hex_digits = text.substr(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex_digits = text.substr(2);
  } else {
    return IsDigit(text[0]) ? ReadWhole<int32_t>(text, 10) : std::nullopt;
  }
  if (hex_digits.empty() || !IsHexDigit(hex_digits[0])) {
    return std::nullopt;
  }
  if (const std::optional<uint32_t> pattern = ReadWhole<uint32_t>(hex_digits, 16)) {
    return static_cast<int32_t>(*pattern);
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> expected = ExpectedInteger(text);
  try {
    const int32_t value = ParseInteger(text);
    Require(expected.has_value(), "only a text of an integer's shape and range is accepted", text);
    Require(value == *expected, "the value is the one from_chars reads", text);
  } catch (const ConversionError& error) {
    Require(!expected.has_value(), "every integer text in range is accepted", text);
    Require(MessageIs(error, "'" + text + "' is not a valid integer value"),
            "the message carries the unchanged text", text);
  }
  return 0;
}
