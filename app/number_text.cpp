#include "number_text.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

char DecimalMark = ',';

namespace {

// The exponent's digits are read only while its magnitude is below this.
constexpr int64_t kExponentReadLimit = 500;

// The largest n for which 10^n is finite in extended precision.
constexpr int64_t kLargestPowerOfTen = LDBL_MAX_10_EXP;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// 10^n for n >= 0, rounded to nearest (ties to even) in extended precision;
// infinity once it leaves the extended range. Repeated multiplication beyond
// 10^27 would not be correctly rounded, and the C++ libraries differ in how
// far they read long double text (MinGW's stops at the double range), so the
// rounding is done here: 10^n = 5^n * 2^n, with 5^n computed exactly as a
// big integer and cut to the type's 64 significant bits.
long double PowerOfTen(int64_t n) {
  if (n > kLargestPowerOfTen) {
    return std::numeric_limits<long double>::infinity();
  }
  // 5^n in 32-bit limbs, lowest first, built by factors of up to 5^13, the
  // largest power of five below 2^32.
  std::vector<uint32_t> limbs = {1};
  for (int64_t left = n; left > 0; left -= 13) {
    uint64_t factor = 1;
    for (int64_t i = 0; i < std::min<int64_t>(left, 13); ++i) {
      factor *= 5;
    }
    uint64_t carry = 0;
    for (uint32_t& limb : limbs) {
      carry += limb * factor;
      limb = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) {
      limbs.push_back(static_cast<uint32_t>(carry));
    }
  }

  // The bits of 5^n from the top: the first 64 are the significand, the next
  // one decides the rounding, and any bit below it breaks a tie.
  const int64_t bit_count =
      32 * static_cast<int64_t>(limbs.size()) - std::countl_zero(limbs.back());
  const auto bit = [&](int64_t index) -> uint64_t {
    return index < 0 ? 0 : limbs[index / 32] >> (index % 32) & 1;
  };
  uint64_t significand = 0;
  for (int64_t i = bit_count - 1; i >= bit_count - 64; --i) {
    significand = significand << 1 | bit(i);
  }
  int64_t shift = bit_count - 64;
  const bool half = bit(bit_count - 65) != 0;
  bool below_half = false;
  for (int64_t i = 0; i < bit_count - 65 && !below_half; ++i) {
    below_half = bit(i) != 0;
  }
  if (half && (below_half || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = uint64_t{1} << 63;
      ++shift;
    }
  }
  return std::ldexp(static_cast<long double>(significand), static_cast<int>(shift + n));
}

// digits * 10^power: one multiplication, or one division for a negative power,
// rounded to nearest.
long double ScaleByPowerOfTen(long double digits, int64_t power) {
  // Zero stays zero even beside a power of ten that is out of range, where
  // the product would be the invalid 0 * infinity.
  if (digits == 0) {
    return digits;
  }
  if (power >= 0) {
    return digits * PowerOfTen(power);
  }
  // A divisor beyond the range would be infinity and flush every quotient to
  // zero; dividing in steps keeps the subnormal results the type can hold.
  while (-power > kLargestPowerOfTen && digits != 0) {
    digits /= PowerOfTen(kLargestPowerOfTen);
    power += kLargestPowerOfTen;
  }
  return digits / PowerOfTen(-power);
}

// Reading runs with every floating-point exception masked and its flag
// cleared, so an overflow becomes an infinity that the reading rejects itself;
// the caller's masks and flags come back afterwards.
class FloatingPointErrorsOff {
 public:
  FloatingPointErrorsOff() { std::feholdexcept(&saved_); }
  ~FloatingPointErrorsOff() { std::fesetenv(&saved_); }
  FloatingPointErrorsOff(const FloatingPointErrorsOff&) = delete;
  FloatingPointErrorsOff& operator=(const FloatingPointErrorsOff&) = delete;

 private:
  std::fenv_t saved_;
};

std::optional<long double> ReadNumber(std::string_view text) {
  size_t at = 0;
  const auto skip_spaces = [&] {
    while (at < text.size() && text[at] == ' ') {
      ++at;
    }
  };
  const auto take = [&](char a, char b) {
    if (at < text.size() && (text[at] == a || text[at] == b)) {
      return text[at++];
    }
    return '\0';
  };

  skip_spaces();
  const bool negative = take('+', '-') == '-';

  long double digits = 0;
  bool has_mantissa = false;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    digits = digits * 10 + (text[at] - '0');
    has_mantissa = true;
  }
  int64_t fraction_digits = 0;
  if (take(DecimalMark, DecimalMark) != '\0') {
    has_mantissa = true;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
      digits = digits * 10 + (text[at] - '0');
      ++fraction_digits;
    }
  }
  if (!has_mantissa) {
    return std::nullopt;
  }

  int64_t exponent = 0;
  if (take('E', 'e') != '\0') {
    const bool negative_exponent = take('+', '-') == '-';
    for (; at < text.size() && IsDigit(text[at]) && exponent < kExponentReadLimit; ++at) {
      exponent = exponent * 10 + (text[at] - '0');
    }
    if (negative_exponent) {
      exponent = -exponent;
    }
  }

  skip_spaces();
  if (at != text.size()) {
    return std::nullopt;
  }
  const long double magnitude = ScaleByPowerOfTen(digits, exponent - fraction_digits);
  if (std::isinf(magnitude)) {
    return std::nullopt;
  }
  return negative ? -magnitude : magnitude;
}

std::optional<int32_t> ReadDecimalInteger(std::string_view digits, bool negative) {
  if (digits.empty()) {
    return std::nullopt;
  }
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t magnitude = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) {
      return std::nullopt;
    }
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) {
      return std::nullopt;
    }
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

int HexDigitValue(char c) {
  if (IsDigit(c)) {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// The digits give a 32-bit pattern that is read as signed, so "FFFFFFFF" is -1.
std::optional<int32_t> ReadHexInteger(std::string_view digits) {
  if (digits.empty()) {
    return std::nullopt;
  }
  uint32_t pattern = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    // Leading zeros leave the pattern at 0, so they never count as bits.
    if (digit < 0 || pattern > 0x0FFFFFFFu) {
      return std::nullopt;
    }
    pattern = pattern << 4 | static_cast<uint32_t>(digit);
  }
  return static_cast<int32_t>(pattern);
}

std::optional<int32_t> ReadInteger(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    return std::nullopt;
  }
  text.remove_prefix(start);
  if (text[0] == '-' || text[0] == '+') {
    return ReadDecimalInteger(text.substr(1), text[0] == '-');
  }
  if (text[0] == '$' || text[0] == 'x' || text[0] == 'X') {
    return ReadHexInteger(text.substr(1));
  }
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return ReadHexInteger(text.substr(2));
  }
  return ReadDecimalInteger(text, false);
}

// Decimal digits of an integer, built without the C library's locale.
std::string IntegerText(int value) {
  char text[24];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

long double ParseNumber(const std::string& text) {
  std::string marked = text;
  std::replace(marked.begin(), marked.end(), '.', DecimalMark);
  std::optional<long double> value;
  {
    const FloatingPointErrorsOff errors_off;
    value = ReadNumber(marked);
  }
  if (!value) {
    throw ConversionError("'" + marked + "' is not a valid floating point value");
  }
  return *value;
}

int32_t ParseInteger(const std::string& text) {
  const std::optional<int32_t> value = ReadInteger(text);
  if (!value) {
    throw ConversionError("'" + text + "' is not a valid integer value");
  }
  return *value;
}

std::string FormatNumber(double value) {
  if (value == 0) {
    return "0";
  }
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-INF" : "INF";
  }

  // The magnitude to 18 significant digits, correctly rounded from the exact
  // binary value: "d.ddddddddddddddddde<exponent>".
  char scientific[32];
  char* const end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                  std::chars_format::scientific, 17)
                        .ptr;
  char* const e_mark = std::find(scientific, end, 'e');
  std::string digits;
  std::copy_if(scientific, e_mark, std::back_inserter(digits), IsDigit);
  const char* exponent_text = e_mark + 1;
  if (*exponent_text == '+') {
    ++exponent_text;
  }
  int exponent = 0;
  std::from_chars(exponent_text, end, exponent);
  // From here on the magnitude is 0.d1d2... * 10^exponent.
  ++exponent;

  // Cut to 15 digits on the 16th alone: a 5 there rounds up even where the
  // exact value lay below the half.
  const bool round_up = digits[15] >= '5';
  digits.resize(15);
  if (round_up) {
    const size_t last = digits.find_last_not_of('9');
    if (last == std::string::npos) {
      digits.resize(1);
      digits[0] = '1';
      ++exponent;
    } else {
      ++digits[last];
      digits.resize(last + 1);
    }
  }
  digits.resize(digits.find_last_not_of('0') + 1);
  const int count = static_cast<int>(digits.size());

  std::string text = value < 0 ? "-" : "";
  if (exponent > 15 || exponent < -3) {
    text += digits[0];
    if (count > 1) {
      text += DecimalMark;
      text.append(digits, 1);
    }
    text += 'E';
    text += IntegerText(exponent - 1);
  } else if (exponent >= 1) {
    if (count <= exponent) {
      text += digits;
      text.append(exponent - count, '0');
    } else {
      text.append(digits, 0, exponent);
      text += DecimalMark;
      text.append(digits, exponent);
    }
  } else {
    text += '0';
    text += DecimalMark;
    text.append(-exponent, '0');
    text += digits;
  }
  return text;
}

std::string FormatInteger(int32_t value) {
  return IntegerText(value);
}

double RoundToDecimals(double value, int decimals) {
  if (!std::isfinite(value)) {
    return value;
  }
  const long double step_exact =
      decimals >= 0 ? 1 / PowerOfTen(decimals) : PowerOfTen(-int64_t{decimals});
  // A step beyond the double range lies more than twice as far from 0 as any
  // double, so every value is nearest to the multiple 0.
  if (step_exact > std::numeric_limits<double>::max()) {
    return 0;
  }
  const double step = static_cast<double>(step_exact);
  // A step below the smallest double would make the quotient infinite: no
  // value has digits that fine.
  if (step == 0) {
    return value;
  }
  const long double quotient = value / static_cast<long double>(step);
  // The count of steps is a signed 64-bit integer; a value with more steps
  // than that keeps its digits.
  const long double nearest = std::nearbyint(quotient);
  constexpr long double kCountLimit = 0x1p63L;
  if (!(nearest >= -kCountLimit && nearest < kCountLimit)) {
    return value;
  }
  const int64_t count = static_cast<int64_t>(nearest);
  return static_cast<double>(static_cast<long double>(count) * step);
}
