// Random numbers: the bits as the header states them (a function of the
// generator's results, rebuilt here with GMP from a copy of the engine),
// the exact bit count, uniformity by a chi-square test, and the errors.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::describe;
using shapes::normalized;
using shapes::value_of;

// A generator of the range 0..2: one bit a call, a 2 drawn again.
struct three_values {
    using result_type = unsigned;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 2; }
    std::minstd_rand inner{7};
    result_type operator()() { return static_cast<result_type>(inner() % 3); }
};

// A generator of the range 5..12: three bits a call, offset by min().
struct offset_eight {
    using result_type = unsigned short;
    static constexpr result_type min() { return 5; }
    static constexpr result_type max() { return 12; }
    std::mt19937 inner{11};
    result_type operator()() { return static_cast<result_type>(5 + inner() % 8); }
};

// The number the header says random_bits(n, g) gives: the accepted results
// of g, less min(), k bits each, the first lowest, cut to n bits.
template <class G>
mpz_class model_bits(std::size_t n, G& g, unsigned k, uint64_t limit) {
    mpz_class v;
    for (std::size_t at = 0; at < n; at += k) {
        uint64_t u;
        do {
            u = static_cast<uint64_t>(g()) - static_cast<uint64_t>(G::min());
        } while (u >= limit);
        mpz_class part;
        mpz_import(part.get_mpz_t(), 1, 1, sizeof u, 0, 0, &u);
        v += part << at;
    }
    mpz_class mask = (mpz_class(1) << n) - 1;
    return v & mask;
}

template <class G>
void expect_documented_bits(G g, unsigned k, uint64_t limit, const char* name) {
    const std::size_t sizes[] = {0, 1, 2, 3, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 1000};
    for (const std::size_t n : sizes) {
        SCOPED_TRACE(std::string(name) + " n " + std::to_string(n));
        G copy = g;
        const arbitrary x = arbitrary::random_bits(n, g);
        EXPECT_EQ(value_of(x), model_bits(n, copy, k, limit));
        EXPECT_TRUE(normalized(x)) << describe(x);
        // Nothing is kept between calls: the engines are in step again.
        EXPECT_TRUE(g == copy);
    }
}

TEST(Random, BitsAreTheDocumentedFunctionOfTheResults) {
    expect_documented_bits(std::mt19937(1), 32, uint64_t{1} << 32, "mt19937");
    expect_documented_bits(std::mt19937_64(2), 64, UINT64_MAX, "mt19937_64");
    expect_documented_bits(std::ranlux24(3), 24, uint64_t{1} << 24, "ranlux24");
    expect_documented_bits(std::ranlux48(4), 48, uint64_t{1} << 48, "ranlux48");
    // 1..2^31-2: 30 bits a call, a result of 2^30 or more drawn again.
    expect_documented_bits(std::minstd_rand(5), 30, uint64_t{1} << 30, "minstd_rand");
}

// Every standard generator serves, std::random_device among them.
TEST(Random, AnyStandardGenerator) {
    std::random_device device;
    std::knuth_b knuth(3);
    std::default_random_engine engine(4);
    std::ranlux48 ranlux(5);
    EXPECT_EQ(arbitrary::random_exact_bits(129, device).bit_length(), 129u);
    EXPECT_EQ(arbitrary::random_exact_bits(129, knuth).bit_length(), 129u);
    EXPECT_EQ(arbitrary::random_exact_bits(129, engine).bit_length(), 129u);
    EXPECT_LT(arbitrary::random_below(1000, ranlux), 1000);
}

TEST(Random, SmallRangesAreDrawnAgainOrOffset) {
    for (const std::size_t n : {1u, 5u, 16u, 17u, 70u}) {
        three_values g, copy;
        EXPECT_EQ(value_of(arbitrary::random_bits(n, g)), model_bits(n, copy, 1, 2)) << n;
        offset_eight h, hcopy;
        EXPECT_EQ(value_of(arbitrary::random_bits(n, h)), model_bits(n, hcopy, 3, 8)) << n;
    }
}

TEST(Random, ExactBitsHaveTheTopBitSet) {
    std::mt19937_64 g(0xB175u);
    for (std::size_t n = 1; n <= 300; ++n) {
        std::mt19937_64 copy = g;
        const arbitrary x = arbitrary::random_exact_bits(n, g);
        EXPECT_EQ(x.bit_length(), n);
        mpz_class want = model_bits(n, copy, 64, UINT64_MAX);
        mpz_setbit(want.get_mpz_t(), n - 1);
        EXPECT_EQ(value_of(x), want) << n;
        EXPECT_TRUE(normalized(x)) << describe(x);
    }
}

// The chi-square statistic of counts against equal expectations exceeds the
// value that a uniform source passes with probability 1e-6 (Wilson and
// Hilferty's approximation); the seeds are fixed, so the test is repeatable.
void expect_uniform(const std::vector<long>& counts, const std::string& what) {
    long total = 0;
    for (long c : counts)
        total += c;
    const double expected = static_cast<double>(total) / static_cast<double>(counts.size());
    double chi = 0;
    for (long c : counts)
        chi += (static_cast<double>(c) - expected) * (static_cast<double>(c) - expected) / expected;
    const double df = static_cast<double>(counts.size() - 1);
    const double z = 4.753;  // the normal quantile of 1 - 1e-6
    const double limit = df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3);
    EXPECT_LT(chi, limit) << what;
}

TEST(Random, BelowASmallBoundIsUniform) {
    std::mt19937 g(0xC415u);
    for (const int bound : {2, 3, 5, 6, 7, 10, 17, 100, 255, 256, 257}) {
        std::vector<long> counts(static_cast<std::size_t>(bound));
        for (int i = 0; i < 400 * bound; ++i) {
            const arbitrary r = arbitrary::random_below(bound, g);
            ASSERT_TRUE(r >= 0 && r < bound) << describe(r);
            ++counts[static_cast<std::size_t>(static_cast<int>(r))];
        }
        expect_uniform(counts, "bound " + std::to_string(bound));
    }
}

// A bound just past a power of two (almost half the draws rejected) and a
// long one: the top part of the result is uniform over the bound's parts.
TEST(Random, BelowALongBoundIsUniform) {
    std::mt19937_64 g(0xC416u);
    const struct {
        mpz_class bound;
        int parts;
    } cases[] = {{(mpz_class(1) << 64) + 1, 2},
                 {mpz_class(3) << 100, 3},
                 {(mpz_class(1) << 1000) * 7 + 12345, 7}};
    for (const auto& c : cases) {
        const arbitrary bound = arbitrary::parse(c.bound.get_str());
        std::vector<long> counts(static_cast<std::size_t>(c.parts));
        for (int i = 0; i < 3000; ++i) {
            const arbitrary r = arbitrary::random_below(bound, g);
            const mpz_class v = value_of(r);
            ASSERT_TRUE(v >= 0 && v < c.bound) << v.get_str();
            EXPECT_TRUE(normalized(r));
            const mpz_class part = v * c.parts / c.bound;
            ++counts[part.get_ui()];
        }
        expect_uniform(counts, "bound " + c.bound.get_str());
    }
}

TEST(Random, RangeTakesBothEnds) {
    std::mt19937 g(0xC417u);
    const struct { int lo, hi; } ranges[] = {{-3, 3}, {5, 5}, {-10, -1}, {0, 1}, {-1, 0}};
    for (const auto& range : ranges) {
        std::vector<long> counts(static_cast<std::size_t>(range.hi - range.lo + 1));
        for (std::size_t i = 0; i < 500 * counts.size(); ++i) {
            const arbitrary r = arbitrary::random_range(range.lo, range.hi, g);
            ASSERT_TRUE(r >= range.lo && r <= range.hi) << describe(r);
            ++counts[static_cast<std::size_t>(static_cast<int>(r) - range.lo)];
        }
        if (counts.size() > 1) expect_uniform(counts, "range " + std::to_string(range.lo));
    }
    // A long range is lo + random_below(hi - lo + 1): the same engine gives the same number.
    const arbitrary lo = -(arbitrary(1) << 200), hi = arbitrary(1) << 199;
    std::mt19937 a(9), b(9);
    EXPECT_EQ(arbitrary::random_range(lo, hi, a), lo + arbitrary::random_below(hi - lo + 1, b));
}

TEST(Random, ErrorsNameTheirCause) {
    std::mt19937 g(1);
    const std::mt19937 before = g;
    const struct {
        const char* message;
        std::function<void()> call;
    } cases[] = {
        {"arbitrary: random_below with a bound <= 0", [&] { arbitrary::random_below(0, g); }},
        {"arbitrary: random_below with a bound <= 0",
         [&] { arbitrary::random_below(-(arbitrary(1) << 100), g); }},
        {"arbitrary: random_range with lo > hi", [&] { arbitrary::random_range(2, 1, g); }},
        {"arbitrary: random_exact_bits of no bits", [&] { arbitrary::random_exact_bits(0, g); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no throw: " << c.message;
        } catch (const std::domain_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_TRUE(g == before) << "a refused call drew from the generator";
}

}  // namespace
