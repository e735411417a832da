// Comparisons of numbers with numbers and with integers of every type, the
// integer on either side, in every shape of the number. Under C++20 the same
// expressions are rewritten from `<=>` and `==` (and `<=>` itself gives
// std::strong_ordering); under C++17 they are the six operators. Built in
// both standards (.ci/standards.sh builds the suite in C++20).
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "number/arbitrary.h"
#include "tests/support/comparisons.h"
#include "tests/support/number_shapes.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::every_shape;
using shapes::six_comparisons;
using shapes::z;

// x against v in both orders, for every shape of x.
template <class T>
void compare_with(const mpz_class& x, T v, int order) {
    for (const arbitrary& shape : every_shape(x)) {
        const std::string left = six_comparisons(shape, v, order);
        const std::string right = six_comparisons(v, shape, -order);
        EXPECT_TRUE(left.empty() && right.empty())
            << typeid(T).name() << ": x = " << describe(shape) << ", v = " << +v
            << "; wrong: x op v" << left << ", v op x" << right;
    }
}

struct integer_row {
    const char* number;
    int64_t value;  // converted to the type under test when it holds it
    int order;      // number against value
};

// The edges where one form or one width hands over to the next, both signs.
const integer_row integer_rows[] = {
    {"0", 0, 0},
    {"-1", 0, -1},
    {"1", 0, 1},
    {"5", 5, 0},
    {"4", 5, -1},
    {"-5", 5, -1},
    {"-5", -5, 0},
    {"-6", -5, -1},
    {"127", 127, 0},
    {"-128", -128, 0},
    {"65535", 65535, 0},
    {"65536", 65535, 1},
    {"-65536", -65535, -1},
    {"2147483647", 2147483647, 0},
    {"2147483648", 2147483647, 1},
    {"-2147483648", -2147483647 - 1, 0},
    {"-2147483649", -2147483647 - 1, -1},
    {"4294967296", 4294967295, 1},
    {"9223372036854775807", INT64_MAX, 0},
    {"9223372036854775808", INT64_MAX, 1},
    {"-9223372036854775808", INT64_MIN, 0},
    {"-9223372036854775809", INT64_MIN, -1},
    {"340282366920938463463374607431768211456", INT64_MAX, 1},
    {"-340282366920938463463374607431768211456", INT64_MIN, -1},
};

// The rows whose value T holds.
template <class T>
void integer_table() {
    for (const integer_row& r : integer_rows) {
        const mpz_class v = shapes::from_i64(r.value);
        if (v < shapes::from_i64(static_cast<int64_t>(std::numeric_limits<T>::min())) ||
            (std::numeric_limits<T>::max() <= INT64_MAX &&
             v > shapes::from_i64(static_cast<int64_t>(std::numeric_limits<T>::max()))))
            continue;
        compare_with(z(r.number), static_cast<T>(r.value), r.order);
    }
}

TEST(ValueComparison, IntegersOfEveryTypeOnEitherSide) {
    integer_table<signed char>();
    integer_table<unsigned char>();
    integer_table<char>();
    integer_table<short>();
    integer_table<unsigned short>();
    integer_table<int>();
    integer_table<unsigned>();
    integer_table<long>();
    integer_table<unsigned long>();
    integer_table<long long>();
    integer_table<unsigned long long>();
    integer_table<int8_t>();
    integer_table<std::size_t>();
    integer_table<char16_t>();
    integer_table<char32_t>();
    integer_table<wchar_t>();
}

TEST(ValueComparison, UnsignedBeyondEverySignedValue) {
    compare_with(z("18446744073709551615"), UINT64_MAX, 0);
    compare_with(z("18446744073709551616"), UINT64_MAX, 1);
    compare_with(z("18446744073709551614"), UINT64_MAX, -1);
    compare_with(z("-1"), UINT64_MAX, -1);
    compare_with(z("-1"), 0u, -1);
    compare_with(z("4294967295"), 4294967295u, 0);
}

TEST(ValueComparison, NumbersWithNumbers) {
    const char* const ordered[] = {"-340282366920938463463374607431768211456",
                                   "-18446744073709551616",
                                   "-2147483649",
                                   "-2147483648",
                                   "-65536",
                                   "-1",
                                   "0",
                                   "1",
                                   "65535",
                                   "2147483647",
                                   "2147483648",
                                   "18446744073709551616",
                                   "340282366920938463463374607431768211456"};
    const std::size_t n = sizeof ordered / sizeof ordered[0];
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const int order = i < j ? -1 : (i > j ? 1 : 0);
            for (const arbitrary& a : every_shape(z(ordered[i]))) {
                for (const arbitrary& b : every_shape(z(ordered[j]))) {
                    const std::string wrong = six_comparisons(a, b, order);
                    EXPECT_TRUE(wrong.empty())
                        << describe(a) << " against " << describe(b) << "; wrong:" << wrong;
                }
            }
        }
    }
}

}  // namespace
