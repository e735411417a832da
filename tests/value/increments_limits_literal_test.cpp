// ++ and --, std::numeric_limits<arbitrary> and the _n literal.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::text;
using shapes::value_of;

// ---- ++ and -- ----

TEST(Increment, AgainstGmp) {
    // Every shape, the widening band of addition and the limb edges, where a
    // step carries or borrows across limbs or changes the sign.
    shapes::generator gen(0x1AC001u);
    for (int i = 0; i < 4000 && !HasFailure(); ++i) {
        const arbitrary x = gen.any(gen.pick(6) == 0 ? 40 : 4);
        const mpz_class v = value_of(x);
        const std::string before = describe(x);
        // Each operator changes its operand, so the four forms run on separate copies and x stays
        // the common starting point.
        arbitrary a(x), b(x), c(x), d(x);
        // Binding the prefix results to non-const references means an operator that returned by
        // value would not compile here. The address checks below then show that the reference is
        // to the operand itself.
        arbitrary& pre_inc = ++a;
        arbitrary& pre_dec = --b;
        // The postfix forms must hand back the old value while the operand moves on: from 5,
        // post_inc is 5 and c is 6.
        const arbitrary post_inc = c++;
        const arbitrary post_dec = d--;
        ASSERT_EQ(&pre_inc, &a);
        ASSERT_EQ(&pre_dec, &b);
        ASSERT_EQ(value_of(a), v + 1) << before;
        ASSERT_EQ(value_of(b), v - 1) << before;
        ASSERT_EQ(value_of(c), v + 1) << before;
        ASSERT_EQ(value_of(d), v - 1) << before;
        ASSERT_EQ(value_of(post_inc), v) << before;
        ASSERT_EQ(value_of(post_dec), v) << before;
    }
}

TEST(Increment, Table) {
    struct row {
        arbitrary x;
        const char* plus;
        const char* minus;
    };
    // Limbs are 16 bits, lowest first, and a false flag means negative. {0xFFFF, 0xFFFF, 0xFFFF}
    // is 2^48 - 1, so ++ carries out of all three limbs; {0, 0, 1} with false is -2^32, so ++
    // borrows through two zero limbs and gives -4294967295.
    const row rows[] = {
        {arbitrary(0), "1", "-1"},
        {arbitrary(-1), "0", "-2"},
        {arbitrary(INT32_MAX), "2147483648", "2147483646"},
        {arbitrary(INT32_MIN), "-2147483647", "-2147483649"},
        {arbitrary(0x3FFFFFFE), "1073741823", "1073741821"},  // the widening band
        {limb_form({0xFFFF, 0xFFFF, 0xFFFF}), "281474976710656", "281474976710654"},
        {limb_form({0, 0, 1}, false), "-4294967295", "-4294967297"},
        {limb_form({0, 0}, false), "1", "-1"},  // a negative zero is 0
        {limb_form({1, 0, 0}, false), "0", "-2"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(describe(r.x));
        arbitrary a(r.x), b(r.x);
        EXPECT_EQ(text(++a), r.plus);
        EXPECT_EQ(text(--b), r.minus);
    }
    // A loop counter, as with an int.
    int steps = 0;
    // The counter starts from an implicit conversion of -3 and runs the body for -3 to 2, six
    // times, so the postfix step has to cross from -1 to 0 for the count to come out.
    for (arbitrary i = -3; i < 3; i++)
        ++steps;
    EXPECT_EQ(steps, 6);
}

// ---- numeric_limits ----

TEST(NumericLimits, UnboundedInteger) {
    using limits = std::numeric_limits<arbitrary>;
    // The primary template leaves this false and its other members false or 0, so without this
    // line several of the assertions below would hold for a type with no specialization at all.
    static_assert(limits::is_specialized, "specialized");
    static_assert(limits::is_signed && limits::is_integer && limits::is_exact, "integer");
    // Generic code can consult is_bounded before using min() and max() as limits; that matters
    // here, where both return 0.
    static_assert(!limits::is_bounded && !limits::is_modulo, "unbounded");
    static_assert(limits::radix == 2, "binary");
    static_assert(limits::digits == 0 && limits::digits10 == 0 && limits::max_digits10 == 0,
                  "no digit count");
    static_assert(!limits::has_infinity && !limits::has_quiet_NaN && !limits::has_signaling_NaN,
                  "no special values");
    static_assert(!limits::is_iec559 && !limits::traps && !limits::tinyness_before, "");
    static_assert(limits::min_exponent == 0 && limits::max_exponent == 0 &&
                      limits::min_exponent10 == 0 && limits::max_exponent10 == 0,
                  "no exponents");
    static_assert(limits::round_style == std::round_toward_zero, "as an int");
    // The value functions give 0, as for GMP's integers.
    for (const arbitrary& v :
         {limits::min(), limits::max(), limits::lowest(), limits::epsilon(), limits::round_error(),
          limits::infinity(), limits::quiet_NaN(), limits::signaling_NaN(), limits::denorm_min()})
        EXPECT_EQ(v, 0);
    // cv-qualified types take the same specialization.
    static_assert(std::numeric_limits<const arbitrary>::is_specialized, "const");
    static_assert(!std::numeric_limits<volatile arbitrary>::is_bounded, "volatile");
}

// ---- the literal ----

using namespace arbitrary_literals;

TEST(Literal, Table) {
    static_assert(std::is_same<decltype(5_n), arbitrary>::value, "an arbitrary");
    EXPECT_EQ(text(0_n), "0");
    EXPECT_EQ(text(7_n), "7");
    // Thirty digits do not fit in unsigned long long, the widest integer parameter a literal
    // operator can take, so the value has to be built from the spelling of the literal.
    EXPECT_EQ(text(123456789012345678901234567890_n), "123456789012345678901234567890");
    // 24 hex digits F are 96 one bits, which is 2^96 - 1.
    EXPECT_EQ(text(0xFFFFFFFFFFFFFFFFFFFFFFFF_n), "79228162514264337593543950335");
    EXPECT_EQ(text(0XabcDEF_n), "11259375");
    EXPECT_EQ(text(0b1011_n), "11");
    EXPECT_EQ(text(0B1_n), "1");
    // The leading 0 alone selects base 8: 7 * 64 + 7 * 8 + 7 = 511.
    EXPECT_EQ(text(0777_n), "511");
    EXPECT_EQ(text(00_n), "0");
    EXPECT_EQ(text(0'17_n), "15");  // the leading 0 of an octal literal is a digit
    EXPECT_EQ(text(1'000'000'000'000'000'000_n), "1000000000000000000");
    EXPECT_EQ(text(0xFFFF'FFFF'FFFF'FFFF'FFFF_n), "1208925819614629174706175");
    EXPECT_EQ(text(0b1'0000'0000'0000'0000_n), "65536");
    EXPECT_EQ(text(-2147483648_n), "-2147483648");  // unary minus on 2147483648
    EXPECT_EQ(text(-0x8000'0000'0000'0000'0000_n), "-604462909807314587353088");
    // 10^6 leaves 1 modulo 7, so 10^23 leaves the same as 10^5, which is 5, and 10^23 - 1 leaves
    // 4.
    EXPECT_EQ(99999999999999999999999_n % 7, 4);  // a number as any other
}

TEST(Literal, TheSpellingCheck) {
    // What the static_assert of the literal accepts; the compiler has already
    // turned away most malformed literals before the operator sees them.
    using arbitrary_detail::is_integer_literal;
    static_assert(is_integer_literal("0", 1), "");
    static_assert(is_integer_literal("1'0", 3), "");
    static_assert(is_integer_literal("0x1F", 4), "");
    static_assert(is_integer_literal("017", 3), "");
    // A separator needs a digit on both sides. The octal 0 counts as one, while the x of 0x does
    // not, which is why 0x'1 is refused below.
    static_assert(is_integer_literal("0'7", 3), "octal: the 0 is a digit");
    // 8 is refused only because the leading 0 has made the literal octal.
    static_assert(!is_integer_literal("018", 3), "an octal 8");
    static_assert(!is_integer_literal("'1", 2), "a separator first");
    static_assert(!is_integer_literal("0x", 2), "no hex digit");
    static_assert(!is_integer_literal("0b", 2), "no binary digit");
    static_assert(!is_integer_literal("0b12", 4), "a binary 2");
    static_assert(!is_integer_literal("0x'1", 4), "a separator after the prefix");
    static_assert(!is_integer_literal("1''0", 4), "two separators");
    static_assert(!is_integer_literal("10'", 3), "a separator at the end");
    // The language also offers floating literals to an operator that takes the spelling, so 1.5
    // and 1e9 can reach this check and have to be turned away by it.
    static_assert(!is_integer_literal("1.5", 3), "a floating literal");
    static_assert(!is_integer_literal("1e9", 3), "an exponent");
    static_assert(!is_integer_literal("12a", 3), "a letter in decimal");
    // The same spelling converted at run time: 1 * 16 + 15 = 31. A spelling that is no integer
    // literal, the empty one included, throws instead of giving a number.
    EXPECT_EQ(arbitrary_detail::from_literal("0x1F", 4), 31);
    EXPECT_THROW(arbitrary_detail::from_literal("1.5", 3), std::invalid_argument);
    EXPECT_THROW(arbitrary_detail::from_literal("", 0), std::invalid_argument);
}

}  // namespace
