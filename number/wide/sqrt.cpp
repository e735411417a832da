// Integer square roots of wide limb runs.
#include "number/wide/sqrt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "number/bits/bits.h"
#include "number/wide/div.h"
#include "number/wide/mul.h"

namespace wide {

namespace {

// Below this root length a level whose quotient is one wide limb (root
// lengths 2 and 3, the only ones where l = 1) takes it in one schoolbook
// step, a 2-by-1 division by the top wide limb of s' and one
// multiply-subtract (for length 2 all of it in registers, root_rest_2),
// rather than from divrem, whose setup (normalizing shifts, the length
// dispatch, the scratch) was most of such a level: isqrt of 3 and 4 wide
// limbs from 124 and 120 ns to 70 and 76 ns (bench/scaling.cpp's harness,
// best of 5 runs pinned to core 5 of the AMD EPYC). The default 4 takes it
// wherever it applies; 2 turns it off, 3 keeps it for length 2 alone.
std::size_t short_step_threshold = 4;

// The wide limbs of scratch that root_rest(n) needs: its rest of the top half,
// then the larger of the top half's own scratch and this level's work (the
// division's dividend, divisor, quotient and rest, the square of the quotient,
// the signed rest, the division's or the square's own scratch).
std::size_t scratch_words(std::size_t n) {
    if (n == 1) return 0;
    const std::size_t l = n / 2, h = n - l;
    // The one-word quotient step needs neither the division's scratch nor the
    // square's.
    const bool short_step = l == 1 && n < short_step_threshold;
    const std::size_t level =
        (n + 1) + (h + 1) + (l + 2) + (h + 1) + (2 * l + 2) + (n + 2) +
        (short_step ? 0 : std::max(divrem_scratch(n + 1, h + 1), sqr_scratch(l + 1)));
    const std::size_t below = scratch_words(h);
    return (h + 1) + (below > level ? below : level);
}

// The level's quotient when it is one wide limb (l = 1): with
// half = floor((r'*b + a1) / 2) (h + 1 wide limbs, r' = rest[0..h+1) <= 2s'),
// q = floor(half / s') and u = 2*(half mod s') + (a1 mod 2), which are the
// quotient and rest of r'*b + a1 by 2s': q[0..2), u[0..h+1). q = b exactly
// when r' = 2s' (half's top h wide limbs, floor(r'/2), reach s'), and then u
// = (r' - 2s')*b + a1 = a1. sp = s'[0..h), sp[h-1] >= 2^63; half is h + 2
// wide limbs of scratch; all disjoint.
void short_quotient(wlimb* q, wlimb* u, const wlimb* rest, wlimb a1, const wlimb* sp, std::size_t h,
                    wlimb* half) {
    half[0] = a1;
    std::copy(rest, rest + h + 1, half + 1);
    rshift(half, half, h + 2, 1);
    assert(half[h + 1] == 0);
    if (compare(half + 1, sp, h) >= 0) {
        q[0] = 0;
        q[1] = 1;
        u[0] = a1;
        std::fill(u + 1, u + h + 1, 0);
        return;
    }
    // Knuth's estimate from the top wide limbs: at least q (half's top wide
    // limb is at most s'[h-1], and then b - 1 is), at most q + 2 (s' normalized).
    const wlimb top = half[h], d = sp[h - 1];
    wlimb estimate = ~wlimb{0};
    if (top < d) {
        wlimb unused;
        estimate = div_2by1(unused, top, half[h - 1], d, reciprocal(d));
    }
    // half - estimate*s' lies in [-2s', s'): its top wide limb top - borrow is
    // 0, -1 or -2, and each s' added back carries one into it.
    wlimb high = top - submul_1(half, sp, h, estimate);
    while (high != 0) {
        --estimate;
        high += add_n(half, half, sp, h);
    }
    q[0] = estimate;
    q[1] = 0;
    u[h] = lshift(u, half, h, 1);
    u[0] |= a1 & 1;
}

// root_rest for n = 2 in registers (the level above sqrtrem_2, with l = 1 and
// h = 1): s' and r' = r1<<64 + r0 <= 2s' from the top two wide limbs, half =
// (r'*b + a1) / 2 < s'*b + b/2, q = floor(half / s') from one 2-by-1
// division, u = 2*(half mod s') + (a1 mod 2) below 2^65; the rest u*b + a0 -
// q^2 in three wide limbs. False, with nothing written, when q = b (r' =
// 2s'), which short_quotient takes.
bool root_rest_2(wlimb* s, wlimb* r, const wlimb* a) {
    wlimb r1, r0;
    const wlimb top = sqrtrem_2(r1, r0, a[3], a[2]);
    const wlimb half1 = r1 << 63 | r0 >> 1, half0 = r0 << 63 | a[1] >> 1;
    if (half1 >= top) return false;
    wlimb rho;
    const wlimb q = div_2by1(rho, half1, half0, top, reciprocal(top));
    const wlimb u1 = rho >> 63, u0 = rho << 1 | (a[1] & 1);
    s[0] = q;
    s[1] = top;
    // The root alone: u >= q says the rest is not negative (as root_rest).
    if (r == nullptr && (u1 != 0 || u0 >= q)) return true;
    const dwlimb low = static_cast<dwlimb>(u0) << 64 | a[0], square = static_cast<dwlimb>(q) * q;
    dwlimb rest = low - square;
    wlimb rest2 = u1 - (low < square);
    if (rest2 >> 63 != 0) {
        // One above the root: s -= 1, r += 2s + 1 (2s + 1 of 129 bits).
        const dwlimb root = (static_cast<dwlimb>(top) << 64 | q) - 1;
        s[0] = static_cast<wlimb>(root);
        s[1] = static_cast<wlimb>(root >> 64);
        const dwlimb twice = root << 1 | 1;
        rest += twice;
        rest2 += static_cast<wlimb>(root >> 127) + (rest < twice);
    }
    assert(rest2 <= 1);
    if (r != nullptr) {
        r[0] = static_cast<wlimb>(rest);
        r[1] = static_cast<wlimb>(rest >> 64);
        r[2] = rest2;
    }
    return true;
}

// s[0..n) = floor(sqrt(a[0..2n))), r[0..n+1) = a - s^2 (at most 2s), or the
// root alone when r is null; a[2n-1] >= 2^62; t has scratch_words(n) wide limbs;
// s, r, a and t disjoint.
// With b = 2^(64l), l = floor(n/2), a = A*b^2 + a1*b + a0 (A the top 2(n-l)
// wide limbs): (s', r') the root and rest of A, s' >= b/2 since A is normalized;
// (q, u) = divrem(r'*b + a1, 2s'); then s = s'*b + q is the root or one above
// it, and r = u*b + a0 - q^2 < 0 says which (one correction).
void root_rest(wlimb* s, wlimb* r, const wlimb* a, std::size_t n, wlimb* t) {
    if (n == 1) {
        wlimb r1, r0;
        s[0] = sqrtrem_2(r1, r0, a[1], a[0]);
        if (r != nullptr) {
            r[0] = r0;
            r[1] = r1;
        }
        return;
    }
    if (n == 2 && n < short_step_threshold && root_rest_2(s, r, a)) return;
    const std::size_t l = n / 2, h = n - l;
    wlimb* const top_rest = t;
    root_rest(s + l, top_rest, a + 2 * l, h, t + h + 1);
    wlimb* const num = t + h + 1;     // r'*b + a1: n + 1 wide limbs
    wlimb* const div = num + n + 1;   // 2s': h + 1 wide limbs, the top wide limb 1
    wlimb* const q = div + h + 1;     // l + 2 wide limbs
    wlimb* const u = q + l + 2;       // h + 1 wide limbs
    wlimb* const sq = u + h + 1;      // q^2: 2l + 2 wide limbs
    wlimb* const w = sq + 2 * l + 2;  // the signed rest: n + 2 wide limbs
    wlimb* const rest_scratch = w + n + 2;
    q[l + 1] = 0;
    q[l] = 0;
    if (l == 1 && n < short_step_threshold) {
        short_quotient(q, u, top_rest, a[1], s + 1, h, num);
    } else {
        std::copy(a + l, a + 2 * l, num);
        std::copy(top_rest, top_rest + h + 1, num + l);
        div[h] = lshift(div, s + l, h, 1);
        assert(div[h] == 1);
        // The whole n + 1 wide limbs (zero top wide limbs allowed), the length the
        // division's scratch was sized for.
        divrem(q, u, num, n + 1, div, h + 1, rest_scratch);
    }
    // q <= b: its wide limb l is 0 or 1, and 1 only with the wide limbs below zero.
    assert(q[l + 1] == 0 && q[l] <= 1);
    std::copy(q, q + l, s);
    wlimb s_top = add_1(s + l, s + l, h, q[l]);
    if (r == nullptr) {
        // The root alone: q <= b, so q^2 <= q*b <= u*b when u >= q, and then
        // the rest u*b + a0 - q^2 is not negative without the square.
        const std::size_t un = significant(u, h + 1), qn = significant(q, l + 1);
        if (un > qn || (un == qn && compare(u, q, un) >= 0)) {
            assert(s_top == 0);
            return;
        }
    }
    std::copy(a, a + l, w);
    std::copy(u, u + h + 1, w + l);
    w[n + 1] = 0;
    // q^2 at the full l + 1 wide limbs, whose scratch was sized up front; for
    // l = 1 one product (q < b) or b^2 (q = b).
    if (l == 1) {
        sq[1] = mul_wide(q[0], q[0], sq[0]);
        sq[2] = q[1];
        sq[3] = 0;
    } else {
        sqr(sq, q, l + 1, rest_scratch);
    }
    const wlimb negative = sub(w, w, n + 2, sq, 2 * l + 2);
    if (negative != 0) {
        // s was one above the root: s -= 1, r += 2s + 1 (mod 2^(64(n+2))).
        s_top -= sub_1(s, s, n, 1);
        add(w, w, n + 2, s, n);
        add(w, w, n + 2, s, n);
        add_1(w, w, n + 2, 1);
    }
    assert(s_top == 0 && w[n + 1] == 0);
    (void)s_top;
    if (r != nullptr) std::copy(w, w + n + 1, r);
}

// x[0..n + n%2) = a[0..n) * 4^k, the top wide limb at least 2^62 and the
// length even (a zero wide limb below when n is odd), and returns k < 64: a*4^k
// has the root floor(sqrt(a))*2^k plus less than 2^k, so the root's top bits
// are the answer. n >= 1, a[n-1] != 0; x disjoint from a.
unsigned normalized(wlimb* x, const wlimb* a, std::size_t n) {
    const std::size_t pad = n % 2;
    const unsigned shift = bits::leading_zeros(a[n - 1]) & ~1u;
    x[0] = 0;
    if (shift == 0)
        std::copy(a, a + n, x + pad);
    else
        lshift(x + pad, a, n, shift);
    return 32 * static_cast<unsigned>(pad) + shift / 2;
}

}  // namespace

wlimb sqrtrem_2(wlimb& r1, wlimb& r0, wlimb a1, wlimb a0) {
    assert(a1 >> 62 != 0);
    const dwlimb a = static_cast<dwlimb>(a1) << 64 | a0;
    // The double's root of x = a1*2^64 (a1 rounded to 53 bits, a0 left out:
    // a relative error below 2^-52 in all, halved by the root and rounded once
    // more) is within 2^12 of sqrt(a), so e = a - s^2 is below 2^77 in
    // magnitude. One Newton step s + e/(2s), rounded to the nearest integer,
    // lands on the root or one above it with no division: e's top 57 bits
    // times 1/(2s) as an integer of about 50 bits, 2^114/(2s) from the
    // double's d/(2x), whose division runs beside the root's and whose
    // conversion beside e. The conversions are the signed ones (no branch):
    // a1/2 < 2^63, and d - 2^63 in [0, 2^63) once d is capped below 2^64 (at
    // 2^64 - 2^11, within the 2^12).
    const double x = static_cast<double>(static_cast<int64_t>(a1 >> 1)) * 0x1p65;
    const double d = std::min(std::sqrt(x), 0x1p64 - 0x1p11);
    const double half_inverse = 0.5 / x;
    wlimb s = (wlimb{1} << 63) + static_cast<wlimb>(static_cast<int64_t>(d - 0x1p63));
    const int64_t inverse = static_cast<int64_t>(d * half_inverse * 0x1p114);
    // a - s^2 in two's complement; its bits from 20 to 84 are the signed e / 2^20.
    const dwlimb e = a - static_cast<dwlimb>(s) * s;
    const int64_t e_top = static_cast<int64_t>(static_cast<wlimb>(e >> 20));
    // step * 2^94 = e_top * inverse, below 2^108 in magnitude, in two's
    // complement; plus 2^93 and the top bits from 94 up (the top wide limb
    // shifted arithmetically) are the step's nearest integer.
    const dwlimb scaled =
        static_cast<dwlimb>(e_top) * static_cast<dwlimb>(inverse) + (static_cast<dwlimb>(1) << 93);
    const int64_t k = static_cast<int64_t>(static_cast<wlimb>(scaled >> 64)) >> 30;
    // The root is below 2^64: s + k = 2^64 (one above a root of 2^64 - 1) is capped.
    const wlimb moved = s + static_cast<wlimb>(k);
    s = k > 0 && moved < s ? ~wlimb{0} : moved;
    // s + step lies within 2^-34 of sqrt(a): the Newton step from s lands at
    // most (2^13)^2 / (2s) < 2^-38 above it; e's dropped 20 bits move the
    // step by less than 2^-44, and the inverse's roundings (0.5/x, d against
    // s, the product, the truncation of about 2^50: a relative error below
    // 2^-48 of a step below 2^13) by less than 2^-35. Its nearest integer is the root
    // or, for sqrt(a) within that of root + 1/2 or more, one above it; one
    // correction down, without a branch (which would mispredict), settles it:
    // (s - 1)^2 = s^2 - (2s - 1).
    const dwlimb square = static_cast<dwlimb>(s) * s;
    const wlimb over = square > a;
    const dwlimb rest =
        a - square + ((2 * static_cast<dwlimb>(s) - 1) & (0 - static_cast<dwlimb>(over)));
    s -= over;
    assert(static_cast<dwlimb>(s) * s <= a && rest <= 2 * static_cast<dwlimb>(s));
    r1 = static_cast<wlimb>(rest >> 64);
    r0 = static_cast<wlimb>(rest);
    return s;
}

std::size_t sqrt_scratch(std::size_t n) {
    assert(n >= 1);
    if (n <= 2) return 0;
    const std::size_t half = (n + 1) / 2;
    return 2 * half + half + scratch_words(half);
}

void sqrt(wlimb* s, const wlimb* a, std::size_t n, wlimb* scratch) {
    assert(n >= 1 && a[n - 1] != 0);
    // The root of a*4^k (normalized), shifted back.
    const std::size_t pad = n % 2, half = (n + pad) / 2;
    if (n <= 2) {
        // One wide limb of root from the base case, nothing of the scratch: the
        // normalizing shift in registers.
        const unsigned shift = bits::leading_zeros(a[n - 1]) & ~1u;
        const wlimb lo = n == 1 ? 0 : a[0], hi = n == 1 ? a[0] : a[1];
        const wlimb top = shift == 0 ? hi : hi << shift | lo >> (64 - shift);
        wlimb r1, r0;
        s[0] = sqrtrem_2(r1, r0, top, lo << shift) >> (32 * pad + shift / 2);
        return;
    }
    wlimb* const x = scratch;
    wlimb* const root = x + 2 * half;
    wlimb* const t = root + half;
    const unsigned scale = normalized(x, a, n);
    root_rest(root, nullptr, x, half, t);
    if (scale == 0)
        std::copy(root, root + half, s);
    else
        rshift(s, root, half, scale);
}

std::size_t sqrtrem_scratch(std::size_t n) {
    assert(n >= 1);
    const std::size_t half = (n + 1) / 2;
    return 2 * half + half + (half + 1) + 2 * (half + 3) + scratch_words(half);
}

std::size_t sqrtrem(wlimb* s, wlimb* r, const wlimb* a, std::size_t n, wlimb* scratch) {
    assert(n >= 1 && a[n - 1] != 0);
    // As sqrt, with the rest R of x = a*4^k beside the root S of x: with S =
    // s*2^k + t (t its low k bits), a - s^2 = (x - (S - t)^2) / 4^k = (R +
    // t*(2S - t)) / 4^k, a product by one wide limb (k < 64) where the rest
    // from s would take a square.
    const std::size_t half = (n + 1) / 2;
    wlimb* const x = scratch;
    wlimb* const root = x + 2 * half;
    wlimb* const rest = root + half;       // R: half + 1 wide limbs
    wlimb* const twice = rest + half + 1;  // 2S - t: half + 3 wide limbs
    wlimb* const sum = twice + half + 3;   // R + t*(2S - t): half + 3 wide limbs
    wlimb* const t = sum + half + 3;
    const unsigned scale = normalized(x, a, n);
    root_rest(root, rest, x, half, t);
    if (scale == 0) {
        std::copy(root, root + half, s);
        std::copy(rest, rest + half + 1, r);
        return significant(r, half + 1);
    }
    const wlimb low = root[0] & ((wlimb{1} << scale) - 1);
    twice[half] = lshift(twice, root, half, 1);
    twice[half + 1] = twice[half + 2] = 0;
    sub_1(twice, twice, half + 1, low);
    sum[half + 1] = mul_1(sum, twice, half + 1, low);
    sum[half + 2] = 0;
    add(sum, sum, half + 3, rest, half + 1);
    // sum / 4^scale, exact: 2*scale < 128 bits, whole wide limbs first.
    const std::size_t words = 2 * scale / 64, count = half + 3 - words;
    const unsigned bits_left = 2 * scale % 64;
    if (bits_left == 0)
        std::copy(sum + words, sum + words + count, twice);
    else
        rshift(twice, sum + words, count, bits_left);
    assert(significant(twice, count) <= half + 1);
    std::copy(twice, twice + half + 1, r);
    rshift(s, root, half, scale);
    return significant(r, half + 1);
}

void sqrt(wlimb* s, const wlimb* a, std::size_t n) {
    const std::size_t size = sqrt_scratch(n);
    const std::unique_ptr<wlimb[]> block(size == 0 ? nullptr : new wlimb[size]);
    sqrt(s, a, n, block.get());
}

std::size_t& sqrt_short_step_threshold() {
    return short_step_threshold;
}

}  // namespace wide
