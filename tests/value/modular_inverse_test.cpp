// Modular inverses and modular powers with a negative exponent against GMP
// (mpz_invert, mpz_powm) and Python's pow(a, -1, m) and pow(b, e, m): the
// inverse in [0, m) for m > 0 and in (m, 0] for m < 0, std::domain_error
// when there is none.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "number/arbitrary.h"
#include "number/wide/gcd.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_threshold.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::normalized;
using shapes::value_of;

// invmod(a, m) against mpz_invert on |m| (whose result lies in [0, |m|)),
// moved into (m, 0] for a negative m as Python does; a*y == 1 mod |m|.
void check_invmod(const arbitrary& a, const arbitrary& m) {
    const std::string t = describe(a) + " mod " + describe(m);
    const mpz_class va = value_of(a), vm = value_of(m), n = abs(vm);
    mpz_class expected;
    const bool exists = n == 1
                            ? (expected = 0, true)
                            : mpz_invert(expected.get_mpz_t(), va.get_mpz_t(), n.get_mpz_t()) != 0;
    if (!exists) {
        ASSERT_THROW(invmod(a, m), std::domain_error) << t;
        return;
    }
    if (vm < 0 && expected != 0) expected -= n;
    const arbitrary y = invmod(a, m);
    ASSERT_EQ(value_of(y), expected) << t;
    ASSERT_TRUE(normalized(y)) << describe(y);
    if (n > 1) {
        ASSERT_EQ(mpz_class(va * value_of(y) - 1) % n, 0) << t;
    }
    ASSERT_EQ(describe(a) + " mod " + describe(m), t) << "an operand changed";
}

TEST(Invmod, AgainstGmp) {
    shapes::generator gen(0x1A7001u);
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        // Moduli below 2^63 take the word loop, longer ones the untraced
        // divisions; odd moduli make an inverse likely.
        arbitrary m = gen.any(gen.pick(5) == 0 ? 40 : 6);
        if (m == 0) m = 7;
        if (gen.pick(2) == 0) m.set_bit(0);
        check_invmod(gen.any(gen.pick(4) == 0 ? 60 : 6), m);
    }
}

TEST(Invmod, PrimeModuli) {
    // Every a not divisible by a prime p has an inverse; a * invmod(a, p) is 1.
    const arbitrary primes[] = {arbitrary(65537), (arbitrary(1) << 61) - 1,
                                (arbitrary(1) << 127) - 1, (arbitrary(1) << 521) - 1};
    shapes::generator gen(0x1A7002u);
    for (const arbitrary& p : primes) {
        for (int i = 0; i < 200 && !HasFailure(); ++i) {
            const arbitrary a = gen.any(gen.pick(3) == 0 ? 70 : 8);
            check_invmod(a, p);
            check_invmod(a, -p);
            if (a % p != 0) {
                ASSERT_EQ(floor_mod(a * invmod(a, p), p), 1) << describe(a);
            }
        }
    }
}

TEST(Invmod, EveryGcdAlgorithm) {
    // The word inverse gathers the matrix of Euclid's steps as gcd takes
    // them: Lehmer's steps alone, half gcds from a few words (the recursion
    // at every level) and the default. Long moduli, odd and even; numbers
    // built to be invertible (a prime to m: a = k*m + 1 over a unit) and
    // random ones (often not).
    shapes::generator gen(0x1A7004u);
    for (const std::size_t threshold :
         {std::size_t{SIZE_MAX}, std::size_t{4}, std::size_t{9}, wide::half_gcd_threshold()}) {
        const shapes::scoped_threshold set(wide::half_gcd_threshold(), threshold);
        const shapes::scoped_threshold base(wide::half_gcd_base_threshold(),
                                            std::min(threshold, wide::half_gcd_base_threshold()));
        SCOPED_TRACE("half gcd from " + std::to_string(threshold) + " words");
        for (int i = 0; i < 150 && !HasFailure(); ++i) {
            const std::size_t longest = gen.pick(4) == 0 ? 300 : 60;
            arbitrary m = abs(gen.any(longest)) + (arbitrary(1) << 64);
            if (gen.pick(2) == 0) m.set_bit(0);
            check_invmod(gen.any(longest), m);
            check_invmod(gen.any(longest) * m + 1, m);
            check_invmod(gen.any(longest) * m - 1, -m);
        }
    }
    // Consecutive Fibonacci numbers: every quotient 1, the longest run of
    // steps; the inverse of F(k) modulo F(k+1) is +-F(k-1).
    arbitrary f0(1), f1(1), f2(2);
    for (int k = 3; k < 2000; ++k) {
        f0 = std::exchange(f1, std::exchange(f2, f1 + f2));
        if (k % 199 == 0) check_invmod(f1, f2);
    }
}

TEST(Invmod, Table) {
    struct row {
        arbitrary a, m;
        const char* inverse;  // Python's pow(a, -1, m)
    };
    const row rows[] = {
        {3, 7, "5"},
        {3, -7, "-2"},
        {-3, 7, "2"},
        {10, 7, "5"},
        {0, 1, "0"},
        {5, 1, "0"},
        {5, -1, "0"},
        {1, 2, "1"},
        {-1, INT64_MAX, "9223372036854775806"},
        {2, (arbitrary(1) << 127) - 1, "85070591730234615865843651857942052864"},
        {limb_form({3, 0, 0}, false), 7, "2"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(describe(r.a) + " mod " + describe(r.m));
        EXPECT_EQ(shapes::text(invmod(r.a, r.m)), r.inverse);
        check_invmod(r.a, r.m);
    }
}

TEST(Invmod, DomainErrors) {
    EXPECT_THROW(invmod(arbitrary(3), 0), std::domain_error);
    EXPECT_THROW(invmod(3, limb_form({0, 0}, false)), std::domain_error);
    EXPECT_THROW(invmod(arbitrary(0), 7), std::domain_error);
    EXPECT_THROW(invmod(arbitrary(6), 9), std::domain_error);
    EXPECT_THROW(invmod(arbitrary(6), -9), std::domain_error);
    EXPECT_THROW(invmod(arbitrary(1) << 200, arbitrary(1) << 100), std::domain_error);
}

// ---- powmod with a negative exponent ----

TEST(PowmodNegativeExponent, AgainstGmp) {
    // mpz_powm takes a negative exponent when the inverse exists, as Python.
    shapes::generator gen(0x1A7003u);
    for (int i = 0; i < 1500 && !HasFailure(); ++i) {
        arbitrary m = abs(gen.any(gen.pick(5) == 0 ? 30 : 6));
        if (m == 0) m = 9;
        const arbitrary b = gen.any(gen.pick(4) == 0 ? 40 : 6);
        const arbitrary e = -abs(gen.any(gen.pick(2) ? 1 : 4)) - 1;
        const std::string t = describe(b) + " ^ " + describe(e) + " mod " + describe(m);
        mpz_class inverse;
        if (m != 1 && mpz_invert(inverse.get_mpz_t(), value_of(b).get_mpz_t(),
                                 value_of(m).get_mpz_t()) == 0) {
            ASSERT_THROW(powmod(b, e, m), std::domain_error) << t;
            continue;
        }
        mpz_class expected;
        mpz_powm(expected.get_mpz_t(), value_of(b).get_mpz_t(), value_of(e).get_mpz_t(),
                 value_of(m).get_mpz_t());
        if (m == 1) expected = 0;
        const arbitrary r = powmod(b, e, m);
        ASSERT_EQ(value_of(r), expected) << t;
        ASSERT_TRUE(normalized(r)) << describe(r);
        // b^-e * b^e == 1 (mod m).
        ASSERT_EQ(floor_mod(r * powmod(b, -e, m), m), m == 1 ? 0 : 1) << t;
    }
}

TEST(PowmodNegativeExponent, Table) {
    EXPECT_EQ(powmod(arbitrary(2), -1, 5), 3);
    EXPECT_EQ(powmod(arbitrary(3), -2, 7), 4);  // 5^2 mod 7, as Python's pow(3, -2, 7)
    EXPECT_EQ(powmod(arbitrary(-3), -1, 7), 2);
    EXPECT_EQ(powmod(arbitrary(5), -3, 1), 0);
    EXPECT_EQ(powmod(INT64_MAX, -5, arbitrary(1) << 127),
              arbitrary::parse("85070591730234615819726791673668173823"));
    EXPECT_THROW(powmod(arbitrary(2), -1, 4), std::domain_error);  // no inverse
    EXPECT_THROW(powmod(arbitrary(0), -1, 7), std::domain_error);
    EXPECT_THROW(powmod(arbitrary(2), -1, -5), std::domain_error);  // the modulus stays > 0
    EXPECT_THROW(powmod(arbitrary(2), -1, 0), std::domain_error);
}

}  // namespace
