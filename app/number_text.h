// SPDX-License-Identifier: GPL-3.0-or-later
//
// How the program reads numbers typed by people and writes the numbers it
// shows. The rules are the program's own and never depend on the locale: a
// typed number may use "." or "," as its decimal mark, a shown number always
// uses ",".
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>

#include "errors.h"

static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit extended type");

// The decimal mark of reading and of display. The main window sets it to ","
// when it is created, before the first conversion.
extern char DecimalMark;

// Reads a decimal number: spaces (code 32 only) around it, an optional sign,
// digits with at most one decimal mark (at least a digit or the mark), and an
// optional exponent whose reading stops once its magnitude reaches 500.
// Every "." counts as ",". The value is computed in extended precision.
//   ParseNumber("1.5")    -> 1.5      ParseNumber(" +1,50 ") -> 1.5
//   ParseNumber(",5")     -> 0.5      ParseNumber(",")       -> 0
//   ParseNumber("2,5E-1") -> 0.25     ParseNumber("1E")      -> 1
//   ParseNumber("1.2.3")  throws ConversionError("'1,2,3' is not a valid floating point value")
//   ParseNumber("1E5000") throws ConversionError("'1E5000' is not a valid floating point value")
long double ParseNumber(const std::string& text);

// Reads a signed 32-bit integer: leading spaces, then either a sign and
// decimal digits, or unsigned decimal digits, or a hexadecimal form ("$",
// "x", "X", "0x" or "0X" and at least one hex digit) read as a 32-bit pattern.
// Nothing may follow the digits.
//   ParseInteger(" 7")        -> 7      ParseInteger("+7")   -> 7
//   ParseInteger("$1A")       -> 26     ParseInteger("0X1A") -> 26
//   ParseInteger("$FFFFFFFF") -> -1
//   ParseInteger("7 ")        throws ConversionError("'7 ' is not a valid integer value")
int32_t ParseInteger(const std::string& text);

// Writes a number with at most 15 significant digits and a decimal comma; the
// exponent form only below 0.0001 and from 10^15.
//   FormatNumber(1.23)    -> "1,23"      FormatNumber(0.0001)  -> "0,0001"
//   FormatNumber(0.00001) -> "1E-5"      FormatNumber(1e15)    -> "1E15"
//   FormatNumber(1.23 + 4.56) -> "5,79"  FormatNumber(-0.0)    -> "0"
std::string FormatNumber(double value);

//   FormatInteger(-5) -> "-5"
std::string FormatInteger(int32_t value);

// Brings a value to the nearest multiple of 10^-decimals (ties to even). The
// step is a double, so the result can be a unit in the last place away from
// the double nearest the decimal, but it shows as that decimal. A value too
// large to have digits at that decimal (more steps than a signed 64-bit count
// holds), an infinity or a NaN is returned unchanged.
//   RoundToDecimals(12.345678, 5) -> shown as "12,34568"
//   RoundToDecimals(2.000005, 5)  -> 2
//   RoundToDecimals(1e14, 5)      -> 1e14
double RoundToDecimals(double value, int decimals);
