// The primality test, Miller-Rabin rounds and the next and previous primes
// against GMP (mpz_probab_prime_p with 30 rounds, mpz_nextprime) on random
// numbers and on the composites that fool weaker tests: Carmichael numbers,
// strong pseudoprimes to many bases, Lucas pseudoprimes, Mersenne and Fermat
// numbers, squares of primes and products of two close primes.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::limbs_of;
using shapes::normalized;
using shapes::value_of;

bool gmp_prime(const mpz_class& x) {
    return mpz_probab_prime_p(x.get_mpz_t(), 30) > 0;
}

// GMP tests |x|; here no negative number is prime.
void check_prime(const mpz_class& x) {
    ASSERT_EQ(is_probable_prime(limbs_of(x)), x > 0 && gmp_prime(x)) << x;
}

mpz_class next_of(const mpz_class& x) {
    mpz_class p;
    mpz_nextprime(p.get_mpz_t(), x.get_mpz_t());
    return p;
}

mpz_class random_bits(gmp_randclass& r, unsigned long bits) {
    return r.get_z_bits(bits) | (mpz_class(1) << (bits - 1));
}

TEST(IsProbablePrime, EveryNumberToTwentyThousandAndTheWordEdges) {
    for (int v = -50; v <= 20000 && !HasFailure(); ++v)
        check_prime(v);
    // Below and above 2^32 and 2^64: the word test and the wide one.
    for (const unsigned shift : {31u, 32u, 63u, 64u}) {
        const mpz_class edge = mpz_class(1) << shift;
        for (int k = -300; k <= 300 && !HasFailure(); ++k)
            check_prime(edge + k);
    }
}

TEST(IsProbablePrime, RandomAgainstGmp) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(0x9A1Eu);
    for (const unsigned long bits : {20ul, 40ul, 64ul, 65ul, 100ul, 256ul, 1024ul, 2048ul}) {
        const int count = bits >= 1024 ? 12 : 300;
        for (int i = 0; i < count && !HasFailure(); ++i) {
            const mpz_class x = random_bits(r, bits) | 1;
            check_prime(x);
            check_prime(next_of(x));  // a prime, for every length
        }
    }
}

// Composites that pass the weaker tests, each rejected (and each prime
// factor's neighbourhood kept: the primes themselves accepted).
TEST(IsProbablePrime, PseudoprimesAreRejected) {
    const char* const composites[] = {
        // Carmichael numbers, below and above 2^64.
        "561", "1105", "1729", "2465", "2821", "6601", "8911", "41041", "825265", "321197185",
        "5394826801", "232250619601", "9746347772161", "1436697831295441", "60977817398996785",
        "7156857700403137441", "1791562810662585767521", "87674969936234821377601",
        "6553130926752006031481761",
        // Strong pseudoprimes to base 2 (and, the longer ones, to every
        // prime base to 23, 37 and 41).
        "2047", "3277", "4033", "4681", "8321", "3215031751", "2152302898747", "3474749660383",
        "341550071728321", "3825123056546413051", "318665857834031151167461",
        "3317044064679887385961981",
        // Strong Lucas pseudoprimes for Selfridge's parameters.
        "5459", "5777", "10877", "16109", "18971", "22499", "24569", "25199", "40309", "58519",
        "75077", "97439", "100127", "113573", "115639", "130139",
        // Lucas pseudoprimes above 2^64: none passes the base-2 test too.
        "18446744073709551617",  // 2^64 + 1 = 274177 * 67280421310721
    };
    for (const char* c : composites) {
        const mpz_class x(c);
        ASSERT_FALSE(is_probable_prime(limbs_of(x))) << x;
        ASSERT_FALSE(gmp_prime(x)) << x << " is in the table of composites by mistake";
    }
}

TEST(IsProbablePrime, StructuredFamilies) {
    // Mersenne numbers 2^p - 1 for a prime p: every composite one is a strong
    // pseudoprime to base 2 (2^p == 1), so the Lucas test decides them.
    for (unsigned long p = 2; p < 1300 && !HasFailure(); ++p) {
        if (!gmp_prime(p)) continue;
        check_prime((mpz_class(1) << p) - 1);
    }
    // Fermat numbers 2^(2^k) + 1 (prime to k = 4) and their neighbours.
    for (unsigned k = 0; k <= 11 && !HasFailure(); ++k) {
        const mpz_class f = (mpz_class(1) << (1ul << k)) + 1;
        check_prime(f);
        check_prime(f - 2);
        check_prime(f + 2);
    }
    // Chernick's Carmichael numbers (6k+1)(12k+1)(18k+1) of 70 to 160 bits,
    // squares of primes (no D of Selfridge's search works: the square test
    // decides), products of two close primes.
    gmp_randclass r(gmp_randinit_default);
    r.seed(0x9A1Fu);
    int chernick = 0;
    for (mpz_class k = random_bits(r, 22); chernick < 6 && !HasFailure(); ++k) {
        const mpz_class a = 6 * k + 1, b = 12 * k + 1, c = 18 * k + 1;
        if (gmp_prime(a) && gmp_prime(b) && gmp_prime(c)) {
            ++chernick;
            check_prime(a * b * c);
            ASSERT_FALSE(is_probable_prime(limbs_of(mpz_class(a * b * c)))) << k;
        }
        if (k % 512 == 0) k = random_bits(r, 22 + 6 * static_cast<unsigned long>(chernick));
    }
    for (const unsigned long bits : {33ul, 64ul, 100ul, 512ul, 1024ul}) {
        for (int i = 0; i < 8 && !HasFailure(); ++i) {
            const mpz_class p = next_of(random_bits(r, bits));
            const mpz_class q = next_of(p);
            ASSERT_FALSE(is_probable_prime(limbs_of(mpz_class(p * p)))) << p << "^2";
            ASSERT_FALSE(is_probable_prime(limbs_of(mpz_class(p * q)))) << p << " * " << q;
            ASSERT_TRUE(is_probable_prime(limbs_of(q))) << q;
        }
    }
}

TEST(IsProbablePrime, NegativeNumbersZeroAndOneAreNot) {
    for (const arbitrary& x :
         {arbitrary(-7), arbitrary(-2), arbitrary(0), arbitrary(1), -((arbitrary(1) << 127) - 1)})
        EXPECT_FALSE(is_probable_prime(x)) << to_string(x);
    EXPECT_TRUE(is_probable_prime((arbitrary(1) << 127) - 1));
    EXPECT_TRUE(is_probable_prime(arbitrary(2)));
}

// A generator that counts its calls, around a seeded engine.
struct counting_generator {
    using result_type = std::mt19937::result_type;
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }
    result_type operator()() {
        ++calls;
        return engine();
    }
    std::mt19937 engine{7};
    std::size_t calls = 0;
};

TEST(IsProbablePrime, MillerRabinRoundsFromTheCallersGenerator) {
    const arbitrary p = (arbitrary(1) << 521) - 1, q = (arbitrary(1) << 607) - 1;
    counting_generator g;
    EXPECT_TRUE(is_probable_prime(p, 10, g));
    EXPECT_GT(g.calls, 10u * 521 / 32);
    // A composite is refused before any base is drawn.
    const std::size_t before = g.calls;
    EXPECT_FALSE(is_probable_prime(p * q, 10, g));
    EXPECT_EQ(g.calls, before);
    std::mt19937_64 engine(1);
    EXPECT_TRUE(is_probable_prime(q, 3, engine));
    // The rounds themselves: 3825123056546413051 is a strong pseudoprime to
    // every base to 36 and not to 37.
    const arbitrary spsp = arbitrary(uint64_t{3825123056546413051u});
    const arbitrary fooled[] = {arbitrary(2), arbitrary(23), arbitrary(36)};
    const arbitrary caught[] = {arbitrary(2), arbitrary(37)};
    EXPECT_TRUE(arbitrary::miller_rabin(spsp, fooled, 3));
    EXPECT_FALSE(arbitrary::miller_rabin(spsp, caught, 2));
    EXPECT_FALSE(is_probable_prime(spsp, 0, engine));
}

TEST(NextPrime, AgainstGmp) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(0x9A20u);
    for (int v = -3; v < 3000 && !HasFailure(); v += 7) {
        const arbitrary got = next_prime(arbitrary(v));
        ASSERT_EQ(value_of(got), next_of(v < 0 ? 0 : v)) << v;
    }
    for (const unsigned long bits : {30ul, 64ul, 65ul, 128ul, 256ul, 600ul}) {
        for (int i = 0; i < (bits > 256 ? 6 : 60) && !HasFailure(); ++i) {
            const mpz_class x = random_bits(r, bits);
            const arbitrary got = next_prime(limbs_of(x));
            ASSERT_EQ(value_of(got), next_of(x)) << x;
            ASSERT_TRUE(normalized(got)) << x;
        }
    }
    // Across 2^64: the last word prime, 2^64 - 59, and the first above.
    const mpz_class top = (mpz_class(1) << 64) - 59;
    for (int k = -70; k < 5 && !HasFailure(); ++k)
        ASSERT_EQ(value_of(next_prime(limbs_of(mpz_class(top + k)))), next_of(top + k)) << k;
}

// A gap of 654 above 2^65, longer than the sieve's first window (256 odd
// candidates at this length): both searches go on into the next window.
TEST(NextPrime, AGapPastTheSievesWindow) {
    const mpz_class p("36893488147436705359"), q("36893488147436706013");
    ASSERT_EQ(next_of(p), q);
    EXPECT_EQ(value_of(next_prime(limbs_of(p))), q);
    EXPECT_EQ(value_of(prev_prime(limbs_of(q))), p);
    EXPECT_EQ(value_of(next_prime(limbs_of(mpz_class(p + 300)))), q);
    EXPECT_EQ(value_of(prev_prime(limbs_of(mpz_class(q - 300)))), p);
}

TEST(PrevPrime, InvertsNextPrime) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(0x9A21u);
    EXPECT_THROW(prev_prime(arbitrary(2)), std::domain_error);
    EXPECT_THROW(prev_prime(arbitrary(-9)), std::domain_error);
    EXPECT_EQ(prev_prime(arbitrary(3)), 2);
    EXPECT_EQ(prev_prime(arbitrary(4)), 3);
    for (const unsigned long bits : {20ul, 64ul, 65ul, 128ul, 256ul, 600ul}) {
        for (int i = 0; i < (bits > 256 ? 6 : 60) && !HasFailure(); ++i) {
            const mpz_class x = random_bits(r, bits) + 3;
            const mpz_class p = value_of(prev_prime(limbs_of(x)));
            // The greatest prime below x: a prime, below x, and the next
            // prime after it is x or above.
            ASSERT_TRUE(p < x && gmp_prime(p)) << x;
            ASSERT_GE(next_of(p), x) << x;
        }
    }
    // From 2^64 to 2^64 + 13, the first prime above it: the prime below is
    // the last word prime.
    for (int k = 0; k <= 13; ++k)
        ASSERT_EQ(value_of(prev_prime(limbs_of(mpz_class((mpz_class(1) << 64) + k)))),
                  mpz_class((mpz_class(1) << 64) - 59))
            << k;
}

}  // namespace
