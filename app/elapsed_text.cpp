/*
 * Reduces the count modulo 3600, then splits the remainder by 60.
 */
#include "elapsed_text.h"

#include <cstdio>

std::string FormatElapsed(int32_t seconds) {
  const int32_t rest = seconds % 3600;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", rest / 60, rest % 60);
  return text;
}
