// Internal to the library: division of runs of 64-bit words, the value type's
// `/`, `%` and divrem and the reductions of the algorithms built on them.
//
// Below the threshold, Knuth's algorithm D on words: each quotient word from
// the top two words of the window by the divisor's top word, through the
// divisor's reciprocal (Moller and Granlund, "Improved division by invariant
// integers", 2011), corrected with the next word, then one multiply-subtract
// of the divisor. Above it, a recursive division (Burnikel and Ziegler, "Fast
// recursive division", 1998) that leaves the work to the word product; for the
// longest divisors, Newton's reciprocal of the divisor and two products for
// each block of quotient words.
#ifndef ARBITRARY_NUMBER_WORD_DIV_H
#define ARBITRARY_NUMBER_WORD_DIV_H

#include <cstddef>

#include "number/word/words.h"

namespace words {

// floor((2^128 - 1) / d) - 2^64, the reciprocal of a normalized word; d >= 2^63.
word64 reciprocal(word64 d);

// q = floor((u1<<64 + u0) / d), r = the rest; d >= 2^63, u1 < d, v = reciprocal(d).
inline word64 div_2by1(word64& r, word64 u1, word64 u0, word64 d, word64 v) {
    assert(d >> 63 == 1 && u1 < d);
    // <q1, q0> = v*u1 + <u1 + 1, u0>: q1 is the quotient or one below or above.
    word64 q0;
    word64 q1 = mul_wide(v, u1, q0);
    q0 += u0;
    q1 += u1 + 1 + (q0 < u0);
    word64 rest = u0 - q1 * d;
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
word64 div_1(word64* q, const word64* a, std::size_t n, word64 d);

// q[0..an-bn+1) = floor(a / b), r[0..bn) = a mod b; an >= bn >= 1, b[bn-1] != 0;
// q and r disjoint from a, b and each other. Its scratch is one block sized up
// front; a std::bad_alloc from it or from a product leaves a and b as they
// were and q and r undefined.
void divrem(word64* q, word64* r, const word64* a, std::size_t an, const word64* b, std::size_t bn);

// The words of scratch that divrem(q, r, a, an, b, bn, scratch) needs: the
// normalized operands, the recursive division's products or Newton's
// reciprocal and products, and their own scratch, sized up front.
std::size_t divrem_scratch(std::size_t an, std::size_t bn);

// divrem with its scratch given: scratch[0..divrem_scratch(an, bn)) disjoint
// from the rest; allocates nothing.
void divrem(word64* q, word64* r, const word64* a, std::size_t an, const word64* b, std::size_t bn,
            word64* scratch);

// The size, in divisor words, from which divrem divides recursively rather
// than by schoolbook. Settable so that tests can force either algorithm; the
// default comes from the benchmark that chose it (see div.cpp).
std::size_t& recursive_division_threshold();

// The size, in divisor words, from which divrem divides by Newton's reciprocal
// (two products a block of quotient words) rather than recursively; settable
// as the other.
std::size_t& newton_division_threshold();

}  // namespace words

#endif
