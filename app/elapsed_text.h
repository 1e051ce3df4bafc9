#pragma once

#include <cstdint>
#include <string>

// The clock's text: minutes and seconds of the count, hours dropped.
//   FormatElapsed(9)    -> "00:09"    FormatElapsed(3599) -> "59:59"
//   FormatElapsed(3600) -> "00:00"    FormatElapsed(3725) -> "02:05"
std::string FormatElapsed(int32_t seconds);
