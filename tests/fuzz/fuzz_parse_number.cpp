// SPDX-License-Identifier: GPL-3.0-or-later
//
// Feeds arbitrary bytes to ParseNumber. The text's shape is worked out here
// apart from the reader, by the reading rule, and the reader must agree with
// it: a text of the wrong shape is rejected with the exact message, a text of
// the right shape is rejected only when its magnitude leaves the extended
// range, and an accepted value has the sign, size and, where the arithmetic
// is exact, the very value that the digits give.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "number_text.h"

namespace {

// Texts with more significant digits than this have a whole number of digits
// that is not exact in extended precision.
constexpr int64_t kExactDigits = 19;
// 10^27 is the largest power of ten exact in extended precision.
constexpr int64_t kExactPower = 27;
// Below about 10^-4900 the results are subnormal and lose relative accuracy.
constexpr int64_t kNormalExponent = -4900;

struct Shape {
  bool negative = false;
  bool has_mark = false;
  bool has_exponent = false;
  std::string significant;  // all digits of the number without its leading zeros
  int64_t power = 0;        // the exponent less the count of fraction digits
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The shape of a text whose points are already commas, or nothing for a text
// that the rule rejects whatever its magnitude.
std::optional<Shape> ShapeOf(const std::string& text) {
  Shape shape;
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) {
    return std::nullopt;
  }
  if (text[at] == '+' || text[at] == '-') {
    shape.negative = text[at] == '-';
    ++at;
  }
  std::string digits;
  while (at < text.size() && IsDigit(text[at])) {
    digits += text[at++];
  }
  int64_t fraction_digits = 0;
  if (at < text.size() && text[at] == ',') {
    shape.has_mark = true;
    ++at;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
      digits += text[at];
      ++fraction_digits;
    }
  }
  if (digits.empty() && !shape.has_mark) {
    return std::nullopt;
  }
  int64_t exponent = 0;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    shape.has_exponent = true;
    ++at;
    bool negative_exponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      negative_exponent = text[at] == '-';
      ++at;
    }
    // The reading takes a digit only while the value so far is below 500,
    // and the value only grows, so every digit but the last must leave it
    // below 500.
    for (; at < text.size() && IsDigit(text[at]); ++at) {
      if (exponent >= 500) {
        return std::nullopt;
      }
      exponent = exponent * 10 + (text[at] - '0');
    }
    if (negative_exponent) {
      exponent = -exponent;
    }
  }
  if (text.find_first_not_of(' ', at) != std::string::npos) {
    return std::nullopt;
  }
  const size_t first_significant = digits.find_first_not_of('0');
  if (first_significant != std::string::npos) {
    shape.significant = digits.substr(first_significant);
  }
  shape.power = exponent - fraction_digits;
  return shape;
}

void CheckRejection(const std::string& text, const std::string& marked,
                    const std::optional<Shape>& shape, const ConversionError& error) {
  Require(MessageIs(error, "'" + marked + "' is not a valid floating point value"),
          "the message carries the text with its points turned into commas", text);
  if (shape) {
    // Below 10^4932 neither the gathered digits nor their scaled value can
    // reach the extended limit of about 1.19 * 10^4932.
    const int64_t digits = static_cast<int64_t>(shape->significant.size());
    Require(digits + std::max<int64_t>(shape->power, 0) > 4932,
            "a well-formed text is rejected only beyond the extended range", text);
  }
}

void CheckValue(const std::string& text, const Shape& shape, long double value) {
  Require(std::isfinite(value), "an accepted value is finite", text);
  Require(shape.negative || !std::signbit(value), "only a '-' makes a value negative", text);
  if (shape.significant.empty()) {
    Require(value == 0, "digits that are all zeros read as zero", text);
    return;
  }
  const int64_t digits = static_cast<int64_t>(shape.significant.size());
  const int64_t lowest = digits - 1 + shape.power;
  // A magnitude too small for the extended type reads as zero (of the sign
  // written), so only such a text may give zero from nonzero digits.
  if (value == 0) {
    Require(lowest < kNormalExponent, "only a magnitude below the extended range reads as 0", text);
    return;
  }
  Require(!shape.negative || value < 0, "a '-' makes a nonzero value negative", text);
  if (!shape.has_exponent && !shape.has_mark) {
    Require(std::nearbyint(value) == value, "a text without mark and exponent is whole", text);
  }

  const long double magnitude = std::fabs(value);
  // 10^(digits - 1 + power) <= magnitude < 10^(digits + power), up to the
  // roundings of the reading, which stay far below 10^-12 relative.
  if (lowest >= kNormalExponent) {
    const std::optional<long double> below = ExactPowerOfTen(lowest);
    Require(below && magnitude >= *below * (1 - 1e-12L),
            "the value is at least 10^(digits - 1 + power)", text);
    if (const std::optional<long double> above = ExactPowerOfTen(lowest + 1)) {
      Require(magnitude <= *above * (1 + 1e-12L), "the value is below 10^(digits + power)", text);
    }
  }

  // With the digits and the power of ten both exact, the reading makes a
  // single rounding, so it gives the correctly rounded decimal value.
  if (digits <= kExactDigits && std::abs(shape.power) <= kExactPower) {
    const std::string decimal = shape.significant + "e" + std::to_string(shape.power);
    long double expected = 0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), expected);
    Require(magnitude == expected, "a short text reads as its correctly rounded value", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string marked = text;
  std::replace(marked.begin(), marked.end(), '.', ',');
  const std::optional<Shape> shape = ShapeOf(marked);

  long double value = 0;
  try {
    value = ParseNumber(text);
  } catch (const ConversionError& error) {
    CheckRejection(text, marked, shape, error);
    return 0;
  }
  Require(shape.has_value(), "only a text of the number's shape is accepted", text);
  CheckValue(text, *shape, value);
  return 0;
}
