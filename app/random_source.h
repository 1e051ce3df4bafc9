// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's one pseudo-random generator. The program seeds it once from
// the clock; tests script its draws so that a worked example can be
// reproduced draw by draw.
#pragma once

#include <cstdint>
#include <vector>

// Seeds the generator from the current time.
void Randomize();

// Draws an integer uniformly from [low, high); gives low when high <= low.
int64_t RandomInRange(int64_t low, int64_t high);

// The next draws give these values, in order, instead of random ones. A
// scripted value must lie in the range of its draw (or equal low for an
// empty range); anything else is a fault in the script and throws
// std::logic_error.
void ScriptRandomDraws(std::vector<int64_t> draws);
// Forgets the scripted draws that were not used.
void ClearRandomScript();
