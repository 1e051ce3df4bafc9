// SPDX-License-Identifier: GPL-3.0-or-later
//
// The arithmetic of one task, apart from the card that shows it: drawing the
// operation and operands from the settings, the expression text, the result,
// the judging of an answer and the mark of a finished run.
#pragma once

#include <cstdint>
#include <string>

// Operation codes, held as doubles like the operands.
constexpr double kAddition = 0;
constexpr double kSubtraction = 1;
constexpr double kMultiplication = 2;

// The settings a task depends on, as the settings window holds them.
struct TaskSettings {
  bool addition = true;
  bool subtraction = true;
  bool multiplication = false;
  std::string digits = "2";  // digits after the decimal comma, an integer text
  std::string bound = "9";   // upper bound of the operands, a number text
  bool negatives = false;
};

struct DrawnTask {
  double operation = kAddition;
  double a = 0;
  double b = 0;
};

// Draws the operation, then a, then b (three draws, the first even when only
// one operation is on). Each operand is k / 10^digits with k drawn from
// [min(L, U), max(L, U)), U the integer part of bound * 10^digits + 1 and L
// either 1 or -U. A subtraction without negatives never has a negative
// result, and a negative second operand of an addition or subtraction is
// made positive by flipping the operation.
// Throws ConversionError when the digits or the bound do not convert (the
// digits are read first), OverflowError when 10^digits leaves the extended
// range (this before the bound is read) or an operand does not fit a double,
// InvalidOperationError when the integer range does not fit 64 bits.
DrawnTask DrawTask(const TaskSettings& settings);

// "a  +  b  =", "a  -  b  =", or "a     b  =" for a multiplication, whose
// negative second factor stands in parentheses:
//   MakeExpressionText({kSubtraction, 7.18, 3.25})      -> "7,18  -  3,25  ="
//   MakeExpressionText({kMultiplication, -1.2, -0.5})   -> "-1,2     (-0,5)  ="
std::string MakeExpressionText(const DrawnTask& task);

// a + b, a - b or a * b, formed in extended precision and stored as a double.
// Throws OverflowError when the result does not fit a double.
double TaskResult(const DrawnTask& task);

// Right when the answer lies strictly within 0.00001 of the result.
bool IsRightAnswer(double result, double answer);

// Stores an extended value as a double; throws OverflowError when it does not
// fit.
double StoreDouble(long double value);

// The mark of a finished run: percent = right * 100 div tasks, then
// "Оценка: 5" above 90, 4 above 70, 3 above 50, else 2.
std::string MarkText(int32_t rightAnswers, int32_t tasksCount);
