// Internal to the library: the probable-prime tests of Baillie-PSW on runs of
// wide limbs, and the trial division and sieve that come before them.
//
// Both tests run on Montgomery residues modulo the odd candidate n (x*R mod
// n, R = 2^(64 nn)): each product a square or a product by the wide tier's
// kernels and a reduction (wide limb by wide limb, or by two products from
// montgomery::product_reduction_threshold()), each product by a small
// constant one multiply-add of n and one quotient wide limb. All scratch of
// one test is one block sized up front.
#ifndef ARBITRARY_NUMBER_WIDE_PRIME_H
#define ARBITRARY_NUMBER_WIDE_PRIME_H

#include <cstddef>
#include <cstdint>

#include "number/wide/wide.h"

namespace wide {

// Whether n[0..nn) is a strong probable prime to base 2: with n - 1 = d 2^s,
// d odd, 2^d == 1 or 2^(d 2^r) == -1 (mod n) for some 0 <= r < s. The
// powers by squaring, the products by 2 as doublings: one square a bit of n.
// Precondition: n odd, n >= 3, n[nn-1] != 0. Throws std::bad_alloc.
bool strong_probable_prime_base2(const wlimb* n, std::size_t nn);

// Whether n[0..nn) is a strong Lucas probable prime for P = 1 and Q =
// (1 - d)/4, d the discriminant: with n + 1 = k 2^s, k odd, U_k == 0 or
// V_(k 2^r) == 0 (mod n) for some 0 <= r < s. U and V by doubling along the
// bits of k (U_2j = U_j V_j, V_2j = V_j^2 - 2Q^j, Q^2j = (Q^j)^2, and a step
// j -> j + 1 by U = (U + V)/2, V = (dU + V)/2, Q^j Q): three products a bit.
// Precondition: n odd, n[nn-1] != 0, gcd(n, 2dQ) == 1, |d| < 2^62 with
// d == 1 (mod 4). Throws std::bad_alloc.
bool strong_lucas_probable_prime(const wlimb* n, std::size_t nn, std::int64_t d);

// a[0..n) mod m for 0 < m < 2^64: one quotient wide limb a wide limb by
// m's reciprocal.
wlimb mod_1(const wlimb* a, std::size_t n, wlimb m);

}  // namespace wide

#endif
