// Internal to the wide tier: the products by one wide limb on the widest
// multiply-accumulate of x86-64, BMI2's mulx (a 64-by-64-bit product that
// leaves the flags alone) with ADX's adcx and adox (two additions with carry
// on two flags, CF and OF), so that the carries of the product's halves and
// of the sum into z run as two independent chains; the schoolbook kernels,
// the squares and Montgomery's reduction run their rows on them, the
// schoolbook division its multiply-subtract rows.
//
// Chosen at run time: `use_mulx()` is true when the CPU has BMI2 and ADX and
// `mulx_kernels()` is left on (tests turn it off to run the portable rows of
// wide.h on any CPU). Every kernel gives the portable one's results.
#ifndef ARBITRARY_NUMBER_WIDE_MULX_H
#define ARBITRARY_NUMBER_WIDE_MULX_H

#include <cstddef>

#include "number/wide/wide.h"

namespace wide {

// Whether the CPU has BMI2 and ADX (and the kernels below were built).
bool mulx_supported();
// On unless turned off; not to be changed while products run on other threads.
bool& mulx_kernels();
// mulx_supported() && mulx_kernels().
bool use_mulx();

// z[0..n) + c<<(64n) = x[0..n) * m + a; z disjoint from x (z is cleared,
// then x * m + a added). Only when use_mulx().
wlimb mul_1_mulx(wlimb* z, const wlimb* x, std::size_t n, wlimb m, wlimb a);

// z[0..n) + c<<(64n) = z[0..n) + x[0..n) * m; z and x disjoint or equal.
// Only when use_mulx().
wlimb addmul_1_mulx(wlimb* z, const wlimb* x, std::size_t n, wlimb m);

// z[0..n) - b<<(64n) = z[0..n) - x[0..n) * m, returns b; z and x disjoint or
// equal. Only when use_mulx().
wlimb submul_1_mulx(wlimb* z, const wlimb* x, std::size_t n, wlimb m);

// For j = 0, 1, ..., yn - 1 in turn: u = y[j] * k mod 2^64, then z[j..j+xn)
// + c<<(64xn) = z[j..j+xn) + x[0..xn) * u, and z[j + carry_at] = c; carry_at
// is 0 or xn. With carry_at = xn (and z[0..xn) zero, k = 1) z[0..xn+yn) =
// x * y; with y = z, k = -1/x mod 2^64 and carry_at = 0, the rows of
// Montgomery's reduction, each clearing z[j] and leaving its carry there.
// xn, yn >= 1; z disjoint from x; y disjoint from z or equal to it. Only
// when use_mulx().
void addmul_rows_mulx(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn,
                      wlimb k, std::size_t carry_at);

// z[0..2n) = the sum of x_i x_j 2^(64(i+j)) over i < j, a square's products
// off the diagonal, row by row (row i adds x[i+1..n) * x[i] at z + 2i + 1, its
// carry into z[n + i]), all rows in one kernel; n >= 2, z disjoint from x.
// Only when use_mulx().
void square_rows_mulx(wlimb* z, const wlimb* x, std::size_t n);

// z[0..2n) = 2 z[0..2n) + sum of x[i]^2 2^(128i), the last pass of a square
// (the doubled products x_i x_j, i < j, then the diagonal); the result must
// fit in 2n wide limbs; n >= 1, z disjoint from x. Only when use_mulx().
void double_add_squares_mulx(wlimb* z, const wlimb* x, std::size_t n);

// The rows of wide.h's mul_1 and addmul_1, by the kernels above where the
// CPU has them; the kernels' aliasing rules hold for both paths (z disjoint
// from x for mul_1_fast, disjoint or equal for addmul_1_fast).
inline wlimb mul_1_fast(wlimb* z, const wlimb* x, std::size_t n, wlimb m, wlimb a, bool mulx) {
    return mulx ? mul_1_mulx(z, x, n, m, a) : mul_1(z, x, n, m, a);
}
inline wlimb addmul_1_fast(wlimb* z, const wlimb* x, std::size_t n, wlimb m, bool mulx) {
    return mulx ? addmul_1_mulx(z, x, n, m) : addmul_1(z, x, n, m);
}

}  // namespace wide

#endif
