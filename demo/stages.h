// The two stages of a run of root_digits: the square-root digit search and
// the multiplication showcase. Each writes its lines on std::cout, each
// ended by faults::line_end.
#ifndef ARBITRARY_DEMO_STAGES_H
#define ARBITRARY_DEMO_STAGES_H

#include <cstdint>

#include "number/arbitrary.h"

// Writes "NO = 2", then finds the digits 0 .. `length` of the square root of
// 2 (the integer part first), one pass per digit, tracing every candidate;
// no pass when `length` is below 0. Returns testM: the digits found read as
// one integer, times 10 (0 without a pass).
arbitrary root_search(int32_t length);

// The exact products of fixed operands, and the square of `testM` (taken by
// the operand overload that may widen it, as the search's own numbers are).
void showcase(arbitrary& testM);

#endif
