// Internal to the library: Montgomery reduction modulo an odd number on runs
// of 64-bit words (least significant first), for modular powers.
#ifndef ARBITRARY_NUMBER_MONTGOMERY_H
#define ARBITRARY_NUMBER_MONTGOMERY_H

#include <cstddef>

#include "number/word/words.h"

namespace montgomery {

using words::word64;

// -m0^(-1) mod 2^64; m0 odd.
word64 negated_inverse(word64 m0);

// r[0..n) = t[0..2n) / 2^(64n) mod m, in [0, m); t < m * 2^(64n), m[0..n) odd,
// m_inv = negated_inverse(m[0]); t is overwritten; r may be t or t + n, else
// disjoint from t and m. Word by word (Montgomery's REDC): n^2 word products.
void reduce(word64* r, word64* t, const word64* m, std::size_t n, word64 m_inv);

}  // namespace montgomery

#endif
