// Integer square roots of word runs.
#include "number/word/sqrt.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "number/word/div.h"
#include "number/word/mul.h"

namespace words {

namespace {

void copy(word64* z, const word64* x, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        z[i] = x[i];
}

// The words of scratch that root_rest(n) needs: its rest of the top half,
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
// root alone when r is null; a[2n-1] >= 2^62; t has scratch_words(n) words;
// s, r, a and t disjoint.
// With b = 2^(64l), l = floor(n/2), a = A*b^2 + a1*b + a0 (A the top 2(n-l)
// words): (s', r') the root and rest of A, s' >= b/2 since A is normalized;
// (q, u) = divrem(r'*b + a1, 2s'); then s = s'*b + q is the root or one above
// it, and r = u*b + a0 - q^2 < 0 says which (one correction).
void root_rest(word64* s, word64* r, const word64* a, std::size_t n, word64* t) {
    if (n == 1) {
        word64 r1, r0;
        s[0] = sqrtrem_2(r1, r0, a[1], a[0]);
        if (r != nullptr) {
            r[0] = r0;
            r[1] = r1;
        }
        return;
    }
    const std::size_t l = n / 2, h = n - l;
    word64* const top_rest = t;
    root_rest(s + l, top_rest, a + 2 * l, h, t + h + 1);
    word64* const num = t + h + 1;     // r'*b + a1: n + 1 words
    word64* const div = num + n + 1;   // 2s': h + 1 words, the top word 1
    word64* const q = div + h + 1;     // l + 2 words
    word64* const u = q + l + 2;       // h + 1 words
    word64* const sq = u + h + 1;      // q^2: 2l + 2 words
    word64* const w = sq + 2 * l + 2;  // the signed rest: n + 2 words
    word64* const rest_scratch = w + n + 2;
    copy(num, a + l, l);
    copy(num + l, top_rest, h + 1);
    div[h] = lshift(div, s + l, h, 1);
    assert(div[h] == 1);
    // The whole n + 1 words (zero top words allowed), the length the
    // division's scratch was sized for.
    q[l + 1] = 0;
    divrem(q, u, num, n + 1, div, h + 1, rest_scratch);
    // q <= b: its word l is 0 or 1, and 1 only with the words below zero.
    assert(q[l + 1] == 0 && q[l] <= 1);
    copy(s, q, l);
    word64 s_top = add_1(s + l, s + l, h, q[l]);
    if (r == nullptr) {
        // The root alone: q <= b, so q^2 <= q*b <= u*b when u >= q, and then
        // the rest u*b + a0 - q^2 is not negative without the square.
        const std::size_t un = significant(u, h + 1), qn = significant(q, l + 1);
        if (un > qn || (un == qn && compare(u, q, un) >= 0)) {
            assert(s_top == 0);
            return;
        }
    }
    copy(w, a, l);
    copy(w + l, u, h + 1);
    w[n + 1] = 0;
    // q^2 at the full l + 1 words, whose scratch was sized up front.
    sqr(sq, q, l + 1, rest_scratch);
    const word64 negative = sub(w, w, n + 2, sq, 2 * l + 2);
    if (negative != 0) {
        // s was one above the root: s -= 1, r += 2s + 1 (mod 2^(64(n+2))).
        s_top -= sub_1(s, s, n, 1);
        add(w, w, n + 2, s, n);
        add(w, w, n + 2, s, n);
        add_1(w, w, n + 2, 1);
    }
    assert(s_top == 0 && w[n + 1] == 0);
    (void)s_top;
    if (r != nullptr) copy(r, w, n + 1);
}

}  // namespace

word64 sqrtrem_2(word64& r1, word64& r0, word64 a1, word64 a0) {
    assert(a1 >> 62 != 0);
#if defined(__SIZEOF_INT128__)
    // The double's root is within 2^12 of the root; one Newton step from it
    // lands on the root or one above (from below it overshoots), and the
    // loops settle it.
    const word128 a = static_cast<word128>(a1) << 64 | a0;
    const double d = std::sqrt(static_cast<double>(a));
    word64 s = d >= 18446744073709551615.0 ? ~word64{0} : static_cast<word64>(d);
    const word128 next = (static_cast<word128>(s) + a / s) / 2;
    s = next >> 64 ? ~word64{0} : static_cast<word64>(next);
    while (static_cast<word128>(s) * s > a)
        --s;
    while (s != ~word64{0} && static_cast<word128>(s + 1) * (s + 1) <= a)
        ++s;
    const word128 rest = a - static_cast<word128>(s) * s;
    r1 = static_cast<word64>(rest >> 64);
    r0 = static_cast<word64>(rest);
    return s;
#else
    // The root's bits from the top: s*s <= a decides each.
    word64 s = 0;
    for (int bit = 63; bit >= 0; --bit) {
        const word64 c = s | word64{1} << bit;
        word64 lo;
        const word64 hi = mul_wide(c, c, lo);
        if (hi < a1 || (hi == a1 && lo <= a0)) s = c;
    }
    word64 lo;
    const word64 hi = mul_wide(s, s, lo);
    r0 = a0 - lo;
    r1 = a1 - hi - (a0 < lo);
    return s;
#endif
}

void sqrt(word64* s, const word64* a, std::size_t n) {
    assert(n >= 1 && a[n - 1] != 0);
    // a*4^k, with k making the top word at least 2^62 and the length even (a
    // zero word below when n is odd), has the root floor(sqrt(a))*2^k plus
    // less than 2^k: the root's top bits are the answer.
    const std::size_t pad = n % 2, half = (n + pad) / 2;
    unsigned zeros = 0;
    for (word64 top = a[n - 1]; top >> 63 == 0; top <<= 1)
        ++zeros;
    const unsigned shift = zeros & ~1u;
    const std::unique_ptr<word64[]> block(new word64[2 * half + half + scratch_words(half)]);
    word64* const x = block.get();
    word64* const root = x + 2 * half;
    word64* const t = root + half;
    x[0] = 0;
    if (shift == 0)
        copy(x + pad, a, n);
    else
        lshift(x + pad, a, n, shift);
    root_rest(root, nullptr, x, half, t);
    const unsigned scale = 32 * static_cast<unsigned>(pad) + shift / 2;
    if (scale == 0)
        copy(s, root, half);
    else
        rshift(s, root, half, scale);
}

}  // namespace words
