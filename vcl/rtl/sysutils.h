// SPDX-License-Identifier: GPL-3.0-or-later
//
// The run-time library's part of the platform layer: the root of every error
// that a program raises on purpose. The layer's event dispatch shows the
// message of such an error in the error box, and the program goes on. It
// needs nothing but the standard library, so code without any window can use
// it too.
#pragma once

#include <stdexcept>
#include <string>

namespace vcl {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vcl
