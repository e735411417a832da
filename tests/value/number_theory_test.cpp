// Powers, integer square roots, gcd, lcm and modular powers against GMP
// (mpz_pow_ui, mpz_sqrt, mpz_gcd, mpz_lcm, mpz_powm) on operands of every
// sign and shape, with their identities.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "number/wide/mul.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::limbs_of;
using shapes::normalized;
using shapes::value_of;

mpz_class gmp_pow(const mpz_class& b, unsigned e) {
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), b.get_mpz_t(), e);
    return r;
}

TEST(Pow, AgainstGmp) {
    shapes::generator gen(0x9E0001u);
    for (int i = 0; i < 600 && !HasFailure(); ++i) {
        const arbitrary b = gen.any(gen.pick(4) == 0 ? 12 : 3);
        const std::string before = describe(b);
        for (unsigned e : {0u, 1u, 2u, 3u, 5u, 16u, 31u, 32u, 63u, gen.pick(100)}) {
            const arbitrary r = pow(b, e);
            ASSERT_EQ(value_of(r), gmp_pow(value_of(b), e)) << before << " ^ " << e;
            ASSERT_TRUE(normalized(r)) << describe(r);
        }
        ASSERT_EQ(describe(b), before) << "the base changed";
    }
}

TEST(Pow, Identities) {
    shapes::generator gen(0x9E0002u);
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        const arbitrary b = gen.any(4);
        const unsigned m = gen.pick(40), n = gen.pick(40);
        arbitrary product = pow(b, m);
        product *= pow(b, n);
        ASSERT_EQ(pow(b, m + n), product) << describe(b) << ", " << m << ", " << n;
        ASSERT_EQ(pow(pow(b, m), 3), pow(b, 3 * m)) << describe(b) << ", " << m;
    }
}

TEST(Pow, Table) {
    EXPECT_EQ(pow(arbitrary(0), 0), 1);
    EXPECT_EQ(pow(limb_form({0, 0}, false), 0), 1);
    EXPECT_EQ(pow(limb_form({0, 0}, false), 7), 0);
    EXPECT_EQ(pow(arbitrary(-1), 1001), -1);
    EXPECT_EQ(pow(arbitrary(-1), 1000), 1);
    EXPECT_EQ(pow(arbitrary(2), 100), arbitrary(1) << 100);
    EXPECT_EQ(shapes::text(pow(arbitrary(-2), 63)), "-9223372036854775808");
    EXPECT_EQ(shapes::text(pow(arbitrary(INT32_MIN), 2)), "4611686018427387904");
    // A limb-form 1 with zero limbs on top keeps its value, not its width.
    const arbitrary r = pow(limb_form({1, 0, 0, 0}), 40);
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(normalized(r)) << describe(r);
}

// An even base's power: the odd part's power shifted by the zeros times the
// exponent, for odd parts of every shape (1, all ones, a top wide limb of 1,
// just below and above a power of two, random) and shifts across limb and
// wide-limb boundaries, both signs.
TEST(Pow, EvenBasesAgainstGmp) {
    shapes::generator gen(0x9E0003u);
    const mpz_class one = 1;
    std::vector<mpz_class> odd_parts = {1,
                                        3,
                                        5,
                                        0xFFFF,
                                        0x10001,
                                        mpz_class("18446744073709551615"),
                                        (one << 64) + 1,
                                        (one << 127) - 1,
                                        (one << 200) + 1};
    for (int i = 0; i < 6; ++i)
        odd_parts.push_back(value_of(gen.limbs(12)) * 2 + 1);
    for (const mpz_class& odd : odd_parts)
        for (unsigned zeros : {1u, 3u, 15u, 16u, 17u, 63u, 64u, 65u, 130u})
            for (unsigned e : {1u, 2u, 3u, 7u, 16u, 33u, 100u, 257u}) {
                const mpz_class b = (gen.pick(2) == 0 ? -odd : odd) << zeros;
                const arbitrary base = limbs_of(b);
                const arbitrary r = pow(base, e);
                ASSERT_EQ(value_of(r), gmp_pow(b, e)) << describe(base) << " ^ " << e;
                ASSERT_TRUE(normalized(r)) << describe(r);
            }
}

// Long enough that the squares leave the schoolbook, the odd part's
// room estimated from its top words at its tightest (all ones below a power
// of two).
TEST(Pow, EvenBasesLarge) {
    const mpz_class one = 1;
    const std::vector<mpz_class> bases = {10, 12, ((one << 64) - 1) << 5, ((one << 64) + 1) << 64,
                                          one << 32};
    for (const mpz_class& b : bases)
        for (unsigned e : {1000u, 4097u}) {
            const arbitrary r = pow(limbs_of(b), e);
            ASSERT_EQ(value_of(r), gmp_pow(b, e)) << b.get_str(16) << " ^ " << e;
            ASSERT_TRUE(normalized(r)) << describe(r);
        }
}

// Every base shape (small form, limb form with zero limbs on top, both signs;
// odd, even, powers of two; one wide limb and several) to every exponent from
// 0 to 200 and some long ones, against GMP. Together they reach each branch
// of pow: the power of one double wide limb, the odd part's head in 128 bits
// before the runs, the rows of mul_1 by a one-wide-limb odd part, the
// products by a longer one, and the shift of an even base's power of two.
TEST(Pow, EveryBaseShapeAndExponentAgainstGmp) {
    const mpz_class one = 1;
    std::vector<mpz_class> bases = {
        2,
        3,
        5,
        7,
        10,
        12,
        255,
        0xFFFF,
        0x10000,
        (one << 31) - 1,
        one << 31,
        3486784401u,  // 3^20
        (one << 32) + 1,
        (one << 63) - 1,
        (one << 64) - 1,
        ((one << 64) - 1) << 17,
        one << 64,
        (one << 64) + 1,
        mpz_class("12157665459056928801"),  // 3^40, the greatest in 64 bits
        mpz_class("36472996377170786403"),  // 3^41
        (one << 127) - 1,
        ((one << 130) + 3) << 64};
    shapes::generator gen(0x9E0004u);
    for (std::size_t limbs : {8u, 12u, 20u, 33u})
        bases.push_back(value_of(gen.limbs(limbs)) + 2);
    std::vector<unsigned> exponents;
    for (unsigned e = 0; e <= 200; ++e)
        exponents.push_back(e);
    for (const mpz_class& magnitude : bases)
        for (const mpz_class& b : {magnitude, mpz_class(-magnitude)})
            for (const arbitrary& base : shapes::every_shape(b)) {
                const std::string before = describe(base);
                for (unsigned e : exponents) {
                    const arbitrary r = pow(base, e);
                    ASSERT_EQ(value_of(r), gmp_pow(b, e)) << before << " ^ " << e;
                    ASSERT_TRUE(normalized(r)) << describe(r);
                }
                ASSERT_EQ(describe(base), before) << "the base changed";
            }
    for (const mpz_class& b : bases)
        for (unsigned e : {255u, 256u, 257u, 1000u, 1023u, 1024u, 4097u}) {
            const arbitrary r = pow(limbs_of(-b), e);
            ASSERT_EQ(value_of(r), gmp_pow(-b, e)) << b.get_str(16) << " ^ " << e;
            ASSERT_TRUE(normalized(r)) << describe(r);
        }
}

// An odd part of one wide limb, of every bit length b from 2 to 64, to the
// exponents around 128 / b, where its power leaves one double wide limb
// (and the head taken in 128 bits ends), and shifted by every kind of even
// part's zeros.
TEST(Pow, OneWideLimbOddPartsAroundTheDoubleWideLimb) {
    const mpz_class one = 1;
    for (unsigned b = 2; b <= 64; ++b)
        for (const mpz_class& odd : {mpz_class((one << b) - 1), mpz_class((one << (b - 1)) + 1)})
            for (unsigned zeros : {0u, 1u, 17u, 63u, 64u, 100u})
                for (unsigned e = 1; e <= 2 * (128 / b) + 3; ++e) {
                    const mpz_class v = odd << zeros;
                    const arbitrary r = pow(limbs_of(v), e);
                    ASSERT_EQ(value_of(r), gmp_pow(v, e)) << v.get_str(16) << " ^ " << e;
                    ASSERT_TRUE(normalized(r)) << describe(r);
                }
}

// Every odd part from 3 to 63 (shifted by 0, 5 and 64 zeros) to the
// exponents around its bounds: 2k + 1, k the greatest with x^k < 2^64 (up to
// which the power may be below 2^128), and the greatest exponent whose room
// is 32 wide limbs (odd_bits * e < 29 * 64, up to which the chain is that of
// x^k), and its multiples of k with and without a rest.
TEST(Pow, SmallOddPartsAroundTheirBounds) {
    const mpz_class one = 1;
    for (unsigned x = 3; x < 64; x += 2) {
        unsigned k = 1;
        while (mpz_class(gmp_pow(x, k + 1)) < (one << 64))
            ++k;
        const unsigned odd_bits =
            static_cast<unsigned>(mpz_sizeinbase(mpz_class(x).get_mpz_t(), 2));
        const unsigned last_short = (29 * 64 - 1) / odd_bits;
        std::vector<unsigned> exponents;
        for (unsigned centre : {2 * k + 1, last_short, last_short / k * k})
            for (unsigned e = centre - 3; e <= centre + 3; ++e)
                exponents.push_back(e);
        for (unsigned zeros : {0u, 5u, 64u})
            for (unsigned e : exponents) {
                const mpz_class v = mpz_class(x) << zeros;
                const arbitrary r = pow(limbs_of(-v), e);
                ASSERT_EQ(value_of(r), gmp_pow(-v, e)) << v.get_str(16) << " ^ " << e;
                ASSERT_TRUE(normalized(r)) << describe(r);
            }
    }
}

// The runs' squares and products through each algorithm of the wide tier,
// forced from a few wide limbs on (Karatsuba, Toom-3, the transform), the
// scratch growing as the power does; odd parts of one wide limb and longer.
TEST(Pow, ForcedProductAlgorithmsAgainstGmp) {
    const wide::mul_thresholds saved = wide::thresholds();
    // Karatsuba alone from 4 wide limbs; Toom-3 from 9 too; Toom-4 and the
    // transform from 12 and 16 too.
    const auto forced_from = [&](std::size_t toom3, std::size_t toom4, std::size_t ntt) {
        wide::mul_thresholds t = saved;
        t.karatsuba = t.sqr_karatsuba = 4;
        t.toom3 = t.sqr_toom3 = toom3;
        t.toom4 = t.sqr_toom4 = toom4;
        t.ntt = t.sqr_ntt = ntt;
        return t;
    };
    const std::size_t never = 100000;
    const wide::mul_thresholds forced[] = {forced_from(never, never, never),
                                           forced_from(9, never, never), forced_from(9, 12, never),
                                           forced_from(9, 12, 16)};
    shapes::generator gen(0x9E0005u);
    const std::vector<mpz_class> bases = {3, 7, mpz_class("18446744073709551557") << 3,
                                          value_of(gen.limbs(9)) + 1, value_of(gen.limbs(40)) + 1};
    for (const wide::mul_thresholds& t : forced) {
        wide::thresholds() = t;
        for (const mpz_class& b : bases)
            for (unsigned e : {2u, 3u, 100u, 777u, 1000u, 2048u, 3001u}) {
                const arbitrary r = pow(limbs_of(b), e);
                EXPECT_EQ(value_of(r), gmp_pow(b, e)) << b.get_str(16) << " ^ " << e;
                EXPECT_TRUE(normalized(r)) << describe(r);
            }
    }
    wide::thresholds() = saved;
}

// ---- isqrt ----

// isqrt(n)^2 <= n < (isqrt(n) + 1)^2, and GMP's root.
void check_isqrt(const arbitrary& n) {
    const std::string before = describe(n);
    const arbitrary r = isqrt(n);
    ASSERT_EQ(value_of(r), mpz_class(sqrt(value_of(n)))) << before;  // mpz_sqrt
    ASSERT_TRUE(normalized(r)) << describe(r);
    ASSERT_TRUE(r * r <= n) << before;
    ASSERT_TRUE(n < (r + 1) * (r + 1)) << before;
    ASSERT_EQ(describe(n), before) << "the operand changed";
}

TEST(Isqrt, AgainstGmp) {
    shapes::generator gen(0x9E0003u);
    for (int i = 0; i < 2000 && !HasFailure(); ++i)
        check_isqrt(abs(gen.any(gen.pick(10) == 0 ? 300 : 30)));
}

TEST(Isqrt, SquaresAndTheirNeighbours) {
    shapes::generator gen(0x9E0004u);
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        const arbitrary k = abs(gen.any(gen.pick(4) == 0 ? 100 : 10));
        const arbitrary square = k * k;
        check_isqrt(square);
        check_isqrt(square + 1);
        check_isqrt(square + 2 * k);  // (k + 1)^2 - 1
        if (square > 0) check_isqrt(square - 1);
    }
}

TEST(Isqrt, Table) {
    const char* values[] = {"0",
                            "1",
                            "2",
                            "3",
                            "4",
                            "15",
                            "16",
                            "17",
                            "4294967295",
                            "4294967296",
                            "18446744073709551615",
                            "18446744073709551616",
                            "18446744073709551617",
                            "340282366920938463463374607431768211455",
                            "340282366920938463463374607431768211456"};
    for (const char* v : values) {
        SCOPED_TRACE(v);
        check_isqrt(arbitrary::parse(v));
    }
    check_isqrt(arbitrary(INT32_MAX));
    check_isqrt(limb_form({0, 0, 0}, false));  // a zero with a negative flag is 0
    check_isqrt(limb_form({9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(isqrt(arbitrary(1) << 1000), arbitrary(1) << 500);
}

TEST(Isqrt, NegativeThrows) {
    for (const arbitrary& x : {arbitrary(-1), arbitrary(INT32_MIN), limb_form({5, 0, 1}, false)})
        EXPECT_THROW(isqrt(x), std::domain_error) << describe(x);
}

// ---- gcd and lcm ----

// gcd and lcm against GMP, both orders and every sign, and gcd * lcm ==
// |a * b|.
void check_gcd(const arbitrary& a, const arbitrary& b) {
    const std::string t = describe(a) + ", " + describe(b);
    // gmpxx's gcd and lcm are mpz_gcd and mpz_lcm.
    const mpz_class g = gcd(value_of(a), value_of(b));
    const mpz_class l = lcm(value_of(a), value_of(b));
    for (const arbitrary& x : {a, -a}) {
        for (const arbitrary& y : {b, -b}) {
            const arbitrary r = gcd(x, y);
            ASSERT_EQ(value_of(r), g) << t;
            ASSERT_TRUE(normalized(r)) << describe(r);
            ASSERT_EQ(value_of(gcd(y, x)), g) << t;
            const arbitrary m = lcm(x, y);
            ASSERT_EQ(value_of(m), l) << t;
            ASSERT_TRUE(normalized(m)) << describe(m);
            ASSERT_EQ(r * m, abs(x * y)) << t;
        }
    }
    ASSERT_EQ(describe(a) + ", " + describe(b), t) << "an operand changed";
}

TEST(Gcd, AgainstGmp) {
    shapes::generator gen(0x9E0005u);
    for (int i = 0; i < 1500 && !HasFailure(); ++i) {
        const std::size_t longest = gen.pick(8) == 0 ? 300 : 30;
        check_gcd(gen.any(longest), gen.any(longest));
    }
}

TEST(Gcd, LargeCommonFactors) {
    // a = g*x, b = g*y: the gcd is g times gcd(x, y), often g itself.
    shapes::generator gen(0x9E0006u);
    for (int i = 0; i < 400 && !HasFailure(); ++i) {
        const arbitrary g = gen.any(gen.pick(3) == 0 ? 100 : 20);
        check_gcd(g * gen.any(20), g * gen.any(20));
        check_gcd(g, g);
        check_gcd(g * g, g);
    }
}

TEST(Gcd, EveryQuotientOne) {
    // Consecutive Fibonacci numbers: Euclid's longest run, all quotients 1,
    // so Lehmer's steps carry the most cofactor growth.
    arbitrary f0(0), f1(1);
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        arbitrary f2 = f0 + f1;
        if (i % 97 == 0) check_gcd(f2, f1);
        f0 = std::move(f1);
        f1 = std::move(f2);
    }
    EXPECT_EQ(gcd(f1, f0), 1);
}

TEST(Gcd, HugeQuotients) {
    // b divides far into a: the top 64 bits decide no step, and a full
    // division step runs.
    shapes::generator gen(0x9E0007u);
    for (int i = 0; i < 200 && !HasFailure(); ++i) {
        const arbitrary b = gen.any(12);
        const int shift = static_cast<int>(gen.pick(2000));
        check_gcd((b << shift) + gen.any(3), b);
        check_gcd(b << shift, b);
        check_gcd((arbitrary(1) << shift) + 1, b);
    }
}

TEST(Gcd, Table) {
    EXPECT_EQ(gcd(arbitrary(0), arbitrary(0)), 0);
    EXPECT_EQ(lcm(arbitrary(0), arbitrary(0)), 0);
    EXPECT_EQ(gcd(limb_form({0, 0}, false), arbitrary(-12)), 12);
    EXPECT_EQ(lcm(limb_form({0, 0}, false), arbitrary(-12)), 0);
    EXPECT_EQ(gcd(arbitrary(INT32_MIN), arbitrary(INT32_MIN)), arbitrary(1) << 31);
    EXPECT_EQ(gcd(INT64_MIN, arbitrary(0)), arbitrary(1) << 63);
    EXPECT_EQ(gcd(arbitrary(12), 18), 6);
    EXPECT_EQ(gcd(18u, arbitrary(-12)), 6);
    EXPECT_EQ(lcm(arbitrary(-4), 6), 12);
    check_gcd(arbitrary(INT32_MIN), arbitrary(-1));
    check_gcd(limb_form({0, 0, 0, 0, 1}), limb_form({0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

// ---- powmod ----

mpz_class gmp_powmod(const mpz_class& b, const mpz_class& e, const mpz_class& m) {
    mpz_class r;
    mpz_powm(r.get_mpz_t(), b.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
    return r;
}

void check_powmod(const arbitrary& b, const arbitrary& e, const arbitrary& m) {
    const std::string t = describe(b) + " ^ " + describe(e) + " mod " + describe(m);
    const arbitrary r = powmod(b, e, m);
    ASSERT_EQ(value_of(r), gmp_powmod(value_of(b), value_of(e), value_of(m))) << t;
    ASSERT_TRUE(r >= 0 && r < m) << t;
    ASSERT_TRUE(normalized(r)) << describe(r);
    ASSERT_EQ(describe(b) + " ^ " + describe(e) + " mod " + describe(m), t) << "an operand changed";
}

TEST(Powmod, AgainstGmp) {
    shapes::generator gen(0x9E0008u);
    for (int i = 0; i < 1500 && !HasFailure(); ++i) {
        arbitrary m = abs(gen.any(gen.pick(6) == 0 ? 40 : 10));
        if (m == 0) m = 1 + gen.pick(3);
        check_powmod(gen.any(gen.pick(4) == 0 ? 60 : 10), abs(gen.any(gen.pick(2) ? 2 : 8)), m);
    }
}

// An odd modulus of one wide limb takes Montgomery's form on one wide limb:
// moduli of every width to 64 bits (the reduction's carry out of 64 bits
// comes with a top bit set), bases of every sign and size, exponents of
// every length, each against GMP.
TEST(Powmod, OddModulusOfOneWideLimb) {
    shapes::generator gen(0x9E000Au);
    const uint64_t fixed[] = {
        3, 5, 0xFFFFFFFFu, 0x100000001u, (uint64_t{1} << 63) + 1, UINT64_MAX, UINT64_MAX - 58};
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        uint64_t m = i < 7 ? fixed[i] : gen.engine()() >> gen.pick(63);
        m |= 1;
        if (m < 3) m = 3;
        const arbitrary e = i % 3 == 0 ? arbitrary(gen.pick(3)) : abs(gen.any(gen.pick(2) ? 2 : 8));
        check_powmod(gen.any(gen.pick(4) == 0 ? 12 : 5), e, arbitrary(m));
    }
}

// Moduli of 1 to 12 wide limbs, odd (Montgomery's form; to 11 the kernels of
// a fixed length) and even (the division), beside GMP: bases negative, above
// the modulus and of either sign beyond it, exponents 0, 1, 2, all ones and
// random ones, and the modulus 1.
TEST(Powmod, EveryModulusWidthAgainstGmp) {
    gmp_randclass random(gmp_randinit_mt);
    random.seed(0x9E000Bu);
    for (int i = 0; i < 900 && !HasFailure(); ++i) {
        // n runs through the widths; j, the round, picks the rest.
        const unsigned n = 1 + i % 12, j = static_cast<unsigned>(i / 12);
        mpz_class m = random.get_z_bits(64 * n);
        mpz_setbit(m.get_mpz_t(), 64 * n - 1 - j % 3 * 20);
        if (j % 2 == 0) mpz_setbit(m.get_mpz_t(), 0);
        if (i % 97 == 0) m = 1;
        mpz_class b = random.get_z_bits(64 * n * (1 + j % 5 % 3));
        if (j % 4 == 1) b = -b;
        if (j % 13 == 0) b = m;
        if (j % 13 == 1) b = -m - 1;
        const mpz_class ones = (mpz_class(1) << (64 * (1 + j % 7 % 2))) - 1;
        const mpz_class exponents[] = {0, 1, 2, ones, random.get_z_bits(1 + i % 700)};
        const mpz_class& e = exponents[j / 2 % 5];
        check_powmod(arbitrary::parse(b.get_str()), arbitrary::parse(e.get_str()),
                     arbitrary::parse(m.get_str()));
    }
}

TEST(Powmod, Identities) {
    shapes::generator gen(0x9E0009u);
    // 2^127 - 1 is prime: a^(p-1) == 1 for every a it does not divide.
    const arbitrary p = (arbitrary(1) << 127) - 1;
    for (int i = 0; i < 200 && !HasFailure(); ++i) {
        const arbitrary a = gen.any(12);
        if (a % p == 0) continue;
        ASSERT_EQ(powmod(a, p - 1, p), 1) << describe(a);
        const arbitrary m = abs(gen.any(10)) + 1;
        const arbitrary e1 = abs(gen.any(4)), e2 = abs(gen.any(4));
        ASSERT_EQ(powmod(a, e1 + e2, m), powmod(a, e1, m) * powmod(a, e2, m) % m)
            << describe(a) << ", " << describe(m);
    }
}

TEST(Powmod, Table) {
    EXPECT_EQ(powmod(arbitrary(0), arbitrary(0), arbitrary(7)), 1);
    EXPECT_EQ(powmod(arbitrary(5), arbitrary(0), arbitrary(1)), 0);
    EXPECT_EQ(powmod(arbitrary(-2), arbitrary(3), arbitrary(5)), 2);  // -8 mod 5
    EXPECT_EQ(powmod(arbitrary(-1), arbitrary(1), arbitrary(10)), 9);
    EXPECT_EQ(powmod(limb_form({0, 0}, false), arbitrary(5), arbitrary(3)), 0);
    EXPECT_EQ(powmod(arbitrary(3), limb_form({0, 0, 0}, false), arbitrary(4)), 1);
    EXPECT_EQ(powmod(arbitrary(2), 10, 1000), 24);
    EXPECT_EQ(powmod(arbitrary(INT32_MIN), INT64_MAX, UINT64_MAX),
              arbitrary::parse(gmp_powmod(INT32_MIN, mpz_class("9223372036854775807"),
                                          mpz_class("18446744073709551615"))
                                   .get_str()));
}

TEST(Powmod, DomainErrors) {
    // A negative exponent throws when the base has no inverse (2 mod 4); with
    // one it is a power of the inverse (PowmodNegativeExponent).
    EXPECT_THROW(powmod(arbitrary(2), arbitrary(-1), arbitrary(4)), std::domain_error);
    EXPECT_THROW(powmod(arbitrary(2), arbitrary(3), arbitrary(0)), std::domain_error);
    EXPECT_THROW(powmod(arbitrary(2), arbitrary(3), arbitrary(-5)), std::domain_error);
    EXPECT_THROW(powmod(arbitrary(2), arbitrary(3), limb_form({0, 0}, false)), std::domain_error);
    EXPECT_THROW(powmod(arbitrary(2), limb_form({1, 0, 1}, false), arbitrary(6)),
                 std::domain_error);
}

}  // namespace
