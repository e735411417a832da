// Powers, integer square roots, greatest common divisors and modular powers.
#include <algorithm>
#include <array>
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

namespace {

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

// The longest head of x^e that left-to-right powering keeps below 2^128:
// *p := x^(e >> r) for the least r with every step up to it below 2^128 (a
// square taken from below 2^64, a product by x checked); returns r, the bits
// of e still to take: 0 exactly when x^e < 2^128. e >= 1, x >= 1.
unsigned head_power(wide::wlimb x, uint64_t e, wide::dwlimb* p) {
    assert(e >= 1 && x >= 1);
    wide::dwlimb power = x;
    int bit = static_cast<int>(bits::bit_width(e)) - 2;
    for (; bit >= 0; --bit) {
        if ((power >> 64) != 0) break;  // its square would reach 2^128
        wide::dwlimb next = static_cast<wide::dwlimb>(static_cast<wide::wlimb>(power)) *
                            static_cast<wide::wlimb>(power);
        if ((e >> bit) & 1) {
            const wide::dwlimb low = static_cast<wide::dwlimb>(static_cast<wide::wlimb>(next)) * x;
            const wide::dwlimb high =
                static_cast<wide::dwlimb>(static_cast<wide::wlimb>(next >> 64)) * x + (low >> 64);
            if ((high >> 64) != 0) break;
            next = high << 64 | static_cast<wide::wlimb>(low);
        }
        power = next;
    }
    *p = power;
    return static_cast<unsigned>(bit + 1);
}

// x^e for 1 <= e and x^e < 2^64: left to right over e's bits.
wide::wlimb word_power(wide::wlimb x, uint64_t e) {
    assert(e >= 1);
    wide::wlimb p = x;
    for (int bit = static_cast<int>(bits::bit_width(e)) - 2; bit >= 0; --bit) {
        p *= p;
        if ((e >> bit) & 1) p *= x;
    }
    return p;
}

// For each odd x below 64, at x / 2: the greatest power x^k below 2^64 and
// its k (for 1: 1 and 1, never used), computed when compiling.
struct packed_power {
    wide::wlimb power;
    unsigned exponent;
};
constexpr std::array<packed_power, 32> packed_powers = [] {
    std::array<packed_power, 32> table{};
    table[0] = {1, 1};
    for (wide::wlimb x = 3; x < 64; x += 2) {
        packed_power p = {x, 1};
        while (p.power <= UINT64_MAX / x) {
            p.power *= x;
            ++p.exponent;
        }
        table[x / 2] = p;
    }
    return table;
}();

// The number p[0..n) << shift, negated when `negative`, p not zero; p[n] is
// room for the bits shifted out of p's top (p is overwritten).
arbitrary shifted_power(wide::wlimb* p, std::size_t n, std::size_t shift, bool negative) {
    if (shift % 64 != 0) {
        p[n] = wide::lshift(p, p, n, static_cast<unsigned>(shift % 64));
        ++n;
    }
    return magnitude::from_wide_limbs_above(p, n, shift / 64, negative);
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
    // (The bounds as products that must not overflow: a division costs more
    // than a short power.)
    const uint16_t* const limbs = m.data();
    const std::size_t bits = m.bit_length();
    std::size_t least = 0, most = 0;
    if (__builtin_mul_overflow(bits - 1, exponent, &least) ||
        least > magnitude::storable_bits() - 1)
        throw std::length_error("arbitrary: a power that cannot be stored");
    if (__builtin_mul_overflow(bits, exponent, &most) || most > SIZE_MAX / 64 - 4)
        throw std::bad_alloc();
    // |base| = x * 2^zeros with x odd: the power is x^exponent shifted left by
    // zeros * exponent bits. Only the odd part is squared (for a power of two,
    // nothing is), and the shift is the one pass that writes the result.
    std::size_t low = 0;
    while (limbs[low] == 0)
        ++low;  // the top limb is nonzero
    const std::size_t zeros = 16 * low + bits::trailing_zeros(limbs[low]);
    const std::size_t shift = zeros * exponent;  // below bits * exponent
    const std::size_t odd_bits = bits - zeros;   // x's bit length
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
    // Each wide limb gathered in a register (an |= into memory a limb at a
    // time waits on its own store).
    for (std::size_t i = 0; i < wn; ++i) {
        wide::wlimb word = 0;
        for (std::size_t k = std::min<std::size_t>(4, m.size() - 4 * i); k-- > 0;)
            word = word << 16 | limbs[4 * i + k];
        x[i] = word;
    }
    const std::size_t skip = zeros / 64;
    if (zeros % 64 != 0)
        wide::rshift(x, x + skip, wn - skip, zeros % 64);
    else if (skip != 0)
        std::copy(x + skip, x + wn, x);
    const std::size_t xn = wide::significant(x, wn - skip);
    // An odd part of one wide limb takes the exponent's top bits at once in
    // 128-bit products (all of them when its power is below 2^128: then the
    // result is the one allocation).
    // (A power of at least 2^128 by its bit length skips the try.)
    wide::dwlimb head = 0;
    unsigned r = bits::bit_width(exponent) - 1;  // the exponent's bits still to take
    // For x from 3 to 63, x^k < 2^64 <= x^(k + 1) bounds it from the table;
    // 1 (a power of two) to any power is 1.
    const bool short_power =
        xn == 1 &&
        (x[0] == 1 || (x[0] < 64 ? exponent <= 2 * uint64_t{packed_powers[x[0] / 2].exponent} + 1
                                 : (odd_bits - 1) * exponent < 128));
    if (short_power) {
        r = head_power(x[0], exponent, &head);
        if (r == 0) {
            wide::wlimb w[3] = {static_cast<wide::wlimb>(head),
                                static_cast<wide::wlimb>(head >> 64), 0};
            return shifted_power(w, 2, shift, negative);
        }
    }
    // The odd power's room: x^j for j <= exponent has at most j log2(x) + 1
    // bits, and a square or a product of two before trimming at most one
    // word more. log2(x) from x's top two words (the rest adds below 2^-64
    // relatively), rounded up by 2^-30 of the whole, far above the double's
    // error; never above the bound from x's bit length. One word more for
    // the shift's carry.
    std::size_t room = odd_bits * exponent / 64 + 4;
    // (The estimate is worth its logarithm only where the room is long.)
    if (room > short_words) {
        const double top =
            xn > 1 ? std::ldexp(static_cast<double>(x[xn - 1]), 64) + static_cast<double>(x[xn - 2])
                   : static_cast<double>(x[0]);
        const double log2_x = std::log2(top) + 64.0 * static_cast<double>(xn > 1 ? xn - 2 : 0);
        const double estimate = static_cast<double>(exponent) * log2_x * (1 + 0x1p-30) + 64;
        if (estimate < 64.0 * static_cast<double>(room))
            room = static_cast<std::size_t>(estimate / 64) + 4;
    }
    // The chain of squares below raises b, one wide limb, to f, then
    // multiplies by `tail`: b = x and f = exponent, but an odd part below 64
    // raises its packed power B = x^k (the greatest below 2^64) to
    // exponent / k and multiplies by x^(exponent mod k) last. Its chain's
    // last square is then up to two wide limbs shorter than x's, the rest
    // left to rows of mul_1 (3^209, 10^2 digits: one square of two wide limbs
    // where x's chain takes squares of two and three). Only for short powers:
    // B's chain takes a row a set bit where x's takes one a window (pinned,
    // bench/scaling.cpp pow, best of seven interleaved runs: 200 digits 75.3
    // to 69.8 ns, 10^3 digits (52 wide limbs) even, 2,000 digits 1.05 to 1.07
    // us, 10^4 digits 14.3 to 14.9 us).
    wide::wlimb b = x[0], tail = 1;
    uint64_t f = exponent;
    if (xn == 1 && x[0] < 64 && room <= 32) {
        const packed_power& packed = packed_powers[x[0] / 2];
        assert(x[0] >= 3 && exponent > packed.exponent);
        f = exponent / packed.exponent;
        const uint64_t rest = exponent % packed.exponent;
        b = packed.power;
        if (rest != 0) tail = word_power(x[0], rest);
        r = head_power(b, f, &head);
    } else if (xn == 1 && !short_power) {
        r = head_power(b, f, &head);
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
    // Left to right over the exponent's bits: square, then multiply by x
    // where the bit is set; for an odd part of one wide limb, b's chain from
    // its head, multiplying by b with one row of mul_1 in place.
    std::size_t n = xn;
    if (xn == 1) {
        power[0] = static_cast<wide::wlimb>(head);
        power[1] = static_cast<wide::wlimb>(head >> 64);
        n = power[1] != 0 ? 2 : 1;
    } else {
        std::copy(x, x + xn, power);
    }
    // The products' scratch (none below Karatsuba's thresholds), one block
    // grown when a step needs more than it holds.
    std::unique_ptr<wide::wlimb[]> scratch;
    std::size_t scratch_size = 0;
    const auto scratch_for = [&](std::size_t need) {
        if (need > scratch_size) {
            scratch.reset();
            scratch.reset(new wide::wlimb[need]);
            scratch_size = need;
        }
        return scratch.get();
    };
    // Below every square's threshold the square is the schoolbook's, called
    // straight: for a few wide limbs the dispatch and the sizing of its
    // scratch cost as much as the square. Squares of two and three wide limbs
    // take wide::sqr_fixed, unrolled and inline: the schoolbook's call costs
    // as much as their products (pinned on the EPYC of docs/performance.md,
    // each square waiting on the one before, sqr_basecase beside sqr_fixed in
    // one process: 2 wide limbs 10.6 to 5.9 ns, 3 wide limbs 12.7 to 12.1 ns;
    // from 4 on the schoolbook's mulx rows are faster: 16.8 against 18.2 ns).
    const std::size_t schoolbook = wide::sqr_schoolbook_length();
    const auto square = [&] {
        assert(2 * n <= room);
        if (n == 2)
            wide::sqr_fixed<2>(next, power);
        else if (n == 3)
            wide::sqr_fixed<3>(next, power);
        else if (n < schoolbook)
            wide::sqr_basecase(next, power, n);
        else
            wide::sqr(next, power, n, scratch_for(wide::sqr_scratch(n)));
        n = wide::significant(next, 2 * n);
        std::swap(power, next);
    };
    // An odd part of one wide limb multiplies by b^v once a window of up to
    // `width` bits (from a set bit down to the last set bit in it, v odd),
    // b^v within one wide limb: one row of mul_1 where the bits alone would
    // take one a set bit. A longer odd part takes the bits one by one.
    // (Windows of a bit or two save nothing: the short powers skip them.)
    unsigned width = 1;
    if (xn == 1 && r > 3) {
        const std::size_t b_bits = bits::bit_width(b);
        while (width < 6 && b_bits * ((uint64_t{2} << width) - 1) <= 64)
            ++width;
    }
    while (r > 0) {
        unsigned length = 1;
        uint64_t v = (f >> (r - 1)) & 1;
        if (v != 0 && width > 1) {
            length = std::min(width, r);
            v = (f >> (r - length)) & ((uint64_t{1} << length) - 1);
            const unsigned low = bits::trailing_zeros(v);
            v >>= low;
            length -= low;
        }
        for (unsigned i = 0; i < length; ++i)
            square();
        r -= length;
        if (v == 0) continue;
        assert(n + xn <= room);
        if (xn == 1) {
            const wide::wlimb factor = v == 1 ? b : word_power(b, v);
            power[n] = wide::mul_1(power, power, n, factor);
            n += power[n] != 0 ? 1 : 0;
        } else {
            wide::mul(next, power, n, x, xn, scratch_for(wide::mul_scratch(n, xn)));
            n = wide::significant(next, n + xn);
            std::swap(power, next);
        }
    }
    if (tail != 1) {
        assert(n < room);
        power[n] = wide::mul_1(power, power, n, tail);
        n += power[n] != 0 ? 1 : 0;
    }
    // The scratch and the run not holding the power are freed before the
    // result is allocated.
    scratch.reset();
    if (next == next_heap.get())
        next_heap.reset();
    else
        power_heap.reset();
    assert(n < room);
    return shifted_power(power, n, shift, negative);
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
