// Powers, integer square roots, greatest common divisors and modular powers.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/kernel/kernel.h"
#include "number/word/kernel_words.h"
#include "number/magnitude/magnitude.h"
#include "number/word/montgomery.h"
#include "number/kernel/quiet_division.h"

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

// Bit i of a magnitude.
bool bit(const magnitude::view& m, std::size_t i) {
    return (m.data()[i / 16] >> (i % 16) & 1) != 0;
}

// x as n machine words. Precondition: 0 <= x < 2^(word_bits*n).
std::vector<kernel::word> words_of(const arbitrary& x, std::size_t n) {
    constexpr std::size_t per_word = kernel::word_bits / 16;
    const magnitude::view m(x);
    std::vector<kernel::word> w(n, 0);
    for (std::size_t i = 0; i < m.size(); ++i)
        w[i / per_word] |= static_cast<kernel::word>(m.data()[i]) << (16 * (i % per_word));
    return w;
}

// b^e mod m for an odd m > 1 and 0 <= b < m, by Montgomery products on
// machine words: with R = 2^(word_bits*n) > m, x stands for xR mod m, the
// product of two such is one Montgomery multiplication, and one more by a
// plain 1 brings the result back.
arbitrary odd_powmod(const arbitrary& b, const magnitude::view& e, const arbitrary& m) {
    using kernel::word;
    const std::size_t n = (m.bit_length() + kernel::word_bits - 1) / kernel::word_bits;
    const int r_bits = static_cast<int>(kernel::word_bits * n);
    const std::vector<word> mw = words_of(m, n);
    const word m_inv = montgomery::negated_inverse(mw[0]);
    const std::vector<word> base = words_of((b << r_bits) % m, n);
    std::vector<word> x = words_of((arbitrary(1) << r_bits) % m, n);  // 1, times R
    std::vector<word> scratch(n + 2);
    for (std::size_t i = 16 * e.size(); i-- > 0;) {
        montgomery::multiply(x.data(), x.data(), x.data(), mw.data(), n, m_inv, scratch.data());
        if (bit(e, i))
            montgomery::multiply(x.data(), x.data(), base.data(), mw.data(), n, m_inv,
                                 scratch.data());
    }
    std::vector<word> one(n, 0);
    one[0] = 1;
    montgomery::multiply(x.data(), x.data(), one.data(), mw.data(), n, m_inv, scratch.data());
    return magnitude::from_words(x.data(), n, false);
}

// floor(x / 2^from) mod 2^count, for x >= 0.
arbitrary bits_of(const arbitrary& x, std::size_t from, std::size_t count) {
    const magnitude::view m(x);
    const std::size_t first = from / 16;
    if (first >= m.size()) return arbitrary(0);
    const std::size_t wanted = (count + 15) / 16;
    std::vector<uint16_t> limbs(std::min(m.size() - first, wanted + 1));
    kernel::shift_right(limbs.data(), m.data() + first, limbs.size(), from % 16);
    if (limbs.size() > wanted) limbs.resize(wanted);
    if (limbs.size() == wanted && count % 16 != 0)
        limbs.back() &= static_cast<uint16_t>((1u << (count % 16)) - 1);
    return magnitude::to_number(std::move(limbs), false);
}

// high * 2^k + low, for high >= 0 and 0 <= low < 2^k: the bits of low fill
// the zeros that the shift leaves.
arbitrary joined(const arbitrary& high, std::size_t k, const arbitrary& low) {
    const magnitude::view h(high);
    const magnitude::view l(low);
    const std::size_t whole = k / 16;
    std::vector<uint16_t> limbs(whole + h.size() + 1, 0);
    limbs[whole + h.size()] = kernel::shift_left(limbs.data() + whole, h.data(), h.size(), k % 16);
    assert(l.size() <= (k + 15) / 16);
    for (std::size_t i = 0; i < l.size(); ++i)
        limbs[i] |= l.data()[i];
    return magnitude::to_number(std::move(limbs), false);
}

// (s, r) with s = floor(sqrt(n)) and r = n - s^2, for n >= 0. Newton's
// iteration in remainder form, the precision doubling with each level: with
// b = 2^k, k = floor(bits/4), n = h*b^2 + a1*b + a0 (a1, a0 < b, so h >= b^2/4),
// and (s', r') the root and rest of h (s' >= b/2), the step
//     q = floor((r'*b + a1) / (2s')),  s = s'*b + q,  r = (rest of that
//     division)*b + a0 - q^2
// gives the root or one more (r < 0 then), as in Zimmermann's "Karatsuba
// square root". One quiet division of half the size of n by a quarter, and
// one square of a quarter, per level.
std::pair<arbitrary, arbitrary> root_and_rest(const arbitrary& n) {
    uint64_t w = 0;
    if (n.magnitude_u64(w)) {
        const uint64_t s = word_isqrt(w);
        return {arbitrary(s), arbitrary(w - s * s)};
    }
    const std::size_t k = n.bit_length() / 4;
    const std::pair<arbitrary, arbitrary> high = root_and_rest(n >> static_cast<int>(2 * k));
    const arbitrary a0 = bits_of(n, 0, k);
    const std::pair<arbitrary, arbitrary> qu =
        divrem(joined(high.second, k, bits_of(n, k, k)), high.first << 1);
    // q <= b: s = s'*b + q is a join unless q is b itself.
    arbitrary s = qu.first.bit_length() <= k ? joined(high.first, k, qu.first)
                                             : (high.first + 1) << static_cast<int>(k);
    arbitrary r = joined(qu.second, k, a0) - qu.first * qu.first;
    while (r.sign() < 0) {
        r += (s << 1) - 1;
        s -= 1;
    }
    return {std::move(s), std::move(r)};
}

}  // namespace

arbitrary pow(const arbitrary& base, unsigned exponent) {
    arbitrary result(1);
    if (exponent == 0) return result;
    arbitrary b(base);
    b.normalize();
    // Left to right over the exponent's bits: square, then multiply by the
    // base where the bit is set. Each product is trimmed, since the compound
    // product keeps its width.
    unsigned top = ~(~0u >> 1);  // the highest bit
    while ((exponent & top) == 0)
        top >>= 1;
    result = b;
    for (top >>= 1; top != 0; top >>= 1) {
        result *= result;
        result.normalize();
        if (exponent & top) {
            result *= b;
            result.normalize();
        }
    }
    return result;
}

arbitrary isqrt(const arbitrary& x) {
    if (x.sign() < 0) throw std::domain_error("arbitrary: isqrt of a negative number");
    return root_and_rest(x).first;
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
    const magnitude::view e(exponent);
    if (modulus == 1) return arbitrary(0);
    if ((modulus.limbs.empty() ? modulus.small_value : modulus.limbs[0]) % 2 != 0)
        return odd_powmod(b, e, modulus);
    // An even modulus: left to right over the exponent's bits, each product
    // reduced by the quiet division.
    arbitrary result(1);
    for (std::size_t i = 16 * e.size(); i-- > 0;) {
        result *= result;
        result %= modulus;
        if (bit(e, i)) {
            result *= b;
            result %= modulus;
        }
    }
    return result;
}
