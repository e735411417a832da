// Internal to the library: products of runs of wide limbs, the value type's
// `*`, squares and the products inside the algorithms built on them.
//
// The size of the shorter operand picks the algorithm: schoolbook (n^2 wide
// limb products), Karatsuba (three half-size products: O(n^1.585)), Toom-3
// (five third-size products: O(n^1.465)), Toom-4 (seven quarter-size
// products: O(n^1.404)), then a number-theoretic transform
// (ntt.h, O(n log n)); squares have their own thresholds and kernels. An
// operand from 8/7 to 2 times as long as the other takes Toom-3,2 or Toom-4,2
// (four or five products of half the shorter one); a longer one is cut into
// pieces as long as the shorter one, each piece a balanced product, never
// padded; in the transform's range an operand up to twice as long as the
// other is not cut, one transform taking the whole product (or, when xn + yn
// is just past one of the transform's lengths N, at most N/7 beyond (N/5
// past a power of two), the
// cyclic convolution of length N and the product's low xn + yn - N wide
// limbs, which tell the part that wrapped). All scratch space
// of one product comes from one block (the caller's, or one allocation sized
// up front by mul and sqr, which throw std::bad_alloc before they write z).
#ifndef ARBITRARY_NUMBER_WIDE_MUL_H
#define ARBITRARY_NUMBER_WIDE_MUL_H

#include <cstddef>

#include "number/wide/wide.h"

namespace wide {

// z[0..xn+yn) = x[0..xn) * y[0..yn); xn >= yn >= 1; z disjoint from x and y.
void mul(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn);

// z[0..2n) = x[0..n)^2; n >= 1; z disjoint from x.
void sqr(wlimb* z, const wlimb* x, std::size_t n);

// The same with the caller's scratch s[0..mul_scratch(xn, yn)) or
// s[0..sqr_scratch(n)), disjoint from every operand; no allocation.
std::size_t mul_scratch(std::size_t xn, std::size_t yn);
std::size_t sqr_scratch(std::size_t n);
void mul(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn, wlimb* s);
void sqr(wlimb* z, const wlimb* x, std::size_t n, wlimb* s);

// Whether mul(z, x, xn, y, yn, s) (xn >= yn) or, when `square`, sqr(z, x,
// xn, s) (yn == xn) is one transform over the whole product, ntt_mul with
// mul_scratch or sqr_scratch wide limbs of scratch (ntt.h): then a caller
// may call ntt_mul_bytes on its own runs instead, with that scratch. False
// below 2^16 wide limbs where the cyclic convolution is taken (the copies
// cost less than the longer transform).
bool whole_transform(std::size_t xn, std::size_t yn, bool square);

// Products modulo 2^(64n) - 1 (for the remainders of a division by Newton's
// reciprocal, whose high halves are known): z[0..n) = x[0..xn) * y[0..yn) mod
// 2^(64n) - 1, in [0, 2^(64n) - 1); 1 <= xn, yn <= n; z disjoint from x and
// y; s[0..mul_wrap_scratch(n, xn, yn)) disjoint from all. Where the product
// would take the transform and n is one of its lengths, one cyclic
// convolution of length n (ntt.h); else the whole product, folded.
// wrap_length(n, shorter) is the least length at or above n for which that
// holds when the shorter operand has `shorter` wide limbs (else n).
std::size_t wrap_length(std::size_t n, std::size_t shorter);
// Whether mul_wrap(z, n, x, xn, y, yn, s) is that one cyclic convolution,
// ntt_mul_wrap (so a caller may keep one factor's transform, ntt.h).
bool wrap_by_transform(std::size_t n, std::size_t xn, std::size_t yn);
std::size_t mul_wrap_scratch(std::size_t n, std::size_t xn, std::size_t yn);
void mul_wrap(wlimb* z, std::size_t n, const wlimb* x, std::size_t xn, const wlimb* y,
              std::size_t yn, wlimb* s);

// The thresholds, in wide limbs of the shorter operand: an n-by-n product takes
// Karatsuba from `karatsuba` wide limbs, Toom-3 from `toom3`, Toom-4 from
// `toom4`, the transform from `ntt`; the sqr_ fields the same for squares.
// The defaults (one set with the transform's AVX-512 variant, one without)
// were measured on an AMD EPYC (see mul.cpp).
// Tests and the tuning benchmark set them to force an algorithm; changing
// them while products run on other threads is a data race.
struct mul_thresholds {
    std::size_t karatsuba, toom3, toom4, ntt;
    std::size_t sqr_karatsuba, sqr_toom3, sqr_toom4, sqr_ntt;
    // xn-by-yn products, yn < xn <= 2 yn (about), take Toom-3,2 or Toom-4,2
    // from yn = `toom_unbalanced` (below the transform), else x is cut.
    std::size_t toom_unbalanced;
};
mul_thresholds& thresholds();
const mul_thresholds& default_thresholds();
// The length from which the thresholds send a square past the schoolbook:
// below it sqr is sqr_basecase, which a chain of short squares (a power's)
// may call straight.
std::size_t sqr_schoolbook_length();

// The schoolbook kernels below the dispatch (which also serve the pieces of
// the others): preconditions as `mul` and `sqr`.
void mul_basecase(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn);
void sqr_basecase(wlimb* z, const wlimb* x, std::size_t n);

// z[0..n) = x[0..n) / 3 (or / 5); x a multiple of 3 (of 5); z may be x.
void divexact_by3(wlimb* z, const wlimb* x, std::size_t n);
void divexact_by5(wlimb* z, const wlimb* x, std::size_t n);

}  // namespace wide

#endif
