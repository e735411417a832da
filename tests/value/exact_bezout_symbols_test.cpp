// Exact division, divisibility, roots with remainders, floored division with
// both parts, the extended gcd and the Jacobi and Kronecker symbols against
// GMP (mpz_divexact, mpz_divisible_p, mpz_sqrtrem, mpz_rootrem, mpz_fdiv_qr,
// mpz_gcdext, mpz_jacobi, mpz_kronecker) on random and structured operands of
// every sign, each algorithm forced around its threshold.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/wide/exact.h"
#include "number/wide/gcd.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_threshold.h"

namespace {

using shapes::describe;
using shapes::limbs_of;
using shapes::normalized;
using shapes::scoped_threshold;
using shapes::value_of;

// A value in [0, n).
unsigned long below(gmp_randclass& r, unsigned long n) {
    // The range must be non-empty, so callers pass n of at least 1. The explicit mpz_class
    // evaluates the lazy random expression before get_ui reads it.
    return mpz_class(r.get_z_range(n)).get_ui();
}

// A random value of up to `bits` bits (sometimes far fewer), either sign.
mpz_class random_value(gmp_randclass& r, unsigned long bits, bool allow_negative = true) {
    // The width is drawn first, from 1 to `bits`, and then the value, so short operands turn up
    // far more often than a single draw of full width would give. Zero is a possible result here,
    // and also from the next line when its shift is 0, so callers that need a divisor replace it.
    mpz_class v = r.get_z_bits(1 + below(r, bits));
    if (below(r, 8) == 0) v = (mpz_class(1) << below(r, bits)) - 1;  // ones
    if (allow_negative && r.get_z_range(2) == 0) v = -v;
    return v;
}

// ---- divexact and divisible ----

void check_divexact(const mpz_class& q, const mpz_class& d) {
    // Multiplying first makes the division exact by construction, which divexact relies on, and
    // makes q itself the expected answer without asking GMP to divide.
    const mpz_class a = q * d;
    const std::string t = a.get_str(16) + " / " + d.get_str(16);
    const arbitrary r = divexact(limbs_of(a), limbs_of(d));
    ASSERT_EQ(value_of(r), q) << t;
    ASSERT_TRUE(normalized(r)) << t;
    ASSERT_TRUE(divisible(limbs_of(a), limbs_of(d))) << t;
}

TEST(Divexact, AgainstGmpAroundTheThreshold) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(0xD1E7u);
    // The division from one wide limb and from four, and never (from the
    // bottom up alone, on quotients and divisors of up to 190 wide limbs).
    for (const std::size_t threshold : {std::size_t{1}, std::size_t{4}, SIZE_MAX}) {
        const scoped_threshold forced(wide::exact_division_threshold(), threshold);
        // A failed ASSERT inside check_divexact returns from that helper alone, so the loop
        // condition looks at HasFailure to stop at the first bad operand.
        for (int i = 0; i < 600 && !HasFailure(); ++i) {
            // Multiples of 10 are tested first, so i = 30 takes 12000 bits and not 1500. The
            // quotient below follows its own rule: i = 4 pairs a divisor of up to 300 bits with a
            // quotient of up to 12000.
            const unsigned long bits = i % 10 == 0 ? 12000 : i % 3 == 0 ? 1500 : 300;
            mpz_class d = random_value(r, bits);
            if (d == 0) d = 3;
            // Even divisors, and divisors with whole zero words at the bottom.
            if (i % 5 == 0) d <<= static_cast<unsigned long>(below(r, 200));
            check_divexact(random_value(r, i % 4 == 0 ? 12000 : bits), d);
        }
    }
}

TEST(Divexact, Table) {
    // Each row is a quotient and a divisor; check_divexact forms the dividend. The last row,
    // -2^128 and 2^64, divides -2^192 by a divisor whose low 64 bits are all zero, and the row
    // before it multiplies 2^128 - 1 by 2^64 + 1.
    const char* const rows[][2] = {
        {"0", "5"},
        {"1", "1"},
        {"-1", "1"},
        {"123456789", "-1"},
        {"18446744073709551615", "18446744073709551615"},
        {"340282366920938463463374607431768211455", "18446744073709551617"},
        {"-340282366920938463463374607431768211456", "18446744073709551616"},
    };
    for (const auto& row : rows) {
        const mpz_class q(row[0]), d(row[1]);
        check_divexact(q, d);
    }
    EXPECT_THROW(divexact(arbitrary(6), arbitrary(0)), std::domain_error);
    EXPECT_THROW(divisible(arbitrary(6), arbitrary(0)), std::domain_error);
}

TEST(Divisible, AgainstGmp) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(0xD1E8u);
    for (int i = 0; i < 2000 && !HasFailure(); ++i) {
        mpz_class d = random_value(r, i % 3 == 0 ? 400 : 80);
        if (d == 0) d = -7;
        mpz_class a = random_value(r, 500);
        // These adjustments stack in order: at i = 14 the operand is multiplied by d, raised by 1
        // and multiplied by d again, still a multiple. At i = 18 a multiple is pushed off by d / 2
        // + 1.
        if (i % 2 == 0) a *= d;           // a multiple
        if (i % 7 == 0) a = (a + 1) * d;  // another
        if (i % 9 == 0) a += d / 2 + 1;   // near one
        // GMP decides the answer because the steps above do not settle it: with d = 10 the offset
        // is 6 and spoils a multiple, but with d = 2 it is 2 and with d = -3 it is 0, so a stays
        // one.
        const bool expected = mpz_divisible_p(a.get_mpz_t(), d.get_mpz_t()) != 0;
        ASSERT_EQ(divisible(limbs_of(a), limbs_of(d)), expected) << a << " by " << d;
    }
}

// ---- sqrtrem, rootrem, floor_divrem ----

TEST(Sqrtrem, AgainstGmp) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(0x5127u);
    for (int i = 0; i < 1500 && !HasFailure(); ++i) {
        mpz_class x = random_value(r, i % 4 == 0 ? 3000 : 200, false);
        // Even i gives a perfect square, with remainder 0; odd i gives the square plus 1, where
        // for x above 0 the root stays x and the remainder is 1.
        if (i % 3 == 0) x = x * x + (i % 2);  // squares and their neighbours
        mpz_class s, rest;
        mpz_sqrtrem(s.get_mpz_t(), rest.get_mpz_t(), x.get_mpz_t());
        const std::pair<arbitrary, arbitrary> got = sqrtrem(limbs_of(x));
        ASSERT_EQ(value_of(got.first), s) << x;
        ASSERT_EQ(value_of(got.second), rest) << x;
        ASSERT_TRUE(normalized(got.first) && normalized(got.second)) << x;
    }
    EXPECT_THROW(sqrtrem(arbitrary(-1)), std::domain_error);
}

TEST(Rootrem, AgainstGmpEveryDegreeAndSign) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(0x5128u);
    for (int i = 0; i < 1500 && !HasFailure(); ++i) {
        // Every fifth round draws a degree up to 200, which can exceed the bit length of x, so
        // roots of magnitude 1 are covered too.
        const unsigned long n = 1 + below(r, i % 5 == 0 ? 200 : 9);
        // Negative values are allowed for odd degrees alone, since an even root of a negative
        // number is a domain error, as checked at the end of this test.
        mpz_class x = random_value(r, i % 4 == 0 ? 2000 : 200, n % 2 == 1);
        if (i % 3 == 0) {
            mpz_class b = random_value(r, 100, n % 2 == 1);
            mpz_pow_ui(x.get_mpz_t(), b.get_mpz_t(), n);  // exact powers
            // On a negative power this moves toward zero: -27 becomes -26, whose cube root
            // truncates to -2 and leaves -18.
            if (i % 2 == 0) x += 1;
        }
        mpz_class root, rest;
        mpz_rootrem(root.get_mpz_t(), rest.get_mpz_t(), x.get_mpz_t(), n);
        const std::pair<arbitrary, arbitrary> got = rootrem(limbs_of(x), n);
        ASSERT_EQ(value_of(got.first), root) << x << " degree " << n;
        ASSERT_EQ(value_of(got.second), rest) << x << " degree " << n;
        ASSERT_TRUE(normalized(got.first) && normalized(got.second)) << x;
    }
    EXPECT_THROW(rootrem(arbitrary(8), 0), std::domain_error);
    EXPECT_THROW(rootrem(arbitrary(8), -3), std::domain_error);
    EXPECT_THROW(rootrem(arbitrary(-8), 2), std::domain_error);
    // The root truncates toward zero and the remainder keeps the sign of x: (-3)^3 is -27, and -30
    // + 27 is -3. Rounding down would give -4 and 34 instead.
    EXPECT_EQ(rootrem(arbitrary(-30), 3), std::make_pair(arbitrary(-3), arbitrary(-3)));
}

TEST(FloorDivrem, AgainstGmpEverySign) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(0xF10Fu);
    for (int i = 0; i < 2000 && !HasFailure(); ++i) {
        const mpz_class a = random_value(r, 600);
        mpz_class b = random_value(r, i % 2 == 0 ? 300 : 64);
        // GMP divides by this value below, so zero has to be replaced before the call.
        if (b == 0) b = -1;
        mpz_class q, rest;
        mpz_fdiv_qr(q.get_mpz_t(), rest.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        const std::pair<arbitrary, arbitrary> got = floor_divrem(limbs_of(a), limbs_of(b));
        ASSERT_EQ(value_of(got.first), q) << a << " by " << b;
        ASSERT_EQ(value_of(got.second), rest) << a << " by " << b;
        ASSERT_TRUE(normalized(got.first) && normalized(got.second)) << a << " by " << b;
    }
    EXPECT_THROW(floor_divrem(arbitrary(1), arbitrary(0)), std::domain_error);
}

// ---- gcdext ----

void check_gcdext(const mpz_class& a, const mpz_class& b) {
    mpz_class g, s, t;
    // Bezout coefficients are not unique: for 4 and 6, both -1, 1 and 2, -1 give 2. Comparing s
    // and t with GMP therefore demands the same choice of pair, not just a valid one.
    mpz_gcdext(g.get_mpz_t(), s.get_mpz_t(), t.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    const std::tuple<arbitrary, arbitrary, arbitrary> got = gcdext(limbs_of(a), limbs_of(b));
    const std::string w = "gcdext(" + a.get_str() + ", " + b.get_str() + ")";
    ASSERT_EQ(value_of(std::get<0>(got)), g) << w;
    ASSERT_EQ(value_of(std::get<1>(got)), s) << w;
    ASSERT_EQ(value_of(std::get<2>(got)), t) << w;
    // This identity is checked on the returned coefficients directly, so it holds the result to
    // the definition as well as to GMP's choice.
    ASSERT_EQ(value_of(std::get<1>(got)) * a + value_of(std::get<2>(got)) * b, g) << w;
    ASSERT_TRUE(normalized(std::get<0>(got)) && normalized(std::get<1>(got)) &&
                normalized(std::get<2>(got)))
        << w;
}

// Pairs whose Euclid sequence takes every branch: random ones, a large common
// factor, consecutive Fibonacci numbers (every quotient 1), one a multiple of
// the other, |b| == 2g and |a| == 2g, equal magnitudes, zeros, powers of two.
std::vector<std::pair<mpz_class, mpz_class>> gcdext_pairs(gmp_randclass& r, unsigned long bits,
                                                          int count) {
    std::vector<std::pair<mpz_class, mpz_class>> pairs;
    for (int i = 0; i < count; ++i) {
        mpz_class a = random_value(r, bits), b = random_value(r, bits);
        // The kind of pair repeats every 8 rounds, and the tests of i % 16 alternate two variants
        // within a kind. A count of at least 16 is needed to reach both variants; the default case
        // keeps the two random values.
        switch (i % 8) {
            case 0: {
                const mpz_class f = random_value(r, bits / 2);
                a *= f;
                b *= f;
                break;
            }
            case 1: {
                // F(k) has about 0.69 k bits, so this range keeps the numbers within `bits`. The
                // call stores F(k) in a and F(k-1) in b; k = 5 gives 5 and 3. Starting at 2 makes
                // the smallest pair 1 and 1.
                const unsigned long k = 2 + below(r, bits * 7 / 10 + 1);
                mpz_fib2_ui(a.get_mpz_t(), b.get_mpz_t(), k);
                if (i % 16 == 1) a = -a;
                break;
            }
            case 2:
                a = b * random_value(r, bits / 3);
                break;
            case 3: {
                const mpz_class g = random_value(r, bits / 2);
                // An odd cofactor shares nothing with 2, so the gcd is exactly |g|: g = 5 and
                // cofactor 7 give 10 and 35. The swap then moves the operand of magnitude 2g to
                // the other side.
                a = 2 * g;
                b = g * (2 * random_value(r, bits / 2, false) + 1);
                if (i % 16 == 3) std::swap(a, b);
                break;
            }
            case 4:
                // The cast gives both arms of the conditional the type mpz_class; -a alone is an
                // unevaluated GMP expression.
                b = i % 16 == 4 ? a : mpz_class(-a);
                break;
            case 5:
                if (i % 16 == 5)
                    a = 0;
                else
                    b = 0;
                break;
            case 6:
                a = mpz_class(1) << below(r, bits);
                b = mpz_class(1) << below(r, bits);
                break;
            default:
                break;
        }
        pairs.emplace_back(a, b);
    }
    return pairs;
}

TEST(Gcdext, AgainstGmpEverySignAndBranch) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(0x6CDEu);
    for (const auto& ab : gcdext_pairs(r, 300, 4000)) {
        check_gcdext(ab.first, ab.second);
        if (HasFailure()) return;
    }
    // With both operands zero the gcd is 0. With one zero the gcd is still positive, so -5 needs
    // the coefficient -1 to give 5.
    check_gcdext(0, 0);
    check_gcdext(-5, 0);
    check_gcdext(0, -5);
}

TEST(Gcdext, EveryGcdAlgorithm) {
    // Half gcds from a few words (with their recursion), Lehmer's steps alone,
    // and the default thresholds on long operands.
    gmp_randclass r(gmp_randinit_default);
    // One generator runs through all three parts, so changing a count or size in one part changes
    // the operands of the parts after it.
    r.seed(0x6CDFu);
    {
        const scoped_threshold hgcd(wide::half_gcd_threshold(), 4);
        const scoped_threshold base(wide::half_gcd_base_threshold(), 4);
        for (const auto& ab : gcdext_pairs(r, 3000, 400)) {
            check_gcdext(ab.first, ab.second);
            if (HasFailure()) return;
        }
    }
    {
        const scoped_threshold lehmer(wide::half_gcd_threshold(), SIZE_MAX);
        for (const auto& ab : gcdext_pairs(r, 3000, 200)) {
            check_gcdext(ab.first, ab.second);
            if (HasFailure()) return;
        }
    }
    // Eight pairs are just enough for one of each kind in gcdext_pairs.
    for (const auto& ab : gcdext_pairs(r, 80000, 8)) {
        check_gcdext(ab.first, ab.second);
        if (HasFailure()) return;
    }
}

// ---- jacobi and kronecker ----

void check_jacobi(const mpz_class& a, const mpz_class& n) {
    const int expected = mpz_jacobi(a.get_mpz_t(), n.get_mpz_t());
    ASSERT_EQ(jacobi(limbs_of(a), limbs_of(n)), expected) << "(" << a << " / " << n << ")";
}

mpz_class odd_positive(gmp_randclass& r, unsigned long bits) {
    mpz_class n = abs(random_value(r, bits));
    // Adding 1 to an even number never carries, so the length does not grow, and zero becomes 1.
    // The result is thus odd and at least 1, as jacobi requires of its modulus.
    return n % 2 == 0 ? mpz_class(n + 1) : n;
}

TEST(Jacobi, AgainstGmpAroundEveryAlgorithm) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(0x7AC0u);
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        const mpz_class n = odd_positive(r, i % 3 == 0 ? 100 : 600);
        mpz_class a = random_value(r, 700);
        // n = 15 gives the factor 6, which shares 3 with n and makes the symbol 0.
        if (i % 6 == 0) a *= n / 3 + 1;  // common factors
        // This a is -1 modulo n, so the symbol depends on n modulo 4 alone: 1 for n = 13, -1 for n
        // = 7.
        if (i % 10 == 0) a = n - 1;
        check_jacobi(a, n);
    }
    {
        const scoped_threshold hgcd(wide::half_gcd_threshold(), 4);
        const scoped_threshold base(wide::half_gcd_base_threshold(), 4);
        for (int i = 0; i < 300 && !HasFailure(); ++i) {
            const mpz_class n = odd_positive(r, 4000);
            check_jacobi(random_value(r, 4000), n);
            // A prime modulus (Mersenne's) gives -1 and 1 about equally, never 0.
            const unsigned long exponents[] = {1279, 2203, 2281, 3217, 4253};
            const mpz_class p = (mpz_class(1) << exponents[i % 5]) - 1;
            check_jacobi(random_value(r, 4000), p);
        }
    }
    for (int i = 0; i < 6 && !HasFailure(); ++i) {
        const mpz_class n = odd_positive(r, 70000);
        check_jacobi(random_value(r, 70000), n);
        // m is 2 modulo n for n above 1, and n is odd, so the two are coprime and the symbol is
        // never 0.
        mpz_class m = n * n + 2;  // a long one over a shorter one's square
        if (m % 2 == 0) m += 1;
        check_jacobi(n, m);
    }
}

TEST(Jacobi, Refused) {
    EXPECT_THROW(jacobi(arbitrary(3), arbitrary(4)), std::domain_error);
    EXPECT_THROW(jacobi(arbitrary(3), arbitrary(0)), std::domain_error);
    EXPECT_THROW(jacobi(arbitrary(3), arbitrary(-7)), std::domain_error);
    // Modulus 1 gives 1 for every a, even 0.
    EXPECT_EQ(jacobi(arbitrary(0), arbitrary(1)), 1);
    EXPECT_EQ(jacobi(arbitrary(-1), arbitrary(7)), -1);
}

TEST(Kronecker, AgainstGmpEverySignAndParity) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(0x7AC1u);
    for (int i = 0; i < 4000 && !HasFailure(); ++i) {
        mpz_class a = random_value(r, i % 4 == 0 ? 500 : 70);
        mpz_class n = random_value(r, i % 4 == 1 ? 500 : 70);
        // The shift adds factors of two to n, which jacobi would refuse and kronecker has to
        // handle; an even a then gives 0.
        if (i % 5 == 0) n <<= static_cast<unsigned long>(below(r, 130));
        // This comes after the shift so that the special values stand. Both overrides go by the
        // parity of i, so when they meet, i = 0 tests (1 / 0), which is 1, and i = 143 tests (-1 /
        // -1), which is -1.
        if (i % 11 == 0) n = i % 2 == 0 ? 0 : -1;
        if (i % 13 == 0) a = i % 2 == 0 ? 1 : -1;
        const int expected = mpz_kronecker(a.get_mpz_t(), n.get_mpz_t());
        ASSERT_EQ(kronecker(limbs_of(a), limbs_of(n)), expected) << "(" << a << " / " << n << ")";
    }
}

}  // namespace
