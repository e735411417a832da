// n-th roots and the perfect-square test.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "number/arbitrary.h"
#include "number/bits/bits.h"
#include "number/kernel/kernel.h"
#include "number/magnitude/magnitude.h"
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

// The wide limbs that stay on the stack (2 KiB) for a root: the operand, its
// root, the root's scratch and the square's, to about 60 wide limbs.
constexpr std::size_t stack_root_wlimbs = 256;

// The root of x >= 2^64 (its magnitude m) on wide limbs, handed to
// finish(a, n, s, sn, square) with a[0..n) the magnitude's wide limbs,
// s[0..sn) its root and, when `squares`, square[0..2sn + sqr_scratch(sn))
// free (room for s^2 and its scratch); a, s and square lie in one block, on
// the stack to stack_root_wlimbs wide limbs, allocated past that. finish may
// change a.
template <bool squares, class finish_root>
auto with_root(const magnitude::view& m, finish_root finish) {
    const std::size_t n = (m.size() + 3) / 4, sn = (n + 1) / 2;
    const std::size_t root_work = wide::sqrt_scratch(n);
    const std::size_t work =
        squares ? std::max(root_work, 2 * sn + wide::sqr_scratch(sn)) : root_work;
    const std::size_t size = n + sn + work;
    wide::wlimb local[stack_root_wlimbs];
    std::unique_ptr<wide::wlimb[]> heap;
    wide::wlimb* const a =
        size > stack_root_wlimbs ? (heap.reset(new wide::wlimb[size]), heap.get()) : local;
    wide::wlimb* const s = a + n;
    magnitude::load_words(a, m.data(), m.size());
    wide::sqrt(s, a, n, s + sn);
    return finish(a, n, s, sn, s + sn);
}

// square[0..2sn) = s^2, with the scratch after it that with_root leaves.
void square_root_back(wide::wlimb* square, const wide::wlimb* s, std::size_t sn) {
    wide::sqr(square, s, sn, square + 2 * sn);
}

// log2(x) for x > 0 of `bits` bits, from its top 64 bits: a relative error of
// a few units in the last place of a double, whatever the length.
double log2_of(const arbitrary& x, std::size_t bits) {
    const magnitude::view m(x);
    if (bits <= 64) return std::log2(static_cast<double>(kernel::low_value(m.data(), m.size())));
    const uint64_t top = magnitude::bits_at(m.data(), m.size(), bits - 64);
    return std::log2(static_cast<double>(top)) + static_cast<double>(bits - 64);
}

// floor(x^(1/n)) for x > 0 of `bits` bits and 3 <= n < bits, the root below
// 2^32. est = 2^(log2(x)/n) has a relative error near 2^-45 (log2(x)/n <= 32
// carries the few-ulp error of log2(x) into the exponent, and exp2 adds its
// own), so below 2^-8 in all: a fraction of est farther than the tolerance
// 2^-40*est + 2^-30 from an integer gives the root's floor as it is. Near an
// integer c, the root is c or c - 1, and one exact power decides.
arbitrary small_root(const arbitrary& x, uint64_t n, std::size_t bits) {
    const double est = std::exp2(log2_of(x, bits) / static_cast<double>(n));
    const double tolerance = est * 0x1p-40 + 0x1p-30;
    const double f = std::floor(est);
    if (est - f > tolerance && f + 1 - est > tolerance) return arbitrary(static_cast<uint64_t>(f));
    const uint64_t c = static_cast<uint64_t>(std::floor(est + 0.5));
    return pow(arbitrary(c), n) <= x ? arbitrary(c) : arbitrary(c - 1);
}

// floor(x^(1/n)) for x > 0 and n >= 3 when `exact`; otherwise a number at
// least that root and within a few units of it. With r < 2^k, k =
// ceil(bits/n): a root of up to 32 bits from the estimate; a longer one by
// Newton's iteration
//     y := floor(((n - 1)y + floor(x / y^(n-1))) / n)
// from above: every iterate stays >= r (the mean of n - 1 copies of y and
// x/y^(n-1) is at least x^(1/n)), each one below its predecessor until
// y <= r, which y^n <= x tells (one product more than the power the next
// step needs, where a step would cost a untraced division). The start
// is (s + 1)*2^h > r for s, at least the root of floor(x / 2^(nh)), which has
// k - h bits: a relative error near 2^-(k-h), which one step squares (times
// (n - 1)/2). h = (k - bit_width(n) - 4)/2 leaves that within a unit or two
// of r. So a level below the top takes one step (an iterate from above is
// all the next level needs: a power y^(n-1) and a untraced division), the top
// one that step and a test or two, the levels halving in length.
arbitrary root_of(const arbitrary& x, uint64_t n, bool exact) {
    const std::size_t bits = x.bit_length();
    if (n >= bits) return arbitrary(1);  // 2^(bits-1) <= x < 2^bits <= 2^n
    const std::size_t k = (bits - 1) / n + 1;
    if (k <= 32) return small_root(x, n, bits);
    const std::size_t guard = std::size_t{bits::bit_width(n)} + 4;
    const std::size_t h = k > guard + 2 ? (k - guard) / 2 : 1;
    arbitrary y = (root_of(x >> n * h, n, false) + 1) << h;
    for (bool start = true;; start = false) {
        const arbitrary t = pow(y, n - 1);
        if (!start && t * y <= x) return y;  // the start is above r
        arbitrary q = x / t;
        q += y * (n - 1);
        y = q / n;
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
    arbitrary r = n == 2 ? isqrt(m) : root_of(m, n, true);
    if (sign < 0) r.negate();
    return r;
}

arbitrary isqrt(const arbitrary& x) {
    if (x.sign() < 0) throw std::domain_error("arbitrary: isqrt of a negative number");
    uint64_t w = 0;
    if (x.magnitude_u64(w)) return arbitrary(word_isqrt(w));
    // Zimmermann's recursive root on the wide limbs (number/wide/sqrt.h); the
    // root's limbs are the one allocation below stack_root_wlimbs.
    const magnitude::view m(x);
    return with_root<false>(
        m, [](wide::wlimb*, std::size_t, const wide::wlimb* s, std::size_t sn, wide::wlimb*) {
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
    // s^2 == a on the wide limbs: nothing allocated below stack_root_wlimbs.
    return with_root<true>(m, [](const wide::wlimb* a, std::size_t n, const wide::wlimb* s,
                                 std::size_t sn, wide::wlimb* square) {
        square_root_back(square, s, sn);
        // s^2 <= a < 2^(64n): its wide limbs from n up are zero.
        return wide::compare(square, a, n) == 0;
    });
}

std::pair<arbitrary, arbitrary> sqrtrem(const arbitrary& x) {
    if (x.sign() < 0) throw std::domain_error("arbitrary: isqrt of a negative number");
    uint64_t w = 0;
    if (x.magnitude_u64(w)) {
        const uint64_t s = word_isqrt(w);
        return {arbitrary(s), arbitrary(w - s * s)};
    }
    // The rest a - s^2 on the wide limbs, in place of a: the root's limbs and
    // the rest's are the allocations below stack_root_wlimbs.
    const magnitude::view m(x);
    return with_root<true>(m, [](wide::wlimb* a, std::size_t n, const wide::wlimb* s,
                                 std::size_t sn, wide::wlimb* square) {
        square_root_back(square, s, sn);
        // s^2 <= a < 2^(64n): its wide limbs from n up are zero.
        const wide::wlimb borrow = wide::sub_n(a, a, square, n);
        assert(borrow == 0);
        (void)borrow;
        std::pair<arbitrary, arbitrary> result;
        result.first = magnitude::from_wide_limbs(s, sn, false);
        result.second = magnitude::from_wide_limbs(a, n, false);
        return result;
    });
}

std::pair<arbitrary, arbitrary> arbitrary::root_remainder(const arbitrary& x, uint64_t n) {
    arbitrary r = arbitrary_detail::root(x, n);
    arbitrary rest = x - pow(r, n);
    return {std::move(r), std::move(rest)};
}
