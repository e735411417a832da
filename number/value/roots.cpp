// n-th roots and the perfect-square test.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/bits/bits.h"
#include "number/kernel/kernel.h"
#include "number/magnitude/magnitude.h"
#include "number/wide/div.h"
#include "number/wide/mul.h"
#include "number/wide/sqrt.h"

namespace {

// floor(sqrt(n)) for a word: the double's root (n rounded to 53 bits, the
// root within one of sqrt(n)), capped where its square would not fit, and
// corrected by a step either way on products, with no division.
uint64_t word_isqrt(uint64_t n) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    if (r > 0xFFFFFFFFu) r = 0xFFFFFFFFu;
    while (r * r > n)
        --r;
    while (r < 0xFFFFFFFFu && (r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

#ifdef ARBITRARY_HAS_INT128
// floor(sqrt(v)) for v < 2^128 above a word: sqrtrem_2 on the normalized
// value, through wide::sqrt, which needs no scratch for two wide limbs.
uint64_t two_word_root(arbitrary_detail::uint128 v) {
    const wide::wlimb a[2] = {static_cast<wide::wlimb>(v), static_cast<wide::wlimb>(v >> 64)};
    wide::wlimb s = 0;
    wide::sqrt(&s, a, 2, nullptr);
    return s;
}
#endif

// The wide limbs that stay on the stack (2 KiB) for a root: the operand, its
// root, the root's scratch and the square's, to about 60 wide limbs.
constexpr std::size_t stack_root_wlimbs = 256;

// The root of x >= 2^64 (its magnitude m) on wide limbs, and with `rests`
// its rest, handed to finish(s, sn, r, rn): s[0..sn) the root, r[0..rn) the
// rest (rn = 0 without `rests`); the magnitude's wide limbs, the root, the
// rest and the scratch lie in one block, on the stack to stack_root_wlimbs
// wide limbs, allocated past that.
template <bool rests, class finish_root>
auto with_root(const magnitude::view& m, finish_root finish) {
    const std::size_t n = (m.size() + 3) / 4, sn = (n + 1) / 2;
    const std::size_t size =
        n + sn + (rests ? sn + 1 + wide::sqrtrem_scratch(n) : wide::sqrt_scratch(n));
    wide::wlimb local[stack_root_wlimbs];
    std::unique_ptr<wide::wlimb[]> heap;
    wide::wlimb* const a =
        size > stack_root_wlimbs ? (heap.reset(new wide::wlimb[size]), heap.get()) : local;
    wide::wlimb* const s = a + n;
    magnitude::load_words(a, m.data(), m.size());
    if (!rests) {
        wide::sqrt(s, a, n, s + sn);
        return finish(s, sn, s + sn, 0);
    }
    wide::wlimb* const r = s + sn;
    const std::size_t rn = wide::sqrtrem(s, r, a, n, r + sn + 1);
    return finish(s, sn, r, rn);
}

// ---- n-th roots on wide limbs ----

// A magnitude as wide limbs with no zero wide limb at the top (empty for 0).
using words = std::vector<wide::wlimb>;

void trim(words& w) {
    w.resize(wide::significant(w.data(), w.size()));
}

std::size_t bit_length(const words& w) {
    return w.empty() ? 0 : 64 * (w.size() - 1) + bits::bit_width(w.back());
}

int compare(const words& a, const words& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return wide::compare(a.data(), b.data(), a.size());
}

// a * b (a square when they are the same run).
words product(const words& a, const words& b) {
    if (a.empty() || b.empty()) return {};
    words z(a.size() + b.size());
    if (&a == &b)
        wide::sqr(z.data(), a.data(), a.size());
    else if (a.size() >= b.size())
        wide::mul(z.data(), a.data(), a.size(), b.data(), b.size());
    else
        wide::mul(z.data(), b.data(), b.size(), a.data(), a.size());
    trim(z);
    return z;
}

// y^e for e >= 1, from the top bit of e down.
words power(const words& y, uint64_t e) {
    words z = y;
    for (unsigned bit = bits::bit_width(e) - 1; bit-- > 0;) {
        z = product(z, z);
        if ((e >> bit) & 1) z = product(z, y);
    }
    return z;
}

// floor(w / 2^count).
words shifted_right(const words& w, std::size_t count) {
    const std::size_t skip = count / 64;
    if (skip >= w.size()) return {};
    words z(w.size() - skip);
    if (count % 64 == 0)
        std::copy(w.begin() + static_cast<std::ptrdiff_t>(skip), w.end(), z.begin());
    else
        wide::rshift(z.data(), w.data() + skip, z.size(), static_cast<unsigned>(count % 64));
    trim(z);
    return z;
}

// (w + 1) * 2^count.
words next_shifted_left(const words& w, std::size_t count) {
    const std::size_t skip = count / 64;
    words z(skip + w.size() + 2, 0);
    std::copy(w.begin(), w.end(), z.begin() + static_cast<std::ptrdiff_t>(skip));
    wide::add_1(z.data() + skip, z.data() + skip, w.size() + 1, 1);
    if (count % 64 != 0)
        wide::lshift(z.data() + skip, z.data() + skip, w.size() + 2,
                     static_cast<unsigned>(count % 64));
    trim(z);
    return z;
}

// The next Newton iterate floor(((n - 1)y + floor(x / t)) / n), t = y^(n-1)
// (not zero); *rest = x mod t and *mod_n = ((n - 1)y + floor(x / t)) mod n
// when asked for. When `above`, an iterate at least that and at most one
// more, from the top of the operands alone (no rest then): with d low wide
// limbs dropped from x and t, so that t keeps two wide limbs more than the
// quotient's qn, and X = x/B^d, T = t/B^d (B = 2^64), the quotient q' of
// floor(X) by floor(T) lies between X/T - 1/T and X/(T - 1) < X/T + 2/B
// (X/T < B^qn <= T/B), so q' + 1 is floor(x/t) or up to two above it, which
// moves the iterate by at most 2/n < 1. The division then costs qn by qn + 2
// wide limbs, where t may be n - 1 times as long as the quotient.
words newton_step(const words& x, const words& t, const words& y, uint64_t n, words* rest = nullptr,
                  uint64_t* mod_n = nullptr, bool above = false) {
    assert(!above || rest == nullptr);
    const std::size_t qn = x.size() >= t.size() ? x.size() - t.size() + 1 : 0;
    const std::size_t d = above && t.size() > qn + 2 ? t.size() - qn - 2 : 0;
    words q(std::max(qn, y.size()) + 2, 0);
    words r(t.size() - d);
    if (x.size() >= t.size())
        wide::divrem(q.data(), r.data(), x.data() + d, x.size() - d, t.data() + d, t.size() - d);
    else
        std::copy(x.begin(), x.end(), r.begin());
    if (d != 0) wide::add_1(q.data(), q.data(), q.size(), 1);
    // + (n - 1)y, then / n; q has room for the carries.
    words m(y.size() + 1);
    m[y.size()] = wide::mul_1(m.data(), y.data(), y.size(), n - 1);
    wide::add(q.data(), q.data(), q.size(), m.data(), m.size());
    const uint64_t left = wide::div_1(q.data(), q.data(), q.size(), n);
    trim(q);
    if (rest != nullptr) {
        trim(r);
        *rest = std::move(r);
    }
    if (mod_n != nullptr) *mod_n = left;
    return q;
}

// Whether y^3 <= x for y, the Newton iterate from y0 > x^(1/3) (so y < y0),
// from that step's own quotient and rest: with t = y0^2, x = q*t + rest, 2y0
// + q = 3y + e (e < 3, the step's mod_n) and d = y0 - y,
//     x - y^3 = q*t + rest - (y0 - d)^3 = e*t + rest - d^2 * (2y0 + y),
// so the test costs a square of d (about half of y's length, as the start's
// error) and one product of y's length, where y^3 takes a square and a
// product twice as long.
bool cube_at_most(const words& t, const words& rest, uint64_t e, const words& y0, const words& y) {
    words lhs(std::max(t.size(), rest.size()) + 2, 0);
    if (!t.empty()) lhs[t.size()] = wide::mul_1(lhs.data(), t.data(), t.size(), e);
    if (!rest.empty()) wide::add(lhs.data(), lhs.data(), lhs.size(), rest.data(), rest.size());
    trim(lhs);
    words d(y0.size());
    wide::sub(d.data(), y0.data(), y0.size(), y.data(), y.size());
    trim(d);
    words sum(y0.size() + 1);
    sum[y0.size()] = wide::lshift(sum.data(), y0.data(), y0.size(), 1);
    wide::add(sum.data(), sum.data(), sum.size(), y.data(), y.size());
    trim(sum);
    return compare(product(product(d, d), sum), lhs) <= 0;
}

// log2(x) for x > 0 of `bits` bits, from its top 64 bits: a relative error of
// a few units in the last place of a double, whatever the length.
double log2_of(const words& x, std::size_t bits) {
    if (bits <= 64) return std::log2(static_cast<double>(x[0]));
    const std::size_t low = bits - 64, at = low / 64;
    const unsigned shift = static_cast<unsigned>(low % 64);
    const wide::wlimb top =
        shift == 0 ? x[at] : x[at] >> shift | (at + 1 < x.size() ? x[at + 1] << (64 - shift) : 0);
    return std::log2(static_cast<double>(top)) + static_cast<double>(low);
}

// floor(x^(1/n)) for x > 0 of `bits` bits and 3 <= n < bits, the root below
// 2^32. est = 2^(log2(x)/n) has a relative error near 2^-45 (log2(x)/n <= 32
// carries the few-ulp error of log2(x) into the exponent, and exp2 adds its
// own), so below 2^-8 in all: a fraction of est farther than the tolerance
// 2^-40*est + 2^-30 from an integer gives the root's floor as it is. Near an
// integer c, the root is c or c - 1, and one exact power decides.
words small_root(const words& x, uint64_t n, std::size_t bits) {
    const double est = std::exp2(log2_of(x, bits) / static_cast<double>(n));
    const double tolerance = est * 0x1p-40 + 0x1p-30;
    const double f = std::floor(est);
    if (est - f > tolerance && f + 1 - est > tolerance) return {static_cast<uint64_t>(f)};
    const uint64_t c = static_cast<uint64_t>(std::floor(est + 0.5));
    return compare(power(words{c}, n), x) <= 0 ? words{c} : words{c - 1};
}

// floor(x^(1/n)) for x > 0 and n >= 3 when `exact`; otherwise a number at
// least that root and within a few units of it. With r < 2^k, k =
// ceil(bits/n): a root of up to 32 bits from the estimate; a longer one by
// Newton's iteration
//     y := floor(((n - 1)y + floor(x / y^(n-1))) / n)
// from above: every iterate stays >= r (the mean of n - 1 copies of y and
// x/y^(n-1) is at least x^(1/n)), each one below its predecessor until
// y <= r, which y^n <= x tells (one product more than the power the next
// step needs, where a step would cost a division). The start
// is (s + 1)*2^h > r for s, at least the root of floor(x / 2^(nh)), which has
// k - h bits: a relative error near 2^-(k-h), which one step squares (times
// (n - 1)/2). h = (k - bit_width(n) - 4)/2 leaves that within a unit or two
// of r. So a level below the top takes one step (an iterate from above is
// all the next level needs: a power y^(n-1) and a division), the top
// one that step and a test or two, the levels halving in length. On wide
// limbs throughout: each power, product and division writes its own run,
// with no number made between them.
words root_of(const words& x, uint64_t n, bool exact) {
    const std::size_t bits = bit_length(x);
    if (n >= bits) return {1};  // 2^(bits-1) <= x < 2^bits <= 2^n
    const std::size_t k = (bits - 1) / n + 1;
    if (k <= 32) return small_root(x, n, bits);
    const std::size_t guard = std::size_t{bits::bit_width(n)} + 4;
    const std::size_t h = k > guard + 2 ? (k - guard) / 2 : 1;
    words y = next_shifted_left(root_of(shifted_right(x, n * h), n, false), h);
    bool start = true;
    if (exact && n == 3 && y.size() >= 8) {
        // The cube root's test from the step itself (cube_at_most), from 8
        // wide limbs of root, where it overtook the square and product of
        // y^3 (iroot(x, 3) against the same build without it, pinned to core
        // 5 of the AMD EPYC, best of 30 batches: 200 digits 0.87 against 0.96
        // us, 500 digits 1.49 against 1.43, 1,000 digits 2.6 against 2.33,
        // 10,000 digits 74 against 56); past it, y is above r and the steps
        // below go on from it.
        const words t = product(y, y);
        words rest;
        uint64_t e = 0;
        words next = newton_step(x, t, y, n, &rest, &e);
        const bool done = cube_at_most(t, rest, e, y, next);
        y = std::move(next);
        if (done) return y;
    }
    for (;; start = false) {
        const words t = power(y, n - 1);
        if (!start && compare(product(t, y), x) <= 0) return y;  // the start is above r
        // Below the top, an iterate from above within one more of it is all
        // the level above needs (its start carries the error, squared by its
        // step): the division on the operands' top wide limbs.
        y = newton_step(x, t, y, n, nullptr, nullptr, !exact);
        if (!exact) return y;
    }
}

// Which residues modulo M are squares.
template <unsigned M>
struct squares_mod {
    bool is[M] = {};
    constexpr squares_mod() {
        for (unsigned i = 0; i < M; ++i)
            is[i * i % M] = true;
    }
    constexpr bool operator()(uint64_t r) const { return is[r % M]; }
};

// 2^48 - 1 = 9 * 5 * 7 * 13 * 17 * 97 * 241 * 257 * 673: a residue modulo it
// is a sum of 48-bit pieces, and each factor rejects about half of the
// non-squares (together about 997 in 1000); 256 rejects 212 residues in 256.
constexpr uint64_t mask48 = (uint64_t{1} << 48) - 1;
constexpr squares_mod<256> mod256{};
constexpr squares_mod<9> mod9{};
constexpr squares_mod<5> mod5{};
constexpr squares_mod<7> mod7{};
constexpr squares_mod<13> mod13{};
constexpr squares_mod<17> mod17{};
constexpr squares_mod<97> mod97{};
constexpr squares_mod<241> mod241{};
constexpr squares_mod<257> mod257{};
constexpr squares_mod<673> mod673{};

// m[0..n) mod 2^48 - 1: three limbs make 48 bits, and 2^48 is 1.
uint64_t residue48(const uint16_t* m, std::size_t n) {
    uint64_t sum = 0;  // below 2^49 after each fold
    for (std::size_t i = 0; i < n; i += 3) {
        sum += kernel::low_value(m + i, n - i < 3 ? n - i : 3);
        sum = (sum & mask48) + (sum >> 48);
    }
    return sum % mask48;
}

}  // namespace

arbitrary arbitrary_detail::root(const arbitrary& x, uint64_t n) {
    assert(n >= 1);
    const int sign = x.sign();
    if (sign < 0 && n % 2 == 0)
        throw std::domain_error("arbitrary: iroot of a negative number with an even degree");
    if (sign == 0) return arbitrary(0);
    if (n == 1) return +x;  // normalized
    arbitrary negated;
    const arbitrary& m = sign > 0 ? x : (negated = -x);
    arbitrary r;
    if (n == 2) {
        r = isqrt(m);
    } else if (n % 2 == 0 && m.bit_length() > 64 * n) {
        // floor(x^(1/n)) = floor(floor(sqrt(x))^(2/n)) (a root of an integer
        // is an integer only at an integer), and isqrt costs less than a Newton
        // step of degree n: iroot(x, 4) of 1,000 digits 4.57 -> 1.55 us, pinned
        // to core 5 of the AMD EPYC (GMP 1.35). A root of up to 64 bits
        // comes from its estimate at once instead.
        r = root(isqrt(m), n / 2);
    } else {
        const magnitude::view v(m);
        words w = magnitude::to_words(v.data(), v.size());
        trim(w);
        const words root = root_of(w, n, true);
        r = magnitude::from_wide_limbs(root.data(), root.size(), false);
    }
    if (sign < 0) r.negate();
    return r;
}

arbitrary isqrt(const arbitrary& x) {
    if (x.sign() < 0) throw std::domain_error("arbitrary: isqrt of a negative number");
    uint64_t w = 0;
    if (x.magnitude_u64(w)) return arbitrary(word_isqrt(w));
#ifdef ARBITRARY_HAS_INT128
    // Two wide limbs: sqrtrem_2 on the normalized value, with no view and no
    // block: 44.8 -> 39.4 ns (bench/scaling.cpp's harness, 38 digits, pinned to
    // core 5 of the AMD EPYC; GMP 10.7).
    arbitrary_detail::uint128 v = 0;
    if (x.magnitude_u128(v)) return arbitrary(two_word_root(v));
#endif
    // Zimmermann's recursive root on the wide limbs (number/wide/sqrt.h); the
    // root's limbs are the one allocation below stack_root_wlimbs.
    const magnitude::view m(x);
    return with_root<false>(
        m, [](const wide::wlimb* s, std::size_t sn, const wide::wlimb*, std::size_t) {
            return magnitude::from_wide_limbs(s, sn, false);
        });
}

bool is_square(const arbitrary& x) {
    const magnitude::view m(x);
    if (m.negative()) return false;
    if (m.size() == 0) return true;
    if (!mod256(m.data()[0])) return false;
    const uint64_t r = residue48(m.data(), m.size());
    if (!(mod9(r) && mod5(r) && mod7(r) && mod13(r) && mod17(r) && mod97(r) && mod241(r) &&
          mod257(r) && mod673(r)))
        return false;
    uint64_t w = 0;
    if (x.magnitude_u64(w)) {
        const uint64_t s = word_isqrt(w);
        return s * s == w;
    }
#ifdef ARBITRARY_HAS_INT128
    arbitrary_detail::uint128 v = 0;
    if (x.magnitude_u128(v)) {
        const uint64_t s = two_word_root(v);
        return static_cast<arbitrary_detail::uint128>(s) * s == v;
    }
#endif
    // The rest is zero: nothing allocated below stack_root_wlimbs.
    return with_root<true>(m, [](const wide::wlimb*, std::size_t, const wide::wlimb*,
                                 std::size_t rn) { return rn == 0; });
}

std::pair<arbitrary, arbitrary> sqrtrem(const arbitrary& x) {
    if (x.sign() < 0) throw std::domain_error("arbitrary: isqrt of a negative number");
    uint64_t w = 0;
    if (x.magnitude_u64(w)) {
        const uint64_t s = word_isqrt(w);
        return {arbitrary(s), arbitrary(w - s * s)};
    }
#ifdef ARBITRARY_HAS_INT128
    arbitrary_detail::uint128 v = 0;
    if (x.magnitude_u128(v)) {
        const uint64_t s = two_word_root(v);
        return {arbitrary(s), arbitrary(v - static_cast<arbitrary_detail::uint128>(s) * s)};
    }
#endif
    // The rest from the root's own (wide::sqrtrem, no square): the root's limbs
    // and the rest's are the allocations below stack_root_wlimbs.
    const magnitude::view m(x);
    return with_root<true>(
        m, [](const wide::wlimb* s, std::size_t sn, const wide::wlimb* r, std::size_t rn) {
            std::pair<arbitrary, arbitrary> result;
            result.first = magnitude::from_wide_limbs(s, sn, false);
            result.second = magnitude::from_wide_limbs(r, rn, false);
            return result;
        });
}

std::pair<arbitrary, arbitrary> arbitrary::root_remainder(const arbitrary& x, uint64_t n) {
    arbitrary r = arbitrary_detail::root(x, n);
    arbitrary rest = x - pow(r, n);
    return {std::move(r), std::move(rest)};
}
