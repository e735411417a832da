// The bit counts of number/bits/bits.h (leading and trailing zeros, bit
// width, one bits): at compile time, on a table of edge values of each width,
// on every 16-bit value and on random 32- and 64-bit ones against a
// bit-by-bit count (and against C++20's <bit> where the library has it).
#include "number/bits/bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <type_traits>
#if __has_include(<version>)
#include <version>
#endif
#if defined(__cpp_lib_bitops)
#include <bit>
#endif

namespace {

// The counts are constant expressions, the zero cases among them.
static_assert(bits::leading_zeros(std::uint16_t{0}) == 16);
static_assert(bits::leading_zeros(std::uint32_t{0}) == 32);
static_assert(bits::leading_zeros(std::uint64_t{0}) == 64);
static_assert(bits::trailing_zeros(std::uint16_t{0}) == 16);
static_assert(bits::trailing_zeros(std::uint32_t{0}) == 32);
static_assert(bits::trailing_zeros(std::uint64_t{0}) == 64);
static_assert(bits::bit_width(std::uint16_t{0}) == 0);
static_assert(bits::bit_width(std::uint64_t{1} << 63) == 64);
static_assert(bits::leading_zeros(std::uint16_t{1}) == 15);
static_assert(bits::trailing_zeros(std::uint64_t{1} << 40) == 40);
static_assert(bits::ones(std::uint16_t{0}) == 0);
static_assert(bits::ones(~std::uint64_t{0}) == 64);
static_assert(bits::ones(std::uint32_t{0x80000001u}) == 2);

// The counts bit by bit.
template <class T>
unsigned slow_leading_zeros(T x) {
    unsigned n = 0;
    for (unsigned i = bits::width<T>; i-- > 0 && ((x >> i) & 1u) == 0;)
        ++n;
    return n;
}
template <class T>
unsigned slow_trailing_zeros(T x) {
    unsigned n = 0;
    for (unsigned i = 0; i < bits::width<T> && ((x >> i) & 1u) == 0; ++i)
        ++n;
    return n;
}

template <class T>
unsigned slow_ones(T x) {
    unsigned n = 0;
    for (unsigned i = 0; i < bits::width<T>; ++i)
        n += (x >> i) & 1u;
    return n;
}

template <class T>
void expect_counts(T x) {
    SCOPED_TRACE(testing::Message() << "x = 0x" << std::hex << static_cast<std::uint64_t>(x)
                                    << " of " << std::dec << bits::width<T> << " bits");
    EXPECT_EQ(bits::leading_zeros(x), slow_leading_zeros(x));
    EXPECT_EQ(bits::trailing_zeros(x), slow_trailing_zeros(x));
    EXPECT_EQ(bits::bit_width(x), bits::width<T> - slow_leading_zeros(x));
    EXPECT_EQ(bits::ones(x), slow_ones(x));
#if defined(__cpp_lib_bitops)
    EXPECT_EQ(bits::leading_zeros(x), static_cast<unsigned>(std::countl_zero(x)));
    EXPECT_EQ(bits::trailing_zeros(x), static_cast<unsigned>(std::countr_zero(x)));
    EXPECT_EQ(bits::bit_width(x), static_cast<unsigned>(std::bit_width(x)));
    EXPECT_EQ(bits::ones(x), static_cast<unsigned>(std::popcount(x)));
#endif
}

TEST(BitHelpers, EdgeValuesOfEachWidth) {
    struct row {
        std::uint64_t x;
        unsigned width, leading, trailing, bit_width;
    };
    const row rows[] = {
        {0, 16, 16, 16, 0},
        {1, 16, 15, 0, 1},
        {0x8000, 16, 0, 15, 16},
        {0xFFFF, 16, 0, 0, 16},
        {0x0100, 16, 7, 8, 9},
        {0, 32, 32, 32, 0},
        {1, 32, 31, 0, 1},
        {0x80000000u, 32, 0, 31, 32},
        {0x00010000u, 32, 15, 16, 17},
        {0xFFFFFFFFu, 32, 0, 0, 32},
        {0, 64, 64, 64, 0},
        {1, 64, 63, 0, 1},
        {std::uint64_t{1} << 63, 64, 0, 63, 64},
        {std::uint64_t{1} << 32, 64, 31, 32, 33},
        {0x00000000FFFFFFFFu, 64, 32, 0, 32},
        {~std::uint64_t{0}, 64, 0, 0, 64},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "x = 0x" << std::hex << r.x << " of " << std::dec << r.width << " bits");
        unsigned leading = 0, trailing = 0, width = 0;
        if (r.width == 16) {
            const auto x = static_cast<std::uint16_t>(r.x);
            leading = bits::leading_zeros(x), trailing = bits::trailing_zeros(x);
            width = bits::bit_width(x);
        } else if (r.width == 32) {
            const auto x = static_cast<std::uint32_t>(r.x);
            leading = bits::leading_zeros(x), trailing = bits::trailing_zeros(x);
            width = bits::bit_width(x);
        } else {
            leading = bits::leading_zeros(r.x), trailing = bits::trailing_zeros(r.x);
            width = bits::bit_width(r.x);
        }
        EXPECT_EQ(leading, r.leading);
        EXPECT_EQ(trailing, r.trailing);
        EXPECT_EQ(width, r.bit_width);
    }
}

TEST(BitHelpers, EverySixteenBitValue) {
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v)
        expect_counts(static_cast<std::uint16_t>(v));
}

// Random values of every bit width (a random value shifted right by 0..63),
// with random low zeros, so that each count takes every value.
TEST(BitHelpers, RandomWideValuesAgainstTheBitByBitCount) {
    std::mt19937_64 random(20260101);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t v = (random() >> (random() % 64)) << (random() % 64);
        expect_counts(v);
        expect_counts(static_cast<std::uint32_t>(v));
        expect_counts(static_cast<std::uint32_t>(v >> 32));
    }
}

// std::size_t and unsigned long long are 64-bit types the callers pass too.
TEST(BitHelpers, EveryUnsignedTypeOfACountedWidth) {
    static_assert(bits::bit_width(std::size_t{5}) == 3);
    static_assert(bits::leading_zeros(static_cast<unsigned long long>(1)) == 63);
    static_assert(bits::trailing_zeros(static_cast<unsigned short>(0x40)) == 6);
    EXPECT_EQ(bits::bit_width(static_cast<unsigned long>(0x1234)), 13u);
}

}  // namespace
