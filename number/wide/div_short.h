// Internal to the library: division by a short divisor (2 to 15 wide limbs)
// of a short dividend, on the stack, without the general division's scratch:
// Knuth's algorithm D with each quotient wide limb from Moller and Granlund's
// 3-by-2 step ("Improved division by invariant integers", 2011) on the
// divisor's top two wide limbs, their reciprocal computed once a division.
#ifndef ARBITRARY_NUMBER_WIDE_DIV_SHORT_H
#define ARBITRARY_NUMBER_WIDE_DIV_SHORT_H

#include <cstddef>

#include "number/wide/wide.h"

namespace wide {

// The longest divisor and dividend, in wide limbs, that divrem_short takes:
// below the recursive division's threshold, and a dividend that fits its
// stack buffer (512 bytes).
constexpr std::size_t short_divisor_wlimbs = 15;
constexpr std::size_t short_dividend_wlimbs = 63;

// floor((2^192 - 1) / (d1<<64 + d0)) - 2^64, the reciprocal of a normalized
// two-wide-limb divisor; d1 >= 2^63.
wlimb reciprocal_3by2(wlimb d1, wlimb d0);

// q[0..an-1) = floor(a / b), r[0..2) = a mod b for a divisor of two wide
// limbs; an >= 2, b[1] != 0; q and r disjoint from a, b and each other.
// Each quotient wide limb is one 3-by-2 step on the rest held in two
// registers and the next wide limb of a << s (s the shift that sets b's top
// bit), read on the fly: nothing on the stack, no correction pass. Cost: an
// - 1 steps and the reciprocal.
void divrem_2(wlimb* q, wlimb* r, const wlimb* a, std::size_t an, const wlimb* b);

// q[0..an-bn+1) = floor(a / b), r[0..bn) = a mod b; 2 <= bn <=
// short_divisor_wlimbs, bn <= an <= short_dividend_wlimbs, b[bn-1] != 0; q
// and r disjoint from a, b and each other. Allocates nothing. Cost:
// (an-bn+1)*(bn-1) wide limb products and a 3-by-2 step per quotient wide limb;
// bn == 2 is divrem_2, and 3 to 8 run at lengths known when compiling.
void divrem_short(wlimb* q, wlimb* r, const wlimb* a, std::size_t an, const wlimb* b,
                  std::size_t bn);

}  // namespace wide

#endif
