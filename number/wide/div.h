// Internal to the library: division of runs of wide limbs, the value type's
// `/`, `%` and divrem and the reductions of the algorithms built on them.
//
// Below the threshold, Knuth's algorithm D on wide limbs: each quotient wide limb from
// the top two wide limbs of the window by the divisor's top wide limb, through the
// divisor's reciprocal (Moller and Granlund, "Improved division by invariant
// integers", 2011), corrected with the next wide limb, then one multiply-subtract
// of the divisor and, when the estimate was still one too large, one addition
// of it back: (an-bn)*bn wide limb products. Above it, a recursive division
// (Burnikel and Ziegler, "Fast recursive division", 1998) that leaves the work
// to the wide limb product, O(M(n) log n); for the longest divisors, Newton's
// reciprocal of the divisor's top wide limbs, as many as a block of quotient
// wide limbs (half the quotient of a 2n-by-n division), then for each block a
// product of the block's length and one modulo 2^(64N) - 1 (a cyclic
// transform of about the divisor's length, as the reciprocal's Newton steps
// take theirs), O(M(n)) a block. The
// thresholds and the measurements that chose them are in div.cpp.
#ifndef ARBITRARY_NUMBER_WIDE_DIV_H
#define ARBITRARY_NUMBER_WIDE_DIV_H

#include <cstddef>

#include "number/wide/wide.h"

namespace wide {

// floor((2^128 - 1) / d) - 2^64, the reciprocal of a normalized wide limb; d >= 2^63.
wlimb reciprocal(wlimb d);

// q = floor((u1<<64 + u0) / d), r = the rest; d >= 2^63, u1 < d, v = reciprocal(d).
inline wlimb div_2by1(wlimb& r, wlimb u1, wlimb u0, wlimb d, wlimb v) {
    assert(d >> 63 == 1 && u1 < d);
    // <q1, q0> = v*u1 + <u1 + 1, u0>: q1 is the quotient or one below or above.
    wlimb q0;
    wlimb q1 = mul_wide(v, u1, q0);
    q0 += u0;
    q1 += u1 + 1 + (q0 < u0);
    wlimb rest = u0 - q1 * d;
    if (rest > q0) {
        --q1;
        rest += d;
    }
    if (rest >= d) {
        ++q1;
        rest -= d;
    }
    r = rest;
    return q1;
}

// q[0..n) = floor(a[0..n) / d), returns a mod d; d != 0; q may be a.
wlimb div_1(wlimb* q, const wlimb* a, std::size_t n, wlimb d);

// q[0..an-bn+1) = floor(a / b), r[0..bn) = a mod b; an >= bn >= 1, b[bn-1] != 0;
// q and r disjoint from a, b and each other. Its scratch is one block sized up
// front; a std::bad_alloc from it or from a product leaves a and b as they
// were and q and r undefined.
void divrem(wlimb* q, wlimb* r, const wlimb* a, std::size_t an, const wlimb* b, std::size_t bn);

// The wide limbs of scratch that divrem(q, r, a, an, b, bn, scratch) needs: the
// normalized operands, the recursive division's products or Newton's
// reciprocal and products, and their own scratch, sized up front.
std::size_t divrem_scratch(std::size_t an, std::size_t bn);

// divrem with its scratch given: scratch[0..divrem_scratch(an, bn)) disjoint
// from the rest; allocates nothing.
void divrem(wlimb* q, wlimb* r, const wlimb* a, std::size_t an, const wlimb* b, std::size_t bn,
            wlimb* scratch);

// A divisor prepared once for many divisions by it (the radix conversion's
// powers): shifted so that its top bit is set, with its top wide limb's
// reciprocal and, from the Newton threshold, Newton's reciprocal of it, which
// each division then skips (two to three products of its length).
struct prepared_divisor {
    const wlimb* d;  // b << shift, n wide limbs
    const wlimb* x;  // Newton's reciprocal of d (n + 1 wide limbs), or null
    std::size_t n;
    unsigned shift;
    wlimb v;  // reciprocal(d[n - 1])
};

// The wide limbs that prepare_divisor keeps for a divisor of bn wide limbs.
std::size_t prepared_divisor_words(std::size_t bn);

// b[0..bn) prepared in storage[0..prepared_divisor_words(bn)), which the
// result points into; bn >= 2, b[bn-1] != 0. Its scratch is allocated (a
// std::bad_alloc leaves storage undefined).
prepared_divisor prepare_divisor(const wlimb* b, std::size_t bn, wlimb* storage);

// divrem(q, r, a, an, b, bn) by the prepared b; an >= b.n; its scratch is
// allocated as divrem's.
void divrem(wlimb* q, wlimb* r, const wlimb* a, std::size_t an, const prepared_divisor& b);

// The size, in divisor wide limbs, from which divrem divides recursively rather
// than by schoolbook. Settable so that tests can force either algorithm; the
// default comes from the benchmark that chose it (see div.cpp).
std::size_t& recursive_division_threshold();

// The size, in divisor wide limbs, from which divrem divides by Newton's reciprocal
// (two products a block of quotient wide limbs) rather than recursively; settable
// as the other.
std::size_t& newton_division_threshold();

// The size, in wide limbs, below which Newton's reciprocal is one recursive
// division rather than a Newton step from the reciprocal of the top half;
// settable as the others.
std::size_t& newton_reciprocal_threshold();

}  // namespace wide

#endif
