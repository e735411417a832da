// Internal to the library: integer square roots of runs of wide limbs, the
// value type's isqrt.
//
// Zimmermann's recursive square root ("Karatsuba Square Root", 1999): the root
// of the top half of the wide limbs, then the next quarter from one division by
// twice that root and one square, so that a root costs about a division of
// its size: O(M(n) log n) on the recursive division, a small multiple of a
// product at every size.
#ifndef ARBITRARY_NUMBER_WIDE_SQRT_H
#define ARBITRARY_NUMBER_WIDE_SQRT_H

#include <cstddef>

#include "number/wide/wide.h"

namespace wide {

// s = floor(sqrt(a1<<64 + a0)), r1<<64 + r0 = the rest a - s^2 (r1 <= 1);
// a1 >= 2^62.
wlimb sqrtrem_2(wlimb& r1, wlimb& r0, wlimb a1, wlimb a0);

// s[0..(n+1)/2) = floor(sqrt(a[0..n))); n >= 1, a[n-1] != 0; s disjoint from a.
// Its scratch is one block sized up front; a std::bad_alloc from it or from a
// product leaves a as it was and s undefined.
void sqrt(wlimb* s, const wlimb* a, std::size_t n);

// The wide limbs of scratch that sqrt(s, a, n, scratch) needs: the shifted
// copy of a, its root and the recursion's levels, sized up front.
std::size_t sqrt_scratch(std::size_t n);

// sqrt with its scratch given: scratch[0..sqrt_scratch(n)) disjoint from s and
// a; allocates nothing.
void sqrt(wlimb* s, const wlimb* a, std::size_t n, wlimb* scratch);

// s[0..(n+1)/2) = floor(sqrt(a[0..n))), r[0..(n+1)/2 + 1) = a - s^2, whose
// significant length it returns; n >= 1, a[n-1] != 0;
// scratch[0..sqrtrem_scratch(n)); s, r, a and scratch disjoint; allocates
// nothing.
std::size_t sqrtrem_scratch(std::size_t n);
std::size_t sqrtrem(wlimb* s, wlimb* r, const wlimb* a, std::size_t n, wlimb* scratch);

// The root length, in wide limbs, below which a level of the recursion whose
// quotient is one wide limb (root lengths 2 and 3) takes it in one schoolbook
// step rather than from divrem. Settable so that tests can force either
// (2: divrem always); the default and the benchmark that chose it are in
// sqrt.cpp.
std::size_t& sqrt_short_step_threshold();

}  // namespace wide

#endif
