// Internal to the library: Montgomery reduction modulo an odd number on runs
// of wide limbs (least significant first), for modular powers.
#ifndef ARBITRARY_NUMBER_MONTGOMERY_H
#define ARBITRARY_NUMBER_MONTGOMERY_H

#include <cassert>
#include <cstddef>

#include "number/wide/wide.h"

#if defined(ARBITRARY_WIDE_ADC)
#include <x86intrin.h>
#endif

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

// z[0..n) = x[0..n) * y[0..n) mod 2^(64n), the low half of the product; n >= 1;
// z disjoint from x and y; s has low_product_scratch(n) wide limbs, disjoint
// from all. Below low_product_split() wide limbs the rows of a triangle (n(n+1)/2
// wide limb products); from there Mulders' split: x0*y0 whole on the low
// k = n - l wide limbs (l = 3n/10), then the low l wide limbs of x1*y0 and
// x0*y1 the same way, M(k) + 2 L(l), about 0.8 of the whole product there.
std::size_t low_product_scratch(std::size_t n);
void low_product(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb* s);
std::size_t& low_product_split();

// z[0..n) = x[0..n) * y[0..n) mod 2^(64n) - 1, in [0, 2^(64n) - 1); n >= 1; z
// disjoint from x and y; s has cyclic_product_scratch(n) wide limbs, disjoint
// from all. An even n of at least cyclic_product_split() wide limbs splits as
// 2^(64n) - 1 = (2^(32n) - 1)(2^(32n) + 1): the first half's product
// recursively, the second's whole on n/2 + 1 wide limbs folded, and the two
// joined by the Chinese remainder theorem; otherwise wide::mul_wrap (the
// transform's cyclic convolution, or the whole product folded). About 0.55 of
// the whole product in Toom-3's range.
std::size_t cyclic_product_scratch(std::size_t n);
void cyclic_product(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb* s);
std::size_t& cyclic_product_split();

// The scratch wide limbs of reduce_by_products for a modulus of n wide limbs.
std::size_t product_reduction_scratch(std::size_t n);

// r[0..n) = t[0..2n) / 2^(64n) mod m, in [0, m), by two products (REDC with
// u = t*m_neg mod 2^(64n), then (t + u*m) / 2^(64n)); t < m * 2^(64n), m odd,
// m_neg = negated_inverse(m) of n wide limbs; s has product_reduction_scratch(n)
// wide limbs; r disjoint from the rest. Cost: a low_product for u and a
// cyclic_product for u*m, whose low half is known (-t mod 2^(64n)), so that
// u*m mod 2^(64n) - 1 gives its high half.
void reduce_by_products(wlimb* r, const wlimb* t, const wlimb* m, const wlimb* m_neg, std::size_t n,
                        wlimb* s);

// ---- a modulus of N wide limbs, N known when compiling ----
//
// powmod's moduli of 1 to 11 wide limbs: each loop below runs a constant
// number of times and is unrolled whole, so that the product stays in
// registers and nothing is called; the run-time kernels' calls, loop counts
// and carries through memory cost as much as the products at these lengths.
// Each row adds its products' low halves and high halves as two runs of adds
// with carry (the 128-bit sums' code was half as fast again at 3 wide limbs).

// Every loop of the fixed kernels unrolled whole (N <= 11; 2N for the squares).
#define ARBITRARY_UNROLL _Pragma("GCC unroll 32")

// out + carry<<64 = a + b + carry; carry is 0 or 1. One add with carry on
// x86-64 (the chains below stay in the flags), the comparisons elsewhere or
// when Portable (as the tests force it; every kernel below takes the flag).
template <bool Portable = false>
inline unsigned add_carry(unsigned carry, wlimb a, wlimb b, wlimb& out) {
#if defined(ARBITRARY_WIDE_ADC)
    if (!Portable) {
        unsigned long long sum;
        carry = _addcarry_u64(static_cast<unsigned char>(carry), a, b, &sum);
        out = sum;
        return carry;
    }
#endif
    const wlimb s = a + carry;
    const wlimb t = s + b;
    out = t;
    return static_cast<unsigned>(s < a) + static_cast<unsigned>(t < s);
}

// z[0..n) + c<<(64n) = z[0..n) + x[0..n) * u, c returned; 1 <= n <= N. The
// products' low halves go in with one chain of carries and their high
// halves, a wide limb up, with another, each a run of adds with carry; the
// last high half takes both chains' carries (the row's top wide limb cannot
// overflow).
template <std::size_t N, bool Portable = false>
inline wlimb addmul_row(wlimb* z, const wlimb* x, std::size_t n, wlimb u) {
    wlimb lo[N], hi[N];
    ARBITRARY_UNROLL
    for (std::size_t j = 0; j < n; ++j)
        hi[j] = wide::mul_wide(x[j], u, lo[j]);
    unsigned c = 0;
    ARBITRARY_UNROLL
    for (std::size_t j = 0; j < n; ++j)
        c = add_carry<Portable>(c, z[j], lo[j], z[j]);
    const wlimb top = hi[n - 1] + c;  // hi <= 2^64 - 2
    c = 0;
    ARBITRARY_UNROLL
    for (std::size_t j = 1; j < n; ++j)
        c = add_carry<Portable>(c, z[j], hi[j - 1], z[j]);
    return top + c;
}

// t[0..2N) = x[0..N) * y[0..N); t disjoint from x and y. N^2 products, row by
// row, each row's halves as two runs of adds with carry (wide::mul_fixed's
// rows of 128-bit sums took a third longer in powmod at 3 wide limbs).
template <std::size_t N, bool Portable = false>
inline void mul_fixed(wlimb* t, const wlimb* x, const wlimb* y) {
    static_assert(N >= 1, "a modulus of at least one wide limb");
    assert(t + 2 * N <= x || x + N <= t);
    assert(t + 2 * N <= y || y + N <= t);
    ARBITRARY_UNROLL
    for (std::size_t j = 0; j < N; ++j)
        t[j] = 0;
    ARBITRARY_UNROLL
    for (std::size_t i = 0; i < N; ++i)
        t[i + N] = addmul_row<N, Portable>(t + i, x, N, y[i]);
}

// t[0..2N) = x[0..N)^2; t disjoint from x. N(N-1)/2 products off the diagonal,
// doubled, then the N on it.
template <std::size_t N, bool Portable = false>
inline void sqr_fixed(wlimb* t, const wlimb* x) {
    static_assert(N >= 1, "a modulus of at least one wide limb");
    assert(t + 2 * N <= x || x + N <= t);
    ARBITRARY_UNROLL
    for (std::size_t k = 0; k < 2 * N; ++k)
        t[k] = 0;
    // Row i adds x[i+1..N) * x[i] at t + 2i + 1, its carry into t[N + i].
    ARBITRARY_UNROLL
    for (std::size_t i = 0; i + 1 < N; ++i)
        t[i + N] = addmul_row<N, Portable>(t + 2 * i + 1, x + i + 1, N - 1 - i, x[i]);
    // Doubled (the sum off the diagonal is below 2^(128N - 1)) with one
    // chain of carries, x[i]^2 added at 2i with another.
    unsigned doubled = 0, c = 0;
    ARBITRARY_UNROLL
    for (std::size_t i = 0; i < N; ++i) {
        wlimb lo;
        const wlimb hi = wide::mul_wide(x[i], x[i], lo);
        doubled = add_carry<Portable>(doubled, t[2 * i], t[2 * i], t[2 * i]);
        doubled = add_carry<Portable>(doubled, t[2 * i + 1], t[2 * i + 1], t[2 * i + 1]);
        c = add_carry<Portable>(c, t[2 * i], lo, t[2 * i]);
        c = add_carry<Portable>(c, t[2 * i + 1], hi, t[2 * i + 1]);
    }
    assert(doubled == 0 && c == 0);
}

// r[0..N) = t[0..2N) / 2^(64N) mod m, up to a multiple of m: r < 2^(64N)
// but not always below m (x and y in [0, 2^(64N)) as such residues are,
// t = x*y gives r < 2^(64N) + m before the subtraction, below 2^(64N) after).
// Montgomery's REDC as reduce above; m[0..N) odd, m_inv =
// negated_inverse(m[0]); t is overwritten; r disjoint from m, and from t or
// r == t + N. N^2 products; m is subtracted only when the sum carries out of
// 2^(64N), rarely for most moduli, so that the branch predicts and the next
// product need not wait for a comparison with m.
template <std::size_t N, bool Portable = false>
inline void reduce_fixed(wlimb* r, wlimb* t, const wlimb* m, wlimb m_inv) {
    assert((m[0] & 1) != 0 && m_inv * m[0] == ~wlimb{0});
    assert(r == t + N || r + N <= t || t + 2 * N <= r);
    // Row i adds u*m*2^(64i), which clears t[i]; its carry, which belongs at
    // t[i + N], waits in t[i] (no later row reads it) and all N go in at the end.
    ARBITRARY_UNROLL
    for (std::size_t i = 0; i < N; ++i)
        t[i] = addmul_row<N, Portable>(t + i, m, N, t[i] * m_inv);
    unsigned top = 0;
    ARBITRARY_UNROLL
    for (std::size_t j = 0; j < N; ++j)
        top = add_carry<Portable>(top, t[N + j], t[j], t[N + j]);
    if (top != 0) {
        // top<<(64N) + t[N..2N) - m < 2^(64N): the subtraction borrows out of top.
        wlimb borrow = 0;
        ARBITRARY_UNROLL
        for (std::size_t j = 0; j < N; ++j) {
            const wide::dwlimb s = static_cast<wide::dwlimb>(t[N + j]) - m[j] - borrow;
            t[N + j] = static_cast<wlimb>(s);
            borrow = static_cast<wlimb>(s >> 64) & 1;
        }
        assert(borrow == 1);
    }
    ARBITRARY_UNROLL
    for (std::size_t j = 0; j < N; ++j)
        r[j] = t[N + j];
}

// The modulus length in wide limbs from which powmod reduces by products rather
// than wide limb by wide limb; settable so that tests can force either. The default
// comes from the benchmark that chose it (see montgomery.cpp).
std::size_t& product_reduction_threshold();

}  // namespace montgomery

#endif
