// SPDX-License-Identifier: GPL-3.0-or-later
//
// Takes the first eight bytes as a double and the first four as an integer.
// A shown number must have the layout of the display rule, read back with
// ParseNumber to within the rounding to 15 significant digits, and show the
// same text again when the value read back is shown. A value brought to five
// decimals must stay within half a step and show at most five decimals. A
// shown integer must read back as itself.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "number_text.h"

namespace {

constexpr int kShownDigits = 15;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool AllDigits(const std::string& text) {
  for (const char c : text) {
    if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

// The parts of a shown nonzero number "[-]integer[,fraction][E exponent]".
struct Layout {
  std::string integer;
  std::string fraction;
  std::optional<int> exponent;
  // e with magnitude = 0.d1d2... * 10^e for the digits shown.
  int decimal_exponent = 0;
  size_t digits_after_comma = 0;
};

// Checks that `text` is laid out as the display rule lays out a nonzero
// number and returns its parts.
Layout CheckLayout(const std::string& text, double value) {
  Require(!text.empty() && (text[0] == '-') == (value < 0),
          "a '-' shows a negative number and only that", text);
  std::string body = text.substr(value < 0 ? 1 : 0);
  Layout layout;

  const size_t e_mark = body.find('E');
  if (e_mark != std::string::npos) {
    const std::string exponent = body.substr(e_mark + 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    const std::string exponent_digits = exponent.substr(negative ? 1 : 0);
    Require(!exponent_digits.empty() && exponent_digits[0] != '0' && exponent_digits.size() <= 3 &&
                AllDigits(exponent_digits),
            "the exponent has digits without a sign or leading zeros", text);
    layout.exponent = std::stoi(exponent);
    body.resize(e_mark);
  }

  const size_t comma = body.find(',');
  layout.integer = body.substr(0, comma);
  if (comma != std::string::npos) {
    layout.fraction = body.substr(comma + 1);
    Require(!layout.fraction.empty() && layout.fraction.back() != '0',
            "the digits after the comma exist and never end in a zero", text);
  }
  Require(!layout.integer.empty() && AllDigits(layout.integer) && AllDigits(layout.fraction),
          "the number holds digits, one comma and one 'E' only", text);
  layout.digits_after_comma = layout.fraction.size();

  if (layout.exponent) {
    Require(layout.integer.size() == 1 && layout.integer[0] != '0',
            "the exponent form has one nonzero digit before the comma", text);
    Require(layout.integer.size() + layout.fraction.size() <= kShownDigits,
            "at most 15 digits are shown", text);
    Require(*layout.exponent >= 15 || *layout.exponent <= -5,
            "the exponent form is kept for magnitudes from 10^15 and below 0.0001", text);
    layout.decimal_exponent = *layout.exponent + 1;
  } else if (layout.integer == "0") {
    const size_t zeros = layout.fraction.find_first_not_of('0');
    Require(zeros != std::string::npos && zeros <= 3,
            "a plain number below 1 is at least 0.0001 and not zero", text);
    Require(layout.fraction.size() - zeros <= kShownDigits, "at most 15 digits are shown", text);
    layout.decimal_exponent = -static_cast<int>(zeros);
  } else {
    Require(layout.integer[0] != '0', "the whole part has no leading zero", text);
    Require(layout.integer.size() <= kShownDigits, "a plain number is below 10^15", text);
    Require(
        layout.fraction.empty() || layout.integer.size() + layout.fraction.size() <= kShownDigits,
        "at most 15 digits are shown", text);
    layout.decimal_exponent = static_cast<int>(layout.integer.size());
  }
  return layout;
}

void CheckNumber(double value) {
  const std::string text = FormatNumber(value);
  if (value == 0) {
    Require(text == "0", "zero of either sign shows as 0", text);
    return;
  }
  const Layout layout = CheckLayout(text, value);

  // The text is the value cut to 15 digits from its 18 correctly rounded
  // ones, so it lies within half a unit of its 15th digit plus half a unit of
  // the 18th. The exponent of the text is that of the value or, after a carry
  // into a new digit, one more, which only widens the bound. Reading the text
  // back adds at most two roundings in extended precision.
  const long double back = ParseNumber(text);
  const long double unit = *ExactPowerOfTen(layout.decimal_exponent - kShownDigits);
  const long double bound = 0.5005L * unit * (1 + 0x1p-60L) + std::fabs(back) * 0x1p-62L;
  Require(std::fabs(back - value) <= bound,
          "the text reads back within the rounding to 15 significant digits", text);

  // A double as close to the text as a double can be differs from it by at
  // most 1.2 units of the 16th digit, which the cut to 15 digits removes
  // again. Subnormal doubles are too coarse for that, and a text above the
  // largest double, as that of the largest double itself, has no double near.
  if (std::fabs(value) >= DBL_MIN && std::fabs(back) <= DBL_MAX) {
    Require(FormatNumber(static_cast<double>(back)) == text,
            "the value read back from a text shows as the same text", text);
  }
}

void CheckRounding(double value) {
  // From about 9.2 * 10^13 on the count of steps leaves the signed 64-bit range.
  if (!(std::fabs(value) < 9e13)) {
    return;
  }
  const double rounded = RoundToDecimals(value, 5);
  const std::string text = FormatNumber(rounded);
  // Half the step, which is the double nearest 0.00001, plus the roundings of
  // the quotient, the product and the store to a double.
  const long double bound = 0.5e-5L * (1 + 1e-12L) + std::fabs(value) * 2.3e-16L;
  Require(std::fabs(static_cast<long double>(rounded) - value) <= bound,
          "rounding to five decimals moves a value by at most half a step", text);
  if (rounded == 0) {
    Require(text == "0", "zero of either sign shows as 0", text);
    return;
  }
  const Layout layout = CheckLayout(text, rounded);
  if (layout.exponent) {
    Require(*layout.exponent == -5 && layout.fraction.empty(),
            "a value rounded to five decimals takes the exponent form only as one digit E-5", text);
  } else {
    Require(layout.digits_after_comma <= 5, "a value rounded to five decimals shows at most five",
            text);
  }
}

void CheckInteger(int32_t value) {
  const std::string text = FormatInteger(value);
  Require(!text.empty() && (text[0] == '-') == (value < 0),
          "a '-' shows a negative integer and only that", text);
  const std::string digits = text.substr(value < 0 ? 1 : 0);
  Require(!digits.empty() && AllDigits(digits) && (digits == "0" || digits[0] != '0'),
          "an integer shows as digits without leading zeros", text);
  Require(ParseInteger(text) == value, "a shown integer reads back as itself", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  unsigned char bytes[sizeof(double)] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  double value = 0;
  std::memcpy(&value, bytes, sizeof value);
  int32_t integer = 0;
  std::memcpy(&integer, bytes, sizeof integer);

  CheckInteger(integer);
  if (std::isfinite(value)) {
    CheckNumber(value);
    CheckRounding(value);
  }
  return 0;
}
