// Powers, integer square roots, greatest common divisors and modular powers.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/bits/bits.h"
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

// base^e mod m for an odd m >= 3 below 2^64 and base < m, e[0..en) the
// exponent's limbs: Montgomery's form on one wide limb, each step one
// 64 x 64-bit product and one reduction, nothing allocated.
uint64_t powmod_wlimb(uint64_t base, const uint16_t* e, std::size_t en, uint64_t m) {
    assert(m % 2 == 1 && m >= 3 && base < m);
    // m * m == 1 (mod 8): m is its own inverse to 3 bits, and each Newton
    // step doubles the bits that are right (3, 6, 12, 24, 48, 96).
    uint64_t inverse = m;
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - m * inverse;
    const uint64_t neg_inverse = 0 - inverse;
    // t / 2^64 mod m for t < m * 2^64: t + q*m is a multiple of 2^64 below
    // 2m * 2^64, so its top word lies below 2m (and may carry out of 64 bits).
    const auto reduce = [m, neg_inverse](wide::dwlimb t) {
        const uint64_t t_lo = static_cast<uint64_t>(t), t_hi = static_cast<uint64_t>(t >> 64);
        const wide::dwlimb qm = static_cast<wide::dwlimb>(t_lo * neg_inverse) * m;
        uint64_t r = 0;
        bool carry = __builtin_add_overflow(t_hi, static_cast<uint64_t>(qm >> 64), &r);
        carry |= __builtin_add_overflow(r, uint64_t{t_lo != 0}, &r);
        return carry || r >= m ? r - m : r;
    };
    const uint64_t base_m = static_cast<uint64_t>((static_cast<wide::dwlimb>(base) << 64) % m);
    uint64_t r = static_cast<uint64_t>((static_cast<wide::dwlimb>(1) << 64) % m);  // 1 in the form
    for (std::size_t i = en; i-- > 0;) {
        for (int bit = 15; bit >= 0; --bit) {
            r = reduce(static_cast<wide::dwlimb>(r) * r);
            if ((e[i] >> bit) & 1) r = reduce(static_cast<wide::dwlimb>(r) * base_m);
        }
    }
    return reduce(r);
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
    if (bits > (SIZE_MAX / 64 - 4) / exponent) throw std::bad_alloc();
    // |base| = x * 2^zeros with x odd: the power is x^exponent shifted left by
    // zeros * exponent bits. Only the odd part is squared (for a power of two,
    // nothing is), and the shift is the one pass that writes the result.
    const std::size_t zeros = base.countr_zero();
    const std::size_t shift = zeros * exponent;  // below bits * exponent
    // A short power (the base, the power and its next step within
    // `short_words` wide limbs in all) works on the stack: its allocations
    // were most of its cost.
    constexpr std::size_t short_words = 96;
    wide::wlimb on_stack[short_words];
    const std::size_t wn = (m.size() + 3) / 4;
    std::vector<wide::wlimb> x_heap;
    wide::wlimb* x = on_stack;
    if (wn > short_words / 3) {
        x_heap.resize(wn);
        x = x_heap.data();
    }
    std::fill(x, x + wn, wide::wlimb{0});
    for (std::size_t i = 0; i < m.size(); ++i)
        x[i / 4] |= static_cast<wide::wlimb>(m.data()[i]) << (16 * (i % 4));
    const std::size_t skip = zeros / 64;
    if (zeros % 64 != 0)
        wide::rshift(x, x + skip, wn - skip, zeros % 64);
    else if (skip != 0)
        std::copy(x + skip, x + wn, x);
    const std::size_t xn = wide::significant(x, wn - skip);
    // The odd power's room: x^j for j <= exponent has at most j log2(x) + 1
    // bits, and a square or a product of two before trimming at most one
    // word more. log2(x) from x's top two words (the rest adds below 2^-64
    // relatively), rounded up by 2^-30 of the whole, far above the double's
    // error; never above the bound from x's bit length.
    std::size_t room = (bits - zeros) * exponent / 64 + 3;
    // (The estimate is worth its logarithm only where the room is long.)
    if (room > short_words) {
        const double top =
            xn > 1 ? std::ldexp(static_cast<double>(x[xn - 1]), 64) + static_cast<double>(x[xn - 2])
                   : static_cast<double>(x[0]);
        const double log2_x = std::log2(top) + 64.0 * static_cast<double>(xn > 1 ? xn - 2 : 0);
        const double estimate = static_cast<double>(exponent) * log2_x * (1 + 0x1p-30) + 64;
        if (estimate < 64.0 * static_cast<double>(room))
            room = static_cast<std::size_t>(estimate / 64) + 3;
    }
    // Two runs of that many words hold every step, left as allocated (never
    // filled ahead), so that only the words written take memory.
    std::unique_ptr<wide::wlimb[]> power_heap, next_heap;
    wide::wlimb* power = on_stack + xn;
    wide::wlimb* next = power + room;
    if (x != on_stack || xn + 2 * room > short_words) {
        power_heap.reset(new wide::wlimb[room]);
        next_heap.reset(new wide::wlimb[room]);
        power = power_heap.get();
        next = next_heap.get();
    }
    std::copy(x, x + xn, power);
    std::size_t n = xn;
    if (n > 1 || x[0] > 1) {
        // Left to right over the exponent's bits: square (wide::sqr), then
        // multiply by the base where the bit is set.
        uint64_t top = uint64_t{1} << (bits::bit_width(exponent) - 1);  // its highest one bit
        for (top >>= 1; top != 0; top >>= 1) {
            assert(2 * n <= room);
            wide::sqr(next, power, n);
            n = wide::significant(next, 2 * n);
            std::swap(power, next);
            if ((exponent & top) != 0) {
                assert(n + xn <= room);
                wide::mul(next, power, n, x, xn);
                n = wide::significant(next, n + xn);
                std::swap(power, next);
            }
        }
    }
    // The run not holding the power is freed before the result is allocated.
    if (next == next_heap.get())
        next_heap.reset();
    else
        power_heap.reset();
    // The limbs of power[0..n) << shift: shift / 16 zero limbs, then the
    // power's limbs moved up by shift % 16 bits.
    const std::size_t offset = shift / 16;
    const unsigned up = static_cast<unsigned>(shift % 16);
    std::vector<uint16_t> limbs(offset + 4 * n + 1);
    uint32_t carry = 0;
    for (std::size_t i = 0; i < 4 * n; ++i) {
        const uint32_t limb = static_cast<uint16_t>(power[i / 4] >> (16 * (i % 4)));
        const uint32_t moved = limb << up | carry;
        limbs[offset + i] = static_cast<uint16_t>(moved);
        carry = moved >> 16;
    }
    limbs[offset + 4 * n] = static_cast<uint16_t>(carry);
    power_heap.reset();
    next_heap.reset();
    return magnitude::to_number(std::move(limbs), negative);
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
    const magnitude::view e(exponent);
    // An odd modulus of one wide limb on one wide limb.
    uint64_t m64 = 0, b64 = 0;
    if (modulus.magnitude_u64(m64) && m64 % 2 == 1 && b.magnitude_u64(b64))
        return arbitrary(powmod_wlimb(b64, e.data(), e.size(), m64));
    // On words (number/wide/powmod.h): the base padded to the modulus's
    // length.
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
