// The 128-bit integers, where the compiler has them: exact in both
// directions (construction, assignment, fits<T>, the explicit casts and their
// std::range_error), comparisons on either side, and arithmetic on either
// side like the 64-bit types, against GMP; and what must not compile: any
// other integer type wider than 64 bits (Clang's _BitInt), which would be cut
// to 32 bits.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/comparisons.h"
#include "tests/support/expressions.h"
#include "tests/support/number_shapes.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::has_equal;
using shapes::has_plus;
using shapes::has_plus_assign;

// Every wider integer type is refused wherever it would have gone through
// int32_t: construction, assignment, the compound operators, comparisons and
// the operators with a number.
template <class W>
constexpr bool refused =
    !std::is_convertible<W, arbitrary>::value && !std::is_constructible<arbitrary, W>::value &&
    !std::is_assignable<arbitrary&, W>::value && !has_plus_assign<arbitrary, W>::value &&
    !has_equal<arbitrary, W>::value && !has_equal<W, arbitrary>::value &&
    !has_plus<arbitrary, W>::value && !has_plus<W, arbitrary>::value;

#if defined(__clang__) && __clang_major__ >= 14
__extension__ typedef unsigned _BitInt(128) bit_int_128;
__extension__ typedef _BitInt(96) bit_int_96;
__extension__ typedef _BitInt(65) bit_int_65;
__extension__ typedef _BitInt(48) bit_int_48;
static_assert(refused<bit_int_128> && refused<bit_int_96> && refused<bit_int_65>,
              "integer types wider than 64 bits do not compile");
static_assert(std::is_convertible<bit_int_48, arbitrary>::value, "a narrower one converts");
#endif

#ifdef ARBITRARY_HAS_INT128

using arbitrary_detail::int128;
using arbitrary_detail::uint128;
using shapes::describe;
using shapes::every_shape;
using shapes::from_i128;
using shapes::from_u128;
using shapes::normalized;
using shapes::value_of;
using shapes::z;

static_assert(std::is_convertible<int128, arbitrary>::value &&
                  std::is_convertible<uint128, arbitrary>::value,
              "implicit from the 128-bit integers");
static_assert(!std::is_convertible<arbitrary, int128>::value &&
                  std::is_constructible<int128, arbitrary>::value &&
                  std::is_constructible<uint128, arbitrary>::value,
              "explicit to them");
static_assert(has_plus_assign<arbitrary, int128>::value && has_plus<uint128, arbitrary>::value &&
                  has_equal<int128, arbitrary>::value,
              "on either side");

const uint128 u128_max = ~uint128{0};
const int128 i128_max = static_cast<int128>(u128_max >> 1);
const int128 i128_min = -i128_max - 1;

mpz_class value_of_integer(int128 v) {
    return from_i128(v);
}
mpz_class value_of_integer(uint128 v) {
    return from_u128(v);
}

uint128 u128_of(const mpz_class& m) {  // 0 <= m < 2^128
    const mpz_class high = m >> 64, low = m - (high << 64);
    return static_cast<uint128>(std::stoull(high.get_str())) << 64 |
           static_cast<uint128>(std::stoull(low.get_str()));
}

// The values at the edges where a number changes its limb count or a type
// its range: 0, +-1, 2^31, 2^32, 2^63, 2^64, 2^100 + 3, 2^127 and 2^128,
// one either side of each.
std::vector<mpz_class> edges() {
    std::vector<mpz_class> out;
    for (const unsigned bits : {0u, 31u, 32u, 48u, 63u, 64u, 100u, 112u, 127u, 128u}) {
        const mpz_class p = mpz_class(1) << bits;
        for (const mpz_class& v : {mpz_class(p - 1), p, mpz_class(p + 1), mpz_class(p + 3)}) {
            out.push_back(v);
            out.push_back(-v);
        }
    }
    out.push_back(0);
    return out;
}

// In and out for T, on every shape of every edge value.
template <class T>
void in_and_out(const mpz_class& low, const mpz_class& high) {
    for (const mpz_class& v : edges()) {
        const bool inside = v >= low && v <= high;
        for (const arbitrary& x : every_shape(v)) {
            SCOPED_TRACE(describe(x));
            EXPECT_EQ(x.fits<T>(), inside);
            if (!inside) {
                EXPECT_THROW((void)static_cast<T>(x), std::range_error);
                continue;
            }
            const T t = static_cast<T>(x);
            EXPECT_EQ(value_of_integer(t), v);
            const arbitrary back = t;  // implicit, exact, normalized
            EXPECT_EQ(value_of(back), v);
            EXPECT_TRUE(normalized(back));
            // Assignment to every shape of another value, and back.
            for (arbitrary receiver : every_shape(z("-123456789012345678901234567890"))) {
                receiver = t;
                EXPECT_EQ(value_of(receiver), v);
            }
            // Comparisons on either side with the value, and its neighbours.
            const std::string equal =
                shapes::six_comparisons(x, t, 0) + shapes::six_comparisons(t, x, 0);
            EXPECT_TRUE(equal.empty()) << "wrong:" << equal;
            if (v > low) {
                const T below = static_cast<T>(t - 1);
                const std::string order =
                    shapes::six_comparisons(x, below, 1) + shapes::six_comparisons(below, x, -1);
                EXPECT_TRUE(order.empty()) << "wrong:" << order;
            }
        }
    }
}

TEST(Int128, ExactInBothDirectionsOnEveryShape) {
    const mpz_class p127 = mpz_class(1) << 127;
    in_and_out<int128>(-p127, p127 - 1);
    in_and_out<uint128>(0, (mpz_class(1) << 128) - 1);
}

TEST(Int128, Table) {
    // 2^100 + 3 used to keep its low 32 bits.
    const uint128 big = (uint128{1} << 100) + 3;
    EXPECT_EQ(to_string(arbitrary(big)), "1267650600228229401496703205379");
    EXPECT_EQ(to_string(arbitrary(-static_cast<int128>(big))), "-1267650600228229401496703205379");
    EXPECT_EQ(to_string(arbitrary(u128_max)), "340282366920938463463374607431768211455");
    EXPECT_EQ(to_string(arbitrary(i128_min)), "-170141183460469231731687303715884105728");
    EXPECT_EQ(to_string(arbitrary(i128_max)), "170141183460469231731687303715884105727");
    EXPECT_TRUE(static_cast<uint128>(arbitrary(u128_max)) == u128_max);
    EXPECT_TRUE(static_cast<int128>(arbitrary(i128_min)) == i128_min);
    EXPECT_FALSE(arbitrary(u128_max).fits<int128>());
    EXPECT_FALSE(arbitrary(i128_min).fits<uint128>());
    EXPECT_FALSE(arbitrary(i128_min).fits<int64_t>());
    EXPECT_FALSE((arbitrary(u128_max) + 1).fits<uint128>());
    EXPECT_TRUE((arbitrary(u128_max) + 1) > u128_max);
    EXPECT_TRUE(i128_min < arbitrary(i128_min) + 1);
    EXPECT_TRUE(arbitrary(-1) < uint128{0});
}

// One random value of T, weighted to its limits, to 0 and +-1, to the edges
// of 32 and 64 bits.
template <class T>
T any_of(std::mt19937_64& rng) {
    const uint128 word = static_cast<uint128>(rng()) << 64 | rng();
    const std::vector<mpz_class> e = edges();
    switch (rng() % 4) {
        case 0:
            return static_cast<T>(word);
        case 1:
            return static_cast<T>(word >> (rng() % 128));
        default: {
            const mpz_class v = e[rng() % e.size()];
            // Edges outside T wrap around, to another value of T.
            const mpz_class m = v % (mpz_class(1) << 128);
            return static_cast<T>(u128_of(m < 0 ? mpz_class(m + (mpz_class(1) << 128)) : m));
        }
    }
}

// x op v and v op x, the compound forms and assignment, against GMP.
template <class T>
void arithmetic_of_type(uint64_t seed) {
    shapes::generator gen(seed);
    std::mt19937_64 rng(seed);
    for (int t = 0; t < 3000; ++t) {
        const arbitrary x = gen.any(12);
        const T v = any_of<T>(rng);
        const mpz_class a = value_of(x), b = value_of_integer(v);
        SCOPED_TRACE("x = " + describe(x) + ", v = " + b.get_str());
        ASSERT_EQ(value_of(x + v), a + b);
        ASSERT_EQ(value_of(v + x), b + a);
        ASSERT_EQ(value_of(x - v), a - b);
        ASSERT_EQ(value_of(v - x), b - a);
        ASSERT_EQ(value_of(x * v), a * b);
        ASSERT_EQ(value_of(v * x), b * a);
        if (b != 0) {
            ASSERT_EQ(value_of(x / v), shapes::quotient_of(a, b));
            ASSERT_EQ(value_of(x % v), shapes::remainder_of(a, b));
        }
        if (a != 0) {
            ASSERT_EQ(value_of(v / x), shapes::quotient_of(b, a));
            ASSERT_EQ(value_of(v % x), shapes::remainder_of(b, a));
        }
        arbitrary c = x;
        c += v;
        ASSERT_EQ(value_of(c), a + b);
        c = x;
        c -= v;
        ASSERT_EQ(value_of(c), a - b);
        c = x;
        c *= v;
        ASSERT_EQ(value_of(c), a * b);
        c = v;
        ASSERT_EQ(value_of(c), b);
        const int order = cmp(a, b) < 0 ? -1 : (cmp(a, b) > 0 ? 1 : 0);
        const std::string wrong =
            shapes::six_comparisons(x, v, order) + shapes::six_comparisons(v, x, -order);
        ASSERT_TRUE(wrong.empty()) << "wrong:" << wrong;
    }
}

TEST(Int128, ArithmeticOnEitherSideAgainstGmp) {
    arithmetic_of_type<int128>(128);
    arithmetic_of_type<uint128>(129);
}

#endif

}  // namespace
