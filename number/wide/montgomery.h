// Internal to the library: Montgomery reduction modulo an odd number on runs
// of wide limbs (least significant first), for modular powers.
#ifndef ARBITRARY_NUMBER_MONTGOMERY_H
#define ARBITRARY_NUMBER_MONTGOMERY_H

#include <cstddef>

#include "number/wide/wide.h"

namespace montgomery {

using wide::wlimb;

// -m0^(-1) mod 2^64; m0 odd.
wlimb negated_inverse(wlimb m0);

// r[0..n) = t[0..2n) / 2^(64n) mod m, in [0, m); t < m * 2^(64n), m[0..n) odd,
// m_inv = negated_inverse(m[0]); t is overwritten; r may be t or t + n, else
// disjoint from t and m. Wide limb by wide limb (Montgomery's REDC): n^2 wide limb products.
void reduce(wlimb* r, wlimb* t, const wlimb* m, std::size_t n, wlimb m_inv);

// x[0..n) = -m^(-1) mod 2^(64n); m[0..n) odd, m_inv = negated_inverse(m[0]);
// t has n wide limbs of scratch; x, m and t disjoint. Wide limb by wide limb: n^2/2 products.
void negated_inverse(wlimb* x, const wlimb* m, std::size_t n, wlimb m_inv, wlimb* t);

// The scratch wide limbs of reduce_by_products for a modulus of n wide limbs.
std::size_t product_reduction_scratch(std::size_t n);

// r[0..n) = t[0..2n) / 2^(64n) mod m, in [0, m), by two products (REDC with
// u = t*m_neg mod 2^(64n), then (t + u*m) / 2^(64n)); t < m * 2^(64n), m odd,
// m_neg = negated_inverse(m) of n wide limbs; s has product_reduction_scratch(n)
// wide limbs; r disjoint from the rest. Cost: two products of n wide limbs.
void reduce_by_products(wlimb* r, const wlimb* t, const wlimb* m, const wlimb* m_neg, std::size_t n,
                        wlimb* s);

// The modulus length in wide limbs from which powmod reduces by products rather
// than wide limb by wide limb; settable so that tests can force either. The default
// comes from the benchmark that chose it (see montgomery.cpp).
std::size_t& product_reduction_threshold();

}  // namespace montgomery

#endif
