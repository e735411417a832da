// Products of wide limb runs: schoolbook, Karatsuba, Toom-3, Toom-4 and the
// transform of ntt.cpp, chosen by size, for products and for squares.
//
// Costs for n-by-n wide limbs: schoolbook n^2 wide limb products (a square about half);
// Karatsuba 3 products of n/2, O(n^1.585); Toom-3 5 products of n/3,
// O(n^1.465); Toom-4 7 products of n/4, O(n^1.404); the transform O(n log n). Each recursive kernel
// takes its own scratch from the front of the block it is given and hands the rest to the products
// below it, so one block sized by mul_scratch serves a whole product.
#include "number/wide/mul.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <memory>
#include <utility>

#include "number/wide/mulx.h"
#include "number/wide/ntt.h"

namespace wide {
namespace {

constexpr std::size_t never = ~std::size_t{0};

// On an AMD EPYC (lscpu's model name, AVX-512 IFMA), pinned to one core,
// with the schoolbook rows on mulx and adx. `arbitrary_tune_mul`
// (bench/tune_mul.cpp) gave {31, 345, 1478, 1510, 60, 373, 1479, 2396}
// (Karatsuba, Toom-3, Toom-4, the transform; the same for squares) in one
// run whose times moved by up to 1.5x from size to size with the other
// loads on the machine, so each step was settled by `arbitrary_tune_mul
// --compare` (the two settings interleaved in one process, over random
// placements of the operands; the figures below are from its first form) (a
// product's rows run 10-50% slower when its output lies just above an
// operand modulo 4096 bytes): Karatsuba from 26 (8-13% ahead of a
// threshold of 51 at 40-156 words, 2-9% of one of 32 at 26-62, 22 behind by
// 6-7% at 22 and 44), squares from 52 (5-8% at 52-64); Toom-3 from 200 (4-8% at
// 200-300), squares level from 180 to 520 so left at 359; Toom-4 from 400
// (level to 4% ahead at 400-700), squares 0-10% behind Toom-3 so never by
// default. The transform (AVX-512, with the cyclic convolution just past
// its lengths, as of main at 4dd941b) against the Toom products: 27% behind
// at 300 words, level at 350, 5-8% ahead at 384-400 and 11-20% at 450-560;
// squares 18% behind at 400, level at 450, 7-15% ahead at 480-512 and 2-21%
// from 519 to 720 (so on this set Toom-4's products never come, the
// transform ahead of them). The portable set (the transform
// without AVX-512) keeps its transform thresholds from the earlier tuner
// runs, with the steps below taken from the set above. The unbalanced Toom
// products (not in the tuner's scans, whose products are square) against
// the cut, the same way (sizes xn:yn): 11-20% behind with y of 40 wide limbs, 9-14% ahead at 96 by
// 64 and 150 by 100, 4-14% ahead at 450-600 by 300 and 600-1,000 by 520.
constexpr mul_thresholds tuned_portable = {26, 200, 400, 2492, 52, 296, never, 2396, 64};
constexpr mul_thresholds tuned_avx512 = {26, 200, 400, 370, 52, 359, never, 460, 64};

const mul_thresholds& tuned() {
    static const mul_thresholds t = ntt_vectors_supported() ? tuned_avx512 : tuned_portable;
    return t;
}

// The thresholds in force, first the tuned ones (a function's static, so that
// a product during another file's static initialization finds them set).
mul_thresholds& current() {
    static mul_thresholds t = tuned();
    return t;
}

// The smallest sizes the kernels accept: Karatsuba adds its middle term of
// 2h + 1 wide limbs at wide limb h of 2n, which needs n >= 4; Toom-3 needs a top piece
// of at least one wide limb and room for its three middle terms.
// Toom-4 needs a top piece of at least one wide limb (n - 3 ceil(n/4) >= 1
// for every n from 10).
// The unbalanced Toom products need y's top piece of at least one wide limb.
constexpr std::size_t karatsuba_min = 4, toom3_min = 9, toom4_min = 10, unbalanced_min = 4;

enum class algorithm { basecase, karatsuba, toom3, toom4, ntt };

algorithm choose(std::size_t n, bool square) {
    const mul_thresholds& t = current();
    if (n >= std::max<std::size_t>(square ? t.sqr_ntt : t.ntt, toom3_min)) return algorithm::ntt;
    if (n >= std::max(square ? t.sqr_toom4 : t.toom4, toom4_min)) return algorithm::toom4;
    if (n >= std::max(square ? t.sqr_toom3 : t.toom3, toom3_min)) return algorithm::toom3;
    if (n >= std::max(square ? t.sqr_karatsuba : t.karatsuba, karatsuba_min))
        return algorithm::karatsuba;
    return algorithm::basecase;
}

}  // namespace

std::size_t sqr_schoolbook_length() {
    // The least length at which one of choose's tests for a square holds.
    const mul_thresholds& t = current();
    return std::min({std::max<std::size_t>(t.sqr_ntt, toom3_min), std::max(t.sqr_toom4, toom4_min),
                     std::max(t.sqr_toom3, toom3_min), std::max(t.sqr_karatsuba, karatsuba_min)});
}

namespace {

// The transform's lengths step (2^k and 3 * 2^k: by half from a power of
// two, by a third from 3 * 2^k): a product of zn wide limbs just past a
// length N takes one cyclic convolution of length N, W = P mod (B^N - 1),
// and the low h = zn - N wide limbs of P from x[0..h) y[0..h); 0 when zn is
// not so placed. Just past 2^k up to h = zn / 6, past 3 * 2^k up to zn / 8
// (interleaved runs as for the thresholds: at 590-610 words zn / 6 was
// 10-14% ahead of zn / 8,
// past 1,536 at 880-900 words 10-17% behind).
std::size_t wrapped_length(std::size_t zn) {
    const std::size_t n = ntt_wrap_length(zn - zn / 6);
    if (n >= zn) return 0;
    const bool power_of_two = (n & (n - 1)) == 0;
    return power_of_two || zn - n <= zn / 8 ? n : 0;
}

// The low product's scratch in transform_product (a square's or a product's).
std::size_t low_scratch(std::size_t h) {
    return std::max(mul_scratch(h, h), sqr_scratch(h));
}

std::size_t transform_scratch(std::size_t zn, bool square) {
    const std::size_t whole = square ? ntt_sqr_scratch(zn) : ntt_scratch(zn);
    const std::size_t n = wrapped_length(zn);
    if (n == 0) return whole;
    const std::size_t h = zn - n;
    return std::max(whole, 3 * h + low_scratch(h) + ntt_scratch(n));
}

std::size_t balanced_scratch(std::size_t n, bool square) {
    switch (choose(n, square)) {
        case algorithm::basecase:
            return 0;
        case algorithm::karatsuba: {
            const std::size_t h = (n + 1) / 2;
            return 4 * h + std::max(balanced_scratch(h, square), balanced_scratch(n - h, square));
        }
        case algorithm::toom3: {
            const std::size_t k = (n + 2) / 3;
            return 12 * k + 12 +
                   std::max({balanced_scratch(k + 1, square), balanced_scratch(k, square),
                             balanced_scratch(n - 2 * k, square)});
        }
        case algorithm::toom4: {
            const std::size_t k = (n + 3) / 4;
            return 20 * k + 20 +
                   std::max({balanced_scratch(k + 1, square), balanced_scratch(k, square),
                             balanced_scratch(n - 3 * k, square)});
        }
        case algorithm::ntt:
            break;
    }
    return transform_scratch(2 * n, square);
}

// z[0..xn+yn) = x * y (x == y, xn == yn: a square) on the transform; s from
// transform_scratch. With P = L + H B^N (L < B^N, H < B^h), W = L + H or, when
// L + H >= B^N - 1, L + H - (B^N - 1). D = (W - P) mod B^h tells them apart:
// H = D and W >= D in the first case; H = D - 1 and W < D in the second, but
// for D = 0, where both fit when W < B^h (W is the whole product then, or
// H is all ones): that case takes the whole transform.
void transform_product(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn,
                       wlimb* s) {
    const std::size_t zn = xn + yn, n = wrapped_length(zn);
    if (n != 0) {
        const std::size_t h = zn - n;
        assert(xn <= n && yn <= n && h <= std::min(xn, yn));
        wlimb* low = s;        // x[0..h) y[0..h), 2h wide limbs
        wlimb* d = s + 2 * h;  // D
        wlimb* rest = s + 3 * h;
        if (x == y && xn == yn) {
            sqr(low, x, h, rest);
        } else {
            mul(low, x, h, y, h, rest);
        }
        ntt_mul_wrap(z, n, x, xn, y, yn, s + 3 * h + low_scratch(h));
        sub_n(d, z, low, h);  // D = W - P mod B^h
        if (significant(d, h) != 0 || significant(z + h, n - h) != 0) {
            const wlimb borrow = sub(z, z, n, d, h);       // L = W - D, mod B^N
            const wlimb out = sub_1(z + n, d, h, borrow);  // H = D - borrow
            assert(out == 0);
            (void)out;
            return;
        }
    }
    ntt_mul(z, x, xn, y, yn, s);
}

// z[0..2n) = x[0..n) * y[0..n), or x^2 when `square` (y unused).
template <bool square>
void balanced(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb* s);

// d[0..an) = |a[0..an) - b[0..bn)|; an >= bn; true when a < b.
bool abs_diff(wlimb* d, const wlimb* a, std::size_t an, const wlimb* b, std::size_t bn) {
    assert(an >= bn);
    if (significant(a + bn, an - bn) == 0 && compare(a, b, bn) < 0) {
        sub_n(d, b, a, bn);
        for (std::size_t i = bn; i < an; ++i)
            d[i] = 0;
        return true;
    }
    const wlimb borrow = sub(d, a, an, b, bn);
    assert(borrow == 0);
    (void)borrow;
    return false;
}

// z[off..zn) += c[0..cn), where the wide limbs of c past zn - off are zero and the
// sum fits in zn wide limbs.
// The carry runs up only as far as it goes, not over the rest of z.
void add_at(wlimb* z, std::size_t zn, std::size_t off, const wlimb* c, std::size_t cn) {
    const std::size_t m = std::min(cn, zn - off);
    assert(significant(c + m, cn - m) == 0);
    wlimb carry = add_n(z + off, z + off, c, m);
    for (std::size_t i = off + m; carry != 0 && i < zn; ++i)
        carry = ++z[i] == 0;
    assert(carry == 0);
    (void)carry;
}

// A Toom product's last step: with c0 in z[0..2k) and the top coefficient
// c_m in z[mk..zn) (m = c.size() + 1), the middle ones c_1..c_(m-1), L wide
// limbs each, added at z[ik] over z[2k..mk) cleared.
void add_middle(wlimb* z, std::size_t zn, std::size_t k, std::initializer_list<const wlimb*> c,
                std::size_t L) {
    for (std::size_t i = 2 * k; i < (c.size() + 1) * k; ++i)
        z[i] = 0;
    std::size_t at = k;
    for (const wlimb* ci : c) {
        add_at(z, zn, at, ci, L);
        at += k;
    }
}

// z[p..zn) += c; returns the carry out of z[zn - 1]. The carry runs up only
// as far as it goes.
wlimb add_1_at(wlimb* z, std::size_t zn, std::size_t p, wlimb c) {
    for (std::size_t i = p; c != 0 && i < zn; ++i) {
        z[i] += c;
        c = z[i] < c;
    }
    return c;
}

// z[p..zn) -= b; returns the borrow out of z[zn - 1]. The borrow runs up
// only as far as it goes.
wlimb sub_1_at(wlimb* z, std::size_t zn, std::size_t p, wlimb b) {
    for (std::size_t i = p; b != 0 && i < zn; ++i) {
        const wlimb zi = z[i];
        z[i] = zi - b;
        b = zi < b;
    }
    return b;
}

// Karatsuba: x = x1 B^h + x0, y likewise (B = 2^64, h = ceil(n/2)), and
// x0 y1 + x1 y0 = x0 y0 + x1 y1 - (x0 - x1)(y0 - y1). With x0 y0 = a1 B^h + a0
// and x1 y1 = b1 B^h + b0 in z (a0, a1, b0 of h wide limbs, b1 of 2l - h), the
// product is a0 + (a0 + u) B^h + (u + b1) B^2h + b1 B^3h -+ zm B^h for u = a1 +
// b0 (whose carry counts at B^2h and at B^3h): three passes of h wide limbs
// and one of 2h, in place.
template <bool square>
void karatsuba(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb* s) {
    assert(n >= karatsuba_min);
    const std::size_t h = (n + 1) / 2, l = n - h, zn = 2 * n;
    wlimb* dx = s;
    wlimb* dy = s + h;
    wlimb* zm = s + 2 * h;
    wlimb* rest = s + 4 * h;
    // The sign of (x0 - x1)(y0 - y1); a square is never negative.
    bool negative = abs_diff(dx, x, h, x + h, l);
    negative = square ? false : negative != abs_diff(dy, y, h, y + h, l);
    balanced<square>(z, x, y, h, rest);                  // x0 y0 in z[0..2h)
    balanced<square>(z + 2 * h, x + h, y + h, l, rest);  // x1 y1 in z[2h..2n)
    balanced<square>(zm, dx, dy, h, rest);
    wlimb* const mid = z + 2 * h;                               // b0, then u, then u + b1
    const wlimb cu = add_n(mid, z + h, mid, h);                 // u = a1 + b0
    const wlimb clo = add_n(z + h, z, mid, h);                  // a0 + u
    const wlimb chi = add(mid, mid, h, z + 3 * h, zn - 3 * h);  // u + b1
    // V = x0 y0 + x1 y1 + (x0 y0 + x1 y1) B^h may pass B^2n where zm is
    // subtracted; what leaves the top cancels over the steps.
    wlimb top = add_1_at(z, zn, 2 * h, cu + clo);
    top += add_1_at(z, zn, 3 * h, cu + chi);
    if (negative) {
        top += add_1_at(z, zn, 3 * h, add_n(z + h, z + h, zm, 2 * h));
    } else {
        top -= sub_1_at(z, zn, 3 * h, sub_n(z + h, z + h, zm, 2 * h));
    }
    assert(top == 0);
    (void)top;
}

// e1 = x0 + x1 + x2, em = |x0 - x1 + x2|, e2 = x0 + 2 x1 + 4 x2, each k + 1
// wide limbs, for x = x2 B^2k + x1 B^k + x0 (x2 of l wide limbs); true when x0 - x1 +
// x2 < 0.
bool evaluate(const wlimb* x, std::size_t k, std::size_t l, wlimb* e1, wlimb* em, wlimb* e2) {
    const wlimb* x1 = x + k;
    const wlimb* x2 = x + 2 * k;
    e1[k] = add(e1, x, k, x2, l);
    const bool negative = abs_diff(em, e1, k + 1, x1, k);
    wlimb carry = add(e1, e1, k + 1, x1, k);
    e2[l] = lshift(e2, x2, l, 1);
    for (std::size_t i = l + 1; i <= k; ++i)
        e2[i] = 0;
    carry |= add(e2, e2, k + 1, x1, k);
    carry |= lshift(e2, e2, k + 1, 1);
    carry |= add(e2, e2, k + 1, x, k);
    assert(carry == 0);
    (void)carry;
    return negative;
}

// Toom-3's interpolation (the points 0, 1, -1, 2 and infinity), from c0 in
// z[0..2k), c4 in z[4k..zn) (c4n = zn - 4k wide limbs, at most 2k), W(1),
// |W(-1)| and W(2) in w1, wm and w2 (L = 2k + 2 wide limbs each; negative:
// W(-1) < 0); t has 2L wide limbs, disjoint from all. Leaves the product in
// z[0..zn):
//   t1 = (W(1) + W(-1))/2 = c0 + c2 + c4, t2 = (W(1) - W(-1))/2 = c1 + c3,
//   u = (W(2) - c0 - 4 c2 - 16 c4)/2 = c1 + 4 c3, c3 = (u - t2)/3, c1 = t2 - c3.
// Every coefficient is a sum of products of non-negative pieces, so every
// value on the way is non-negative but W(-1), handled as a sign and a
// magnitude.
void interpolate3(wlimb* z, std::size_t zn, std::size_t k, std::size_t c4n, wlimb* w1, wlimb* wm,
                  wlimb* w2, bool negative, wlimb* t) {
    const std::size_t L = 2 * k + 2;
    assert(zn == 4 * k + c4n && c4n <= 2 * k);
    const wlimb* c0 = z;
    const wlimb* c4 = z + 4 * k;
    wlimb* tmp = t;
    wlimb* shifted = t + L;
    wlimb out = sub_n(tmp, w1, wm, L);  // W(1) - |W(-1)|
    out |= add_n(wm, w1, wm, L);        // W(1) + |W(-1)|
    wlimb* t1 = negative ? tmp : wm;
    wlimb* t2 = negative ? wm : tmp;
    rshift(t1, t1, L, 1);
    rshift(t2, t2, L, 1);
    out |= sub(t1, t1, L, c0, 2 * k);  // c2 = t1 - c0 - c4
    out |= sub(t1, t1, L, c4, c4n);
    out |= sub(w2, w2, L, c0, 2 * k);
    out |= lshift(shifted, t1, L, 2);
    out |= sub_n(w2, w2, shifted, L);
    shifted[c4n] = lshift(shifted, c4, c4n, 4);
    out |= sub(w2, w2, L, shifted, c4n + 1);
    rshift(w2, w2, L, 1);         // u
    out |= sub_n(w2, w2, t2, L);  // 3 c3
    divexact_by3(w2, w2, L);      // c3
    out |= sub_n(t2, t2, w2, L);  // c1
    assert(out == 0);
    (void)out;
    add_middle(z, zn, k, {t2, t1, w2}, L);
}

// Toom-3 at the points 0, 1, -1, 2 and infinity: with pieces of k wide limbs,
// the product's coefficients c0..c4 follow from W(t) = c0 + c1 t + ... + c4 t^4
// at those points (interpolate3). The products of k + 1 wide limbs are below
// 49 B^2k: L = 2k + 2 wide limbs.
template <bool square>
void toom3(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb* s) {
    assert(n >= toom3_min);
    const std::size_t k = (n + 2) / 3, l = n - 2 * k, L = 2 * k + 2, zn = 2 * n;
    wlimb* ex1 = s;
    wlimb* exm = s + (k + 1);
    wlimb* ex2 = s + 2 * (k + 1);
    wlimb* ey1 = s + 3 * (k + 1);
    wlimb* eym = s + 4 * (k + 1);
    wlimb* ey2 = s + 5 * (k + 1);
    wlimb* w1 = s + 6 * (k + 1);
    wlimb* wm = w1 + L;
    wlimb* w2 = wm + L;
    wlimb* rest = w2 + L;
    // The sign of W(-1); a square is never negative.
    bool negative = evaluate(x, k, l, ex1, exm, ex2);
    negative = square ? false : negative != evaluate(y, k, l, ey1, eym, ey2);
    balanced<square>(w1, ex1, ey1, k + 1, rest);
    balanced<square>(wm, exm, eym, k + 1, rest);
    balanced<square>(w2, ex2, ey2, k + 1, rest);
    balanced<square>(z, x, y, k, rest);                          // c0 in z[0..2k)
    balanced<square>(z + 4 * k, x + 2 * k, y + 2 * k, l, rest);  // c4 in z[4k..zn)
    // The evaluations are spent: their space holds the interpolation's.
    interpolate3(z, zn, k, 2 * l, w1, wm, w2, negative, s);
}

// e[0..m) = 2 e + p[0..pn) (a step of Horner's rule at 2); pn <= m; returns
// what leaves the top (zero where the caller's bound holds).
wlimb double_add(wlimb* e, std::size_t m, const wlimb* p, std::size_t pn) {
    wlimb carry = lshift(e, e, m, 1);
    carry |= add(e, e, m, p, pn);
    return carry;
}

// For x of four pieces (as below): x(1) in e1 and |x(-1)| in em, from a =
// x0 + x2 and b = x1 + x3 in ta and tb (k + 1 wide limbs each, all
// disjoint); true when x(-1) < 0.
bool evaluate4_ones(const wlimb* x, std::size_t k, std::size_t l, wlimb* e1, wlimb* em, wlimb* ta,
                    wlimb* tb) {
    ta[k] = add_n(ta, x, x + 2 * k, k);
    tb[k] = add(tb, x + k, k, x + 3 * k, l);
    const bool negative = abs_diff(em, ta, k + 1, tb, k + 1);
    const wlimb carry = add_n(e1, ta, tb, k + 1);
    assert(carry == 0);
    (void)carry;
    return negative;
}

// The five values of x = x3 B^3k + x2 B^2k + x1 B^k + x0 (x3 of l wide limbs,
// 1 <= l <= k) that Toom-4 multiplies besides x0 and x3, each k + 1 wide
// limbs: e1 = x(1), em1 = |x(-1)|, e2 = x(2), em2 = |x(-2)|, eh = 8 x(1/2) =
// 8 x0 + 4 x1 + 2 x2 + x3 (each below 15 B^k). Bit 0 of the result is set
// when x(-1) < 0, bit 1 when x(-2) < 0.
unsigned evaluate4(const wlimb* x, std::size_t k, std::size_t l, wlimb* e1, wlimb* em1, wlimb* e2,
                   wlimb* em2, wlimb* eh) {
    const wlimb* x1 = x + k;
    const wlimb* x2 = x + 2 * k;
    const wlimb* x3 = x + 3 * k;
    const std::size_t m = k + 1;
    // x(+-1) from a = x0 + x2 and b = x1 + x3 (in e2 and em2 for the while).
    unsigned negative = evaluate4_ones(x, k, l, e1, em1, e2, em2) ? 1u : 0u;
    wlimb carry = 0;
    // x(+-2) from a = x0 + 4 x2 (in eh) and b = 2 (x1 + 4 x3) (in e2).
    eh[k] = lshift(eh, x2, k, 2);
    carry |= add(eh, eh, m, x, k);
    e2[l] = lshift(e2, x3, l, 2);
    for (std::size_t i = l + 1; i < m; ++i)
        e2[i] = 0;
    carry |= add(e2, e2, m, x1, k);
    carry |= lshift(e2, e2, m, 1);
    if (abs_diff(em2, eh, m, e2, m)) negative |= 2u;
    carry |= add_n(e2, e2, eh, m);
    // 8 x(1/2) by Horner's rule from x0.
    eh[k] = lshift(eh, x, k, 1);
    carry |= add(eh, eh, m, x1, k);
    carry |= double_add(eh, m, x2, k);
    carry |= double_add(eh, m, x3, l);
    assert(carry == 0);
    (void)carry;
    return negative;
}

// From W(+) and |W(-)| (W(1) and W(-1), or W(2) and W(-2)), each of L wide
// limbs, and the sign of W(-): even = (W(+) + W(-))/2 and odd = (W(+) -
// W(-))/2, one in `minus` and one in `t` (L wide limbs, disjoint from both);
// returns {even, odd}. Both differences are non-negative.
std::pair<wlimb*, wlimb*> halves(const wlimb* plus, wlimb* minus, wlimb* t, std::size_t L,
                                 bool negative) {
    wlimb out = sub_n(t, plus, minus, L);  // W(+) - |W(-)|
    out |= add_n(minus, plus, minus, L);   // W(+) + |W(-)|
    assert(out == 0);
    (void)out;
    wlimb* const even = negative ? t : minus;
    wlimb* const odd = negative ? minus : t;
    rshift(even, even, L, 1);
    rshift(odd, odd, L, 1);
    return {even, odd};
}

// z[0..L) -= c[0..cn) << s (0 <= s < 64), the difference not negative;
// t[0..cn] scratch, disjoint from z and c.
void sub_shifted(wlimb* z, std::size_t L, const wlimb* c, std::size_t cn, unsigned s, wlimb* t) {
    const wlimb* d = c;
    std::size_t dn = cn;
    if (s != 0) {
        t[cn] = lshift(t, c, cn, s);
        d = t;
        dn = cn + 1;
    }
    assert(significant(d, dn) <= L);
    dn = std::min(dn, L);
    const wlimb out = sub(z, z, L, d, dn);
    assert(out == 0);
    (void)out;
}

// Toom-4 at the points 0, 1, -1, 2, -2, 1/2 and infinity: with pieces of k
// wide limbs, the product's coefficients c0..c6 follow from W(t) = c0 + c1 t
// + ... + c6 t^6 there (Wh = 64 W(1/2) = sum 2^(6-i) c_i):
//   c0 = W(0), c6 = W(inf);
//   (W(1) + W(-1))/2 - c0 - c6 = c2 + c4 =: E1, (W(1) - W(-1))/2 = c1 + c3 + c5 =: O1,
//   ((W(2) + W(-2))/2 - c0 - 64 c6)/4 = c2 + 4 c4 =: E2, (W(2) - W(-2))/4 = c1 + 4 c3 + 16 c5 =:
//   O2, c4 = (E2 - E1)/3, c2 = E1 - c4, H = (Wh - 64 c0 - 16 c2 - 4 c4 - c6)/2 = 16 c1 + 4 c3 + c5,
//   P = (O2 - O1)/3 = c3 + 5 c5, Q = (H - O1)/3 = 5 c1 + c3,
//   c3 = (5 O1 - P - Q)/3, c5 = (P - c3)/5, c1 = (Q - c3)/5.
// Every coefficient and every step's value is a sum of products of
// non-negative pieces, so non-negative, but W(-1) and W(-2), handled as a
// sign and a magnitude. The products of k + 1 wide limbs are below 225 B^2k:
// L = 2k + 2 wide limbs. Seven products of about n/4: O(n^1.404).
template <bool square>
void toom4(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb* s) {
    assert(n >= toom4_min);
    const std::size_t k = (n + 3) / 4, l = n - 3 * k, m = k + 1, L = 2 * k + 2, zn = 2 * n;
    wlimb* ex = s;  // five evaluations of x, then five of y, m wide limbs each
    wlimb* ey = s + 5 * m;
    wlimb* w1 = s + 10 * m;
    wlimb* wm1 = w1 + L;
    wlimb* w2 = wm1 + L;
    wlimb* wm2 = w2 + L;
    wlimb* wh = wm2 + L;
    wlimb* rest = wh + L;
    unsigned negative = evaluate4(x, k, l, ex, ex + m, ex + 2 * m, ex + 3 * m, ex + 4 * m);
    if (square) {
        ey = ex;
        negative = 0;
    } else {
        negative ^= evaluate4(y, k, l, ey, ey + m, ey + 2 * m, ey + 3 * m, ey + 4 * m);
    }
    balanced<square>(w1, ex, ey, m, rest);
    balanced<square>(wm1, ex + m, ey + m, m, rest);
    balanced<square>(w2, ex + 2 * m, ey + 2 * m, m, rest);
    balanced<square>(wm2, ex + 3 * m, ey + 3 * m, m, rest);
    balanced<square>(wh, ex + 4 * m, ey + 4 * m, m, rest);
    balanced<square>(z, x, y, k, rest);                          // c0 in z[0..2k)
    balanced<square>(z + 6 * k, x + 3 * k, y + 3 * k, l, rest);  // c6 in z[6k..zn)
    const wlimb* c0 = z;
    const wlimb* c6 = z + 6 * k;
    // The evaluations are spent (5L wide limbs): their space holds t[0..L],
    // u and the halves' two results.
    wlimb* t = s;
    wlimb* u = s + L + 1;
    const auto [e1, o1] = halves(w1, wm1, u + L, L, (negative & 1u) != 0);
    const auto [e2, o2] = halves(w2, wm2, u + 2 * L, L, (negative & 2u) != 0);
    rshift(o2, o2, L, 1);
    sub_shifted(e1, L, c0, 2 * k, 0, t);
    sub_shifted(e1, L, c6, 2 * l, 0, t);  // E1
    sub_shifted(e2, L, c0, 2 * k, 0, t);
    sub_shifted(e2, L, c6, 2 * l, 6, t);
    rshift(e2, e2, L, 2);  // E2
    wlimb out = sub_n(e2, e2, e1, L);
    divexact_by3(e2, e2, L);      // c4
    out |= sub_n(e1, e1, e2, L);  // c2
    sub_shifted(wh, L, c0, 2 * k, 6, t);
    sub_shifted(wh, L, e1, L, 4, t);
    sub_shifted(wh, L, e2, L, 2, t);
    sub_shifted(wh, L, c6, 2 * l, 0, t);
    rshift(wh, wh, L, 1);  // H
    out |= sub_n(o2, o2, o1, L);
    divexact_by3(o2, o2, L);  // P
    out |= sub_n(wh, wh, o1, L);
    divexact_by3(wh, wh, L);  // Q
    out |= mul_1(u, o1, L, 5);
    out |= sub_n(u, u, o2, L);
    out |= sub_n(u, u, wh, L);
    divexact_by3(u, u, L);  // c3
    out |= sub_n(o2, o2, u, L);
    divexact_by5(o2, o2, L);  // c5
    out |= sub_n(wh, wh, u, L);
    divexact_by5(wh, wh, L);  // c1
    assert(out == 0);
    (void)out;
    add_middle(z, zn, k, {wh, e1, u, e2, o2}, L);
}

template <bool square>
void balanced(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb* s) {
    switch (choose(n, square)) {
        case algorithm::basecase:
            if (square) {
                sqr_basecase(z, x, n);
            } else {
                mul_basecase(z, x, n, y, n);
            }
            return;
        case algorithm::karatsuba:
            karatsuba<square>(z, x, y, n, s);
            return;
        case algorithm::toom3:
            toom3<square>(z, x, y, n, s);
            return;
        case algorithm::toom4:
            toom4<square>(z, x, y, n, s);
            return;
        case algorithm::ntt:
            transform_product(z, x, n, square ? x : y, n, s);
            return;
    }
}

// The unbalanced shapes: y in two pieces of k = ceil(yn/2) wide limbs, x in
// three (2k < xn <= 3k, Toom-3,2) or four (3k < xn <= 4k, Toom-4,2), the top
// pieces of lx = xn - (pieces - 1) k and ly = yn - k wide limbs.
enum class shape { cut, toom32, toom42 };

shape unbalanced_shape(std::size_t xn, std::size_t yn) {
    const std::size_t k = (yn + 1) / 2;
    // Nearer to square than 8/7 the cut's one balanced product and a short
    // one win (by 2-17% at 310 and 320 by 300, level at 345 by 300).
    if (7 * (xn - yn) < yn || yn < std::max(current().toom_unbalanced, unbalanced_min))
        return shape::cut;
    if (xn > 2 * k && xn <= 3 * k) return shape::toom32;
    if (xn > 3 * k && xn <= 4 * k) return shape::toom42;
    return shape::cut;
}

// mul_scratch(max(a, b), min(a, b)).
std::size_t product_scratch(std::size_t a, std::size_t b) {
    return mul_scratch(std::max(a, b), std::min(a, b));
}

// z[0..an+bn) = a * b for any order of the lengths (both >= 1).
void product(wlimb* z, const wlimb* a, std::size_t an, const wlimb* b, std::size_t bn, wlimb* s) {
    if (an >= bn) {
        mul(z, a, an, b, bn, s);
    } else {
        mul(z, b, bn, a, an, s);
    }
}

std::size_t unbalanced_scratch(std::size_t xn, std::size_t yn, shape sh) {
    const std::size_t k = (yn + 1) / 2, m = k + 1, L = 2 * k + 2;
    const std::size_t pieces = sh == shape::toom32 ? 3 : 4;
    const std::size_t lx = xn - (pieces - 1) * k, ly = yn - k;
    const std::size_t own = sh == shape::toom32 ? 5 * m + 2 * L : 6 * m + 3 * L;
    return own + std::max({balanced_scratch(m, false), balanced_scratch(k, false),
                           product_scratch(lx, ly)});
}

// y(1) = y0 + y1 and |y(-1)| = |y0 - y1| (and y(2) = y0 + 2 y1 when e2 is
// not null), each k + 1 wide limbs, for y = y1 B^k + y0 (y1 of l wide limbs,
// 1 <= l <= k); true when y0 < y1.
bool evaluate2(const wlimb* y, std::size_t k, std::size_t l, wlimb* e1, wlimb* em, wlimb* e2) {
    const wlimb* y1 = y + k;
    e1[k] = add(e1, y, k, y1, l);
    const bool negative = abs_diff(em, y, k, y1, l);
    em[k] = 0;
    if (e2 != nullptr) {
        e2[l] = lshift(e2, y1, l, 1);
        for (std::size_t i = l + 1; i <= k; ++i)
            e2[i] = 0;
        const wlimb carry = add(e2, e2, k + 1, y, k);
        assert(carry == 0);
        (void)carry;
    }
    return negative;
}

// x(1), |x(-1)| and x(2) = x0 + 2 x1 + 4 x2 + 8 x3 (below 15 B^k), k + 1 wide
// limbs each, for x = x3 B^3k + x2 B^2k + x1 B^k + x0 (x3 of l wide limbs, 1
// <= l <= k); t[0..k] scratch; true when x(-1) < 0.
bool evaluate4_three(const wlimb* x, std::size_t k, std::size_t l, wlimb* e1, wlimb* em, wlimb* e2,
                     wlimb* t) {
    const wlimb* x1 = x + k;
    const wlimb* x2 = x + 2 * k;
    const wlimb* x3 = x + 3 * k;
    const std::size_t m = k + 1;
    // a and b in e2 and t for the while.
    const bool negative = evaluate4_ones(x, k, l, e1, em, e2, t);
    // x(2) by Horner's rule from x3.
    e2[l] = lshift(e2, x3, l, 1);
    for (std::size_t i = l + 1; i < m; ++i)
        e2[i] = 0;
    wlimb carry = add(e2, e2, m, x2, k);
    carry |= double_add(e2, m, x1, k);
    carry |= double_add(e2, m, x, k);
    assert(carry == 0);
    (void)carry;
    return negative;
}

// Toom-3,2 (the points 0, 1, -1 and infinity; four products of about k wide
// limbs against the cut's one of 2k and two of k): W(t) = c0 + c1 t + c2 t^2
// + c3 t^3, c0 = x0 y0, c3 = x2 y1, (W(1) + W(-1))/2 = c0 + c2, (W(1) -
// W(-1))/2 = c1 + c3. Toom-4,2 (the points 0, 1, -1, 2 and infinity; five
// products against two of 2k): a product of degree 4, interpolated as
// Toom-3's, c4 = x3 y1. The evaluations are below 15 B^k and 3 B^k, their
// products below 45 B^2k: L = 2k + 2 wide limbs.
void toom_unbalanced(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn,
                     wlimb* s, shape sh) {
    const std::size_t k = (yn + 1) / 2, m = k + 1, L = 2 * k + 2, zn = xn + yn;
    const std::size_t pieces = sh == shape::toom32 ? 3 : 4;
    const std::size_t lx = xn - (pieces - 1) * k, ly = yn - k;
    assert(lx >= 1 && lx <= k && ly >= 1 && ly <= k);
    wlimb* ex1 = s;
    wlimb* exm = s + m;
    wlimb* ex2 = s + 2 * m;
    wlimb* ey1 = s + 3 * m;
    wlimb* eym = s + 4 * m;
    wlimb* ey2 = sh == shape::toom32 ? nullptr : s + 5 * m;
    wlimb* w1 = s + (sh == shape::toom32 ? 5 : 6) * m;
    wlimb* wm = w1 + L;
    wlimb* w2 = wm + L;
    wlimb* rest = w1 + (sh == shape::toom32 ? 2 : 3) * L;
    const bool x_negative = sh == shape::toom32 ? evaluate(x, k, lx, ex1, exm, ex2)
                                                : evaluate4_three(x, k, lx, ex1, exm, ex2, w1);
    const bool negative = x_negative != evaluate2(y, k, ly, ey1, eym, ey2);
    balanced<false>(w1, ex1, ey1, m, rest);
    balanced<false>(wm, exm, eym, m, rest);
    balanced<false>(z, x, y, k, rest);  // c0 in z[0..2k)
    const std::size_t top = pieces * k;
    product(z + top, x + (pieces - 1) * k, lx, y + k, ly, rest);  // the top coefficient
    if (sh == shape::toom42) {
        balanced<false>(w2, ex2, ey2, m, rest);
        interpolate3(z, zn, k, lx + ly, w1, wm, w2, negative, s);
        return;
    }
    // Toom-3,2: c2 = (W(1) + W(-1))/2 - c0, c1 = (W(1) - W(-1))/2 - c3.
    const auto [even, odd] = halves(w1, wm, s, L, negative);
    wlimb out = sub(even, even, L, z, 2 * k);
    out |= sub(odd, odd, L, z + top, lx + ly);
    assert(out == 0);
    (void)out;
    add_middle(z, zn, k, {odd, even}, L);
}

bool direct_ntt(std::size_t xn, std::size_t yn) {
    return choose(yn, false) == algorithm::ntt && xn <= 2 * yn;
}

}  // namespace

mul_thresholds& thresholds() {
    return current();
}

bool whole_transform(std::size_t xn, std::size_t yn, bool square) {
    assert(xn >= yn && yn >= 1);
    // Just past a transform length, mul and sqr take the cyclic convolution
    // below it; up to 2^16 wide limbs (where the caller's copies of the
    // operands are below 1 MB) that is worth the copies, so the caller is
    // sent to them. Past it the byte transform's saving of the copies is
    // kept (both are the same product; the scratch covers either).
    if (xn + yn < (std::size_t{1} << 16) && wrapped_length(xn + yn) != 0) return false;
    if (square) return xn == yn && choose(xn, true) == algorithm::ntt;
    return direct_ntt(xn, yn);
}

const mul_thresholds& default_thresholds() {
    return tuned();
}

// Schoolbook: xn*yn wide limb products, a row of y's wide limbs at a time
// (on mulx and adx where the CPU has them, mulx.h).
void mul_basecase(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn) {
    assert(xn >= yn && yn >= 1);
    assert(z + xn + yn <= x || x + xn <= z);
    assert(z + xn + yn <= y || y + yn <= z);
    if (use_mulx()) {
        // All rows in one kernel, over z cleared.
        for (std::size_t i = 0; i < xn; ++i)
            z[i] = 0;
        addmul_rows_mulx(z, x, xn, y, yn, 1, xn);
        return;
    }
    z[xn] = mul_1(z, x, xn, y[0]);
    for (std::size_t j = 1; j < yn; ++j)
        z[xn + j] = addmul_1(z + j, x, xn, y[j]);
}

// The products x_i x_j (i < j) once, doubled, then the squares x_i^2 on the
// diagonal: n(n-1)/2 + n wide limb products.
void sqr_basecase(wlimb* z, const wlimb* x, std::size_t n) {
    assert(n >= 1);
    assert(z + 2 * n <= x || x + n <= z);
    if (n == 1) {
        z[1] = mul_wide(x[0], x[0], z[0]);
        return;
    }
    if (use_mulx()) {
        square_rows_mulx(z, x, n);
        double_add_squares_mulx(z, x, n);
        return;
    }
    doubled_cross_products(z, x, n);
    const wlimb carry = add_squares(z, z, x, n);
    assert(carry == 0);
    (void)carry;
}

namespace {

// z[0..n) = x[0..n) / d for d = 3 or 5, `inverse` being d^-1 mod 2^64; x a
// multiple of d; z may be x. Hensel's exact division: q_i = (x_i - b)
// d^-1 mod 2^64, the borrow into the next wide limb being the high wide limb
// of d q_i (the number of multiples j 2^64 / d that q_i exceeds, compared
// rather than multiplied, so the serial chain is one product a wide limb)
// plus the borrow of x_i - b.
template <wlimb d>
void divexact_small(wlimb* z, const wlimb* x, std::size_t n, wlimb inverse) {
    static_assert(d == 3 || d == 5, "the comparisons below are for 3 and 5");
    assert(d * inverse == 1);
    constexpr wlimb step = ~wlimb{0} / d;  // floor((2^64 - 1) / d)
    wlimb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const wlimb xi = x[i];
        const wlimb q = (xi - borrow) * inverse;
        z[i] = q;
        // d divides 2^64 - 1, so d q >= j 2^64 exactly when q > j (2^64 - 1) / d.
        wlimb high = static_cast<wlimb>(q > step) + static_cast<wlimb>(q > 2 * step);
        if (d == 5) high += static_cast<wlimb>(q > 3 * step) + static_cast<wlimb>(q > 4 * step);
        borrow = high + static_cast<wlimb>(xi < borrow);
    }
    assert(borrow == 0);
}

}  // namespace

void divexact_by3(wlimb* z, const wlimb* x, std::size_t n) {
    divexact_small<3>(z, x, n, 0xAAAAAAAAAAAAAAABull);
}

void divexact_by5(wlimb* z, const wlimb* x, std::size_t n) {
    divexact_small<5>(z, x, n, 0xCCCCCCCCCCCCCCCDull);
}

std::size_t mul_scratch(std::size_t xn, std::size_t yn) {
    assert(xn >= yn && yn >= 1);
    if (choose(yn, false) == algorithm::basecase) return 0;
    if (xn == yn) return balanced_scratch(yn, false);
    if (direct_ntt(xn, yn)) return transform_scratch(xn + yn, false);
    const shape sh = unbalanced_shape(xn, yn);
    if (sh != shape::cut) return unbalanced_scratch(xn, yn, sh);
    const std::size_t r = xn % yn;
    return 2 * yn + std::max(balanced_scratch(yn, false), r == 0 ? 0 : mul_scratch(yn, r));
}

std::size_t sqr_scratch(std::size_t n) {
    return balanced_scratch(n, true);
}

void mul(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn, wlimb* s) {
    assert(xn >= yn && yn >= 1);
    assert(z + xn + yn <= x || x + xn <= z);
    assert(z + xn + yn <= y || y + yn <= z);
    if (choose(yn, false) == algorithm::basecase) {
        mul_basecase(z, x, xn, y, yn);
        return;
    }
    if (xn == yn) {
        balanced<false>(z, x, y, yn, s);
        return;
    }
    if (direct_ntt(xn, yn)) {
        transform_product(z, x, xn, y, yn, s);
        return;
    }
    const shape sh = unbalanced_shape(xn, yn);
    if (sh != shape::cut) {
        toom_unbalanced(z, x, xn, y, yn, s, sh);
        return;
    }
    // Pieces of x as long as y: the first straight into z, each later one
    // into t and added at its place, over the top of the one before.
    balanced<false>(z, x, y, yn, s + 2 * yn);
    wlimb* t = s;
    wlimb* rest = s + 2 * yn;
    for (std::size_t i = yn; i < xn; i += yn) {
        const std::size_t m = std::min(yn, xn - i);
        if (m == yn) {
            balanced<false>(t, x + i, y, yn, rest);
        } else {
            mul(t, y, yn, x + i, m, rest);
        }
        std::copy(t + yn, t + yn + m, z + i + yn);
        const wlimb carry = add(z + i, z + i, yn + m, t, yn);
        assert(carry == 0);
        (void)carry;
    }
}

void sqr(wlimb* z, const wlimb* x, std::size_t n, wlimb* s) {
    assert(n >= 1);
    assert(z + 2 * n <= x || x + n <= z);
    balanced<true>(z, x, x, n, s);
}

bool wrap_by_transform(std::size_t n, std::size_t xn, std::size_t yn) {
    return choose(std::min(xn, yn), false) == algorithm::ntt && ntt_wrap_length(n) == n;
}

std::size_t wrap_length(std::size_t n, std::size_t shorter) {
    return choose(shorter, false) == algorithm::ntt ? ntt_wrap_length(n) : n;
}

std::size_t mul_wrap_scratch(std::size_t n, std::size_t xn, std::size_t yn) {
    if (wrap_by_transform(n, xn, yn)) return ntt_scratch(n);
    return xn + yn + product_scratch(xn, yn);
}

void mul_wrap(wlimb* z, std::size_t n, const wlimb* x, std::size_t xn, const wlimb* y,
              std::size_t yn, wlimb* s) {
    assert(xn >= 1 && yn >= 1 && xn <= n && yn <= n);
    assert(z + n <= x || x + xn <= z);
    assert(z + n <= y || y + yn <= z);
    if (wrap_by_transform(n, xn, yn)) {
        ntt_mul_wrap(z, n, x, xn, y, yn, s);
        return;
    }
    // The product p of at most 2n wide limbs: p mod 2^(64n) - 1 is its low n
    // wide limbs plus the rest, with the carry out of the top added back at
    // the bottom (2^(64n) = 1 there); that sum's own carry cannot come back.
    const std::size_t pn = xn + yn;
    wlimb* const p = s;
    product(p, x, xn, y, yn, s + pn);
    wlimb carry = 0;
    if (pn <= n) {
        std::copy(p, p + pn, z);
        std::fill(z + pn, z + n, wlimb{0});
    } else {
        carry = add(z, p, n, p + n, pn - n);
    }
    carry = add_1(z, z, n, carry);
    assert(carry == 0);
    (void)carry;
    // 2^(64n) - 1 is 0.
    if (std::all_of(z, z + n, [](wlimb w) { return w == ~wlimb{0}; }))
        std::fill(z, z + n, wlimb{0});
}

void mul(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn) {
    const std::size_t need = mul_scratch(xn, yn);
    const std::unique_ptr<wlimb[]> s(need == 0 ? nullptr : new wlimb[need]);
    mul(z, x, xn, y, yn, s.get());
}

void sqr(wlimb* z, const wlimb* x, std::size_t n) {
    const std::size_t need = sqr_scratch(n);
    const std::unique_ptr<wlimb[]> s(need == 0 ? nullptr : new wlimb[need]);
    sqr(z, x, n, s.get());
}

}  // namespace wide
