// Products of wide limb runs: schoolbook, Karatsuba, Toom-3 and the transform of
// ntt.cpp, chosen by size, for products and for squares.
//
// Costs for n-by-n wide limbs: schoolbook n^2 wide limb products (a square about half);
// Karatsuba 3 products of n/2, O(n^1.585); Toom-3 5 products of n/3,
// O(n^1.465); the transform O(n log n). Each recursive kernel takes its own
// scratch from the front of the block it is given and hands the rest to the
// products below it, so one block sized by mul_scratch serves a whole product.
#include "number/wide/mul.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "number/wide/mulx.h"
#include "number/wide/ntt.h"

namespace wide {
namespace {

// From `arbitrary_tune_mul` (bench/tune_mul.cpp) on an AMD EPYC (lscpu's
// model name), pinned to one core (docs/performance.md, "What the tuners
// measured"), with the schoolbook rows on mulx and adx: the least sizes at which each algorithm
// beats the one below it there, at the next three sizes scanned and at 80%
// of all from there on; the middle where two runs differed. The transform's
// cost steps at 2^k and 3 * 2^k wide limbs, so Toom-3 still wins just past
// some steps above it. With the AVX-512 butterflies the transform overtakes
// Toom-3 three times as soon; the portable set was measured with them off.
constexpr mul_thresholds tuned_portable = {51, 332, 2492, 65, 296, 2396};
constexpr mul_thresholds tuned_avx512 = {51, 319, 755, 65, 359, 1198};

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
constexpr std::size_t karatsuba_min = 4, toom3_min = 9;

enum class algorithm { basecase, karatsuba, toom3, ntt };

algorithm choose(std::size_t n, bool square) {
    const mul_thresholds& t = current();
    if (n >= std::max<std::size_t>(square ? t.sqr_ntt : t.ntt, toom3_min)) return algorithm::ntt;
    if (n >= std::max(square ? t.sqr_toom3 : t.toom3, toom3_min)) return algorithm::toom3;
    if (n >= std::max(square ? t.sqr_karatsuba : t.karatsuba, karatsuba_min))
        return algorithm::karatsuba;
    return algorithm::basecase;
}

std::size_t balanced_scratch(std::size_t n, bool square) {
    switch (choose(n, square)) {
        case algorithm::basecase:
            return 0;
        case algorithm::karatsuba: {
            const std::size_t h = (n + 1) / 2;
            return 4 * h + 1 +
                   std::max(balanced_scratch(h, square), balanced_scratch(n - h, square));
        }
        case algorithm::toom3: {
            const std::size_t k = (n + 2) / 3;
            return 12 * k + 12 +
                   std::max({balanced_scratch(k + 1, square), balanced_scratch(k, square),
                             balanced_scratch(n - 2 * k, square)});
        }
        case algorithm::ntt:
            break;
    }
    return square ? ntt_sqr_scratch(2 * n) : ntt_scratch(2 * n);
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
void add_at(wlimb* z, std::size_t zn, std::size_t off, const wlimb* c, std::size_t cn) {
    const std::size_t m = std::min(cn, zn - off);
    assert(significant(c + m, cn - m) == 0);
    const wlimb carry = add(z + off, z + off, zn - off, c, m);
    assert(carry == 0);
    (void)carry;
}

// Karatsuba: x = x1 B^h + x0, y likewise (B = 2^64, h = ceil(n/2)), and
// x0 y1 + x1 y0 = x0 y0 + x1 y1 - (x0 - x1)(y0 - y1).
template <bool square>
void karatsuba(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb* s) {
    assert(n >= karatsuba_min);
    const std::size_t h = (n + 1) / 2, l = n - h;
    wlimb* dx = s;
    wlimb* dy = s + h;
    wlimb* zm = s + 2 * h + 1;
    wlimb* rest = s + 4 * h + 1;
    // The sign of (x0 - x1)(y0 - y1); a square is never negative.
    bool negative = abs_diff(dx, x, h, x + h, l);
    negative = square ? false : negative != abs_diff(dy, y, h, y + h, l);
    balanced<square>(z, x, y, h, rest);                  // x0 y0 in z[0..2h)
    balanced<square>(z + 2 * h, x + h, y + h, l, rest);  // x1 y1 in z[2h..2n)
    balanced<square>(zm, dx, dy, h, rest);
    // The middle term t = x0 y0 + x1 y1 -+ zm in s[0..2h], over dx and dy.
    wlimb* t = s;
    t[2 * h] = add(t, z, 2 * h, z + 2 * h, 2 * l);
    const wlimb out = negative ? add(t, t, 2 * h + 1, zm, 2 * h) : sub(t, t, 2 * h + 1, zm, 2 * h);
    assert(out == 0);
    (void)out;
    add_at(z, 2 * n, h, t, 2 * h + 1);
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

// Toom-3 at the points 0, 1, -1, 2 and infinity: with pieces of k wide limbs,
// the product's coefficients c0..c4 follow from W(t) = c0 + c1 t + ... + c4 t^4
// at those points:
//   c0 = W(0), c4 = W(inf), t1 = (W(1) + W(-1))/2 = c0 + c2 + c4,
//   t2 = (W(1) - W(-1))/2 = c1 + c3, u = (W(2) - c0 - 4 c2 - 16 c4)/2 = c1 + 4 c3,
//   c3 = (u - t2)/3, c1 = t2 - c3.
// Every coefficient is a sum of products of non-negative pieces, so every
// value on the way is non-negative but W(-1), handled as a sign and a
// magnitude. The products of k + 1 wide limbs are below 49 B^2k: L = 2k + 2 wide limbs.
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
    const wlimb* c0 = z;
    const wlimb* c4 = z + 4 * k;
    // The evaluations are spent: their space holds two temporaries.
    wlimb* tmp = s;
    wlimb* shifted = s + L;
    wlimb out = sub_n(tmp, w1, wm, L);  // W(1) - |W(-1)|
    out |= add_n(wm, w1, wm, L);        // W(1) + |W(-1)|
    wlimb* t1 = negative ? tmp : wm;
    wlimb* t2 = negative ? wm : tmp;
    rshift(t1, t1, L, 1);
    rshift(t2, t2, L, 1);
    out |= sub(t1, t1, L, c0, 2 * k);  // c2 = t1 - c0 - c4
    out |= sub(t1, t1, L, c4, 2 * l);
    out |= sub(w2, w2, L, c0, 2 * k);
    out |= lshift(shifted, t1, L, 2);
    out |= sub_n(w2, w2, shifted, L);
    shifted[2 * l] = lshift(shifted, c4, 2 * l, 4);
    out |= sub(w2, w2, L, shifted, 2 * l + 1);
    rshift(w2, w2, L, 1);         // u
    out |= sub_n(w2, w2, t2, L);  // 3 c3
    divexact_by3(w2, w2, L);      // c3
    out |= sub_n(t2, t2, w2, L);  // c1
    assert(out == 0);
    (void)out;
    for (std::size_t i = 2 * k; i < 4 * k; ++i)
        z[i] = 0;
    add_at(z, zn, k, t2, L);
    add_at(z, zn, 2 * k, t1, L);
    add_at(z, zn, 3 * k, w2, L);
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
        case algorithm::ntt:
            ntt_mul(z, x, n, square ? x : y, n, s);
            return;
    }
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
    z[0] = 0;
    z[n] = mul_1(z + 1, x + 1, n - 1, x[0]);
    for (std::size_t i = 1; i + 1 < n; ++i)
        z[n + i] = addmul_1(z + 2 * i + 1, x + i + 1, n - 1 - i, x[i]);
    z[2 * n - 1] = lshift(z + 1, z + 1, 2 * n - 2, 1);
    wlimb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        wlimb lo;
        const wlimb hi = mul_wide(x[i], x[i], lo);
        dwlimb t = static_cast<dwlimb>(z[2 * i]) + lo + carry;
        z[2 * i] = static_cast<wlimb>(t);
        t = static_cast<dwlimb>(z[2 * i + 1]) + hi + static_cast<wlimb>(t >> 64);
        z[2 * i + 1] = static_cast<wlimb>(t);
        carry = static_cast<wlimb>(t >> 64);
    }
    assert(carry == 0);
}

// q_i = (x_i - b) 3^-1 mod 2^64, the borrow b into the next wide limb being the
// high wide limb of 3 q_i plus the borrow of x_i - b (Hensel's exact division).
void divexact_by3(wlimb* z, const wlimb* x, std::size_t n) {
    constexpr wlimb inverse_of_3 = 0xAAAAAAAAAAAAAAABull;  // 3 * this = 1 mod 2^64
    wlimb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const wlimb xi = x[i];
        const wlimb d = xi - borrow;
        const wlimb q = d * inverse_of_3;
        z[i] = q;
        wlimb lo;
        borrow = mul_wide(q, 3, lo) + (xi < borrow);
    }
    assert(borrow == 0);
}

std::size_t mul_scratch(std::size_t xn, std::size_t yn) {
    assert(xn >= yn && yn >= 1);
    if (choose(yn, false) == algorithm::basecase) return 0;
    if (xn == yn) return balanced_scratch(yn, false);
    if (direct_ntt(xn, yn)) return ntt_scratch(xn + yn);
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
        ntt_mul(z, x, xn, y, yn, s);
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

namespace {

bool wrap_by_transform(std::size_t n, std::size_t xn, std::size_t yn) {
    return choose(std::min(xn, yn), false) == algorithm::ntt && ntt_wrap_length(n) == n;
}

}  // namespace

std::size_t wrap_length(std::size_t n, std::size_t shorter) {
    return choose(shorter, false) == algorithm::ntt ? ntt_wrap_length(n) : n;
}

std::size_t mul_wrap_scratch(std::size_t n, std::size_t xn, std::size_t yn) {
    if (wrap_by_transform(n, xn, yn)) return ntt_scratch(n);
    return xn + yn + mul_scratch(std::max(xn, yn), std::min(xn, yn));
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
    if (xn >= yn)
        mul(p, x, xn, y, yn, s + pn);
    else
        mul(p, y, yn, x, xn, s + pn);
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
