// Conversions in and out: every built-in integer type (at its limits and at
// the int32_t edges), fits<T> and operator T at every boundary (INT64_MIN,
// INT64_MAX, UINT64_MAX and one past each), double in (exact, truncated) and
// out (rounded to nearest, ties to even, against an oracle built on GMP),
// operator bool, sign and bit_length on every shape; and what must not
// compile: an implicit conversion from or to a floating value.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/expressions.h"
#include "tests/support/number_shapes.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::every_shape;
using shapes::from_i64;
using shapes::from_u64;
using shapes::normalized;
using shapes::value_of;
using shapes::z;

// ---- what compiles and what does not ----

using shapes::has_assign;
using shapes::has_less;
using shapes::has_plus;
using shapes::has_plus_assign;

// `arbitrary a = 3.99;`, `x += 2.5`, `x < 2.5`, `x + 2.5` do not compile;
// the explicit constructor does.
static_assert(!std::is_convertible<double, arbitrary>::value, "no implicit double");
static_assert(!std::is_convertible<float, arbitrary>::value, "no implicit float");
static_assert(std::is_constructible<arbitrary, double>::value, "explicit from double");
static_assert(std::is_constructible<arbitrary, float>::value, "explicit from float");
static_assert(!std::is_constructible<arbitrary, long double>::value, "long double is not taken");
static_assert(!has_plus_assign<arbitrary, double>::value, "x += 2.5");
static_assert(!has_assign<arbitrary, double>::value, "x = 2.5");
// Both operand orders are asked about because a mixed comparison can fail to compile on one side
// and still be accepted on the other through a conversion of the left operand.
static_assert(!has_less<arbitrary, double>::value && !has_less<double, arbitrary>::value,
              "x < 2.5");
static_assert(!has_plus<arbitrary, double>::value && !has_plus<double, arbitrary>::value,
              "x + 2.5");
// Every integer converts implicitly, on either side.
static_assert(std::is_convertible<long long, arbitrary>::value, "implicit from long long");
static_assert(std::is_convertible<unsigned long long, arbitrary>::value, "implicit from ull");
static_assert(has_plus_assign<arbitrary, int64_t>::value && has_less<int, arbitrary>::value &&
                  has_plus<unsigned, arbitrary>::value,
              "integers on either side");
// Conversions out are explicit only.
static_assert(!std::is_convertible<arbitrary, int64_t>::value, "explicit to integers");
static_assert(!std::is_convertible<arbitrary, double>::value, "explicit to double");
static_assert(!std::is_convertible<arbitrary, bool>::value, "explicit to bool");
// is_constructible covers direct initialisation and is_convertible covers implicit conversion, so
// a type that passes here and fails above is reachable by an explicit cast and by nothing weaker.
static_assert(std::is_constructible<int64_t, arbitrary>::value, "to int64_t");
static_assert(std::is_constructible<double, arbitrary>::value, "to double");
static_assert(std::is_constructible<bool, arbitrary>::value, "to bool");

// ---- integers in and out, every type ----

using shapes::mpz_of;

// The limits of T, the int32_t and 64-bit edges and small values, as far as
// T holds them.
template <class T>
std::vector<T> edge_values() {
    // The limits are held as mpz_class so that low + 1, high - 1 and the range test below are
    // exact for T, with no wrap at either end.
    const mpz_class low = mpz_of(std::numeric_limits<T>::min());
    const mpz_class high = mpz_of(std::numeric_limits<T>::max());
    std::vector<T> out;
    // Narrow types keep few of these. For signed char the survivors are -128, -127, -1, 0, 1, 2,
    // 126 and 127. Repeats, such as 0 and 1 for an unsigned T whose low is 0, only run the same
    // checks again.
    const mpz_class candidates[] = {low,
                                    low + 1,
                                    -65536,
                                    -65535,
                                    -1,
                                    0,
                                    1,
                                    2,
                                    0x7FFF,
                                    0xFFFF,
                                    0x10000,
                                    high - 1,
                                    high,
                                    z("2147483647"),
                                    z("2147483648"),
                                    z("-2147483648"),
                                    z("-2147483649"),
                                    z("4294967295"),
                                    z("4294967296"),
                                    z("9007199254740993"),
                                    z("-9223372036854775807")};
    for (const mpz_class& c : candidates) {
        if (c < low || c > high) continue;
        // Both arms compile for every T, but only one is evaluated. In the unsigned arm c is not
        // negative, as low is 0, and it is put together from its upper and lower 32 bits:
        // 4294967296 gives 1 and 0, so 1 << 32 | 0.
        out.push_back(std::is_signed<T>::value ? static_cast<T>(c.get_si())
                                               : static_cast<T>(static_cast<uint64_t>(
                                                     mpz_class(c >> 32).get_ui() << 32 |
                                                     mpz_class(c & 0xFFFFFFFFu).get_ui())));
    }
    return out;
}

// f(T{}) for each type T, with the type's name in failures.
template <class... T, class F>
void for_every(F f) {
    (..., [&] {
        // The trace lasts until the end of this lambda call, so a type's name is attached to the
        // failures of its own f(T{}) and not to those of the next type. The comma fold runs the
        // types in the order listed.
        SCOPED_TRACE(typeid(T).name());
        f(T{});
    }());
}

// The one list of types shared by the two tests below. char, char16_t, char32_t and wchar_t are
// distinct types even where their width equals another's, so each goes through overload resolution
// separately. The fixed-width names are usually aliases and then repeat a type.
template <class F>
void for_every_integer_type(F f) {
    for_every<signed char, unsigned char, char, short, unsigned short, int, unsigned, long,
              unsigned long, long long, unsigned long long, int8_t, uint16_t, int64_t, uint64_t,
              char16_t, char32_t, wchar_t>(f);
}

// Takes each edge value of T into a number by construction and by assignment, back out by a cast,
// and through the comparisons. The expected value is held by GMP, so a loss on the way in cannot
// be hidden by the same loss on the way out.
template <class T>
void exact_in_every_direction() {
    for (const T v : edge_values<T>()) {
        const mpz_class want = mpz_of(v);
        SCOPED_TRACE(want.get_str());
        const arbitrary x = v;  // implicit
        EXPECT_EQ(value_of(x), want);
        // Small form exactly when the value fits in int32_t, else normalized.
        EXPECT_EQ(x.limbs.empty(), want.fits_sint_p()) << describe(x);
        EXPECT_TRUE(normalized(x)) << describe(x);
        EXPECT_TRUE(x.fits<T>());
        EXPECT_EQ(static_cast<T>(x), v);
        // The target starts with five limbs so that assignment has old contents to replace. A limb
        // or a sign left over from them would show in value_of(y).
        arbitrary y = shapes::limb_form({1, 2, 3, 4, 5}, false);
        y = v;
        EXPECT_EQ(value_of(y), want);
        // Comparisons on either side, through the type itself.
        EXPECT_TRUE(x == v && v == x && !(x != v) && !(v != x));
        EXPECT_TRUE(x <= v && x >= v && v <= x && v >= x && !(x < v) && !(v < x));
        // The sum is taken as a number, not in T, so it stays above v even at the type's maximum:
        // for signed char 127 it is 128, which is then compared with a signed char.
        const arbitrary above = x + 1;
        EXPECT_TRUE(above > v && v < above && above != v && v != above && v <= above);
    }
}

// Checks that fits<T> and the cast agree at the ends of T: where fits<T> is true the cast returns
// the exact value, and where it is false the cast throws std::range_error instead of wrapping.
template <class T>
void fits_at_the_type_boundaries() {
    const mpz_class low = mpz_of(std::numeric_limits<T>::min());
    const mpz_class high = mpz_of(std::numeric_limits<T>::max());
    // The last two values catch a check that looks only at the low bits. For signed char they are
    // 257 and -259, whose low eight bits read as 1 and -3, both in range. The mpz_class wrappers
    // turn GMP's expression objects into one element type, which the braced list needs.
    for (const mpz_class& v : {mpz_class(low - 1), low, high, mpz_class(high + 1),
                               mpz_class(high * 2 + 3), mpz_class(low * 2 - 3)}) {
        for (const arbitrary& x : every_shape(v)) {
            const bool inside = v >= low && v <= high;
            EXPECT_EQ(x.fits<T>(), inside) << describe(x);
            if (inside) {
                EXPECT_EQ(mpz_of(static_cast<T>(x)), v) << describe(x);
            } else {
                EXPECT_THROW((void)static_cast<T>(x), std::range_error) << describe(x);
            }
        }
    }
}

TEST(ValueConversion, EveryIntegerTypeExactInEveryDirection) {
    // The argument's value is unused. It only carries the type, which decltype(zero) recovers,
    // since a generic lambda cannot be handed T directly here.
    for_every_integer_type([](auto zero) { exact_in_every_direction<decltype(zero)>(); });
}

TEST(ValueConversion, EveryIntegerTypeFitsAtItsBoundaries) {
    for_every_integer_type([](auto zero) { fits_at_the_type_boundaries<decltype(zero)>(); });
}

TEST(ValueConversion, FitsAtTheSixtyFourBitEdgesOnEveryShape) {
    struct row {
        const char* value;
        bool int64, uint64, int32, uint32;
    };
    // The columns are independent. -1 fits both signed types and neither unsigned one, 4294967295
    // fits every type but int32_t, and 9223372036854775808 fits uint64_t alone.
    const row rows[] = {
        {"-9223372036854775809", false, false, false, false},
        {"-9223372036854775808", true, false, false, false},  // INT64_MIN
        {"-2147483649", true, false, false, false},
        {"-2147483648", true, false, true, false},
        {"-1", true, false, true, false},
        {"0", true, true, true, true},
        {"4294967295", true, true, false, true},
        {"4294967296", true, true, false, false},
        {"9223372036854775807", true, true, false, false},  // INT64_MAX
        {"9223372036854775808", false, true, false, false},
        {"18446744073709551615", false, true, false, false},  // UINT64_MAX
        {"18446744073709551616", false, false, false, false},
    };
    for (const row& r : rows) {
        for (const arbitrary& x : every_shape(z(r.value))) {
            SCOPED_TRACE(std::string(r.value) + " as " + describe(x));
            EXPECT_EQ(x.fits<int64_t>(), r.int64);
            EXPECT_EQ(x.fits<uint64_t>(), r.uint64);
            EXPECT_EQ(x.fits<int32_t>(), r.int32);
            EXPECT_EQ(x.fits<uint32_t>(), r.uint32);
            // The cast is made only where the row says it fits, as it would throw otherwise.
            // Comparing decimal text with the table keeps signed and unsigned conversions out of
            // the check itself.
            if (r.int64) {
                EXPECT_EQ(std::to_string(static_cast<int64_t>(x)), r.value);
            }
            if (r.uint64) {
                EXPECT_EQ(std::to_string(static_cast<uint64_t>(x)), r.value);
            }
        }
    }
}

TEST(ValueConversion, WideIntegersKeepEveryBit) {
    // What the implicit int32_t constructor used to narrow.
    const arbitrary x = int64_t{6000000000};
    EXPECT_EQ(shapes::text(x), "6000000000");
    // Cut to 32 bits, 10000000000 would be 1410065408, so equality here shows that the whole
    // literal took part, on the right and then on the left.
    EXPECT_TRUE(arbitrary("10000000000") == 10000000000LL);
    EXPECT_TRUE(10000000000LL == arbitrary("10000000000"));
    arbitrary y = 1;
    y += 10000000000LL;
    EXPECT_EQ(shapes::text(y), "10000000001");
    // An unsigned operand larger than y must take the result below zero: 10000000001 - 20000000000
    // is -9999999999, with no wrap to a large unsigned value.
    y -= 20000000000ULL;
    EXPECT_EQ(shapes::text(y), "-9999999999");
    // The product is larger in magnitude than 2^64, so it is beyond every 64-bit type and has to
    // grow into limbs while keeping its sign.
    y *= 4294967296u;
    EXPECT_EQ(shapes::text(y), "-42949672955705032704");
    EXPECT_EQ(shapes::text(y * 3u), "-128849018867115098112");
    EXPECT_TRUE(5 < arbitrary(6) && !(5 < arbitrary(5)));
    // A function taking a number, called with an int64_t.
    auto twice = [](const arbitrary& v) { return v * 2; };
    EXPECT_EQ(shapes::text(twice(int64_t{INT64_MIN})), "-18446744073709551616");
    EXPECT_EQ(shapes::text(twice(UINT64_MAX)), "36893488147419103230");
}

// ---- doubles in ----

TEST(ValueConversion, FromDoubleTruncatesExactly) {
    // Python's int() of each double.
    const std::pair<double, const char*> rows[] = {
        {3.99, "3"},
        {-3.99, "-3"},
        {0.5, "0"},
        {-0.5, "0"},
        {-0.0, "0"},
        {DBL_MIN, "0"},
        {2147483647.9, "2147483647"},
        {-2147483648.5, "-2147483648"},
        {2147483648.0, "2147483648"},
        {9007199254740993.0, "9007199254740992"},  // 2^53 + 1 is no double
        {-9223372036854775808.0, "-9223372036854775808"},
        {9223372036854775808.0, "9223372036854775808"},
        {18446744073709551616.0, "18446744073709551616"},
        {1e20, "100000000000000000000"},
        {-1e23, "-99999999999999991611392"},
        {1e300,
         "10000000000000000525047602552044202487044685811081591549158541155118024579889081957863713"
         "75"
         "08044786404370444383288387817694252323536043057564479218478670698284838720092657580373783"
         "02"
         "33794788090059368953234970799945081119038967640880074652742780142494579258788820056842838"
         "11"
         "5669472196386865459400540160"},
    };
    for (const auto& row : rows) {
        const arbitrary x(row.first);
        EXPECT_EQ(shapes::text(x), row.second) << row.first;
        // The form depends on the truncated integer, not on the double. 2147483647.9 is above
        // INT32_MAX, yet it truncates to 2147483647 and must have no limbs, while 2147483648.0
        // must have some.
        EXPECT_EQ(x.limbs.empty(), z(row.second).fits_sint_p()) << describe(x);
        EXPECT_TRUE(normalized(x)) << describe(x);
    }
    // DBL_MAX is (2^53 - 1) * 2^971, which is 2^1024 - 2^971. Building it from shifts avoids a
    // literal of 309 digits.
    EXPECT_EQ(value_of(arbitrary(DBL_MAX)),
              mpz_class((mpz_class(1) << 1024) - (mpz_class(1) << 971)));
    EXPECT_EQ(shapes::text(arbitrary(3.5f)), "3");
    // The digits are those of the float nearest to 1e30, not of the double. Widening a float to
    // double is exact, so nothing else is rounded on the way.
    EXPECT_EQ(shapes::text(arbitrary(1e30f)), "1000000015047466219876688855040");
}

TEST(ValueConversion, FromDoubleRejectsNanAndInfinities) {
    for (const double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        // The braces matter: as a statement, arbitrary(v) would be parsed as the declaration of a
        // new variable v, and the value under test would not be used.
        EXPECT_THROW(arbitrary{v}, std::domain_error) << v;
    }
    EXPECT_THROW(arbitrary{std::numeric_limits<float>::infinity()}, std::domain_error);
}

TEST(ValueConversion, FromDoubleOfEveryPowerOfTwo) {
    // 1023 is the largest exponent of a finite double, so the loop covers each power of two from 1
    // up to the last one representable.
    for (int e = 0; e < 1024; ++e) {
        for (const double sign : {1.0, -1.0}) {
            const mpz_class p = mpz_class(1) << e;
            EXPECT_EQ(value_of(arbitrary(sign * std::ldexp(1.0, e))), sign > 0 ? p : mpz_class(-p))
                << e;
            // The top 53 bits all set: (2^53 - 1) * 2^(e - 52).
            if (e >= 52) {
                // Below e = 52 the product would have a fractional part, hence the guard. At e =
                // 52 the value is 2^53 - 1, and at e = 1023 it is DBL_MAX.
                const mpz_class ones = ((mpz_class(1) << 53) - 1) << (e - 52);
                EXPECT_EQ(value_of(arbitrary(std::ldexp(9007199254740991.0, e - 52))), ones) << e;
            }
        }
    }
}

// ---- doubles out ----

// The double nearest to v, ties to the even mantissa, worked out apart from
// the library: truncate with GMP, then compare v exactly with the midpoint
// between that double and the next one out. Infinity past the largest.
double nearest_double(const mpz_class& v) {
    const double t = mpz_get_d(v.get_mpz_t());  // toward zero, exact if it fits
    // An infinity has no integer value to give to mpz_set_d below, so it has to leave the function
    // here.
    if (std::isinf(t)) return t;
    mpz_class exact_t;
    mpz_set_d(exact_t.get_mpz_t(), t);
    if (exact_t == v) return t;
    // v is not zero here, because zero is exact and has already returned. t was cut toward zero,
    // so stepping away from zero puts v strictly between t and next, or beyond the largest double
    // when next is infinite.
    const double next = std::nextafter(t, v > 0 ? HUGE_VAL : -HUGE_VAL);
    if (std::isinf(next)) {
        // The next step out is 2^1024, by the largest double's spacing.
        const mpz_class twice_midpoint = 2 * abs(exact_t) + (mpz_class(1) << 971);
        // Only t = DBL_MAX or its negative gets here. A v exactly on the midpoint goes to
        // infinity, because the mantissa of DBL_MAX is all ones and therefore odd.
        return 2 * abs(v) < twice_midpoint ? t : next;
    }
    mpz_class exact_next;
    mpz_set_d(exact_next.get_mpz_t(), next);
    // Both sides are doubled so that the midpoint needs no division and stays an integer. For v =
    // 2^53 + 1, t is 2^53 and next is 2^53 + 2, so both sides are 2^54 + 2: a tie.
    const mpz_class twice_v = 2 * abs(v), twice_mid = abs(exact_t) + abs(exact_next);
    if (twice_v < twice_mid) return t;
    if (twice_v > twice_mid) return next;
    int e = 0;
    // frexp gives a fraction in [0.5, 1), and scaling it by 2^53 yields the whole 53-bit mantissa
    // as an integer. For t = 2^53 + 2 it is 2^52 + 1, which is odd, so the tie at 2^53 + 3 goes
    // out to 2^53 + 4. The exponent e is not needed.
    const double mantissa_t = std::ldexp(std::frexp(std::fabs(t), &e), 53);
    return std::fmod(mantissa_t, 2.0) == 0 ? t : next;
}

TEST(ValueConversion, ToDoubleAtTheRoundingEdges) {
    const mpz_class two53 = mpz_class(1) << 53;
    // value, Python's float() of it
    const std::pair<mpz_class, double> rows[] = {
        {two53, 9007199254740992.0},
        {two53 + 1, 9007199254740992.0},  // a tie: to the even 2^53
        {two53 + 2, 9007199254740994.0},
        {two53 + 3, 9007199254740996.0},  // a tie: to the even 2^53 + 4
        {-two53, -9007199254740992.0},
        {mpz_class(-two53 - 1), -9007199254740992.0},
        {mpz_class(-two53 - 3), -9007199254740996.0},
        // At 2^93 a step is 2^41: ties to the even mantissa, down and up,
        // and a value just past a tie.
        {(two53 << 40) + (mpz_class(1) << 40), 9.903520314283042e+27},
        {(two53 << 40) + (mpz_class(3) << 40), 9.903520314283047e+27},
        {(two53 << 40) + (mpz_class(1) << 40) + 1, 9.903520314283044e+27},
        {z("18446744073709551615"), 18446744073709551616.0},
        {z("-9223372036854775808"), -9223372036854775808.0},
    };
    for (const auto& row : rows) {
        for (const arbitrary& x : every_shape(row.first)) {
            EXPECT_EQ(static_cast<double>(x), row.second) << describe(x);
            // Holds the oracle to the same table as the library, so that the random test further
            // down compares against something checked on its own.
            EXPECT_EQ(nearest_double(row.first), row.second) << row.first.get_str();
        }
    }
}

TEST(ValueConversion, ToDoubleAtTheTopOfTheRange) {
    const mpz_class largest = (mpz_class(1) << 1024) - (mpz_class(1) << 971);  // DBL_MAX
    // Doubles just below 2^1024 are 2^971 apart, so largest + 2^970 is the tie. One less still
    // rounds down to DBL_MAX. The tie itself goes to the even side, 2^1024, which is no finite
    // double, so the conversion must throw.
    const mpz_class half_step = mpz_class(1) << 970;
    EXPECT_EQ(static_cast<double>(arbitrary(DBL_MAX)), DBL_MAX);
    for (const arbitrary& x : every_shape(largest + half_step - 1)) {
        EXPECT_EQ(static_cast<double>(x), DBL_MAX) << "rounds down to the largest";
        EXPECT_EQ(static_cast<double>(-x), -DBL_MAX);
    }
    for (const mpz_class& v : {mpz_class(largest + half_step), mpz_class(mpz_class(1) << 1024),
                               mpz_class(mpz_class(1) << 5000)}) {
        for (const arbitrary& x : every_shape(v)) {
            EXPECT_THROW((void)static_cast<double>(x), std::range_error) << v.get_str(16);
            EXPECT_THROW((void)static_cast<double>(-x), std::range_error) << v.get_str(16);
        }
    }
}

TEST(ValueConversion, ToDoubleAgainstTheOracleOnRandomNumbers) {
    // The fixed seed gives the same 3000 numbers on every run, so a failure can be repeated.
    std::mt19937_64 rng(21);
    for (int t = 0; t < 3000; ++t) {
        // Values of 1 to 1100 bits, with runs of ones and zeros where
        // rounding carries.
        const int bits = 1 + static_cast<int>(rng() % 1100);
        mpz_class v = 0;
        // Bits are added in chunks of 16. The longest case takes 69 chunks, up to 1104 bits, so
        // values can pass 2^1024 and reach the throwing branch below.
        for (int i = 0; i < bits; i += 16) {
            const unsigned kind = static_cast<unsigned>(rng() % 4);
            v <<= 16;
            // A quarter of the chunks are all zeros and a quarter all ones. Long runs of ones make
            // a round-up carry through the mantissa, and long runs of zeros leave values on or
            // very near a tie.
            v += kind == 0 ? 0u : kind == 1 ? 0xFFFFu : static_cast<unsigned>(rng() % 65536);
        }
        if (rng() % 2) v = -v;
        const double want = nearest_double(v);
        const arbitrary x = shapes::limbs_of(v, rng() % 2);
        // The oracle reports a number that rounds past DBL_MAX as an infinity, where the library
        // throws std::range_error, so the two are matched up here.
        if (std::isinf(want)) {
            EXPECT_THROW((void)static_cast<double>(x), std::range_error) << describe(x);
        } else {
            // The doubles are compared exactly, without a tolerance, since correct rounding leaves
            // one right answer.
            EXPECT_EQ(static_cast<double>(x), want) << describe(x);
            // Round trip: the double back to a number is the oracle's value.
            mpz_class exact;
            mpz_set_d(exact.get_mpz_t(), want);
            EXPECT_EQ(value_of(arbitrary(want)), exact) << want;
        }
    }
}

// ---- bool, sign, bit length ----

TEST(ValueConversion, BoolSignAndBitLengthOnEveryShape) {
    // The second column is the bit length of the magnitude: 65535 needs 16 bits and 65536 needs
    // 17. The loop runs each row with both signs and expects the same length for both.
    const std::pair<const char*, std::size_t> rows[] = {
        {"0", 0},           {"1", 1},           {"2", 2},
        {"65535", 16},      {"65536", 17},      {"2147483647", 31},
        {"2147483648", 32}, {"4294967296", 33}, {"18446744073709551616", 65},
    };
    for (const auto& row : rows) {
        for (const mpz_class& v : {z(row.first), mpz_class(-z(row.first))}) {
            for (const arbitrary& x : every_shape(v)) {
                EXPECT_EQ(static_cast<bool>(x), v != 0) << describe(x);
                // sgn gives -1, 0 or 1, so sign() must return exactly one of these and not just a
                // value of the right sign.
                EXPECT_EQ(x.sign(), sgn(v)) << describe(x);
                EXPECT_EQ(x.bit_length(), row.second) << describe(x);
                if (x) {
                    EXPECT_NE(v, 0);
                } else {
                    EXPECT_EQ(v, 0);
                }
            }
        }
    }
}

}  // namespace
