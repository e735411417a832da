// Internal to the wide tier: products by a number-theoretic transform.
//
// Each wide limb of an operand is one coefficient; the product's coefficients
// (below N * 2^128 for a transform of length N) are found modulo three primes
// p = c * 2^40 + 1 just below 2^62 by cyclic convolutions of length N = 2^k
// or 3 * 2^k, the least at or above xn + yn (one three-point step ahead of
// the powers of two keeps N below 1.5 (xn + yn)), and put together by the Chinese remainder theorem
// (Garner), the three primes' product being above 2^185. The butterflies multiply by Shoup's
// method (twiddles with precomputed quotients), the pointwise products in Montgomery form, with
// lazy reduction (values kept below 2p or 4p, p < 2^62), so a butterfly is three 64-bit products
// and no division. Cost O(n log n) wide limb products; the threshold where it overtakes
// Toom-3 is in mul.cpp.
#ifndef ARBITRARY_NUMBER_WIDE_NTT_H
#define ARBITRARY_NUMBER_WIDE_NTT_H

#include <cstddef>

#include "number/wide/wide.h"

namespace wide {

// Whether the butterflies and the products of transforms may take the
// AVX-512 variant (eight lanes of the same arithmetic, the same results),
// chosen at run time when the CPU has AVX-512F and DQ; true unless turned
// off (tests do, to run the portable path on any CPU). Not to be changed
// while products run on other threads.
bool& ntt_vectors();
bool ntt_vectors_supported();

// Wide limbs of scratch ntt_mul needs for a product of zn = xn + yn wide
// limbs (three transform lengths, the power of two in the length, and zn),
// and for a square (one length less: no second factor's transform).
std::size_t ntt_scratch(std::size_t zn);
std::size_t ntt_sqr_scratch(std::size_t zn);

// z[0..xn+yn) = x[0..xn) * y[0..yn); xn, yn >= 1, xn + yn <= 2^40; z
// disjoint from x and y; s holds ntt_scratch(xn + yn) wide limbs, disjoint from all.
// y == x with yn == xn squares with one forward transform per prime, and
// then ntt_sqr_scratch(2 xn) wide limbs of s are enough.
void ntt_mul(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn, wlimb* s);

// The same product of operands given as little-endian bytes, x = the sum of
// x[i] 256^i for i < xb and y likewise, written as the 8 (xw + yw)
// little-endian bytes of z, xw = ceil(xb / 8) and yw = ceil(yb / 8): a
// caller's run of shorter limbs is read and written in place, with no copy
// as wide limbs. The bytes may belong to objects of any type and alignment.
// xb, yb >= 1; xw + yw <= 2^40; z disjoint from x and y; s holds
// ntt_scratch(xw + yw) wide limbs (ntt_sqr_scratch when y == x and yb == xb,
// a square), disjoint from all.
void ntt_mul_bytes(unsigned char* z, const unsigned char* x, std::size_t xb, const unsigned char* y,
                   std::size_t yb, wlimb* s);

// The least transform length at or above n (2^k or 3 * 2^k): the lengths
// ntt_mul_wrap takes.
std::size_t ntt_wrap_length(std::size_t n);

// z[0..n) = x[0..xn) * y[0..yn) mod 2^(64n) - 1, in [0, 2^(64n) - 1), by
// one cyclic convolution of length n: about half the work of the whole
// product when n is near xn and yn. n = ntt_wrap_length(n) <= 2^40;
// 1 <= xn, yn <= n; z disjoint from x and y; s holds ntt_scratch(n) wide
// limbs, disjoint from all.
void ntt_mul_wrap(wlimb* z, std::size_t n, const wlimb* x, std::size_t xn, const wlimb* y,
                  std::size_t yn, wlimb* s);

// Products by a kept transform, for a factor that several products share:
// t[0..3n) = y[0..yn)'s transform of length n (n = ntt_wrap_length(n) <=
// 2^40, 1 <= yn <= n) for each of the three primes; s holds
// ntt_transform_scratch(n) wide limbs (the twiddles); t and s disjoint from
// y and each other. Then ntt_mul_wrap_kept gives what ntt_mul_wrap(z, n, x,
// xn, y, yn, s) gives, z[0..n) = x[0..xn) * y mod 2^(64n) - 1 (1 <= xn <= n),
// with one forward transform per prime where that takes two; s holds
// ntt_kept_scratch(n) wide limbs (n fewer than ntt_scratch(n)); z, s and t
// disjoint from each other and from x; t is not changed. Where x*y < 2^(64n)
// - 1 (xn + yn <= n, say) that is the whole product.
std::size_t ntt_transform_scratch(std::size_t n);
void ntt_transform(wlimb* t, std::size_t n, const wlimb* y, std::size_t yn, wlimb* s);
std::size_t ntt_kept_scratch(std::size_t n);
void ntt_mul_wrap_kept(wlimb* z, std::size_t n, const wlimb* x, std::size_t xn, const wlimb* t,
                       wlimb* s);

}  // namespace wide

#endif
