// Internal to the library: the long-division kernels of the kernel tier (see
// kernel.h for its conventions) and the shifts by less than a limb that
// normalize a division and serve the shift operators. None allocates, none
// writes a trace.
//
// The long division is Knuth's algorithm D (schoolbook division) with a
// quotient digit of two limbs, a word: base 2^32 on the limb runs, two limbs
// at a time, so that each pass of the multiply-subtract settles two quotient
// limbs and every step is one 32 x 32 -> 64-bit product.
#ifndef ARBITRARY_NUMBER_QUIET_DIVISION_H
#define ARBITRARY_NUMBER_QUIET_DIVISION_H

#include <cstddef>
#include <cstdint>

#include "number/kernel/kernel.h"

namespace kernel {

// r[0..n) := (a[0..n) * 2^s) mod 65536^n; returns floor(a * 2^s / 65536^n),
// the bits shifted out of the top. Precondition: s < 16. r may be a or lie
// above it (the limbs are written from the top down).
limb shift_left(limb* r, const limb* a, std::size_t n, unsigned s);

// r[0..n) := floor(a[0..n) / 2^s); returns (a mod 2^s) * 2^(16 - s) mod
// 65536, the bits shifted out of the bottom. Precondition: s < 16. r may be a
// or lie below it (the limbs are written from the bottom up).
limb shift_right(limb* r, const limb* a, std::size_t n, unsigned s);

// u[0..n) := (u - w * v[0..n)) mod 65536^n; returns the borrow out of the
// top, ceil((w * v - u) / 65536^n) or 0, at most 2^32. Precondition: n even.
// u and v do not overlap.
uint64_t submul_word(limb* u, const limb* v, std::size_t n, word w);

// min(floor((u2*2^64 + u1*2^32 + u0) / (v1*2^32 + v0)), 2^32 - 1): the
// quotient digit estimated from the top two words of the window by the
// divisor's top word, then corrected with the next word of each (lowered at
// most twice). With the whole divisor behind v1, v0 it is the exact quotient
// digit or one more. Preconditions: v1 >= 2^31, u2 <= v1.
word estimate_quotient_word(word u2, word u1, word u0, word v1, word v0);

// The long division of u[0..m+2) by v[0..n): q[0..m-n+2) := floor(u / v)
// (not stored when q is null), u[0..n) := u mod v, u[n..m+2) := 0. Each
// quotient word (two limbs) comes from estimate_quotient_word on the top of
// its window; the window loses that multiple of v, and when the estimate was
// one too large the subtraction borrows out of the window's top and v is
// added back once. Returns how many times v was added back.
// Preconditions: n >= 4 and m >= n, both even; v[n-1] >= 0x8000
// (normalized); the top word of u, u[m+1]*65536 + u[m], is below the top
// word of v; q, u and v do not overlap.
std::size_t divide_limbs(limb* q, limb* u, std::size_t m, const limb* v, std::size_t n);

}  // namespace kernel

#endif
