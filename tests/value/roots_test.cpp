// n-th roots and the perfect-square test against GMP (mpz_root,
// mpz_perfect_square_p) on numbers of every sign, shape and size, with the
// bounds that define the root, and on the perfect powers and their
// neighbours where an estimate is closest to an integer.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "number/wide/sqrt.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_threshold.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::normalized;
using shapes::value_of;

mpz_class gmp_root(const mpz_class& x, unsigned long n) {
    mpz_class r;
    mpz_root(r.get_mpz_t(), x.get_mpz_t(), n);
    return r;
}

// iroot(x, n) is GMP's root (truncated, so -iroot(-x, n) for a negative x),
// and r^n <= |x| < (r + 1)^n; the operand is left alone.
void check_root(const arbitrary& x, unsigned long n) {
    const std::string before = describe(x) + " root " + std::to_string(n);
    const mpz_class v = value_of(x);
    const arbitrary r = iroot(x, n);
    ASSERT_EQ(value_of(r), gmp_root(v, n)) << before;
    ASSERT_TRUE(normalized(r)) << describe(r);
    const mpz_class m = abs(value_of(r));
    mpz_class low, high;
    mpz_pow_ui(low.get_mpz_t(), m.get_mpz_t(), n);
    mpz_class next = m + 1;
    mpz_pow_ui(high.get_mpz_t(), next.get_mpz_t(), n);
    ASSERT_TRUE(low <= abs(v) && abs(v) < high) << before;
    ASSERT_EQ(describe(x) + " root " + std::to_string(n), before) << "the operand changed";
}

// Degrees that reach each path: the square root, small odd and even ones,
// degrees around the bit length (a root of 1 or 2), and large ones.
std::vector<unsigned long> degrees_for(const arbitrary& x, shapes::generator& gen) {
    const unsigned long bits = static_cast<unsigned long>(x.bit_length());
    std::vector<unsigned long> d = {1, 2, 3, 4, 5, 7, 8, 16, 31, 64, 65, 1 + gen.pick(200)};
    for (const unsigned long k : {bits / 33, bits / 32, bits / 31, bits - 1, bits, bits + 1})
        if (k >= 1) d.push_back(k);
    return d;
}

TEST(Iroot, AgainstGmp) {
    shapes::generator gen(0x200701u);
    for (int i = 0; i < 700 && !HasFailure(); ++i) {
        const arbitrary x = gen.any(gen.pick(8) == 0 ? 200 : 20);
        for (const unsigned long n : degrees_for(x, gen)) {
            if (x.sign() < 0 && n % 2 == 0) continue;
            check_root(x, n);
        }
    }
}

TEST(Iroot, PerfectPowersAndNeighbours) {
    // r^n and r^n - 1: the root's estimate lies on an integer or just
    // below one, where only the exact power decides. Roots of every length,
    // below 2^32 (the estimate) and above (Newton's iteration).
    shapes::generator gen(0x200702u);
    for (int i = 0; i < 400 && !HasFailure(); ++i) {
        const arbitrary r = abs(gen.any(gen.pick(4) == 0 ? 12 : 3)) + 2;
        for (const unsigned n : {3u, 4u, 5u, 6u, 7u, 11u, 17u, 1 + gen.pick(40)}) {
            const arbitrary p = pow(r, n);
            check_root(p, n);
            check_root(p - 1, n);
            check_root(p + 1, n);
            if (n % 2 == 1) check_root(-p, n);
        }
    }
}

// Long roots, whose Newton levels divide recursively and multiply past the
// schoolbook, and the even degrees through isqrt: random x, and r^n - 1,
// r^n, r^n + 1 for a long r.
TEST(Iroot, LongRootsAgainstGmp) {
    shapes::generator gen(0x200706u);
    for (int i = 0; i < 6 && !HasFailure(); ++i) {
        const arbitrary x = abs(gen.any(3000)) + 1;
        const arbitrary r = abs(gen.any(800)) + 2;
        for (const unsigned n : {3u, 4u, 5u, 6u, 7u, 12u, 16u}) {
            check_root(x, n);
            const arbitrary p = pow(r, n);
            check_root(p, n);
            check_root(p - 1, n);
            check_root(p + 1, n);
        }
    }
}

TEST(Iroot, Table) {
    struct row {
        arbitrary x;
        unsigned long n;
        const char* root;
    };
    const row rows[] = {
        {arbitrary(0), 5, "0"},
        {limb_form({0, 0}, false), 3, "0"},
        {arbitrary(1), 1000000, "1"},
        {arbitrary(-1), 1000001, "-1"},
        {arbitrary(-27), 3, "-3"},
        {arbitrary(-26), 3, "-2"},  // truncated toward zero, as -iroot(26, 3)
        {arbitrary(INT32_MIN), 31, "-2"},
        {arbitrary(INT32_MIN), 1, "-2147483648"},
        {limb_form({7, 0, 0, 0}), 1, "7"},  // normalized
        {arbitrary(1) << 1000, 1000, "2"},
        {(arbitrary(1) << 1000) - 1, 1000, "1"},
        {arbitrary(1) << 999, 1000, "1"},
        {pow(arbitrary(4294967295u), 3), 3, "4294967295"},      // the largest estimated root
        {pow(arbitrary(4294967295u), 3) - 1, 3, "4294967294"},  //
        {pow(arbitrary(4294967296u), 3), 3, "4294967296"},      // the first by Newton
        {pow(arbitrary(4294967296u), 3) - 1, 3, "4294967295"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(describe(r.x) + " root " + std::to_string(r.n));
        const arbitrary got = iroot(r.x, r.n);
        EXPECT_EQ(shapes::text(got), r.root);
        EXPECT_TRUE(normalized(got)) << describe(got);
    }
    // Any integer type for the degree.
    EXPECT_EQ(iroot(arbitrary(1000), 3), 10);
    EXPECT_EQ(iroot(arbitrary(1000), uint8_t{3}), 10);
    EXPECT_EQ(iroot(arbitrary(1) << 640, int64_t{64}), 1024);
    EXPECT_EQ(iroot(arbitrary(-8), UINT64_MAX), -1);
#ifdef ARBITRARY_HAS_INT128
    // A degree beyond 64 bits keeps its value's parity, not its low word.
    const arbitrary_detail::uint128 wide = arbitrary_detail::uint128{1} << 70;
    EXPECT_EQ(iroot(arbitrary(1) << 200, wide + 3), 1);
    EXPECT_EQ(iroot(arbitrary(-8), wide + 1), -1);
    EXPECT_EQ(iroot(arbitrary(0), wide), 0);
    EXPECT_THROW(iroot(arbitrary(-8), wide), std::domain_error);
    EXPECT_THROW(iroot(arbitrary(8), -arbitrary_detail::int128{3}), std::domain_error);
#endif
}

TEST(Iroot, DomainErrors) {
    for (const arbitrary& x : {arbitrary(0), arbitrary(5), arbitrary(-5)}) {
        EXPECT_THROW(iroot(x, 0), std::domain_error) << describe(x);
        EXPECT_THROW(iroot(x, -3), std::domain_error) << describe(x);
    }
    EXPECT_THROW(iroot(arbitrary(-1), 2), std::domain_error);
    EXPECT_THROW(iroot(arbitrary(-16), 4), std::domain_error);
    EXPECT_THROW(iroot(limb_form({0, 0, 1}, false), 1000), std::domain_error);
    EXPECT_EQ(iroot(limb_form({0, 0}, false), 2), 0);  // a negative zero is 0
}

// ---- is_square ----

void check_square(const arbitrary& x) {
    const bool expected = mpz_perfect_square_p(value_of(x).get_mpz_t()) != 0;
    ASSERT_EQ(is_square(x), expected) << describe(x);
}

TEST(IsSquare, AgainstGmp) {
    shapes::generator gen(0x200703u);
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        const arbitrary k = gen.any(gen.pick(6) == 0 ? 150 : 15);
        check_square(k);
        const arbitrary s = k * k;
        check_square(s);
        check_square(-s);
        check_square(s + 1);
        check_square(s - 1);
        check_square(s + 2 * k);  // (k + 1)^2 - 1
        check_square(s << 2);     // squares times 4 and 2: the low bits
        check_square(s << 1);
    }
}

TEST(IsSquare, PassesEveryResidueFilter) {
    // Non-squares that are squares modulo 256 and every factor of 2^48 - 1:
    // n = s^2 + m with m a multiple of 256 * (2^48 - 1) is a square modulo
    // each of them, so only isqrt can tell.
    const arbitrary m = arbitrary(256) * ((arbitrary(1) << 48) - 1);
    shapes::generator gen(0x200704u);
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        const arbitrary s = abs(gen.any(gen.pick(3) == 0 ? 60 : 6));
        for (int k = 1; k <= 3; ++k)
            check_square(s * s + m * k);
    }
}

TEST(IsSquare, Table) {
    const std::pair<arbitrary, bool> rows[] = {
        {arbitrary(0), true},
        {limb_form({0, 0, 0}, false), true},
        {arbitrary(1), true},
        {arbitrary(-1), false},
        {arbitrary(-4), false},
        {arbitrary(2), false},
        {arbitrary(46340 * 46340), true},
        {arbitrary(INT32_MAX), false},
        {arbitrary(1) << 62, true},
        {arbitrary(1) << 63, false},
        {limb_form({0, 0, 0, 0, 1, 0, 0}), true},  // 2^64, zero-topped
        {(arbitrary(1) << 2000) - 1, false},
        {pow(arbitrary(3), 1000), true},
        {pow(arbitrary(3), 1001), false},
        {arbitrary(256) * ((arbitrary(1) << 48) - 1) + 1, false},  // passes every filter
    };
    for (const auto& r : rows) {
        EXPECT_EQ(is_square(r.first), r.second) << describe(r.first);
        check_square(r.first);
    }
}

// ---- isqrt, sqrtrem and is_square on the wide limbs ----

// isqrt, sqrtrem and is_square of x >= 0 against mpz_sqrtrem, each result
// normalized and the operand left alone.
void check_square_root(const arbitrary& x) {
    const std::string before = describe(x);
    const mpz_class v = value_of(x);
    mpz_class s, rest;
    mpz_sqrtrem(s.get_mpz_t(), rest.get_mpz_t(), v.get_mpz_t());
    const arbitrary root = isqrt(x);
    ASSERT_EQ(value_of(root), s) << before;
    ASSERT_TRUE(normalized(root)) << describe(root);
    const std::pair<arbitrary, arbitrary> both = sqrtrem(x);
    ASSERT_EQ(value_of(both.first), s) << before;
    ASSERT_EQ(value_of(both.second), rest) << before;
    ASSERT_TRUE(normalized(both.first) && normalized(both.second)) << before;
    ASSERT_EQ(is_square(x), rest == 0) << before;
    ASSERT_EQ(describe(x), before) << "the operand changed";
}

// Roots of 1 to 90 wide limbs of root (the block on the stack and past it,
// the one-word quotient step on and off) on the hard shapes: random, k^2,
// k^2 - 1, k^2 + 2k (one below the next square), (2^j - 1)^2, 4^j and 4^j - 1.
TEST(SquareRoot, ShapesAgainstGmp) {
    shapes::generator gen(0x200705u);
    for (const std::size_t threshold : {std::size_t{2}, wide::sqrt_short_step_threshold()}) {
        const shapes::scoped_threshold forced(wide::sqrt_short_step_threshold(), threshold);
        for (std::size_t words = 1; words <= 90 && !HasFailure(); words += words < 12 ? 1 : 7) {
            for (int t = 0; t < 12; ++t) {
                const arbitrary k =
                    (arbitrary(1) << (64 * words - 1 - gen.pick(64))) + abs(gen.any(4 * words));
                const arbitrary square = k * k;
                check_square_root(square);
                check_square_root(square - 1);
                check_square_root(square + 2 * k);
                check_square_root(square + 2 * k + 1);
                const arbitrary x = abs(gen.any(8 * words));
                check_square_root(x);
            }
            for (unsigned j = static_cast<unsigned>(64 * words - 63);
                 j < static_cast<unsigned>(64 * words); j += 5) {
                const arbitrary ones = (arbitrary(1) << j) - 1;
                check_square_root(ones * ones);
                check_square_root(ones * ones - 1);
                check_square_root(arbitrary(1) << (2 * j));
                check_square_root((arbitrary(1) << (2 * j)) - 1);
            }
        }
    }
    // Around the word: 2^64 - 1 (the word's root) and 2^64 (the wide limbs').
    for (int d = -3; d <= 3; ++d)
        check_square_root((arbitrary(1) << 64) + d);
    check_square_root(arbitrary(0));
    check_square_root(limb_form({0, 0, 0, 0, 0, 1, 0}));  // zero-topped
}

}  // namespace
