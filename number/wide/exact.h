// Internal to the library: exact division of runs of wide limbs, for a
// dividend known to be a multiple of the divisor.
//
// Jebelean's method ("An algorithm for exact division", 1993): a multiple
// of an odd d is divided from the bottom up, each quotient wide limb the low
// wide limb of what is left times the inverse of d's low wide limb modulo
// 2^64, then one multiply-subtract of d, cut at the quotient's length (the
// wide limbs above it are known to cancel). No quotient estimate and no
// correction, and a quotient of q wide limbs reads only d's low q wide limbs:
// q * min(q, d) - min(q, d)^2 / 2 products in all, against q * d for the
// schoolbook division.
#ifndef ARBITRARY_NUMBER_WIDE_EXACT_H
#define ARBITRARY_NUMBER_WIDE_EXACT_H

#include <cstddef>

#include "number/wide/wide.h"

namespace wide {

// 1/d mod 2^64 for an odd d.
wlimb inverse_mod_word(wlimb d);

// q[0..an-dn+1) = a[0..an) / d[0..dn) for a d that divides a; an >= dn >= 1,
// d[dn-1] != 0; q disjoint from a and d. For an a that d does not divide,
// q is some number below 2^(64(an-dn+1)). Its scratch (a copy of a, and of d
// shifted when d is even) is one block sized up front: a std::bad_alloc
// leaves a and d as they were and q unwritten. From
// `exact_division_threshold()` wide limbs in both the quotient and the
// divisor, the division (div.h) instead.
void divexact(wlimb* q, const wlimb* a, std::size_t an, const wlimb* d, std::size_t dn);

// Settable so that tests can force either path; the default comes from the
// benchmark that chose it (see exact.cpp).
std::size_t& exact_division_threshold();

}  // namespace wide

#endif
