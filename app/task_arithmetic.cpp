#include "task_arithmetic.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "errors.h"
#include "number_text.h"
#include "random_source.h"

namespace {

// 10^digits as the exact product of tens (1 / 10^|digits| when negative),
// each step rounded to nearest like any extended product. From 10^4933 on
// the product leaves the extended range and overflows, whatever the sign of
// the digit count; 1 / 10^4932 is still far from zero.
long double PowerOfTen(int32_t digits) {
  const int64_t count = std::abs(static_cast<int64_t>(digits));
  long double power = 1;
  for (int64_t i = 0; i < count; ++i) {
    power *= 10;
    if (std::isinf(power)) {
      throw OverflowError();
    }
  }
  return digits < 0 ? 1 / power : power;
}

// Truncation toward zero, for values that fit a signed 64-bit integer.
int64_t TruncateToInt64(double value) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (!(value >= -kTwoTo63 && value < kTwoTo63)) {
    throw InvalidOperationError();
  }
  return static_cast<int64_t>(value);
}

double DrawOperand(int64_t low, int64_t high, long double scale) {
  const int64_t k = RandomInRange(low, high);
  return StoreDouble(static_cast<long double>(k) / scale);
}

}  // namespace

double StoreDouble(long double value) {
  // Halfway between the largest double and the next power of two rounds up
  // to infinity; anything from there on does not fit.
  static const long double kOverflowLimit = std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970);
  if (std::fabs(value) >= kOverflowLimit && !std::isinf(value)) {
    throw OverflowError();
  }
  return static_cast<double>(value);
}

DrawnTask DrawTask(const TaskSettings& settings) {
  std::vector<double> operations;
  if (settings.addition) {
    operations.push_back(kAddition);
  }
  if (settings.subtraction) {
    operations.push_back(kSubtraction);
  }
  if (settings.multiplication) {
    operations.push_back(kMultiplication);
  }
  if (operations.empty()) {
    throw InvalidOperationError();
  }
  DrawnTask task;
  task.operation = operations[RandomInRange(0, static_cast<int64_t>(operations.size()))];

  const long double scale = PowerOfTen(ParseInteger(settings.digits));
  const long double bound = ParseNumber(settings.bound);
  // The product and the sum stay in extended precision until the sum is
  // stored, so that a bound with no more decimals than the digit count gives
  // exactly bound * 10^digits + 1 (4,35 with two digits gives 436).
  const long double scaled = bound * scale;
  if (!std::isfinite(scaled)) {
    throw InvalidOperationError();
  }
  const double upper = StoreDouble(scaled + 1);
  const double lower = settings.negatives ? -upper : 1;
  const int64_t highEnd = TruncateToInt64(upper);
  const int64_t lowEnd = TruncateToInt64(lower);
  const int64_t low = std::min(lowEnd, highEnd);
  const int64_t high = std::max(lowEnd, highEnd);
  int64_t width;
  if (__builtin_sub_overflow(high, low, &width)) {
    throw InvalidOperationError();
  }
  task.a = DrawOperand(low, high, scale);
  task.b = DrawOperand(low, high, scale);

  if (task.operation == kSubtraction && !settings.negatives && task.a - task.b < 0) {
    std::swap(task.a, task.b);
  }
  if ((task.operation == kAddition || task.operation == kSubtraction) && task.b < 0) {
    task.b = -task.b;
    task.operation = task.operation == kAddition ? kSubtraction : kAddition;
  }
  return task;
}

std::string MakeExpressionText(const DrawnTask& task) {
  std::string symbol = " ";
  if (task.operation == kAddition) {
    symbol = "+";
  } else if (task.operation == kSubtraction) {
    symbol = "-";
  }
  std::string second = FormatNumber(task.b);
  if (task.operation == kMultiplication && task.b < 0) {
    second = "(" + second + ")";
  }
  return FormatNumber(task.a) + "  " + symbol + "  " + second + "  =";
}

double TaskResult(const DrawnTask& task) {
  const long double a = task.a;
  const long double b = task.b;
  if (task.operation == kAddition) {
    return StoreDouble(a + b);
  }
  if (task.operation == kSubtraction) {
    return StoreDouble(a - b);
  }
  return StoreDouble(a * b);
}

bool IsRightAnswer(double result, double answer) {
  constexpr double kTolerance = 0.00001;
  const long double exact = result;
  return exact - kTolerance < answer && answer < exact + kTolerance;
}

std::string MarkText(int32_t rightAnswers, int32_t tasksCount) {
  const int64_t percent =
      tasksCount > 0 ? static_cast<int64_t>(rightAnswers) * 100 / tasksCount : 0;
  int mark = 2;
  if (percent > 90) {
    mark = 5;
  } else if (percent > 70) {
    mark = 4;
  } else if (percent > 50) {
    mark = 3;
  }
  // Appended rather than joined with "+": GCC 12 at 32 bits takes the joined
  // form's copy for an overlapping one (-Wrestrict), which it is not.
  std::string text = "Оценка: ";
  text += std::to_string(mark);
  return text;
}
