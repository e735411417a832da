// Integer square roots of wide limb runs.
#include "number/wide/sqrt.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "number/bits/bits.h"
#include "number/wide/div.h"
#include "number/wide/mul.h"

namespace wide {

namespace {

// The wide limbs of scratch that root_rest(n) needs: its rest of the top half,
// then the larger of the top half's own scratch and this level's work (the
// division's dividend, divisor, quotient and rest, the square of the quotient,
// the signed rest, the division's or the square's own scratch).
std::size_t scratch_words(std::size_t n) {
    if (n == 1) return 0;
    const std::size_t l = n / 2, h = n - l;
    const std::size_t level = (n + 1) + (h + 1) + (l + 2) + (h + 1) + (2 * l + 2) + (n + 2) +
                              std::max(divrem_scratch(n + 1, h + 1), sqr_scratch(l + 1));
    const std::size_t below = scratch_words(h);
    return (h + 1) + (below > level ? below : level);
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
    std::copy(a + l, a + 2 * l, num);
    std::copy(top_rest, top_rest + h + 1, num + l);
    div[h] = lshift(div, s + l, h, 1);
    assert(div[h] == 1);
    // The whole n + 1 wide limbs (zero top wide limbs allowed), the length the
    // division's scratch was sized for.
    q[l + 1] = 0;
    divrem(q, u, num, n + 1, div, h + 1, rest_scratch);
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
    // q^2 at the full l + 1 wide limbs, whose scratch was sized up front.
    sqr(sq, q, l + 1, rest_scratch);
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

}  // namespace

wlimb sqrtrem_2(wlimb& r1, wlimb& r0, wlimb a1, wlimb a0) {
    assert(a1 >> 62 != 0);
    // The double's root is within 2^12 of the root; one Newton step from it
    // lands on the root or one above (from below it overshoots), and the
    // loops settle it.
    const dwlimb a = static_cast<dwlimb>(a1) << 64 | a0;
    const double d = std::sqrt(static_cast<double>(a));
    wlimb s = d >= 18446744073709551615.0 ? ~wlimb{0} : static_cast<wlimb>(d);
    const dwlimb next = (static_cast<dwlimb>(s) + a / s) / 2;
    s = next >> 64 ? ~wlimb{0} : static_cast<wlimb>(next);
    while (static_cast<dwlimb>(s) * s > a)
        --s;
    while (s != ~wlimb{0} && static_cast<dwlimb>(s + 1) * (s + 1) <= a)
        ++s;
    const dwlimb rest = a - static_cast<dwlimb>(s) * s;
    r1 = static_cast<wlimb>(rest >> 64);
    r0 = static_cast<wlimb>(rest);
    return s;
}

void sqrt(wlimb* s, const wlimb* a, std::size_t n) {
    assert(n >= 1 && a[n - 1] != 0);
    // a*4^k, with k making the top wide limb at least 2^62 and the length even (a
    // zero wide limb below when n is odd), has the root floor(sqrt(a))*2^k plus
    // less than 2^k: the root's top bits are the answer.
    const std::size_t pad = n % 2, half = (n + pad) / 2;
    const unsigned shift = bits::leading_zeros(a[n - 1]) & ~1u;
    const std::unique_ptr<wlimb[]> block(new wlimb[2 * half + half + scratch_words(half)]);
    wlimb* const x = block.get();
    wlimb* const root = x + 2 * half;
    wlimb* const t = root + half;
    x[0] = 0;
    if (shift == 0)
        std::copy(a, a + n, x + pad);
    else
        lshift(x + pad, a, n, shift);
    root_rest(root, nullptr, x, half, t);
    const unsigned scale = 32 * static_cast<unsigned>(pad) + shift / 2;
    if (scale == 0)
        std::copy(root, root + half, s);
    else
        rshift(s, root, half, scale);
}

}  // namespace wide
