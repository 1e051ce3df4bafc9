// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's family of errors. Every error the program raises on purpose
// derives from the layer's Exception; the event dispatch shows its message in
// the error box and the program goes on.
#pragma once

#include "sysutils.h"

using vcl::Exception;

// A text that does not read as a number by the program's own rules.
class ConversionError : public Exception {
 public:
  using Exception::Exception;
};

// The three floating-point failures that the arithmetic reports instead of
// going on with an infinity or a NaN.
class InvalidOperationError : public Exception {
 public:
  InvalidOperationError() : Exception("Invalid floating point operation") {}
};

class OverflowError : public Exception {
 public:
  OverflowError() : Exception("Floating point overflow") {}
};
