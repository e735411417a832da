// Short division: Moller and Granlund's 3-by-2 quotient step under Knuth's
// algorithm D, for divisors of 2 to 15 wide limbs.
#include "number/wide/div_short.h"

#include <cassert>

#include "number/bits/bits.h"
#include "number/wide/div.h"

namespace wide {

wlimb reciprocal_3by2(wlimb d1, wlimb d0) {
    assert(d1 >> 63 == 1);
    // From the reciprocal of d1 (floor((2^128-1)/d1) - 2^64), lowered while
    // (2^64 + v) * d1 + d0's contribution passes 2^128: at most three times.
    wlimb v = reciprocal(d1);
    wlimb p = d1 * v + d0;
    if (p < d0) {
        --v;
        if (p >= d1) {
            --v;
            p -= d1;
        }
        p -= d1;
    }
    wlimb t0;
    const wlimb t1 = mul_wide(v, d0, t0);
    p += t1;
    if (p < t1) {
        --v;
        if (p > d1 || (p == d1 && t0 >= d0)) --v;
    }
    return v;
}

namespace {

// q = floor((u2<<128 + u1<<64 + u0) / (d1<<64 + d0)), r1<<64 + r0 the rest;
// d1 >= 2^63, u2<<64 + u1 below d1<<64 + d0, v = reciprocal_3by2(d1, d0).
inline wlimb div_3by2(wlimb& r1, wlimb& r0, wlimb u2, wlimb u1, wlimb u0, wlimb d1, wlimb d0,
                      wlimb v) {
    assert(d1 >> 63 == 1 && (u2 < d1 || (u2 == d1 && u1 < d0)));
    // <q1, q0> = v*u2 + <u2, u1>: q1 + 1 is the quotient, one above it or one below.
    wlimb q0;
    wlimb q1 = mul_wide(v, u2, q0);
    q0 += u1;
    q1 += u2 + (q0 < u1);
    // <r1, r0> = <u1 - q1*d1, u0> - q1*d0 - d, modulo 2^128.
    const dwlimb d = static_cast<dwlimb>(d1) << 64 | d0;
    const dwlimb u = static_cast<dwlimb>(u1 - q1 * d1) << 64 | u0;
    dwlimb r = u - static_cast<dwlimb>(d0) * q1 - d;
    ++q1;
    // r's high wide limb at or above q0 says the estimate was one too large.
    if (static_cast<wlimb>(r >> 64) >= q0) {
        --q1;
        r += d;
    }
    if (r >= d) {  // rare
        ++q1;
        r -= d;
    }
    r1 = static_cast<wlimb>(r >> 64);
    r0 = static_cast<wlimb>(r);
    return q1;
}

}  // namespace

void divrem_2(wlimb* q, wlimb* r, const wlimb* a, std::size_t an, const wlimb* b) {
    assert(an >= 2 && b[1] != 0);
    assert(q + an - 1 <= a || a + an <= q);
    assert(q + an - 1 <= b || b + 2 <= q);
    assert(r + 2 <= a || a + an <= r);
    assert(r + 2 <= b || b + 2 <= r);
    assert(q + an - 1 <= r || r + 2 <= q);
    // d = b << s, top bit set; the dividend a << s read on the fly from the
    // top, a wide limb above it: the first window <u[an], u[an-1]> has u[an] <
    // 2^s <= d1 (0 < d1 when s == 0), so it is below d, and so is every
    // remainder after it.
    const unsigned s = bits::leading_zeros(b[1]);
    const wlimb d1 = s == 0 ? b[1] : b[1] << s | b[0] >> (64 - s);
    const wlimb d0 = b[0] << s;
    const wlimb v = reciprocal_3by2(d1, d0);
    const auto shifted = [a, s](std::size_t i) {  // (a << s)[i], i < an
        return s == 0 ? a[i] : a[i] << s | (i > 0 ? a[i - 1] >> (64 - s) : 0);
    };
    wlimb r1 = s == 0 ? 0 : a[an - 1] >> (64 - s);
    wlimb r0 = shifted(an - 1);
    for (std::size_t j = an - 1; j-- > 0;)
        q[j] = div_3by2(r1, r0, r1, r0, shifted(j), d1, d0, v);
    r[0] = s == 0 ? r0 : r0 >> s | r1 << (64 - s);
    r[1] = r1 >> s;
}

namespace {

// divrem_short's steps for a divisor of N wide limbs, N known when compiling
// (the products by d's low wide limbs then unroll), or of bn when N is 0.
template <std::size_t N>
void divrem_rows(wlimb* q, wlimb* r, const wlimb* a, std::size_t an, const wlimb* b,
                 std::size_t divisor_wlimbs) {
    const std::size_t bn = N == 0 ? divisor_wlimbs : N;
    assert(bn >= 2 && bn <= short_divisor_wlimbs && an >= bn && an <= short_dividend_wlimbs);
    assert(b[bn - 1] != 0);
    assert(q + an - bn + 1 <= a || a + an <= q);
    assert(q + an - bn + 1 <= b || b + bn <= q);
    assert(r + bn <= a || a + an <= r);
    assert(r + bn <= b || b + bn <= r);
    assert(q + an - bn + 1 <= r || r + bn <= q);
    // u = a << s with a wide limb above, d = b << s (b itself when s == 0):
    // d's top bit set.
    wlimb u[short_dividend_wlimbs + 1];
    wlimb shifted[short_divisor_wlimbs];
    const unsigned s = bits::leading_zeros(b[bn - 1]);
    const wlimb* d = b;
    if (s == 0) {
        for (std::size_t i = 0; i < an; ++i)
            u[i] = a[i];
        u[an] = 0;
    } else {
        u[an] = lshift(u, a, an, s);
        lshift(shifted, b, bn, s);
        d = shifted;
    }
    const wlimb d1 = d[bn - 1], d0 = d[bn - 2];
    const wlimb v = reciprocal_3by2(d1, d0);
    // Each window u[j..j+bn] is below d << 64 (u[an] < 2^s <= d1 at the top),
    // so its quotient is one wide limb.
    for (std::size_t j = an - bn + 1; j-- > 0;) {
        const wlimb n2 = u[j + bn], n1 = u[j + bn - 1], n0 = u[j + bn - 2];
        wlimb qhat;
        if (n2 == d1 && n1 == d0) {
            // The 3-by-2 quotient would be 2^64: the largest wide limb, at
            // most one too large.
            qhat = ~wlimb{0};
            const wlimb borrow = submul_1(u + j, d, bn, qhat);
            if (borrow > n2) {
                --qhat;
                add_n(u + j, u + j, d, bn);
            }
        } else {
            wlimb r1, r0;
            qhat = div_3by2(r1, r0, n2, n1, n0, d1, d0, v);
            // The rest less qhat times d's low bn-2 wide limbs: a borrow out
            // of the window means qhat was one too large.
            const wlimb c = submul_1(u + j, d, bn - 2, qhat);
            const wlimb b0 = r0 < c;
            r0 -= c;
            const wlimb b1 = r1 < b0;
            r1 -= b0;
            u[j + bn - 2] = r0;
            u[j + bn - 1] = r1;
            if (b1 != 0) {
                --qhat;
                add_n(u + j, u + j, d, bn);
            }
        }
        q[j] = qhat;
    }
    if (s == 0) {
        for (std::size_t i = 0; i < bn; ++i)
            r[i] = u[i];
    } else {
        rshift(r, u, bn, s);
    }
}

// divrem_rows at the lengths 3 to 8 of the divisor, the longest that
// magnitude::divide reads straight from the limbs.
using fixed_division = void (*)(wlimb*, wlimb*, const wlimb*, std::size_t, const wlimb*,
                                std::size_t);
constexpr fixed_division fixed_divisions[6] = {divrem_rows<3>, divrem_rows<4>, divrem_rows<5>,
                                               divrem_rows<6>, divrem_rows<7>, divrem_rows<8>};

}  // namespace

void divrem_short(wlimb* q, wlimb* r, const wlimb* a, std::size_t an, const wlimb* b,
                  std::size_t bn) {
    if (bn == 2) {
        divrem_2(q, r, a, an, b);
    } else if (bn <= 8) {
        fixed_divisions[bn - 3](q, r, a, an, b, bn);
    } else {
        divrem_rows<0>(q, r, a, an, b, bn);
    }
}

}  // namespace wide
