/*
 * Checks how an arithmetic task is drawn from text settings, written as an expression, calculated
 * and judged, and how marks and elapsed time are worded. Most drawing tests first queue integers
 * with ScriptRandomDraws; DrawTask then takes an operation index and one integer for each operand,
 * and MakeExpressionText and TaskResult work from the task it returns. The queue is shared by the
 * whole program, so it must be filled before DrawTask and emptied before another test draws. The
 * remaining tests pass values directly and compare at the edges of a tolerance, a number range or
 * a mark.
 */
#include "task_arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "elapsed_text.h"
#include "errors.h"
#include "number_text.h"
#include "random_source.h"

namespace {

// Empties the script after each test, also when an assertion has ended the test early, so that
// leftover integers cannot reach tests that draw at random.
class ScriptedDraws : public ::testing::Test {
 protected:
  void TearDown() override { ClearRandomScript(); }
};

// The bound and the digit count stay texts because DrawTask parses them itself, which lets the
// error tests pass unreadable ones. By default addition and subtraction are on and multiplication
// is off.
TaskSettings Settings(const std::string& bound, const std::string& digits, bool negatives,
                      bool plus = true, bool minus = true, bool mul = false) {
  TaskSettings settings;
  settings.bound = bound;
  settings.digits = digits;
  settings.negatives = negatives;
  settings.addition = plus;
  settings.subtraction = minus;
  settings.multiplication = mul;
  return settings;
}

struct WorkedExample {
  const char* name;
  TaskSettings settings;
  // The index counts only the operations that are on. The integers are in steps of the last
  // decimal, so with two digits 325 stands for 3,25.
  std::vector<int64_t> draws;  // operation index, then the integers of a and b
  const char* expression;
  double result;
};

using WorkedExamples = ScriptedDraws;

// Without negatives, a smaller first operand is exchanged: 3,25 and 7,18 become 7,18 - 3,25. With
// negatives on the order stays, as in -3 - 5 = -8. A negative second operand flips the sign in
// sums and differences, but gets parentheses in a product. The exchange comes before the flip: -5
// and -1 become -1 - (-5), written as -1 + 5.
TEST_F(WorkedExamples, DrawsGiveTheExpressionAndResult) {
  const TaskSettings defaults = Settings("9", "2", false);
  const TaskSettings all = Settings("9", "2", true, true, true, true);
  const WorkedExample examples[] = {
      {"subtraction exchanged", defaults, {1, 325, 718}, "7,18  -  3,25  =", 3.93},
      {"addition", defaults, {0, 450, 7}, "4,5  +  0,07  =", 4.57},
      {"whole operands", defaults, {0, 900, 100}, "9  +  1  =", 10},
      {"equal operands not exchanged", defaults, {1, 250, 250}, "2,5  -  2,5  =", 0},
      {"negative addend flips", all, {0, -250, -175}, "-2,5  -  1,75  =", -4.25},
      {"negative subtrahend flips", all, {1, 300, -400}, "3  +  4  =", 7},
      {"negative result kept", all, {1, -300, 500}, "-3  -  5  =", -8},
      {"negative factor in parentheses", all, {2, -120, -50}, "-1,2     (-0,5)  =", 0.6},
      {"multiplication", all, {2, 250, 300}, "2,5     3  =", 7.5},
      {"negative first factor bare", all, {2, -120, 300}, "-1,2     3  =", -3.6},
      {"exchanged then flipped", Settings("-9", "2", false), {1, -500, -100}, "-1  +  5  =", 4},
  };
  for (const WorkedExample& example : examples) {
    SCOPED_TRACE(example.name);
    ScriptRandomDraws(example.draws);
    const DrawnTask task = DrawTask(example.settings);
    EXPECT_EQ(MakeExpressionText(task), example.expression);
    // Decimal fractions such as 7.18 have no exact double, so the difference is compared with a
    // small tolerance.
    EXPECT_NEAR(TaskResult(task), example.result, 1e-12);
  }
}

// Without negatives the draw runs from 1 to the bound in steps; with them it starts one step below
// the negated bound, at -901 for 900. Part steps are cut off, so 9,999 with two digits gives 999.
// A digit count of -1 makes the step 10, and 3 with nine digits needs 64-bit integers.
struct OperandRange {
  const char* name;
  TaskSettings settings;
  int64_t low;   // smallest integer drawn
  int64_t high;  // largest integer drawn
  double smallest;
  double largest;
};

// A scripted draw outside the range of its draw is refused, so scripting the
// ends and one step beyond them pins the range down exactly.
TEST_F(ScriptedDraws, OperandRangesFollowTheBoundDigitsAndNegatives) {
  const OperandRange ranges[] = {
      {"defaults", Settings("9", "2", false), 1, 900, 0.01, 9},
      {"negatives", Settings("9", "2", true), -901, 900, -9.01, 9},
      {"whole numbers", Settings("9", "0", false), 1, 9, 1, 9},
      {"whole numbers with negatives", Settings("9", "0", true), -10, 9, -10, 9},
      {"bound with as many decimals as digits", Settings("4,35", "2", false), 1, 435, 0.01, 4.35},
      {"bound with more decimals than digits", Settings("9,999", "2", false), 1, 999, 0.01, 9.99},
      {"negative bound", Settings("-9", "2", false), -899, 0, -8.99, 0},
      {"negative digit count", Settings("90", "-1", false), 1, 9, 10, 90},
      {"range beyond 32 bits", Settings("3", "9", false), 1, 3000000000, 1e-9, 3},
  };
  for (const OperandRange& range : ranges) {
    SCOPED_TRACE(range.name);
    // Multiplication only, so the operands are neither exchanged nor flipped.
    TaskSettings settings = range.settings;
    settings.addition = settings.subtraction = false;
    settings.multiplication = true;
    // Both operands are drawn from the same range, so one task can test both ends. The index is 0
    // because multiplication is the only operation on.
    ScriptRandomDraws({0, range.low, range.high});
    const DrawnTask task = DrawTask(settings);
    EXPECT_DOUBLE_EQ(task.a, range.smallest);
    EXPECT_DOUBLE_EQ(task.b, range.largest);
    ClearRandomScript();
    // The refusal comes at the first operand, so no integer for the second is needed. The script
    // is cleared around each attempt because a refused draw ends DrawTask midway.
    ScriptRandomDraws({0, range.high + 1});
    EXPECT_THROW(DrawTask(settings), std::logic_error);
    ClearRandomScript();
    ScriptRandomDraws({0, range.low - 1});
    EXPECT_THROW(DrawTask(settings), std::logic_error);
    ClearRandomScript();
  }
}

// A bound of 0 amounts to no steps, yet 1 is still a valid draw, so the operands are 0,01 and not
// 0.
TEST_F(ScriptedDraws, ZeroBoundWithoutNegativesAlwaysGivesOneStep) {
  ScriptRandomDraws({0, 1, 1});
  const DrawnTask task = DrawTask(Settings("0", "2", false));
  EXPECT_EQ(MakeExpressionText(task), "0,01  +  0,01  =");
}

TEST_F(ScriptedDraws, OperationIsDrawnEvenWhenOnlyOneIsOn) {
  // Index 0 means subtraction here, the only operation on. Without that entry, 5 would be taken as
  // the index.
  ScriptRandomDraws({0, 5, 3});
  const DrawnTask task = DrawTask(Settings("9", "2", false, false, true, false));
  EXPECT_EQ(task.operation, kSubtraction);
  EXPECT_EQ(MakeExpressionText(task), "0,05  -  0,03  =");
}

TEST(DrawTask, RandomDefaultTasksStayInRange) {
  Randomize();
  for (int i = 0; i < 2000; ++i) {
    const DrawnTask task = DrawTask(Settings("9", "2", false));
    ASSERT_TRUE(task.operation == kAddition || task.operation == kSubtraction);
    for (double operand : {task.a, task.b}) {
      ASSERT_GE(operand, 0.01);
      ASSERT_LE(operand, 9);
    }
    // Holds for subtraction because the larger operand is put first when negatives are off.
    ASSERT_GE(TaskResult(task), 0);
  }
}

TEST(DrawTask, SettingsThatCannotBeUsedRaiseTheirErrors) {
  // The message is compared as well as the type, since both unreadable settings raise a
  // ConversionError and only the text tells which one was read first.
  try {
    DrawTask(Settings("abc", "x", false));
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'x' is not a valid integer value");  // digits are read first
  }
  try {
    DrawTask(Settings("abc", "2", false));
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'abc' is not a valid floating point value");
  }
  // 9 * 10^19 is more than a signed 64-bit integer holds, about 9.22 * 10^18.
  EXPECT_THROW(DrawTask(Settings("9", "19", false)), InvalidOperationError);
  EXPECT_THROW(DrawTask(Settings("1E4000", "1000", false)), InvalidOperationError);
  // 1E400 can be read as an extended value but lies beyond the double range, which ends near
  // 1.8E308.
  EXPECT_THROW(DrawTask(Settings("1E400", "0", false)), OverflowError);
}

// The scale is worked out from the digit count before the bound is parsed, so "abc" is reported
// only while the scale fits. The sign of the count does not matter: 4933 and -4933 both overflow,
// even with a bound of 0.
TEST(DrawTask, AScaleBeyondTheExtendedRangeOverflowsBeforeTheBoundIsRead) {
  // 10^4932 is the last power of ten that an extended value holds.
  const struct {
    const char* bound;
    const char* digits;
    const char* message;
  } cases[] = {
      {"9", "-4933", "Floating point overflow"},
      {"9", "-2147483648", "Floating point overflow"},
      {"abc", "-4933", "Floating point overflow"},
      {"abc", "-4932", "'abc' is not a valid floating point value"},
      {"0", "4933", "Floating point overflow"},
      {"abc", "2147483647", "Floating point overflow"},
      {"abc", "4932", "'abc' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "bound " << c.bound << ", digits " << c.digits);
    try {
      DrawTask(Settings(c.bound, c.digits, false));
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// The tolerance is 0.00001 either way: 3.930009 is 0.000009 off and right, 3.93002 is 0.00002 off
// and wrong. The edge is tested around 0, where adding the tolerance brings no rounding error of
// its own.
TEST(Judging, AnswersWithinTheToleranceAreRight) {
  const struct {
    double result;
    double answer;
    bool right;
  } cases[] = {
      {3.93, 3.93, true},
      {3.93, 3.930009, true},
      {3.93, 3.929991, true},
      {3.93, 3.93002, false},
      {3.93, 3.92998, false},
      {0.056088, 0.05609, true},
      {0.056088, 0.056088, true},
      {0, 0, true},
      {4.57, 0, false},
      {-8, -8.000001, true},
      {-8, 8, false},
      // Exactly at the tolerance is outside it: both bounds are strict.
      {0, 0.00001, false},
      {0, -0.00001, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.result << " / " << c.answer);
    EXPECT_EQ(IsRightAnswer(c.result, c.answer), c.right);
  }
}

// 0.123 * 0.456 = 0.056088 is shown as 0,05609, a value the tolerance test above accepts as an
// answer, so typing the shown result counts as right.
TEST(Judging, WrongAnswerShowsTheRoundedResult) {
  const DrawnTask task{kMultiplication, 0.123, 0.456};
  EXPECT_EQ(FormatNumber(RoundToDecimals(TaskResult(task), 5)), "0,05609");
}

TEST(StoreDouble, RefusesValuesBeyondTheDoubleRange) {
  EXPECT_EQ(StoreDouble(DBL_MAX), DBL_MAX);
  EXPECT_EQ(StoreDouble(-1.5L), -1.5);
  // The cast comes before the doubling, so the product is a finite extended value; doubled as a
  // double it would already be infinite.
  EXPECT_THROW(StoreDouble(static_cast<long double>(DBL_MAX) * 2), OverflowError);
  EXPECT_THROW(StoreDouble(-1e400L), OverflowError);
}

// A share of exactly 0.9, 0.7 or 0.5 gets the lower mark: 9 of 10 gives 4, 7 of 10 gives 3 and 5
// of 10 gives 2, while 7 of 9, about 0.78, still gives 4.
TEST(MarkText, ThresholdsAreStrict) {
  const struct {
    int32_t right;
    int32_t tasks;
    const char* mark;
  } cases[] = {
      {9, 9, "Оценка: 5"},  {8, 9, "Оценка: 4"},  {7, 9, "Оценка: 4"},  {6, 9, "Оценка: 3"},
      {5, 9, "Оценка: 3"},  {4, 9, "Оценка: 2"},  {0, 9, "Оценка: 2"},  {10, 10, "Оценка: 5"},
      {9, 10, "Оценка: 4"}, {7, 10, "Оценка: 3"}, {5, 10, "Оценка: 2"}, {1, 1, "Оценка: 5"},
      {0, 1, "Оценка: 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.right << " of " << c.tasks);
    EXPECT_EQ(MarkText(c.right, c.tasks), c.mark);
  }
}

// Whole hours are dropped, so the text starts again at 3600 seconds: 3725 is 1 hour, 2 minutes and
// 5 seconds and shows as 02:05.
TEST(FormatElapsed, ShowsMinutesAndSecondsWithoutHours) {
  const struct {
    int32_t seconds;
    const char* text;
  } cases[] = {{0, "00:00"},    {9, "00:09"},    {60, "01:00"},
               {3599, "59:59"}, {3600, "00:00"}, {3725, "02:05"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(FormatElapsed(c.seconds), c.text);
  }
}

}  // namespace
