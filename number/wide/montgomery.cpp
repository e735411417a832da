// Montgomery reduction, wide limb by wide limb.
#include "number/wide/montgomery.h"

#include <algorithm>
#include <cassert>

#include "number/wide/mul.h"
#include "number/wide/mulx.h"

namespace montgomery {

namespace {

// From this modulus length the two products cost less than the n^2 wide limb
// products of the reduction wide limb by wide limb. bench/tune_div.cpp
// (arbitrary_tune_div), a powmod with a 128-bit exponent: wide limb by wide limb ahead
// at 256 wide limbs (8.6 ms against 9.1), the products at 520 (28.0 against 33.0).
std::size_t product_threshold = 400;

// Below these lengths the triangle of rows for the low half, and the product
// folded for the cyclic one, cost less than the splits (bench by hand, core 8
// of the AMD EPYC; see low_product and cyclic_product).
std::size_t low_split = 96;
std::size_t cyclic_split = 24;

}  // namespace

wlimb negated_inverse(wlimb m0) {
    assert((m0 & 1) != 0);
    // x = m0 is an inverse modulo 8 (every odd square is 1 mod 8); each
    // Newton step x := x*(2 - m0*x) doubles the bits that are right.
    wlimb x = m0;
    for (unsigned bits = 3; bits < 64; bits *= 2)
        x *= 2 - m0 * x;
    return 0 - x;
}

void reduce(wlimb* r, wlimb* t, const wlimb* m, std::size_t n, wlimb m_inv) {
    assert(n >= 1 && (m[0] & 1) != 0 && m_inv * m[0] == ~wlimb{0});
    // Round i adds u*m*2^(64i), u = t[i]*m_inv, which clears wide limb i; the
    // round's carry belongs at wide limb i + n, which no later round's u reads, so
    // it waits in the cleared wide limb i and all n carries are added at the end.
    if (wide::use_mulx()) {
        wide::addmul_rows_mulx(t, m, n, t, n, m_inv, 0);  // the same rows in one kernel
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const wlimb u = t[i] * m_inv;
            t[i] = wide::addmul_1(t + i, m, n, u);
        }
    }
    // t[n..2n) + carries < 2m: one subtraction of m at most.
    const wlimb carry = wide::add_n(r, t + n, t, n);
    if (carry != 0 || wide::compare(r, m, n) >= 0) wide::sub_n(r, r, m, n);
}

void negated_inverse(wlimb* x, const wlimb* m, std::size_t n, wlimb m_inv, wlimb* t) {
    assert(n >= 1 && (m[0] & 1) != 0 && m_inv * m[0] == ~wlimb{0});
    // t = 1 + m*x so far, modulo 2^(64n): wide limb i of x makes wide limb i of t zero.
    t[0] = 1;
    for (std::size_t i = 1; i < n; ++i)
        t[i] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = t[i] * m_inv;
        wide::addmul_1(t + i, m, n - i, x[i]);
        assert(t[i] == 0);
    }
}

namespace {

// The low product's split: l = 3n/10 wide limbs on top, the rest below; the
// rows of a triangle below low_split() or where l would be 0 (n < 4).
std::size_t low_part(std::size_t n) {
    return n < low_split ? 0 : 3 * n / 10;
}

}  // namespace

std::size_t low_product_scratch(std::size_t n) {
    const std::size_t l = low_part(n), k = n - l;
    if (l == 0) return 0;
    return std::max(2 * k + wide::mul_scratch(k, k), l + low_product_scratch(l));
}

void low_product(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb* s) {
    assert(n >= 1);
    assert(z + n <= x || x + n <= z);
    assert(z + n <= y || y + n <= z);
    const std::size_t l = low_part(n), k = n - l;
    if (l == 0) {
        // Row i adds x[0..n-i) * y[i] at z + i; what it carries out of z is dropped.
        const bool mulx = wide::use_mulx();
        wide::mul_1_fast(z, x, n, y[0], 0, mulx);
        for (std::size_t i = 1; i < n; ++i)
            wide::addmul_1_fast(z + i, x, n - i, y[i], mulx);
        return;
    }
    // x = x0 + x1 2^(64k), y likewise, k >= n/2: x*y mod 2^(64n) is x0*y0 plus
    // 2^(64k) (x1*y0 + x0*y1) mod 2^(64l), x1*x1's 2^(128k) being 0 there.
    wlimb* const p = s;
    wide::mul(p, x, k, y, k, s + 2 * k);
    std::copy(p, p + n, z);
    wlimb* const q = s;
    low_product(q, x + k, y, l, s + l);
    wide::add_n(z + k, z + k, q, l);
    low_product(q, y + k, x, l, s + l);
    wide::add_n(z + k, z + k, q, l);
}

namespace {

// Whether cyclic_product(n) takes wide::mul_wrap as it is: an odd or short n,
// or one that is a length of the transform in its range (one cyclic
// convolution, cheaper than the split).
bool cyclic_by_mul_wrap(std::size_t n) {
    return n % 2 != 0 || n < cyclic_split ||
           (n >= wide::thresholds().ntt && wide::wrap_length(n, n) == n);
}

}  // namespace

std::size_t cyclic_product_scratch(std::size_t n) {
    if (cyclic_by_mul_wrap(n)) return wide::mul_wrap_scratch(n, n, n);
    const std::size_t k = n / 2;
    return 3 * k + 4 * (k + 1) +
           std::max(cyclic_product_scratch(k), wide::mul_scratch(k + 1, k + 1));
}

void cyclic_product(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb* s) {
    assert(n >= 1);
    assert(z + n <= x || x + n <= z);
    assert(z + n <= y || y + n <= z);
    if (cyclic_by_mul_wrap(n)) {
        wide::mul_wrap(z, n, x, n, y, n, s);
        return;
    }
    const std::size_t k = n / 2;
    wlimb* const a = s;            // x mod 2^(64k) - 1, k wide limbs
    wlimb* const b = a + k;        // y likewise
    wlimb* const r1 = b + k;       // a*b mod 2^(64k) - 1
    wlimb* const a2 = r1 + k;      // x mod 2^(64k) + 1, k + 1 wide limbs (at most 2^(64k))
    wlimb* const b2 = a2 + k + 1;  // y likewise
    wlimb* const p = b2 + k + 1;   // a2*b2, 2k + 2 wide limbs
    wlimb* const rest = p + 2 * (k + 1);
    // Modulo 2^(64k) - 1, where 2^(64k) is 1: the halves added, the carry back at the bottom.
    const auto fold_minus = [k](wlimb* f, const wlimb* v) {
        wide::add_1(f, f, k, wide::add_n(f, v, v + k, k));
    };
    // Modulo 2^(64k) + 1, where 2^(64k) is -1: the high half subtracted, and
    // on a borrow 2^(64k) + 1 added back (the wrapped difference plus 1).
    const auto fold_plus = [k](wlimb* f, const wlimb* v) {
        f[k] = 0;
        if (wide::sub_n(f, v, v + k, k) != 0) f[k] = wide::add_1(f, f, k, 1);
    };
    fold_minus(a, x);
    fold_minus(b, y);
    cyclic_product(r1, a, b, k, rest);
    fold_plus(a2, x);
    fold_plus(b2, y);
    wide::mul(p, a2, k + 1, b2, k + 1, rest);
    // r2 = p mod 2^(64k) + 1, p <= 2^(128k): its low k wide limbs minus
    // p[k..2k) (fold_plus), plus p[2k] (2^(128k) is 1), in [0, 2^(64k)], into a2.
    wlimb* const r2 = a2;
    assert(p[2 * k + 1] == 0 && p[2 * k] <= 1);
    fold_plus(r2, p);
    if (p[2 * k] != 0) {
        // p = 2^(128k) exactly (a2 = b2 = 2^(64k)): r2 = 1.
        assert(wide::significant(r2, k + 1) == 0);
        r2[0] = 1;
    }
    // z = r2 + (2^(64k) + 1) h, h = (r1 - r2) / 2 mod 2^(64k) - 1 (2^(64k) + 1
    // is 2 there): r2 first taken mod 2^(64k) - 1 into b2, d = r1 - that mod
    // 2^(64k) - 1 in [0, 2^(64k) - 1) into b, then halved (an odd d plus
    // 2^(64k) - 1 is even: its half is d >> 1 with the top bit set).
    std::copy(r2, r2 + k, b2);
    wide::add_1(b2, b2, k, r2[k]);
    wlimb* const h = b;
    if (wide::sub_n(h, r1, b2, k) != 0) wide::sub_1(h, h, k, 1);
    assert(!std::all_of(h, h + k, [](wlimb w) { return w == ~wlimb{0}; }));
    const wlimb odd = h[0] & 1;
    wide::rshift(h, h, k, 1);
    h[k - 1] |= odd << 63;
    // z = h + h 2^(64k) + r2 < 2^(128k) - 1.
    std::copy(h, h + k, z);
    std::copy(h, h + k, z + k);
    const wlimb carry = wide::add(z, z, n, r2, k + 1);
    assert(carry == 0);
    (void)carry;
}

std::size_t product_reduction_scratch(std::size_t n) {
    return 3 * n + std::max(low_product_scratch(n), cyclic_product_scratch(n));
}

void reduce_by_products(wlimb* r, const wlimb* t, const wlimb* m, const wlimb* m_neg, std::size_t n,
                        wlimb* s) {
    wlimb* const u = s;      // t_low * m_neg mod 2^(64n)
    wlimb* const w = u + n;  // u * m mod 2^(64n) - 1
    wlimb* const low = w + n;
    wlimb* const scratch = low + n;
    low_product(u, t, m_neg, n, scratch);
    cyclic_product(w, u, m, n, scratch);
    // u*m = H 2^(64n) + L with L = -t_low mod 2^(64n) (t + u*m is a multiple
    // of 2^(64n)), so H = w - L mod 2^(64n) - 1, H < m < 2^(64n) - 1 the one
    // value in range; (t + u*m) / 2^(64n) = t_high + H + (1 if t_low != 0).
    const bool low_nonzero = wide::significant(t, n) != 0;
    for (std::size_t i = 0; i < n; ++i)
        low[i] = ~t[i];
    wide::add_1(low, low, n, 1);  // -t_low mod 2^(64n); 0 stays 0
    if (wide::sub_n(w, w, low, n) != 0) wide::sub_1(w, w, n, 1);
    wlimb carry = wide::add_n(r, t + n, w, n);
    carry += wide::add_1(r, r, n, low_nonzero ? 1 : 0);
    // The sum is below 2m: one subtraction at most.
    if (carry != 0 || wide::compare(r, m, n) >= 0) carry -= wide::sub_n(r, r, m, n);
    assert(carry == 0);
    (void)carry;
}

std::size_t& low_product_split() {
    return low_split;
}

std::size_t& cyclic_product_split() {
    return cyclic_split;
}

std::size_t& product_reduction_threshold() {
    return product_threshold;
}

}  // namespace montgomery
