#include "number_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <locale>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs `read` on `text` and returns the message of the ConversionError it
// raises, or a note that it raised none.
template <typename Read>
std::string RejectionMessage(Read read, const std::string& text) {
  try {
    read(text);
  } catch (const ConversionError& error) {
    return error.what();
  }
  return "(accepted)";
}

struct NumberReading {
  std::string text;
  long double value;
};

const std::vector<NumberReading> kNumberReadings = {
    {"1,5", 1.5L},
    {"1.5", 1.5L},
    {" 1.5 ", 1.5L},
    {"+1,50", 1.5L},
    {"   -12,5e-2   ", -0.125L},
    {"-9.01", -9.01L},
    {"007", 7},
    {"5,", 5},
    {"5.", 5},
    {",5", 0.5L},
    {".5", 0.5L},
    {",", 0},
    {".", 0},
    {"-,", 0},
    {"-0", 0},
    {"1e3", 1000},
    {"1E+3", 1000},
    {"2,5E-1", 0.25L},
    {"1E", 1},
    {"1e+", 1},
    {"1E-", 1},
    {",E5", 0},
    // Leading zeros of the exponent do not bring its reading to the stop.
    {"1E0000003", 1000},
    {"1E499", 1e499L},
    {"1E500", 1e500L},
    {"1E0500", 1e500L},
    {"1E4932", 1e4932L},
    // Eighteen digits and 10^9 are exact in extended precision but not in a
    // double, so only an extended reading gets this one rounding.
    {"123456789,123456789", 123456789.123456789L},
    {"0,1", 0.1L},
    // Below the normal range the reading goes down to the subnormal values,
    // and then to zero.
    {"1E-4940", 1e-4940L},
    {"1E-4999", 0},
    {"-1E-4999", 0},
    {"0E4999", 0},
    {"0,000E4999", 0},
};

void CheckNumberReadings() {
  for (const NumberReading& reading : kNumberReadings) {
    SCOPED_TRACE("text '" + reading.text + "'");
    EXPECT_EQ(ParseNumber(reading.text), reading.value);
  }
  EXPECT_GT(ParseNumber("1E-4940"), 0) << "a subnormal result must not be flushed to zero";
}

struct Rejection {
  std::string text;
  std::string shown;  // the text as the message carries it
};

const std::vector<Rejection> kNumberRejections = {
    {"", ""},
    {" ", " "},
    {"-", "-"},
    {"+", "+"},
    {"E5", "E5"},
    {"-E5", "-E5"},
    {"1 000", "1 000"},
    {"1,2,3", "1,2,3"},
    {"1.2.3", "1,2,3"},
    {"1.5,5", "1,5,5"},
    {"1,5.", "1,5,"},
    {". .", ", ,"},
    {"12a", "12a"},
    {"0x10", "0x10"},
    {"--1", "--1"},
    {"+-1", "+-1"},
    {"1 E5", "1 E5"},
    {"1E 5", "1E 5"},
    {"1E+-5", "1E+-5"},
    {"1e5e5", "1e5e5"},
    {"1E5.5", "1E5,5"},
    // The exponent's reading stops at 500 and leaves digits behind.
    {"1E5000", "1E5000"},
    {"1E-5000", "1E-5000"},
    {"1E99999", "1E99999"},
    // Beyond the extended range.
    {"1E4933", "1E4933"},
    {"2E4932", "2E4932"},
    {"1E4999", "1E4999"},
    {"-1E4999", "-1E4999"},
    {std::string(4933, '9'), std::string(4933, '9')},
    // Only code 32 is a space.
    {"\t1", "\t1"},
    {"1\t", "1\t"},
    {"1\t5", "1\t5"},
    {"1\n", "1\n"},
    {"\xC2\xA0"
     "1.5",
     "\xC2\xA0"
     "1,5"},
    {"1.5\xC2\xA0", "1,5\xC2\xA0"},
    {"1\xC2\xA0"
     "000",
     "1\xC2\xA0"
     "000"},
};

void CheckNumberRejections() {
  for (const Rejection& rejection : kNumberRejections) {
    SCOPED_TRACE("text '" + rejection.text + "'");
    EXPECT_EQ(RejectionMessage(ParseNumber, rejection.text),
              "'" + rejection.shown + "' is not a valid floating point value");
  }
}

struct IntegerReading {
  std::string text;
  int32_t value;
};

const std::vector<IntegerReading> kIntegerReadings = {
    {"7", 7},
    {" 7", 7},
    {"   7", 7},
    {"+7", 7},
    {"007", 7},
    {"-7", -7},
    {"0", 0},
    {"-0", 0},
    {"2147483647", 2147483647},
    {"+2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"000000000002147483647", 2147483647},
    {"$1A", 26},
    {"x1a", 26},
    {"X1a", 26},
    {"0X1A", 26},
    {"0x1a", 26},
    {"$A", 10},
    {"xA", 10},
    {"0xA", 10},
    {"0x0", 0},
    {"  $ff", 255},
    {"$FF", 255},
    {"$FFFFFFFF", -1},
    {"$80000000", -2147483647 - 1},
    {"$7fffffff", 2147483647},
    {"$00000000000000FF", 255},
};

void CheckIntegerReadings() {
  for (const IntegerReading& reading : kIntegerReadings) {
    SCOPED_TRACE("text '" + reading.text + "'");
    EXPECT_EQ(ParseInteger(reading.text), reading.value);
  }
}

const std::vector<std::string> kIntegerRejections = {
    "",
    " ",
    "7 ",
    "7,0",
    "1.5",
    "1e2",
    "7a",
    "-",
    "+",
    "--7",
    "+ 7",
    "- 7",
    "$",
    "x",
    "X",
    "0x",
    "-$5",
    "+$5",
    "-0x5",
    "$-5",
    "$$1",
    "0xx1",
    "00x1",
    "$G",
    "0x 5",
    "$1A ",
    "2147483648",
    "+2147483648",
    "-2147483649",
    "99999999999999999999",
    "$100000000",
    "$1FFFFFFFF",
    "\t7",
    "7\t",
    "\xC2\xA0"
    "7",
};

void CheckIntegerRejections() {
  for (const std::string& text : kIntegerRejections) {
    SCOPED_TRACE("text '" + text + "'");
    EXPECT_EQ(RejectionMessage(ParseInteger, text), "'" + text + "' is not a valid integer value");
  }
}

struct NumberFormatting {
  double value;
  std::string text;
};

const std::vector<NumberFormatting> kNumberFormattings = {
    {1.23, "1,23"},
    {0.5, "0,5"},
    {-9.01, "-9,01"},
    {12, "12"},
    {120.0 / 100, "1,2"},
    {100, "100"},
    {1234567, "1234567"},
    {0.05, "0,05"},
    {0.001, "0,001"},
    {0.0001, "0,0001"},
    {0.00012, "0,00012"},
    {0.00001, "1E-5"},
    {-0.00001, "-1E-5"},
    {0.000012, "1,2E-5"},
    {0.00009999, "9,999E-5"},
    // The cut to 15 digits carries into the layout's threshold.
    {0.00009999999999999999, "0,0001"},
    {0.9999999999999999, "1"},
    {0.1 + 0.2, "0,3"},
    {1.23 + 4.56, "5,79"},
    {1.0 / 3, "0,333333333333333"},
    {2.0 / 3, "0,666666666666667"},
    {1e15 - 1, "999999999999999"},
    {1e15, "1E15"},
    {1e15 - 0.5, "1E15"},
    {1.5e16, "1,5E16"},
    {-1e20, "-1E20"},
    {1.234567890123456e15, "1,23456789012346E15"},
    {10000000000000.5, "10000000000000,5"},
    // A 5 in the 16th digit rounds up.
    {100000000000000.5, "100000000000001"},
    // Exactly 8.000000000002644995...: its 18 digits end in ...264500, so the
    // 16th digit is a 5 and the 15th goes up, though the 15-digit value
    // nearest to it would end in 4.
    {8.000000000002645, "8,00000000000265"},
    {1e100, "1E100"},
    {1.5e-300, "1,5E-300"},
    {DBL_MAX, "1,79769313486232E308"},
    {-DBL_MAX, "-1,79769313486232E308"},
    {std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},
    {0.0, "0"},
    {-0.0, "0"},
    {kInfinity, "INF"},
    {-kInfinity, "-INF"},
    {kNaN, "NAN"},
    {-kNaN, "NAN"},
};

void CheckNumberFormattings() {
  for (const NumberFormatting& formatting : kNumberFormattings) {
    SCOPED_TRACE("expected '" + formatting.text + "'");
    EXPECT_EQ(FormatNumber(formatting.value), formatting.text);
  }
}

struct IntegerFormatting {
  int32_t value;
  std::string text;
};

const std::vector<IntegerFormatting> kIntegerFormattings = {
    {1, "1"},
    {12, "12"},
    {-5, "-5"},
    {0, "0"},
    {1234567, "1234567"},
    {2147483647, "2147483647"},
    {-2147483647 - 1, "-2147483648"},
};

void CheckIntegerFormattings() {
  for (const IntegerFormatting& formatting : kIntegerFormattings) {
    SCOPED_TRACE("expected '" + formatting.text + "'");
    EXPECT_EQ(FormatInteger(formatting.value), formatting.text);
  }
}

struct Rounding {
  double value;
  int decimals;
  double result;
  std::string shown;
};

const std::vector<Rounding> kRoundings = {
    {5.789999999999999, 5, 5.79, "5,79"},
    {1.23 + 4.56, 5, 5.79, "5,79"},
    // The step is the double nearest 0.00001, a little above it, so count * step
    // can land one unit in the last place above the double nearest the decimal.
    {0.056088, 5, std::nextafter(0.05609, 1.0), "0,05609"},
    {12.345678, 5, std::nextafter(12.34568, 13.0), "12,34568"},
    {2.000005, 5, 2, "2"},
    {-0.000004, 5, 0, "0"},
    // The double nearest 0.000005 is exactly half the step: the even count 0.
    {0.000005, 5, 0, "0"},
    {-12.345678, 5, std::nextafter(-12.34568, -13.0), "-12,34568"},
    {0.00001, 5, 0.00001, "1E-5"},
    {-0.00009, 5, -0.00009, "-9E-5"},
    // Ties go to the even neighbour.
    {2.5, 0, 2, "2"},
    {3.5, 0, 4, "4"},
    {-2.5, 0, -2, "-2"},
    {125, -1, 120, "120"},
    {92233720368547.75, 5, 92233720368547.75, "92233720368547,8"},
    // More steps than a signed 64-bit count holds: the value keeps its digits.
    {1e14, 5, 1e14, "100000000000000"},
    {-1e14, 5, -1e14, "-100000000000000"},
    {1e300, 5, 1e300, "1E300"},
    {1e-300, 400, 1e-300, "1E-300"},
    {5e307, -400, 0, "0"},
    {kInfinity, 5, kInfinity, "INF"},
    {-kInfinity, 5, -kInfinity, "-INF"},
};

void CheckRoundings() {
  for (const Rounding& rounding : kRoundings) {
    SCOPED_TRACE("expected '" + rounding.shown + "' with " + std::to_string(rounding.decimals) +
                 " decimals");
    const double result = RoundToDecimals(rounding.value, rounding.decimals);
    EXPECT_EQ(result, rounding.result);
    EXPECT_EQ(FormatNumber(result), rounding.shown);
  }
  EXPECT_TRUE(std::isnan(RoundToDecimals(kNaN, 5)));
}

TEST(ParseNumber, ReadsTheTable) {
  CheckNumberReadings();
}

TEST(ParseNumber, RejectsTheTableWithTheMarkedText) {
  CheckNumberRejections();
}

TEST(ParseInteger, ReadsTheTable) {
  CheckIntegerReadings();
}

TEST(ParseInteger, RejectsTheTableWithTheUnchangedText) {
  CheckIntegerRejections();
}

TEST(FormatNumber, WritesTheTable) {
  CheckNumberFormattings();
}

TEST(FormatInteger, WritesTheTable) {
  CheckIntegerFormattings();
}

TEST(RoundToDecimals, RoundsTheTable) {
  CheckRoundings();
}

// Floating-point traps, set in both places where arithmetic runs: the x87
// control word (long double) and MXCSR (double). The exception bits of
// <cfenv> are the mask bits of the x87 word, and those of MXCSR shifted by 7.
// Only glibc has calls for traps; this works with every C library.
constexpr int kMxcsrMaskShift = 7;

void SetTraps(int excepts) {
  uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  control = static_cast<uint16_t>((control | FE_ALL_EXCEPT) & ~excepts);
  asm volatile("fldcw %0" : : "m"(control));
  uint32_t mxcsr = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr = (mxcsr | FE_ALL_EXCEPT << kMxcsrMaskShift) & ~(excepts << kMxcsrMaskShift);
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

// The exceptions that trap in both places.
int Traps() {
  uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  uint32_t mxcsr = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  return ~control & ~(mxcsr >> kMxcsrMaskShift) & FE_ALL_EXCEPT;
}

// An overflow inside the reading must neither trap nor leave its flag for
// the arithmetic that comes after; flags raised before stay raised.
TEST(ParseNumber, LeavesTheFloatingPointStateAsItFoundIt) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_INEXACT);
  EXPECT_THROW(ParseNumber("1E4999"), ConversionError);
  EXPECT_EQ(ParseNumber("1E-4999"), 0);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
  std::feclearexcept(FE_ALL_EXCEPT);

  constexpr int kTrapped = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
  SetTraps(kTrapped);
  EXPECT_THROW(ParseNumber("1E4999"), ConversionError);
  EXPECT_EQ(ParseNumber("0E4999"), 0);
  EXPECT_EQ(ParseNumber("1E-4999"), 0);
  const int still_trapped = Traps();
  SetTraps(0);
  EXPECT_EQ(still_trapped, kTrapped);
}

// One example of the header's comments: a call with its arguments, and the
// value or text it returns, or the message of the error it throws.
//   ParseNumber("1.5") -> 1.5
//   FormatNumber(1.23 + 4.56) -> "5,79"
//   RoundToDecimals(12.345678, 5) -> shown as "12,34568"
//   ParseInteger("7 ") throws ConversionError("'7 ' is not a valid integer value")
struct HeaderExample {
  std::string written;
  std::string function;
  std::vector<std::string> arguments;  // string literals without their quotes
  std::string result;                  // likewise; a number as written
  bool shown = false;                  // the result is the value's text
  std::string thrown;                  // the error's class, with the result as message
};

// Reads the examples in the comment lines of a header that are indented
// past the comment's text ("//   "), several to a line.
class ExampleReader {
 public:
  explicit ExampleReader(std::string line) : line_(std::move(line)) {}

  std::vector<HeaderExample> Read() {
    std::vector<HeaderExample> examples;
    for (Blanks(); at_ < line_.size(); Blanks()) {
      const size_t first = at_;
      HeaderExample example;
      example.function = Name();
      Expect('(');
      do {
        example.arguments.push_back(Operand());
      } while (Take(','));
      Expect(')');
      if (Take("->")) {
        example.shown = Take("shown as");
        example.result = Operand();
      } else if (Take("throws")) {
        example.thrown = Name();
        Expect('(');
        example.result = Operand();
        Expect(')');
      } else {
        Fail();
      }
      example.written = line_.substr(first, at_ - first);
      examples.push_back(example);
    }
    return examples;
  }

  bool failed() const { return failed_; }

 private:
  void Blanks() {
    while (at_ < line_.size() && line_[at_] == ' ') {
      ++at_;
    }
  }
  void Fail() {
    failed_ = true;
    at_ = line_.size();
  }
  bool Take(const std::string& word) {
    Blanks();
    if (line_.compare(at_, word.size(), word) != 0) {
      return false;
    }
    at_ += word.size();
    return true;
  }
  bool Take(char c) { return Take(std::string(1, c)); }
  void Expect(char c) {
    if (!Take(c)) {
      Fail();
    }
  }
  std::string Name() {
    Blanks();
    const size_t first = at_;
    while (at_ < line_.size() && std::isalpha(static_cast<unsigned char>(line_[at_])) != 0) {
      ++at_;
    }
    if (at_ == first) {
      Fail();
    }
    return line_.substr(first, at_ - first);
  }
  // A string literal's contents, or a number or sum of numbers as written.
  std::string Operand() {
    Blanks();
    if (Take('"')) {
      const size_t close = line_.find('"', at_);
      if (close == std::string::npos) {
        Fail();
        return {};
      }
      std::string text = line_.substr(at_, close - at_);
      at_ = close + 1;
      return text;
    }
    const size_t first = at_;
    while (at_ < line_.size() &&
           std::string_view("0123456789.eE+- ").find(line_[at_]) != std::string_view::npos) {
      // A blank ends the number unless an operator follows it.
      if (line_[at_] == ' ' && line_.compare(at_, 3, " + ") != 0 && line_[at_ - 1] != '+') {
        break;
      }
      ++at_;
    }
    if (at_ == first) {
      Fail();
    }
    return line_.substr(first, at_ - first);
  }

  std::string line_;
  size_t at_ = 0;
  bool failed_ = false;
};

// A literal of an example as C++ reads it, whatever the locale.
template <class Number>
Number Literal(std::string_view written) {
  Number value{};
  const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value);
  EXPECT_TRUE(error == std::errc() && end == written.data() + written.size())
      << "not a number: " << written;
  return value;
}

// A number of an example: a literal, or literals added.
double Evaluate(std::string_view written) {
  double sum = 0;
  for (size_t plus; (plus = written.find(" + ")) != std::string_view::npos;
       written.remove_prefix(plus + 3)) {
    sum += Literal<double>(written.substr(0, plus));
  }
  return sum + Literal<double>(written);
}

std::vector<HeaderExample> ReadHeaderExamples(const std::string& path, bool* readable) {
  std::ifstream header(path);
  *readable = header.good();
  std::vector<HeaderExample> examples;
  std::string line;
  while (std::getline(header, line)) {
    if (line.rfind("//   ", 0) != 0) {
      continue;
    }
    ExampleReader reader(line.substr(2));
    const std::vector<HeaderExample> read = reader.Read();
    EXPECT_FALSE(reader.failed()) << "an example that does not read: " << line;
    examples.insert(examples.end(), read.begin(), read.end());
  }
  return examples;
}

// The examples of number_text.h, read from the header itself: each call
// returns or throws what its comment says.
TEST(NumberText, HeaderExamplesHold) {
  std::string path = CIFROZOR_NUMBER_TEXT_HEADER;
#ifdef _WIN32
  // Under wine the build machine's files are on drive Z:.
  if (path.rfind('/', 0) == 0) {
    path = "Z:" + path;
  }
#endif
  bool readable = false;
  const std::vector<HeaderExample> examples = ReadHeaderExamples(path, &readable);
  ASSERT_TRUE(readable) << path;
  std::set<std::string> functions;
  for (const HeaderExample& example : examples) {
    SCOPED_TRACE(example.written);
    functions.insert(example.function);
    const std::string& argument = example.arguments.front();
    if (!example.thrown.empty()) {
      EXPECT_EQ(example.thrown, "ConversionError");
      if (example.function == "ParseNumber") {
        EXPECT_EQ(RejectionMessage(ParseNumber, argument), example.result);
      } else {
        EXPECT_EQ(example.function, "ParseInteger");
        EXPECT_EQ(RejectionMessage(ParseInteger, argument), example.result);
      }
    } else if (example.function == "ParseNumber") {
      EXPECT_EQ(ParseNumber(argument), Literal<long double>(example.result));
    } else if (example.function == "ParseInteger") {
      EXPECT_EQ(ParseInteger(argument), Literal<int32_t>(example.result));
    } else if (example.function == "FormatNumber") {
      EXPECT_EQ(FormatNumber(Evaluate(argument)), example.result);
    } else if (example.function == "FormatInteger") {
      EXPECT_EQ(FormatInteger(Literal<int32_t>(argument)), example.result);
    } else if (example.function == "RoundToDecimals") {
      ASSERT_EQ(example.arguments.size(), 2u);
      const double rounded =
          RoundToDecimals(Evaluate(argument), Literal<int>(example.arguments[1]));
      if (example.shown) {
        EXPECT_EQ(FormatNumber(rounded), example.result);
      } else {
        EXPECT_EQ(rounded, Evaluate(example.result));
      }
    } else {
      ADD_FAILURE() << "an example of a function the test does not know";
    }
  }
  // Every function the header declares has its examples read.
  EXPECT_EQ(functions, (std::set<std::string>{"FormatInteger", "FormatNumber", "ParseInteger",
                                              "ParseNumber", "RoundToDecimals"}));
}

// The rules must not follow the C or C++ locale. Under a locale whose decimal
// mark is a comma, a reading or writing that went through the locale would
// accept or write different texts.
class CommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
      try {
        std::locale::global(std::locale(name));
        break;
      } catch (const std::runtime_error&) {
      }
    }
    // MinGW's C++ library has no named locales; its C library takes
    // Windows locale names, and the rules must not follow that locale either.
    for (const char* name : {"Russian_Russia.1251", "German_Germany.1252", "French_France.1252"}) {
      if (std::string(std::localeconv()->decimal_point) == ",") {
        break;
      }
      std::setlocale(LC_ALL, name);
    }
    if (std::string(std::localeconv()->decimal_point) != ",") {
      GTEST_SKIP() << "no locale with a decimal comma is installed "
                      "(generate one with: localedef -i ru_RU -f UTF-8 ru_RU.UTF-8)";
    }
    char probe[8];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the C library must now write a decimal comma";
  }

  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
};

TEST_F(CommaLocale, EveryTableHolds) {
  CheckNumberReadings();
  CheckNumberRejections();
  CheckIntegerReadings();
  CheckIntegerRejections();
  CheckNumberFormattings();
  CheckIntegerFormattings();
  CheckRoundings();
}

}  // namespace
