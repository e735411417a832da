// The kernels with vector variants, each variant forced in turn and checked
// bit for bit against the limb-by-limb definition: the pass that divides by
// 10 (plain and padded) and the column-wise product, at every length around
// the block sizes and up to thousands of limbs, on random limbs and on the
// shapes that reach the bounds (all 0xFFFF, sparse, single limbs, runs of
// zeros).
#include "number/kernel/vector_kernels.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using kernel::path;
using limbs = std::vector<uint16_t>;

const char* name(path p) {
    switch (p) {
        case path::word:
            return "word";
        case path::sse2:
            return "sse2";
        case path::avx2:
            return "avx2";
    }
    return "?";
}

// Every path, each test run once per path with the path as parameter.
class VectorKernels : public ::testing::TestWithParam<path> {
protected:
    void SetUp() override {
        if (!kernel::supports(GetParam()))
            GTEST_SKIP() << name(GetParam()) << " is not available on this CPU or build";
    }
};

std::string show(const limbs& x) {
    std::string s;
    for (std::size_t i = x.size(); i-- > 0;) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X%s", x[i], i == 0 ? "" : " ");
        s += hex;
    }
    return s;
}

// The definition: from the top, r = r*65536 + limb, limb = r / 10, r %= 10.
uint16_t divide_limb_by_limb(limbs& x) {
    uint32_t r = 0;
    for (std::size_t i = x.size(); i-- > 0;) {
        r = (r << 16) | x[i];
        x[i] = static_cast<uint16_t>(r / 10);
        r %= 10;
    }
    return static_cast<uint16_t>(r);
}

// The shapes of the tests, n limbs each.
enum class shape { random, all_ones, sparse, single, zero_runs, zero_top };
const shape shapes[] = {shape::random, shape::all_ones,  shape::sparse,
                        shape::single, shape::zero_runs, shape::zero_top};

limbs make(shape s, std::size_t n, std::mt19937_64& rng) {
    limbs x(n, 0);
    switch (s) {
        case shape::random:
            for (uint16_t& l : x)
                l = static_cast<uint16_t>(rng());
            break;
        case shape::all_ones:
            for (uint16_t& l : x)
                l = 0xFFFF;
            break;
        case shape::sparse:
            for (uint16_t& l : x)
                l = rng() % 8 == 0 ? static_cast<uint16_t>(rng()) : 0;
            break;
        case shape::single:
            if (n != 0) x[rng() % n] = static_cast<uint16_t>(rng() | 1);
            break;
        case shape::zero_runs:
            // Runs of zeros between runs of 0xFFFF and random limbs.
            for (std::size_t i = 0; i < n;) {
                const std::size_t run = 1 + rng() % 20;
                const unsigned kind = rng() % 3;
                for (std::size_t k = 0; k < run && i < n; ++k, ++i)
                    x[i] = kind == 0 ? 0 : kind == 1 ? 0xFFFF : static_cast<uint16_t>(rng());
            }
            break;
        case shape::zero_top:
            for (std::size_t i = 0; i < n; ++i)
                x[i] = i + 3 < n ? static_cast<uint16_t>(rng()) : 0;
            break;
    }
    return x;
}

// One pass through `p` against the definition, plain and padded.
void check_pass(path p, const limbs& x) {
    limbs want = x;
    const uint16_t r = divide_limb_by_limb(want);

    limbs got = x;
    EXPECT_EQ(kernel::div_limbs_by_ten(p, got.data(), got.size()), r) << show(x);
    EXPECT_EQ(got, want) << show(x);

    // Padded: zeros up to the next multiple of 16, which stay zero.
    limbs padded = x;
    padded.resize(kernel::padded_length(x.size()), 0);
    limbs padded_want = want;
    padded_want.resize(padded.size(), 0);
    EXPECT_EQ(kernel::div_padded_by_ten(p, padded.data(), x.size()), r) << show(x);
    EXPECT_EQ(padded, padded_want) << show(x);
}

// The lengths past the first 80: around multiples of both block sizes, and
// thousands of limbs (all 0xFFFF there gives every block its largest sum).
const std::size_t long_lengths[] = {95,  96,  97,   127,  128,  129,  255,  256,
                                    257, 999, 1023, 1024, 1025, 4095, 4097, 8192};

TEST_P(VectorKernels, PassByTenEveryShortLength) {
    std::mt19937_64 rng(20240601);
    for (std::size_t n = 0; n <= 80; ++n) {
        SCOPED_TRACE("n = " + std::to_string(n));
        for (shape s : shapes) {
            for (int trial = 0; trial < (s == shape::random ? 12 : 3); ++trial)
                check_pass(GetParam(), make(s, n, rng));
        }
    }
}

TEST_P(VectorKernels, PassByTenLongLengths) {
    std::mt19937_64 rng(20240602);
    for (std::size_t n : long_lengths) {
        SCOPED_TRACE("n = " + std::to_string(n));
        for (shape s : shapes)
            check_pass(GetParam(), make(s, n, rng));
    }
}

// The running value carried between blocks stays bounded at any length:
// 40,000 limbs of 0xFFFF, the largest sum in every block.
TEST_P(VectorKernels, PassByTenRunningValueBound) {
    check_pass(GetParam(), limbs(40000, 0xFFFF));
}

// Passes repeated on one buffer down to zero, as the digit loop runs them:
// the digits read backwards are GMP's decimal text of the number.
TEST_P(VectorKernels, PassesDownToZero) {
    std::mt19937_64 rng(20240603);
    for (std::size_t n : {1, 2, 17, 40, 97, 300}) {
        for (shape s : {shape::random, shape::all_ones, shape::zero_runs}) {
            const limbs x = make(s, n, rng);
            mpz_class value = 0;
            for (std::size_t i = x.size(); i-- > 0;) {
                value <<= 16;
                value += static_cast<unsigned long>(x[i]);
            }
            limbs plain = x;
            limbs padded = x;
            padded.resize(kernel::padded_length(n), 0);
            std::string digits_plain, digits_padded;
            std::size_t length_plain = n, length_padded = n;
            do {
                limbs want = plain;
                want.resize(length_plain);
                const uint16_t r = divide_limb_by_limb(want);
                digits_plain.insert(
                    digits_plain.begin(),
                    static_cast<char>(
                        '0' + kernel::div_limbs_by_ten(GetParam(), plain.data(), length_plain)));
                ASSERT_EQ(digits_plain[0] - '0', r);
                ASSERT_EQ(limbs(plain.begin(), plain.begin() + length_plain), want);
                while (length_plain > 0 && plain[length_plain - 1] == 0)
                    --length_plain;
            } while (length_plain > 0);
            do {
                digits_padded.insert(
                    digits_padded.begin(),
                    static_cast<char>(
                        '0' + kernel::div_padded_by_ten(GetParam(), padded.data(), length_padded)));
                while (length_padded > 0 && padded[length_padded - 1] == 0)
                    --length_padded;
            } while (length_padded > 0);
            // The last pass leaves 0, so no digit is a leading zero.
            EXPECT_EQ(digits_plain, value.get_str()) << show(x);
            EXPECT_EQ(digits_padded, digits_plain) << show(x);
        }
    }
}

// ---- the column-wise product ----

// The definition, row by row with a 32-bit carry: x[0..a) * y[0..n) as a+n
// limbs.
limbs product_row_by_row(const limbs& x, const limbs& y) {
    limbs p(x.size() + y.size(), 0);
    for (std::size_t j = 0; j < x.size(); ++j) {
        uint32_t carry = 0;
        for (std::size_t k = 0; k < y.size(); ++k) {
            const uint32_t t = p[j + k] + static_cast<uint32_t>(x[j]) * y[k] + carry;
            p[j + k] = static_cast<uint16_t>(t);
            carry = t >> 16;
        }
        p[j + y.size()] = static_cast<uint16_t>(carry);
    }
    return p;
}

// c * y through `p` against the definition, into a separate result, in place
// over c (as the receiver's own limbs), and as a square in place.
void check_product(path p, const limbs& c, const limbs& y) {
    const limbs want = product_row_by_row(c, y);
    const std::size_t columns = c.size() + y.size() - 1;
    const std::string operands = show(c) + " * " + show(y);

    limbs r(columns, 0xABCD);
    const uint16_t carry = kernel::mul_columns(p, r.data(), c.data(), c.size(), y.data(), y.size());
    r.push_back(carry);
    EXPECT_EQ(r, want) << operands;

    limbs in_place = c;
    in_place.resize(std::max(columns, c.size()), 0);
    const uint16_t carry_in_place =
        kernel::mul_columns(p, in_place.data(), in_place.data(), c.size(), y.data(), y.size());
    in_place.resize(columns);
    in_place.push_back(carry_in_place);
    EXPECT_EQ(in_place, want) << operands << " in place";

    limbs square = c;
    square.resize(2 * c.size() - 1, 0);
    const uint16_t carry_square =
        kernel::mul_columns(p, square.data(), square.data(), c.size(), square.data(), c.size());
    square.push_back(carry_square);
    EXPECT_EQ(square, product_row_by_row(c, c)) << show(c) << " squared in place";
}

TEST_P(VectorKernels, ProductEverySmallSize) {
    std::mt19937_64 rng(20240604);
    for (std::size_t a = 1; a <= 70; ++a) {
        for (std::size_t n = 1; n <= 70; ++n) {
            SCOPED_TRACE(std::to_string(a) + " by " + std::to_string(n) + " limbs");
            check_product(GetParam(), make(shape::random, a, rng), make(shape::random, n, rng));
            check_product(GetParam(), make(shape::all_ones, a, rng), make(shape::all_ones, n, rng));
        }
    }
}

TEST_P(VectorKernels, ProductShapesAndLargeSizes) {
    std::mt19937_64 rng(20240605);
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {64, 64}, {65, 63}, {100, 37}, {208, 208}, {1, 1000}, {1000, 1}, {500, 700}, {1200, 1100}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.first) + " by " + std::to_string(size.second) + " limbs");
        for (shape s : shapes)
            check_product(GetParam(), make(s, size.first, rng), make(s, size.second, rng));
    }
}

// Columns of 3,000 pairs of 0xFFFF limbs: the largest sums of those lengths.
TEST_P(VectorKernels, ProductLongColumnsOfLargestLimbs) {
    check_product(GetParam(), limbs(3000, 0xFFFF), limbs(3000, 0xFFFF));
}

INSTANTIATE_TEST_SUITE_P(Paths, VectorKernels,
                         ::testing::Values(path::word, path::sse2, path::avx2),
                         [](const ::testing::TestParamInfo<path>& info) {
                             return std::string(name(info.param));
                         });

// The dispatchers give the same limbs as every variant, at the lengths where
// they change variant.
TEST(VectorDispatch, DispatchersMatchTheDefinition) {
    std::mt19937_64 rng(20240606);
    for (std::size_t n = 0; n <= 200; ++n) {
        const limbs x = make(shape::random, n, rng);
        limbs want = x;
        const uint16_t r = divide_limb_by_limb(want);
        limbs got = x;
        EXPECT_EQ(kernel::div_limbs_by_ten(got.data(), n), r) << show(x);
        EXPECT_EQ(got, want) << show(x);
        limbs padded = x;
        padded.resize(kernel::padded_length(n), 0);
        EXPECT_EQ(kernel::div_padded_by_ten(padded.data(), n), r) << show(x);
        padded.resize(n);
        EXPECT_EQ(padded, want) << show(x);
    }
    for (std::size_t n : {1, 7, 16, 33, 90}) {
        const limbs c = make(shape::random, 50, rng);
        const limbs y = make(shape::random, n, rng);
        limbs r(c.size() + n - 1);
        const uint16_t carry = kernel::mul_columns(r.data(), c.data(), c.size(), y.data(), n);
        r.push_back(carry);
        EXPECT_EQ(r, product_row_by_row(c, y)) << show(c) << " * " << show(y);
    }
}

TEST(VectorDispatch, PathsThisMachineRuns) {
    EXPECT_TRUE(kernel::supports(path::word));
#if defined(__x86_64__)
    EXPECT_TRUE(kernel::supports(path::sse2));
    EXPECT_EQ(kernel::best_path(), kernel::supports(path::avx2) ? path::avx2 : path::sse2);
#else
    EXPECT_FALSE(kernel::supports(path::sse2));
    EXPECT_FALSE(kernel::supports(path::avx2));
    EXPECT_EQ(kernel::best_path(), path::word);
#endif
    EXPECT_TRUE(kernel::supports(kernel::best_path()));
}

TEST(VectorDispatch, PaddedLength) {
    EXPECT_EQ(kernel::padded_length(0), 0u);
    EXPECT_EQ(kernel::padded_length(1), 16u);
    EXPECT_EQ(kernel::padded_length(16), 16u);
    EXPECT_EQ(kernel::padded_length(17), 32u);
}

}  // namespace
