/*
 * Keeps one Mersenne Twister and one queue of scripted values as function-local statics, built on
 * first use. A draw takes the front of the queue while it holds values and otherwise asks the
 * generator, which starts from the same default seed in each run until Randomize is called.
 */
#include "random_source.h"

#include <chrono>
#include <deque>
#include <random>
#include <stdexcept>
#include <string>

namespace {

std::mt19937_64& Generator() {
  static std::mt19937_64 generator;
  return generator;
}

std::deque<int64_t>& Script() {
  static std::deque<int64_t> script;
  return script;
}

}  // namespace

void Randomize() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  Generator().seed(
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

int64_t RandomInRange(int64_t low, int64_t high) {
  if (!Script().empty()) {
    const int64_t value = Script().front();
    // Removed before the range check, so a rejected value does not come up again in the next draw.
    Script().pop_front();
    const bool inRange = high <= low ? value == low : value >= low && value < high;
    if (!inRange) {
      throw std::logic_error("scripted draw " + std::to_string(value) + " lies outside [" +
                             std::to_string(low) + ", " + std::to_string(high) + ")");
    }
    return value;
  }
  if (high <= low) {
    return low;
  }
  // The width is taken unsigned: it may exceed the largest signed value.
  const uint64_t width = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
  // For [-5, 3) the width is 8, the offset runs from 0 to 7, and adding it modulo 2^64 gives -5 to
  // 2.
  std::uniform_int_distribution<uint64_t> distribution(0, width - 1);
  return static_cast<int64_t>(static_cast<uint64_t>(low) + distribution(Generator()));
}

void ScriptRandomDraws(std::vector<int64_t> draws) {
  Script().insert(Script().end(), draws.begin(), draws.end());
}

void ClearRandomScript() {
  Script().clear();
}
