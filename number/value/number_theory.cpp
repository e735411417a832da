// Powers, integer square roots, greatest common divisors and modular powers.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <new>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/kernel/kernel.h"
#include "number/kernel/limb_shifts.h"
#include "number/magnitude/magnitude.h"
#include "number/wide/gcd.h"
#include "number/wide/mul.h"
#include "number/wide/powmod.h"
#include "number/wide/sqrt.h"

namespace {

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

arbitrary arbitrary_detail::power(const arbitrary& base, uint64_t exponent) {
    if (exponent == 0) return arbitrary(1);
    const magnitude::view m(base);
    if (m.size() == 0) return arbitrary(0);
    const bool negative = m.negative() && (exponent & 1) != 0;
    // 1 and -1 to any power, at once.
    if (m.size() == 1 && m.data()[0] == 1) return arbitrary(negative ? -1 : 1);
    // |base| >= 2 has `bits` bits: the power has at least (bits - 1) * exponent + 1.
    const std::size_t bits = base.bit_length();
    if (bits - 1 > (magnitude::storable_bits() - 1) / exponent)
        throw std::length_error("arbitrary: a power that cannot be stored");
    const std::vector<wide::wlimb> x = magnitude::to_words(m.data(), m.size());
    const std::size_t xn = x.size();
    // x < 2^bits, so every power x^j with j <= exponent has at most
    // bits*j/64 + 1 words, and a square or a product of two before trimming
    // at most one more: two runs of that many words hold every step.
    if (bits > (SIZE_MAX / 64 - 4) / exponent) throw std::bad_alloc();
    const std::size_t room = bits * exponent / 64 + 3;
    std::vector<wide::wlimb> power(room), next(room);
    std::copy(x.begin(), x.end(), power.begin());
    std::size_t n = xn;
    // Left to right over the exponent's bits: square (wide::sqr), then
    // multiply by the base where the bit is set.
    uint64_t top = ~(~uint64_t{0} >> 1);  // the highest bit
    while ((exponent & top) == 0)
        top >>= 1;
    for (top >>= 1; top != 0; top >>= 1) {
        wide::sqr(next.data(), power.data(), n);
        n = wide::significant(next.data(), 2 * n);
        power.swap(next);
        if ((exponent & top) != 0) {
            wide::mul(next.data(), power.data(), n, x.data(), xn);
            n = wide::significant(next.data(), n + xn);
            power.swap(next);
        }
    }
    return magnitude::from_words(power.data(), n, negative);
}

arbitrary isqrt(const arbitrary& x) {
    if (x.sign() < 0) throw std::domain_error("arbitrary: isqrt of a negative number");
    uint64_t w = 0;
    if (x.magnitude_u64(w)) return arbitrary(word_isqrt(w));
    // Zimmermann's recursive root on the words (number/wide/sqrt.h).
    const magnitude::view m(x);
    const std::vector<wide::wlimb> a = magnitude::to_words(m.data(), m.size());
    std::vector<wide::wlimb> s((a.size() + 1) / 2);
    wide::sqrt(s.data(), a.data(), a.size());
    return magnitude::from_words(s.data(), s.size(), false);
}

arbitrary gcd(const arbitrary& a, const arbitrary& b) {
    // On 64-bit words: Lehmer's double-word steps, half gcds above a
    // threshold (number/wide/gcd.h); two words' magnitudes by Euclid alone.
    uint64_t u = 0, v = 0;
    if (a.magnitude_u64(u) && b.magnitude_u64(v)) return arbitrary(std::gcd(u, v));
    const magnitude::view ma(a);
    const magnitude::view mb(b);
    const std::vector<wide::wlimb> x = magnitude::to_words(ma.data(), ma.size());
    const std::vector<wide::wlimb> y = magnitude::to_words(mb.data(), mb.size());
    std::vector<wide::wlimb> g(std::max<std::size_t>({x.size(), y.size(), 1}));
    const std::size_t n = wide::gcd(g.data(), x.data(), x.size(), y.data(), y.size());
    return magnitude::from_words(g.data(), n, false);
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
    // On words (number/wide/powmod.h): the base padded to the modulus's
    // length.
    const magnitude::view e(exponent);
    const magnitude::view m(modulus);
    const magnitude::view base_m(b);
    const std::vector<wide::wlimb> mw = magnitude::to_words(m.data(), m.size());
    std::vector<wide::wlimb> bw = magnitude::to_words(base_m.data(), base_m.size());
    bw.resize(mw.size(), 0);
    const std::vector<wide::wlimb> ew = magnitude::to_words(e.data(), e.size());
    std::vector<wide::wlimb> r(mw.size());
    wide::powmod(r.data(), bw.data(), ew.data(), ew.size(), mw.data(), mw.size());
    return magnitude::from_words(r.data(), r.size(), false);
}
