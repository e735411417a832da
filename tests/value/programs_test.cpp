// Six ordinary programs written the natural way, as for GMP's C++ interface,
// with only the type name changed; each answer is Python's (worked out with
// Python's int, apart from this library).
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::text;

// For n below 2 the loop does not run and the result is 1. The product is taken in place with an
// int operand; the first test repeats it with the binary operator.
arbitrary factorial(int n) {
    arbitrary f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

TEST(ValuePrograms, Factorial) {
    EXPECT_EQ(
        text(factorial(100)),
        "9332621544394415268169923885626670049071596826438162146859296389521759999322991560894"
        "1463976156518286253697920827223758251185210916864000000000000000000000000");
    // The same by the binary product, and back down by division.
    arbitrary f = 1;
    for (int i = 2; i <= 100; ++i)
        f = f * i;
    EXPECT_EQ(f, factorial(100));
    // Before the step for i, f holds i!, so the division is exact and leaves (i-1)!; the last
    // step, 2 / 2, leaves 1.
    for (int i = 100; i >= 2; --i)
        f = f / i;
    EXPECT_EQ(f, 1);
}

TEST(ValuePrograms, FibonacciByIteration) {
    arbitrary a = 0, b = 1;
    for (int i = 0; i < 500; ++i) {
        // Here a is F(i) and b is F(i+1). The sum has to be taken before b is moved from; after
        // 500 rounds a is F(500).
        arbitrary next = a + b;
        a = std::move(b);
        b = std::move(next);
    }
    EXPECT_EQ(
        text(a),
        "1394232245616978801397243828704072839500702565876973072641089629483255716228632906915"
        "57658876222521294125");
}

// Square-and-multiply: result * base^exponent, taken mod modulus, stays the same from round to
// round until the exponent reaches 0. base and exponent come by value because the loop consumes
// them. An exponent of 0 or less returns 1, not reduced by modulus.
arbitrary power_mod(arbitrary base, arbitrary exponent, const arbitrary& modulus) {
    arbitrary result = 1;
    base %= modulus;
    while (exponent > 0) {
        // For exponent 13 (binary 1101) the odd rounds multiply in base^1, base^4 and base^8.
        if (exponent % 2 == 1) result = result * base % modulus;
        base = base * base % modulus;
        exponent /= 2;
    }
    return result;
}

TEST(ValuePrograms, ModularPower) {
    const arbitrary mersenne("170141183460469231731687303715884105727");          // 2**127 - 1
    const arbitrary exponent = arbitrary("1000000000000000000000000000000") + 7;  // 10^30 + 7
    // pow(3, 10**30 + 7, 2**127 - 1)
    EXPECT_EQ(text(power_mod(3, exponent, mersenne)), "54631787851297679057193916214609968830");
    // pow(7, 12345678901234567890, 10**9 + 7)
    EXPECT_EQ(power_mod(7, 12345678901234567890ULL, 1000000007), 831467634);
}

TEST(ValuePrograms, SummingNumbersReadFromInput) {
    std::istringstream input(
        "123456789012345678901234567890 -98765432109876543210 42 -7\n"
        "18446744073709551615 9223372036854775807 -9223372036854775808 0\n"
        "100000000000000000000000000000000000000\n");
    arbitrary sum = 0;
    std::string word;
    while (input >> word)
        sum += arbitrary(word.c_str());
    EXPECT_EQ(text(sum), "100000000123456788932026990865067576329");
    // Integers of the widest types add in exactly.
    arbitrary total = 0;
    // The second addition already reaches 2^64 - 2, past int64_t, so the running sum has to live
    // in total.
    for (int64_t v : {INT64_MAX, INT64_MAX, INT64_MIN})
        total += v;
    total += UINT64_MAX;
    EXPECT_EQ(text(total), "27670116110564327421");  // 2*(2**63-1) - 2**63 + 2**64-1
}

TEST(ValuePrograms, NumbersAsUnorderedMapKeys) {
    // How many distinct terms a**b for 2 <= a, b <= 100.
    std::unordered_set<arbitrary> terms;
    for (int a = 2; a <= 100; ++a) {
        arbitrary p = a;
        for (int b = 2; b <= 100; ++b) {
            // Multiplying before the insert makes the first term a^2 and the last a^100. Of the 99
            // * 99 = 9801 products 618 are repeats, such as 4^2 after 2^4, and the set merges them
            // only if equal values hash alike.
            p *= a;
            terms.insert(p);
        }
    }
    EXPECT_EQ(terms.size(), 9183u);
    std::unordered_map<arbitrary, int> seen;
    // 70000 is reached directly, by a product and by a quotient; the three land on one key only if
    // hash and equality depend on the value alone.
    ++seen[arbitrary(70000)];
    ++seen[arbitrary(35000) * 2];
    ++seen[arbitrary(140000) / 2];
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[70000], 3);
}

TEST(ValuePrograms, Conversions) {
    const arbitrary big = arbitrary(1e20) * 3;
    EXPECT_EQ(static_cast<double>(big), 3e20);  // float(int(1e20) * 3)
    const arbitrary x = factorial(25);          // 15511210043330985984000000
    EXPECT_FALSE(x.fits<int64_t>());
    EXPECT_EQ(static_cast<double>(x), 1.5511210043330986e+25);
    // The divisor is 2^32 * 2^32 = 2^64, multiplied out in arbitrary, so the remainder fits a
    // uint64_t.
    EXPECT_EQ(static_cast<uint64_t>(x % (arbitrary(1) * 4294967296u * 4294967296u)),
              7034535277573963776u);                                           // x % 2**64
    // The 1 is added in arbitrary; in uint64_t the sum would wrap to 0 and the division would be
    // by zero.
    EXPECT_EQ(static_cast<int64_t>(x / (arbitrary(UINT64_MAX) + 1)), 840864);  // x // 2**64
    const arbitrary y = int64_t{1} << 62;
    int64_t v = 0;
    if (y.fits<int64_t>()) v = static_cast<int64_t>(y);
    EXPECT_EQ(v, 4611686018427387904);
    EXPECT_EQ(static_cast<int>(arbitrary(3.99)), 3);
    // 1e25 has no exact double, so the expected digits are those of the nearest double, not a one
    // and 25 zeros.
    EXPECT_EQ(text(arbitrary(1e25)), "10000000000000000905969664");  // int(1e25)
    EXPECT_THROW((void)static_cast<int32_t>(y), std::range_error);
}

}  // namespace
