// Factorials, double factorials, primorials, binomial coefficients and the
// Fibonacci and Lucas numbers against GMP (mpz_fac_ui, mpz_2fac_ui,
// mpz_primorial_ui, mpz_bin_ui, mpz_fib_ui, mpz_lucnum_ui): every index up to
// past the word-sized tables and the product trees' leaves, then indices on
// either side of each switch (the binomial's from Kummer's exponents to the
// factors at n / 128, the Lucas numbers' squares for trailing zero bits),
// with identities, the errors and the integer types.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::normalized;
using shapes::value_of;

using gmp_function = void (*)(mpz_ptr, unsigned long);

mpz_class gmp(gmp_function f, unsigned long n) {
    mpz_class z;
    f(z.get_mpz_t(), n);
    return z;
}

mpz_class gmp_binomial(const mpz_class& n, unsigned long k) {
    mpz_class z;
    mpz_bin_ui(z.get_mpz_t(), n.get_mpz_t(), k);
    return z;
}

// Every index from 0 to `dense`, then the listed ones.
std::vector<unsigned long> indices(unsigned long dense, std::vector<unsigned long> more) {
    std::vector<unsigned long> out;
    for (unsigned long n = 0; n <= dense; ++n)
        out.push_back(n);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

struct sequence_row {
    const char* name;
    arbitrary (*ours)(unsigned long);
    gmp_function theirs;
    std::vector<unsigned long> n;
};

// The word tables end at 20! and 33!!, 63 for F and L; the product trees
// split from 24 words; the larger indices take the wide tier's Karatsuba and
// Toom products; for L, powers of two (L(1) squared), an index of an
// odd part of 64 and more with trailing zeros, and odd indices.
TEST(Combinatorics, SequencesAgainstGmp) {
    const sequence_row rows[] = {
        {"factorial", [](unsigned long n) { return arbitrary::factorial(n); }, mpz_fac_ui,
         indices(300, {1000, 4095, 4096, 10007, 65536})},
        {"double_factorial", [](unsigned long n) { return arbitrary::double_factorial(n); },
         mpz_2fac_ui, indices(300, {1000, 1001, 4096, 4097, 65536, 65537})},
        {"primorial", [](unsigned long n) { return arbitrary::primorial(n); }, mpz_primorial_ui,
         indices(300, {1000, 1009, 4096, 65536, 65537})},
        {"fibonacci", [](unsigned long n) { return arbitrary::fibonacci(n); }, mpz_fib_ui,
         indices(300, {1000, 1024, 4095, 65536, 100001})},
        {"lucas", [](unsigned long n) { return arbitrary::lucas(n); }, mpz_lucnum_ui,
         indices(300, {1000, 1024, 4095, 64ul << 10, 65ul << 12, 100001, 1ul << 17})},
    };
    for (const sequence_row& r : rows) {
        for (const unsigned long n : r.n) {
            const arbitrary got = r.ours(n);
            ASSERT_EQ(value_of(got), gmp(r.theirs, n)) << r.name << "(" << n << ")";
            ASSERT_TRUE(normalized(got)) << r.name << "(" << n << "): " << describe(got);
        }
    }
}

// Word-sized n on both sides of the switch at k = n / 128 (and n - k, the
// shorter side, there too), the edges k = 0, 1, n - 1, n, n + 1, and n from
// 2^32 on, which always takes the factors.
TEST(Combinatorics, BinomialAgainstGmp) {
    std::vector<std::pair<unsigned long, unsigned long>> cases;
    for (unsigned long n = 0; n <= 70; ++n)
        for (unsigned long k = 0; k <= n + 2; ++k)
            cases.push_back({n, k});
    for (const unsigned long n : {1000ul, 12800ul, 100000ul}) {
        const unsigned long t = n / 128;
        for (const unsigned long k : {0ul, 1ul, 2ul, 3ul, t - 1, t, t + 1, n / 3, n / 2, n / 2 + 1,
                                      n - t - 1, n - t, n - t + 1, n - 1, n, n + 1, 2 * n})
            cases.push_back({n, k});
    }
    for (const unsigned long n : {(1ul << 32) - 1, 1ul << 32, (1ul << 40) + 7, ~0ul})
        for (const unsigned long k : {0ul, 1ul, 2ul, 17ul, 100ul})
            cases.push_back({n, k});
    for (const auto& c : cases) {
        const arbitrary got = arbitrary::binomial(c.first, c.second);
        ASSERT_EQ(value_of(got), gmp_binomial(shapes::mpz_of(c.first), c.second))
            << "binomial(" << c.first << ", " << c.second << ")";
        ASSERT_TRUE(normalized(got)) << describe(got);
    }
}

// n beyond a word (the factors as numbers) and negative n, as mpz_bin_ui:
// binomial(-n, k) = (-1)^k binomial(n + k - 1, k); n of any shape.
TEST(Combinatorics, BinomialOfLargeAndNegativeNAgainstGmp) {
    const mpz_class p64 = mpz_class(1) << 64;
    const std::vector<mpz_class> ns = {p64,
                                       p64 + 1,
                                       mpz_class(1) << 100,
                                       mpz_class("123456789012345678901234567890"),
                                       -1,
                                       -2,
                                       -7,
                                       -1000,
                                       -(p64 - 1),
                                       -(p64 + 3),
                                       -(mpz_class(1) << 70)};
    for (const mpz_class& n : ns) {
        for (const unsigned long k : {0ul, 1ul, 2ul, 3ul, 10ul, 101ul, 300ul, 1000ul}) {
            for (const arbitrary& shape : shapes::every_shape(n)) {
                const arbitrary got = arbitrary::binomial(shape, k);
                ASSERT_EQ(value_of(got), gmp_binomial(n, k))
                    << "binomial(" << n.get_str() << ", " << k << ") of " << describe(shape);
                ASSERT_TRUE(normalized(got)) << describe(got);
            }
        }
    }
}

// k beyond 64 bits, where GMP takes none: 0 above n, the shorter side n - k
// when that fits, (-1)^k for n = -1 and k + 1 for n = -2, and refused when
// both sides are beyond 64 bits.
TEST(Combinatorics, BinomialWithKBeyondAWord) {
    const arbitrary big = arbitrary(1) << 70;
    EXPECT_EQ(arbitrary::binomial(5, big), 0);
    EXPECT_EQ(arbitrary::binomial(big - 1, big), 0);
    EXPECT_EQ(arbitrary::binomial(big, big), 1);
    EXPECT_EQ(value_of(arbitrary::binomial(big, big - 3)), gmp_binomial(mpz_class(1) << 70, 3));
    EXPECT_EQ(arbitrary::binomial(-1, big + 1), -1);
    EXPECT_EQ(arbitrary::binomial(-1, big), 1);
    EXPECT_EQ(arbitrary::binomial(-2, big), big + 1);
    EXPECT_THROW(arbitrary::binomial(big, big / 2), std::length_error);
    EXPECT_EQ(arbitrary::binomial(-3, big), (big + 2) * (big + 1) / 2);  // n - k is 2
    EXPECT_THROW(arbitrary::binomial(-big, big), std::length_error);
}

// The identities: sum over k of binomial(n, k) is 2^n and Pascal's rule
// across the switch; F(2n) = F(n) L(n) and L(n)^2 - 5 F(n)^2 = 4 (-1)^n; the
// even double factorial (2m)!! = 2^m m!, and (2m + 1)!! (2m)!! = (2m + 1)!.
TEST(Combinatorics, Identities) {
    for (const unsigned long n : {200ul, 1500ul}) {
        arbitrary sum = 0;
        for (unsigned long k = 0; k <= n; ++k)
            sum += arbitrary::binomial(n, k);
        EXPECT_EQ(sum, arbitrary(1) << n) << n;
    }
    for (const unsigned long n : {12800ul, 100000ul}) {
        for (const unsigned long k : {n / 128 - 1, n / 128, n / 128 + 1}) {
            EXPECT_EQ(arbitrary::binomial(n, k) + arbitrary::binomial(n, k + 1),
                      arbitrary::binomial(n + 1, k + 1))
                << n << " " << k;
        }
    }
    for (const unsigned long n : {64ul, 1000ul, 4097ul, 50000ul}) {
        const arbitrary f = arbitrary::fibonacci(n);
        const arbitrary l = arbitrary::lucas(n);
        EXPECT_EQ(arbitrary::fibonacci(2 * n), f * l) << n;
        EXPECT_EQ(l * l - 5 * f * f, n % 2 == 0 ? 4 : -4) << n;
    }
    for (const unsigned long m : {17ul, 40ul, 5000ul}) {
        EXPECT_EQ(arbitrary::double_factorial(2 * m), arbitrary::factorial(m) << m) << m;
        EXPECT_EQ(arbitrary::double_factorial(2 * m + 1) * arbitrary::double_factorial(2 * m),
                  arbitrary::factorial(2 * m + 1))
            << m;
    }
}

// Any integer type for the index; the same numbers.
TEST(Combinatorics, IntegerTypes) {
    EXPECT_EQ(arbitrary::factorial(int8_t{5}), 120);
    EXPECT_EQ(arbitrary::factorial(static_cast<unsigned char>(20)), UINT64_C(2432902008176640000));
    EXPECT_EQ(arbitrary::double_factorial(uint16_t{9}), 945);
    EXPECT_EQ(arbitrary::primorial(int64_t{30}), 6469693230);
    EXPECT_EQ(arbitrary::fibonacci(uint64_t{93}), UINT64_C(12200160415121876738));
    EXPECT_EQ(arbitrary::lucas(long{10}), 123);
    EXPECT_EQ(arbitrary::binomial(int64_t{-4}, uint8_t{3}), -20);
    EXPECT_EQ(arbitrary::binomial(arbitrary::parse("10"), 3ll), 120);
#ifdef ARBITRARY_HAS_INT128
    EXPECT_EQ(arbitrary::factorial(arbitrary_detail::int128{25}),
              arbitrary::parse("15511210043330985984000000"));
    EXPECT_EQ(arbitrary::binomial(arbitrary_detail::int128{50}, arbitrary_detail::uint128{25}),
              UINT64_C(126410606437752));
#endif
}

// A negative index throws std::domain_error with its message; a result that
// no number can hold std::length_error, one whose primes are not listed
// (from 2^32) std::bad_alloc, both before anything is allocated.
TEST(Combinatorics, Errors) {
    const auto message_of = [](auto&& call) {
        try {
            call();
        } catch (const std::domain_error& e) {
            return std::string(e.what());
        }
        return std::string("no std::domain_error");
    };
    EXPECT_EQ(message_of([] { return arbitrary::factorial(-1); }),
              "arbitrary: factorial of a negative number");
    EXPECT_EQ(message_of([] { return arbitrary::double_factorial(int64_t{-2}); }),
              "arbitrary: double factorial of a negative number");
    EXPECT_EQ(message_of([] { return arbitrary::primorial(-5); }),
              "arbitrary: primorial of a negative number");
    EXPECT_EQ(message_of([] { return arbitrary::fibonacci(-1); }),
              "arbitrary: fibonacci of a negative index");
    EXPECT_EQ(message_of([] { return arbitrary::lucas(INT32_MIN); }),
              "arbitrary: lucas of a negative index");
    EXPECT_EQ(message_of([] { return arbitrary::binomial(5, -1); }),
              "arbitrary: binomial with a negative k");
    EXPECT_THROW(arbitrary::factorial(UINT64_MAX), std::length_error);
    EXPECT_THROW(arbitrary::double_factorial(UINT64_MAX), std::length_error);
    EXPECT_THROW(arbitrary::primorial(UINT64_MAX), std::length_error);
    EXPECT_THROW(arbitrary::factorial(uint64_t{1} << 32), std::bad_alloc);
    EXPECT_THROW(arbitrary::double_factorial(uint64_t{1} << 40), std::bad_alloc);
    EXPECT_THROW(arbitrary::primorial(uint64_t{1} << 33), std::bad_alloc);
    EXPECT_THROW(arbitrary::binomial(uint64_t{1} << 40, uint64_t{1} << 32), std::bad_alloc);
}

}  // namespace
