// The header leaves ordinary code alone: the C and C++ libraries' functions
// called by their unqualified names (pow, abs, sqrt, div, gcd, lcm, min...)
// on built-in values mean what they mean without the header, with `using
// namespace std;` and without, while the same names called on numbers find
// the number's own functions through their argument.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <type_traits>
#include <utility>

#include "number/arbitrary.h"

// Whether an unqualified gcd(a, b), pow(a, b) or to_string(a) of these
// argument types finds a function: the name looked up here, in the global
// namespace, as any program's code would, plus the arguments' own namespaces
// and classes.
template <class A, class B, class = void>
struct finds_gcd : std::false_type {};
template <class A, class B>
struct finds_gcd<A, B, decltype(void(gcd(std::declval<A>(), std::declval<B>())))> : std::true_type {
};
template <class A, class = void>
struct finds_to_string : std::false_type {};
template <class A>
struct finds_to_string<A, decltype(void(to_string(std::declval<A>())))> : std::true_type {};
template <class A, class B>
using pow_result = decltype(pow(std::declval<A>(), std::declval<B>()));

namespace {

// No number's function meets a call on built-in values: without `using
// namespace std;` there is no gcd or to_string in the global namespace to
// find, and pow of a double and an int is C's.
static_assert(!finds_gcd<int, int>::value, "gcd(5, 7) found a function of the header");
static_assert(!finds_gcd<long, int>::value, "gcd(5L, 7) found a function of the header");
static_assert(!finds_to_string<int>::value, "to_string(5) found a function of the header");
static_assert(std::is_same<pow_result<double, int>, double>::value, "pow(2.0, 10) is not C's");
static_assert(std::is_same<pow_result<double, double>, double>::value, "pow(v, 2.0) is not C's");
static_assert(std::is_same<pow_result<float, float>, float>::value ||
                  std::is_same<pow_result<float, float>, double>::value,
              "pow(2.0f, 3.0f) is not the C library's");
// A number among the arguments finds the number's.
static_assert(finds_gcd<arbitrary, arbitrary>::value, "gcd(a, b) of numbers not found");
static_assert(finds_gcd<arbitrary, int>::value, "gcd(a, 5) not found");
static_assert(finds_gcd<int, const arbitrary&>::value, "gcd(5, a) not found");
static_assert(finds_to_string<arbitrary>::value, "to_string(x) not found");
static_assert(std::is_same<pow_result<const arbitrary&, int>, arbitrary>::value,
              "pow(x, 3) is not the number's");

TEST(CLibraryNames, WithoutUsingNamespaceStd) {
    // <cmath> and <cstdlib> by their C names, on built-in values.
    const double v = 1.5;
    EXPECT_EQ(pow(2.0, 10), 1024.0);
    EXPECT_EQ(pow(v, 2), 2.25);
    EXPECT_EQ(pow(2.0, 0.5), std::sqrt(2.0));
    EXPECT_EQ(sqrt(16.0), 4.0);
    EXPECT_EQ(fabs(-2.5), 2.5);
    EXPECT_EQ(floor(-2.5), -3.0);
    EXPECT_EQ(fmin(1.0, 2.0), 1.0);
    EXPECT_EQ(abs(-5), 5);
    EXPECT_EQ(labs(-5L), 5L);
    EXPECT_EQ(llabs(-5LL), 5LL);
    const div_t d = div(17, 5);
    EXPECT_EQ(d.quot, 3);
    EXPECT_EQ(d.rem, 2);
    const ldiv_t ld = div(-17L, 5L);
    EXPECT_EQ(ld.quot, -3L);
    EXPECT_EQ(ld.rem, -2L);
    // The number's functions, found through the number.
    const arbitrary x = arbitrary::parse("-123456789012345678901234567890");
    const arbitrary big = pow(x, 3);
    EXPECT_EQ(to_string(big),
              "-18816763723536577725467160405896417262574772298494094262076937977221987"
              "01224860897069000");
    EXPECT_EQ(abs(x), -x);
    EXPECT_EQ(gcd(x, 5), 5);
    EXPECT_EQ(gcd(12, arbitrary(18)), 6);
    EXPECT_EQ(lcm(arbitrary(4), 6), 12);
    EXPECT_EQ(to_string(arbitrary(255), 16), "ff");
    EXPECT_EQ(isqrt(arbitrary(99)), 9);
    EXPECT_TRUE(5 < abs(x));
    EXPECT_EQ(1 + arbitrary(2), 3);
    EXPECT_EQ(arbitrary(2) + 1, 3);
}

TEST(CLibraryNames, WithUsingNamespaceStd) {
    using namespace std;
    const double v = 1.5;
    EXPECT_EQ(pow(2.0, 10), 1024.0);
    EXPECT_EQ(pow(v, 2), 2.25);
    EXPECT_EQ(pow(2, 10), 1024.0);  // std::pow of two ints is a double
    static_assert(is_same<decltype(pow(2, 10)), double>::value, "pow(2, 10) is not std::pow");
    EXPECT_EQ(pow(2.0f, 3.0f), 8.0f);
    EXPECT_EQ(sqrt(2.0) * sqrt(2.0), 2.0000000000000004);
    EXPECT_EQ(abs(-5), 5);
    EXPECT_EQ(abs(-2.5), 2.5);
    EXPECT_EQ(abs(-7LL), 7LL);
    EXPECT_EQ(gcd(12, 18), 6);
    EXPECT_EQ(lcm(4, 6), 12);
    static_assert(is_same<decltype(gcd(12, 18)), int>::value, "gcd(12, 18) is not std::gcd");
    EXPECT_EQ(gcd(12L, 18), 6L);
    EXPECT_EQ(min(3, 4), 3);
    EXPECT_EQ(max(3.5, 4.5), 4.5);
    EXPECT_EQ(to_string(42), "42");
    const div_t d = div(-17, 5);
    EXPECT_EQ(d.quot, -3);
    EXPECT_EQ(d.rem, -2);
    int a = 1;
    int b = 2;
    swap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    // The number's functions beside them.
    arbitrary x = arbitrary::parse("340282366920938463463374607431768211456");  // 2^128
    arbitrary y = 7;
    EXPECT_EQ(pow(y, 2), 49);
    EXPECT_EQ(abs(-x), x);
    EXPECT_EQ(gcd(x, arbitrary(1) << 100), arbitrary(1) << 100);
    EXPECT_EQ(min(x, y), 7);
    EXPECT_EQ(max(x, y), x);
    EXPECT_EQ(to_string(x, 16), "100000000000000000000000000000000");
    swap(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(iroot(y, 4), arbitrary(1) << 32);
}

TEST(CLibraryNames, ComparisonsWithAnIntegerOnEitherSide) {
    // Built from the members and, in C++20, their rewritten forms.
    const arbitrary x = arbitrary::parse("18446744073709551616");  // 2^64
    const arbitrary m = -x;
    EXPECT_TRUE(5 < x);
    EXPECT_TRUE(5 > m);
    EXPECT_TRUE(5 != x);
    EXPECT_FALSE(5 == x);
    EXPECT_TRUE(5 <= arbitrary(5));
    EXPECT_TRUE(5 >= arbitrary(5));
    EXPECT_TRUE(arbitrary(5) == 5);
    EXPECT_TRUE(5U == arbitrary(5));
    EXPECT_TRUE(UINT64_MAX < x);
    EXPECT_TRUE(INT64_MIN > m);
    EXPECT_TRUE(x > UINT64_MAX);
    EXPECT_TRUE(m <= INT64_MIN);
#ifdef ARBITRARY_THREE_WAY
    EXPECT_TRUE((x <=> 5) > 0);
    EXPECT_TRUE((5 <=> x) < 0);
    EXPECT_TRUE((m <=> x) < 0);
#endif
}

}  // namespace
