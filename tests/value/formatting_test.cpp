// to_chars against std::to_chars and to_string, parse with base 0 against a
// table of Python's int(text, 0), and float and long double against the
// exact value: the neighbours of the result bracket it, built with GMP.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>

#include "number/arbitrary.h"
#include "tests/support/normal_form.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::normalized;
using shapes::value_of;

// ---- to_chars ----

// Every base, every buffer length from 0 to the text's and one past it; a
// short buffer is left untouched.
void expect_to_chars(const arbitrary& x, const std::string& want, int base) {
    for (std::size_t room = 0; room <= want.size() + 1; ++room) {
        char buffer[400];
        std::memset(buffer, '#', sizeof buffer);
        const std::to_chars_result r = base == 10 ? to_chars(buffer, buffer + room, x)
                                                  : to_chars(buffer, buffer + room, x, base);
        if (room < want.size()) {
            EXPECT_EQ(r.ec, std::errc::value_too_large) << describe(x) << " room " << room;
            EXPECT_EQ(r.ptr, buffer + room);
            EXPECT_EQ(std::string(buffer, room), std::string(room, '#')) << "wrote when short";
        } else {
            ASSERT_EQ(r.ec, std::errc()) << describe(x) << " room " << room;
            EXPECT_EQ(std::string(buffer, r.ptr), want) << describe(x) << " base " << base;
            EXPECT_EQ(buffer[want.size()], '#');
        }
    }
}

TEST(ToChars, AsStdToCharsOnLongLong) {
    shapes::generator gen(0x7C4A5001u);
    const long long edges[] = {0, 1, -1, 35, -36, INT32_MIN, INT32_MAX, LLONG_MIN, LLONG_MAX};
    for (int i = 0; i < 400; ++i) {
        const long long v =
            i < 9 ? edges[i] : static_cast<long long>(gen.engine()()) >> gen.pick(64);
        for (int base = 2; base <= 36; ++base) {
            char want[80];
            const std::to_chars_result r = std::to_chars(want, want + sizeof want, v, base);
            for (const arbitrary& x : shapes::every_shape(shapes::mpz_of(v)))
                expect_to_chars(x, std::string(want, r.ptr), base);
        }
    }
}

TEST(ToChars, LongValuesAsToString) {
    shapes::generator gen(0x7C4A5002u);
    for (int i = 0; i < 200 && !HasFailure(); ++i) {
        const arbitrary x = gen.any(12);
        const int base = 2 + static_cast<int>(gen.pick(35));
        expect_to_chars(x, value_of(x).get_str(base), base);
    }
    char buffer[8];
    EXPECT_THROW(to_chars(buffer, buffer + 8, arbitrary(5), 37), std::invalid_argument);
    EXPECT_THROW(to_chars(buffer, buffer + 8, arbitrary(5), 1), std::invalid_argument);
}

// ---- parse with base 0 ----

// Python's int(text, 0) on each text (an empty `value`: ValueError). Python
// takes underscores between digits; parse takes none in any base, so they
// are refused here.
TEST(ParseBaseZero, AsPythonsIntWithBaseZero) {
    const struct {
        const char* text;
        const char* value;
    } rows[] = {
        {"0x1f", "31"},
        {"0X1F", "31"},
        {"-0x1f", "-31"},
        {"+0x1f", "31"},
        {" 0b101 ", "5"},
        {"0B11", "3"},
        {"0o17", "15"},
        {"0O17", "15"},
        {"017", ""},
        {"00", "0"},
        {"0", "0"},
        {"-0", "0"},
        {"000", "0"},
        {"08", ""},
        {"0x", ""},
        {"0b", ""},
        {"0o", ""},
        {"0b2", ""},
        {"0xg", ""},
        {"12", "12"},
        {"-12", "-12"},
        {" 42\t", "42"},
        {"", ""},
        {"  ", ""},
        {"+", ""},
        {"-0x0", "0"},
        {"0e5", ""},
        {"0x1F ", "31"},
        {"1 2", ""},
        {"00x1", ""},
        {"0b0101", "5"},
        {"0_1", ""},
        {"1_000", ""},
        {"0x_1f", ""},
        {"- 5", ""},
        {"0x-5", ""},
        {"999999999999999999999999999999", "999999999999999999999999999999"},
        {"0xffffffffffffffffffffffffffffff", "1329227995784915872903807060280344575"},
        {"-0b"
         "1111111111111111111111111111111111111111111111111111111111111111111",
         "-147573952589676412927"},
    };
    for (const auto& row : rows) {
        if (*row.value == 0) {
            EXPECT_THROW(arbitrary::parse(row.text, 0), std::invalid_argument) << row.text;
            continue;
        }
        const arbitrary x = arbitrary::parse(row.text, 0);
        EXPECT_EQ(value_of(x), mpz_class(row.value)) << row.text;
        EXPECT_TRUE(normalized(x)) << describe(x);
    }
    // The message names the base as it was given.
    try {
        arbitrary::parse("017", 0);
        ADD_FAILURE() << "no throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "arbitrary::parse: not an integer in base 0: \"017\"");
    }
    EXPECT_THROW(arbitrary::parse("1", 1), std::invalid_argument);
    EXPECT_THROW(arbitrary::parse("1", -1), std::invalid_argument);
}

// Every value written with each prefix, in either case of letters and
// prefix, reads back.
TEST(ParseBaseZero, PrefixedTextsReadBack) {
    shapes::generator gen(0x7C4A5003u);
    for (int i = 0; i < 500; ++i) {
        const arbitrary x = gen.any(20);
        const mpz_class v = value_of(x);
        const std::string sign = v < 0 ? "-" : gen.pick(2) ? "+" : "";
        const mpz_class m = abs(v);
        const std::string texts[] = {sign + m.get_str(10), sign + "0x" + m.get_str(16),
                                     sign + "0X" + m.get_str(-16), sign + "0o" + m.get_str(8),
                                     sign + "0B" + m.get_str(2)};
        for (const std::string& t : texts)
            EXPECT_EQ(value_of(arbitrary::parse(t, 0)), v) << t;
    }
}

// ---- float and long double ----

// The exact value of a finite F as a GMP integer (F holds an integer here).
template <class F>
mpz_class exact(F f) {
    int e = 0;
    const F m = std::frexp(std::fabs(f), &e);  // f = m * 2^e, 0.5 <= m < 1
    constexpr int p = std::numeric_limits<F>::digits;
    const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(m, p));
    mpz_class v = shapes::mpz_of(mantissa);
    if (e >= p) {
        v <<= static_cast<unsigned long>(e - p);
    } else {
        v >>= static_cast<unsigned long>(p - e);  // exact: f is an integer
    }
    return f < 0 ? mpz_class(-v) : v;
}

// f is the F nearest to v, ties to even: v lies within half the gap to
// each neighbour of f, and a v midway has an even mantissa in f.
template <class F>
void expect_nearest(const arbitrary& x, const char* type) {
    const mpz_class v = value_of(x);
    SCOPED_TRACE(std::string(type) + " of " + describe(x));
    const F f = static_cast<F>(x);
    ASSERT_TRUE(std::isfinite(f));
    const mpz_class here = exact(f);
    const F next_f = std::nextafter(f, std::numeric_limits<F>::infinity());
    const F previous_f = std::nextafter(f, -std::numeric_limits<F>::infinity());
    const mpz_class up = std::isfinite(next_f) ? exact(next_f) - here : exact(f - previous_f);
    const mpz_class down = here - exact(previous_f);
    const mpz_class twice = 2 * (v - here);
    EXPECT_TRUE(twice <= up && -twice <= down) << v.get_str() << " gave " << here.get_str();
    if (twice == up || -twice == down) {
        int e = 0;
        const F m = std::frexp(f, &e);
        const auto mantissa =
            static_cast<uint64_t>(std::fabs(std::ldexp(m, std::numeric_limits<F>::digits)));
        EXPECT_EQ(mantissa % 2, 0u) << "a tie not rounded to even";
    }
}

// Whether long double arithmetic here has its type's precision: valgrind
// runs x87 arithmetic in double precision, so there the long double checks
// cannot hold.
bool long_double_has_its_digits() {
    constexpr int digits = std::numeric_limits<long double>::digits;
    volatile long double one = 1, tiny = std::ldexp(1.0L, 1 - digits);
    const long double sum = one + tiny;
    return sum != one;
}

TEST(FloatingConversion, FloatAndLongDoubleAreNearest) {
    const bool long_double = long_double_has_its_digits();
    if (!long_double) std::printf("long double has no 64-bit precision here: its checks skipped\n");
    shapes::generator gen(0x7C4A5004u);
    for (int i = 0; i < 4000 && !HasFailure(); ++i) {
        arbitrary x = gen.any(i % 10 == 0 ? 80 : 8);
        // Ties and near ties: a run of zeros or ones below the top bits.
        if (gen.pick(3) == 0 && x.bit_length() > 30) {
            const std::size_t cut = x.bit_length() - (gen.pick(2) ? 25 : 65);
            if (cut < x.bit_length()) {
                x = (x >> cut) << cut;
                if (gen.pick(2)) x += gen.pick(3) - 1;
            }
        }
        // Within each type's range (the edges have a test of their own).
        if (x.bit_length() < 120) expect_nearest<float>(x, "float");
        if (x.bit_length() < 1000) expect_nearest<double>(x, "double");
        if (long_double) expect_nearest<long double>(x, "long double");
    }
}

// The greatest finite value, the largest number that rounds to it, and the
// first that rounds past it (a tie: 2^p - 1 is odd, so it rounds up).
template <class F>
void expect_range_edge(const char* message) {
    constexpr int p = std::numeric_limits<F>::digits;
    constexpr int top = std::numeric_limits<F>::max_exponent;
    const arbitrary greatest = ((arbitrary(1) << p) - 1) << (top - p);
    const arbitrary last_below = greatest + (arbitrary(1) << (top - p - 1)) - 1;
    EXPECT_EQ(static_cast<F>(greatest), std::numeric_limits<F>::max());
    EXPECT_EQ(static_cast<F>(last_below), std::numeric_limits<F>::max());
    EXPECT_EQ(static_cast<F>(-last_below), -std::numeric_limits<F>::max());
    for (const arbitrary& beyond : {last_below + 1, -(last_below + 1), arbitrary(1) << top}) {
        try {
            (void)static_cast<F>(beyond);
            ADD_FAILURE() << "no throw for " << to_string(beyond, 16);
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(FloatingConversion, BeyondTheGreatestFiniteValueThrows) {
    expect_range_edge<float>("arbitrary: the value is beyond every float");
    expect_range_edge<double>("arbitrary: the value is beyond every double");
    expect_range_edge<long double>("arbitrary: the value is beyond every long double");
}

}  // namespace
