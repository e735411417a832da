// Powers, integer square roots, greatest common divisors and modular powers.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/kernel/kernel.h"
#include "number/kernel/quiet_division.h"
#include "number/magnitude/magnitude.h"
#include "number/word/mul.h"
#include "number/word/powmod.h"
#include "number/word/sqrt.h"

namespace {

// r[0..n) := p*x - q*y for x, y of n limbs. Precondition: the result lies in
// [0, 65536^n); r does not overlap x or y.
void linear_combination(uint16_t* r, const uint16_t* x, const uint16_t* y, std::size_t n,
                        uint32_t p, uint32_t q) {
    // |p*x[i] - q*y[i] + carry| < 2^49: the running value stays far inside
    // int64_t, and each step leaves an exact multiple of 65536 to carry.
    int64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int64_t t = static_cast<int64_t>(static_cast<uint64_t>(p) * x[i]) -
                          static_cast<int64_t>(static_cast<uint64_t>(q) * y[i]) + carry;
        const int64_t low = t & 0xFFFF;
        r[i] = static_cast<uint16_t>(low);
        carry = (t - low) / 65536;
    }
    assert(carry == 0);
}

// The steps of Euclid's algorithm on the top 64 bits a1 >= a2 of X >= Y
// (taken at the same bit position) that are steps on X, Y themselves, by
// Jebelean's condition on the remainders r and the cofactors t. Remainder i
// of the word sequence is r_i = s_i*a1 + t_i*a2, with |s_i| <= |t_i| and the
// signs alternating: s_i >= 0 >= t_i for odd i, s_i <= 0 <= t_i for even i.
// The same cofactors applied to X, Y give the true remainders for every
// step that passes; those last two, i - 1 and i, are returned (magnitudes
// below 2^32, since |t_i|^2 <= |t_i|*r_(i-1) <= a1 < 2^64).
struct lehmer_steps {
    std::size_t index;        // i; 0 when no step could be taken
    uint64_t s_prev, t_prev;  // |s_(i-1)|, |t_(i-1)|
    uint64_t s_cur, t_cur;    // |s_i|, |t_i|
};

lehmer_steps simulate(uint64_t a1, uint64_t a2) {
    lehmer_steps valid{0, 1, 0, 0, 1};
    lehmer_steps state = valid;
    uint64_t r_prev = a1, r_cur = a2;
    for (;;) {
        // State i holds true remainders when r_i >= |t_i| and
        // r_(i-1) - r_i >= |t_i - t_(i-1)| = |t_i| + |t_(i-1)|.
        if (r_cur < state.t_cur || r_prev - r_cur < state.t_prev + state.t_cur) break;
        valid = state;
        // r_cur >= t_cur >= 1: the division is defined. |t_(i+1)| * r_i <= a1,
        // so the cofactors never overflow.
        const uint64_t q = r_prev / r_cur;
        const uint64_t r_next = r_prev - q * r_cur;
        state = lehmer_steps{state.index + 1, state.s_cur, state.t_cur,
                             state.s_prev + q * state.s_cur, state.t_prev + q * state.t_cur};
        r_prev = r_cur;
        r_cur = r_next;
    }
    return valid;
}

// r[0..n) := remainder i of X, Y from its cofactor magnitudes: |s|X - |t|Y
// for odd i, |t|Y - |s|X for even i.
void remainder_from(uint16_t* r, const uint16_t* x, const uint16_t* y, std::size_t n, std::size_t i,
                    uint64_t s, uint64_t t) {
    if (i % 2 == 1) {
        linear_combination(r, x, y, n, static_cast<uint32_t>(s), static_cast<uint32_t>(t));
    } else {
        linear_combination(r, y, x, n, static_cast<uint32_t>(t), static_cast<uint32_t>(s));
    }
}

// x mod y for magnitudes, by the quiet division. Precondition: y != 0.
std::vector<uint16_t> magnitude_mod(const std::vector<uint16_t>& x,
                                    const std::vector<uint16_t>& y) {
    const arbitrary r = magnitude::to_number(x, false) % magnitude::to_number(y, false);
    const magnitude::view m(r);
    return std::vector<uint16_t>(m.data(), m.data() + m.size());
}

uint64_t word_gcd(uint64_t a, uint64_t b) {
    while (b != 0) {
        const uint64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// floor(sqrt(n)) for a word: the double's root, corrected by at most a few
// steps either way (comparisons through division, which cannot overflow).
uint64_t word_isqrt(uint64_t n) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r != 0 && r > n / r)
        --r;
    while (r + 1 <= n / (r + 1))
        ++r;
    return r;
}

}  // namespace

arbitrary pow(const arbitrary& base, unsigned exponent) {
    if (exponent == 0) return arbitrary(1);
    const magnitude::view m(base);
    if (m.size() == 0) return arbitrary(0);
    const bool negative = m.negative() && (exponent & 1) != 0;
    const std::vector<words::word64> x = magnitude::to_words(m.data(), m.size());
    const std::size_t xn = x.size();
    // x < 2^bits, so every power x^j with j <= exponent has at most
    // bits*j/64 + 1 words, and a square or a product of two before trimming
    // at most one more: two runs of that many words hold every step.
    const words::word64 top_word = x[xn - 1];
    const std::size_t bits =
        64 * (xn - 1) + (top_word >> 32 != 0
                             ? 32 + magnitude::bit_width(static_cast<uint32_t>(top_word >> 32))
                             : magnitude::bit_width(static_cast<uint32_t>(top_word)));
    if (bits > (SIZE_MAX / 64 - 4) / exponent) throw std::bad_alloc();
    const std::size_t room = bits * exponent / 64 + 3;
    std::vector<words::word64> power(room), next(room);
    std::copy(x.begin(), x.end(), power.begin());
    std::size_t n = xn;
    // Left to right over the exponent's bits: square (words::sqr), then
    // multiply by the base where the bit is set.
    unsigned top = ~(~0u >> 1);  // the highest bit
    while ((exponent & top) == 0)
        top >>= 1;
    for (top >>= 1; top != 0; top >>= 1) {
        words::sqr(next.data(), power.data(), n);
        n = words::significant(next.data(), 2 * n);
        power.swap(next);
        if ((exponent & top) != 0) {
            words::mul(next.data(), power.data(), n, x.data(), xn);
            n = words::significant(next.data(), n + xn);
            power.swap(next);
        }
    }
    return magnitude::from_words(power.data(), n, negative);
}

arbitrary isqrt(const arbitrary& x) {
    if (x.sign() < 0) throw std::domain_error("arbitrary: isqrt of a negative number");
    uint64_t w = 0;
    if (x.magnitude_u64(w)) return arbitrary(word_isqrt(w));
    // Zimmermann's recursive root on the words (number/word/sqrt.h).
    const magnitude::view m(x);
    const std::vector<words::word64> a = magnitude::to_words(m.data(), m.size());
    std::vector<words::word64> s((a.size() + 1) / 2);
    words::sqrt(s.data(), a.data(), a.size());
    return magnitude::from_words(s.data(), s.size(), false);
}

arbitrary gcd(const arbitrary& a, const arbitrary& b) {
    // Lehmer's algorithm: while both magnitudes are longer than a word, the
    // Euclidean steps that the top 64 bits alone decide are applied to the
    // whole numbers at once, as two linear combinations; when none can be
    // decided (a large quotient), one full division step. The rest in words.
    const magnitude::view ma(a);
    const magnitude::view mb(b);
    std::vector<uint16_t> x(ma.data(), ma.data() + ma.size());
    std::vector<uint16_t> y(mb.data(), mb.data() + mb.size());
    if (kernel::compare_runs(x.data(), x.size(), y.data(), y.size()) < 0) x.swap(y);
    std::vector<uint16_t> next_x, next_y;
    // x >= y, both trimmed.
    while (y.size() > 4) {
        const std::size_t n = x.size();
        const unsigned h = 16 - magnitude::bit_width(x[n - 1]);
        const std::size_t p = 16 * n - h - 64;
        const lehmer_steps st =
            simulate(magnitude::bits_at(x.data(), n, p), magnitude::bits_at(y.data(), y.size(), p));
        if (st.index == 0) {
            std::vector<uint16_t> r = magnitude_mod(x, y);
            x.swap(y);
            y.swap(r);
            continue;
        }
        y.resize(n, 0);
        next_x.resize(n);
        next_y.resize(n);
        remainder_from(next_x.data(), x.data(), y.data(), n, st.index - 1, st.s_prev, st.t_prev);
        remainder_from(next_y.data(), x.data(), y.data(), n, st.index, st.s_cur, st.t_cur);
        x.swap(next_x);
        y.swap(next_y);
        x.resize(kernel::significant(x.data(), n));
        y.resize(kernel::significant(y.data(), n));
    }
    if (y.empty()) return magnitude::to_number(std::move(x), false);
    if (x.size() > 4) x = magnitude_mod(x, y);
    return arbitrary(word_gcd(magnitude::low_value(y.data(), y.size()),
                              magnitude::low_value(x.data(), x.size())));
}

arbitrary lcm(const arbitrary& a, const arbitrary& b) {
    if (a.sign() == 0 || b.sign() == 0) return arbitrary(0);
    return abs(a) / gcd(a, b) * abs(b);
}

arbitrary powmod(const arbitrary& base, const arbitrary& exponent, const arbitrary& modulus) {
    if (modulus.sign() <= 0) throw std::domain_error("arbitrary: powmod with a modulus <= 0");
    if (exponent.sign() < 0) return powmod(invmod(base, modulus), -exponent, modulus);
    arbitrary b = base % modulus;
    if (b.sign() < 0) b += modulus;
    if (modulus == 1) return arbitrary(0);
    // On words (number/word/powmod.h): the base padded to the modulus's
    // length.
    const magnitude::view e(exponent);
    const magnitude::view m(modulus);
    const magnitude::view base_m(b);
    const std::vector<words::word64> mw = magnitude::to_words(m.data(), m.size());
    std::vector<words::word64> bw = magnitude::to_words(base_m.data(), base_m.size());
    bw.resize(mw.size(), 0);
    const std::vector<words::word64> ew = magnitude::to_words(e.data(), e.size());
    std::vector<words::word64> r(mw.size());
    words::powmod(r.data(), bw.data(), ew.data(), ew.size(), mw.data(), mw.size());
    return magnitude::from_words(r.data(), r.size(), false);
}
