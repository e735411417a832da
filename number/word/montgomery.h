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

// x[0..n) = -m^(-1) mod 2^(64n); m[0..n) odd, m_inv = negated_inverse(m[0]);
// t has n words of scratch; x, m and t disjoint. Word by word: n^2/2 products.
void negated_inverse(word64* x, const word64* m, std::size_t n, word64 m_inv, word64* t);

// The scratch words of reduce_by_products for a modulus of n words.
std::size_t product_reduction_scratch(std::size_t n);

// r[0..n) = t[0..2n) / 2^(64n) mod m, in [0, m), by two products (REDC with
// u = t*m_neg mod 2^(64n), then (t + u*m) / 2^(64n)); t < m * 2^(64n), m odd,
// m_neg = negated_inverse(m) of n words; s has product_reduction_scratch(n)
// words; r disjoint from the rest. Cost: two products of n words.
void reduce_by_products(word64* r, const word64* t, const word64* m, const word64* m_neg,
                        std::size_t n, word64* s);

// The modulus length in words from which powmod reduces by products rather
// than word by word; settable so that tests can force either. The default
// comes from the benchmark that chose it (see montgomery.cpp).
std::size_t& product_reduction_threshold();

}  // namespace montgomery

#endif
