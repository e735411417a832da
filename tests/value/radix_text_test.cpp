// Text in bases 2 to 36: to_string, from_chars, parse and stream extraction,
// against GMP's mpz_get_str / mpz_set_str on numbers of every shape, against
// std::from_chars and int extraction on tables of edge texts.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::limbs_of;
using shapes::normalized;
using shapes::value_of;

// The reference text: GMP writes lowercase letters in bases 2 to 36 and a leading minus for
// negative values, the same form to_string is held to.
std::string gmp_text(const mpz_class& v, int base) {
    return v.get_str(base);
}

// A random text of `digits` digits of `base`, letters in random case, a
// leading zero now and then.
std::string random_digits(shapes::generator& gen, int base, std::size_t digits) {
    // The two tables differ only in the case of the letters. The case is drawn afresh for each
    // digit, so one text can mix both.
    static const char lower[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static const char upper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string t;
    for (std::size_t i = 0; i < digits; ++i) {
        const unsigned d = gen.pick(static_cast<std::size_t>(base));
        t += gen.pick(2) ? lower[d] : upper[d];
    }
    return t;
}

// A sentinel that a failed read must leave as it is.
arbitrary sentinel() {
    // The limbs are 16 bits wide, lowest first, so this is -(2^32 + 0x1234) = -4294971956. Being
    // negative and wider than an int, it also shows up a successful read that leaves an old sign
    // or limb behind.
    return limb_form({0x1234, 0x0000, 0x0001}, false);
}

// ---- to_string ----

TEST(ToString, DecimalIsTheStreamText) {
    // The fixed seed gives the same numbers on each run. The EXPECT checks do not leave the test,
    // so the loop condition stops it after the first number that fails.
    shapes::generator gen(0x7E577001u);
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        const arbitrary x = gen.any(gen.pick(10) == 0 ? 300 : 40);
        // The description is taken before the calls, both to label failures and to compare with
        // the operand afterwards.
        const std::string before = describe(x);
        EXPECT_EQ(to_string(x), shapes::text(x)) << before;
        EXPECT_EQ(to_string(x, 10), shapes::text(x)) << before;
        EXPECT_EQ(describe(x), before) << "to_string changed its operand";
    }
}

TEST(ToString, FoundBesideStdToString) {
    // Argument-dependent lookup picks it out of an overload set with the
    // standard library's.
    using std::to_string;
    // The calls are unqualified on purpose: the using-declaration brings in the standard
    // overloads, and the argument's namespace supplies the one for arbitrary. The plain 7 must
    // still go to the standard one.
    EXPECT_EQ(to_string(arbitrary(-7)), "-7");
    EXPECT_EQ(to_string(limb_form({0, 0, 1}, false)), "-4294967296");
    EXPECT_EQ(to_string(7), "7");
}

TEST(ToString, EveryBaseAgainstGmp) {
    shapes::generator gen(0x7E577002u);
    for (int i = 0; i < 400 && !HasFailure(); ++i) {
        const arbitrary x = gen.any(gen.pick(8) == 0 ? 400 : 40);
        // The GMP value is built once and shared by the 35 bases, which all read the same x.
        const mpz_class v = value_of(x);
        for (int base = 2; base <= 36; ++base) {
            ASSERT_EQ(to_string(x, base), gmp_text(v, base))
                << "base " << base << ", " << describe(x);
        }
    }
}

TEST(ToString, EveryZeroIsZeroInEveryBase) {
    // Zero in the small form and as one or more limbs, some with the negative flag set. None of
    // these may print a minus sign or more than one digit.
    const arbitrary zeros[] = {arbitrary(0), shapes::small_form(0, false), limb_form({0}),
                               limb_form({0}, false), limb_form({0, 0, 0, 0, 0}, false)};
    for (const arbitrary& z : zeros) {
        for (int base = 2; base <= 36; ++base)
            EXPECT_EQ(to_string(z, base), "0") << "base " << base << ", " << describe(z);
        EXPECT_EQ(to_string(z), "0") << describe(z);
    }
}

TEST(ToString, EdgesOfTheForms) {
    // The magnitude of INT32_MIN is 2^31, one more than an int32_t can hold, so it cannot be had
    // by negating within that type.
    EXPECT_EQ(to_string(arbitrary(INT32_MIN), 16), "-80000000");
    EXPECT_EQ(to_string(arbitrary(INT32_MIN), 2), "-1" + std::string(31, '0'));
    EXPECT_EQ(to_string(arbitrary(INT32_MAX), 36), "zik0zj");
    EXPECT_EQ(to_string(arbitrary(-35), 36), "-z");
    // Four full 16-bit limbs make 2^64 - 1, the largest value of a 64-bit word: sixteen hex digits
    // f.
    EXPECT_EQ(to_string(limb_form({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), 16), "ffffffffffffffff");
    // The limbs give -(2^32), and 2^32 = 4 * 32^6, hence a 4 and six zeros. The zero limb on top
    // must not add leading zeros to the text.
    EXPECT_EQ(to_string(limb_form({0x0000, 0x0000, 0x0001, 0x0000}, false), 32), "-4000000");
    EXPECT_EQ(to_string(limb_form({0x0001, 0x0000, 0x0000}), 8), "1");
    // 3^40 in base 3: a one and forty zeros, across two word chunks.
    EXPECT_EQ(to_string(limbs_of(mpz_class("12157665459056928801")), 3),
              "1" + std::string(40, '0'));
    // 3^40 - 1 is the largest number of forty base-3 digits, so all of them are 2; together with
    // the case above it pins the step from 40 to 41 digits.
    EXPECT_EQ(to_string(limbs_of(mpz_class("12157665459056928800")), 3), std::string(40, '2'));
}

TEST(ToString, OtherBasesThrow) {
    for (int base : {-10, 0, 1, 37, 64}) {
        EXPECT_THROW(to_string(arbitrary(5), base), std::invalid_argument) << base;
        // Zero is tried as well, so a shortcut for zero must not come before the check of the
        // base.
        EXPECT_THROW(to_string(arbitrary(0), base), std::invalid_argument) << base;
    }
}

// ---- round trips ----

TEST(RoundTrip, TextNumberTextInEveryBase) {
    shapes::generator gen(0x7E577003u);
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        for (int base = 2; base <= 36; ++base) {
            // About one text in six may run to 2000 digits, the others to 60, which mixes long
            // conversions with short ones at a bearable cost.
            const std::size_t digits = 1 + gen.pick(gen.pick(6) == 0 ? 2000 : 60);
            std::string t = random_digits(gen, base, digits);
            if (gen.pick(2)) t.insert(0, "-");
            // GMP reads the same text in the same base, taking letters of either case up to base
            // 36, and its value is the reference for both readers below.
            const mpz_class v(t, base);

            // Starting from a negative number of several limbs checks that a read replaces the
            // whole old value and does not merge with it.
            arbitrary x = sentinel();
            const auto r = from_chars(t.data(), t.data() + t.size(), x, base);
            ASSERT_EQ(r.ec, std::errc{}) << base << ": " << t;
            ASSERT_EQ(r.ptr, t.data() + t.size()) << base << ": " << t;
            ASSERT_EQ(value_of(x), v) << base << ": " << t;
            ASSERT_TRUE(normalized(x)) << describe(x);
            // The output is compared with GMP's text and not with t, because t may have leading
            // zeros, capital letters or a minus before zero.
            ASSERT_EQ(to_string(x, base), gmp_text(v, base)) << base << ": " << t;

            const arbitrary p = arbitrary::parse(t, base);
            ASSERT_EQ(value_of(p), v) << base << ": " << t;
            ASSERT_TRUE(normalized(p)) << describe(p);
        }
    }
}

TEST(RoundTrip, NumberTextNumberOfEveryShape) {
    shapes::generator gen(0x7E577004u);
    for (int i = 0; i < 500 && !HasFailure(); ++i) {
        const arbitrary x = gen.any(gen.pick(8) == 0 ? 300 : 40);
        for (int base = 2; base <= 36; ++base) {
            const std::string t = to_string(x, base);
            arbitrary y;
            const auto r = from_chars(t.data(), t.data() + t.size(), y, base);
            ASSERT_EQ(r.ec, std::errc{}) << t;
            // The values are compared and not the descriptions, as the text carries only the value
            // and not the form x was stored in.
            ASSERT_EQ(value_of(y), value_of(x)) << "base " << base << ", " << describe(x);
            ASSERT_EQ(value_of(arbitrary::parse(t, base)), value_of(x)) << t;
        }
    }
}

// ---- from_chars ----

struct from_chars_case {
    const char* name;
    std::string text;
    int base;
    // The value-initialized std::errc{} stands for success, as in std::from_chars_result.
    std::errc ec;
    std::size_t consumed;  // ptr - first
    const char* value;     // in decimal; unused on error (the value is unchanged)
};

// On an error nothing counts as consumed, not even a minus already seen. A prefix such as 0x is
// not understood: the 0 is the number and the x ends it. A digit too high for the base ends the
// run the same way: 1239 in base 8 stops at the 9 and gives 64 + 16 + 3 = 83.
const from_chars_case from_chars_cases[] = {
    {"empty", "", 10, std::errc::invalid_argument, 0, ""},
    {"lone_minus", "-", 10, std::errc::invalid_argument, 0, ""},
    {"plus_sign", "+1", 10, std::errc::invalid_argument, 0, ""},
    {"leading_blank", " 1", 10, std::errc::invalid_argument, 0, ""},
    {"minus_blank", "- 1", 10, std::errc::invalid_argument, 0, ""},
    {"two_minus", "--1", 10, std::errc::invalid_argument, 0, ""},
    {"letter_in_decimal", "a1", 10, std::errc::invalid_argument, 0, ""},
    {"hex_prefix_stops_at_x", "0x1f", 16, std::errc{}, 1, "0"},
    {"hex_lowercase", "1f", 16, std::errc{}, 2, "31"},
    {"hex_uppercase", "1F", 16, std::errc{}, 2, "31"},
    {"digit_of_higher_base", "1239", 8, std::errc{}, 3, "83"},
    {"letter_of_higher_base", "zz", 35, std::errc::invalid_argument, 0, ""},
    {"base36_top_digit", "Zz", 36, std::errc{}, 2, "1295"},
    {"binary_stops_at_2", "1012", 2, std::errc{}, 3, "5"},
    {"minus_hex", "-ff", 16, std::errc{}, 3, "-255"},
    {"minus_zero", "-0", 10, std::errc{}, 2, "0"},
    {"long_run_of_zeros", std::string(5000, '0'), 10, std::errc{}, 5000, "0"},
    {"zeros_then_one", std::string(5000, '0') + "1", 10, std::errc{}, 5001, "1"},
    {"minus_zeros_then_hex", "-" + std::string(300, '0') + "7fffffff", 16, std::errc{}, 309,
     "-2147483647"},
    {"number_then_junk", "123abc", 10, std::errc{}, 3, "123"},
    {"number_then_blank", "-12 34", 10, std::errc{}, 3, "-12"},
    {"number_then_dot", "3.14", 10, std::errc{}, 1, "3"},
    {"int_min", "-2147483648", 10, std::errc{}, 11, "-2147483648"},
    {"past_int64", "-18446744073709551616", 10, std::errc{}, 21, "-18446744073709551616"},
    {"long_number_then_junk", "1" + std::string(40, '0') + "e5", 10, std::errc{}, 41,
     "10000000000000000000000000000000000000000"},
};

TEST(FromChars, Table) {
    for (const from_chars_case& c : from_chars_cases) {
        SCOPED_TRACE(c.name);
        arbitrary x = sentinel();
        const char* first = c.text.data();
        const auto r = from_chars(first, first + c.text.size(), x, c.base);
        EXPECT_EQ(r.ec, c.ec);
        EXPECT_EQ(static_cast<std::size_t>(r.ptr - first), c.consumed);
        // The value column is turned into a number only for rows that succeed; for the others the
        // target has to be the untouched sentinel.
        if (c.ec == std::errc{}) {
            EXPECT_EQ(value_of(x), mpz_class(c.value));
            EXPECT_TRUE(normalized(x)) << describe(x);
        } else {
            EXPECT_EQ(describe(x), describe(sentinel())) << "value changed on error";
        }
    }
}

// Where the value fits in a long long, std::from_chars gives the same ptr,
// ec and value.
TEST(FromChars, AgreesWithStdFromChars) {
    for (const from_chars_case& c : from_chars_cases) {
        // Rows past the range are skipped because std::from_chars would report
        // result_out_of_range, which a number without a size limit does not do. The error code is
        // tested first, so rows that fail are kept and their unused value column is not read.
        if (c.ec == std::errc{} && mpz_class(c.value).fits_slong_p() == 0) continue;
        SCOPED_TRACE(c.name);
        const char* first = c.text.data();
        const char* last = first + c.text.size();
        // Both targets start at 77. Neither reader writes on an error, so the comparison at the
        // end holds for failing rows too.
        long long want = 77;
        const auto ws = std::from_chars(first, last, want, c.base);
        arbitrary x(77);
        const auto r = from_chars(first, last, x, c.base);
        EXPECT_EQ(r.ptr, ws.ptr);
        EXPECT_EQ(r.ec, ws.ec);
        // mpz_class has no constructor from long long, hence the cast to long; the filter above
        // has kept only values that fit.
        EXPECT_EQ(value_of(x), mpz_class(static_cast<long>(want)));
    }
}

TEST(FromChars, OtherBasesThrow) {
    const std::string t = "101";
    for (int base : {-2, 0, 1, 37}) {
        arbitrary x = sentinel();
        EXPECT_THROW(from_chars(t.data(), t.data() + t.size(), x, base), std::invalid_argument);
        // The throw for a bad base must come before anything is written to x.
        EXPECT_EQ(describe(x), describe(sentinel()));
    }
}

TEST(FromChars, ReadsOnlyTheGivenRange) {
    const std::string t = "12345";
    arbitrary x;
    // The range ends after the 3 although more digits follow in memory; reading on would give
    // 12345. With the base left out, decimal is used.
    const auto r = from_chars(t.data(), t.data() + 3, x);
    EXPECT_EQ(r.ptr, t.data() + 3);
    EXPECT_EQ(x, 123);
}

// Decimal texts of up to two 19-digit chunks take the short reader (one
// product of the two chunk values); one digit past it the general loop. Every
// length 1..40 with leading zeros and signs, the edges of the small form, of a
// chunk (10^19), of a word (2^64) and of the short reader (10^38, 2^127),
// against mpz_set_str; then a byte that is no digit at every place.
TEST(Parse, ShortDecimalAgainstGmp) {
    shapes::generator gen(0x7E577010u);
    std::vector<std::string> texts = {"2147483647",
                                      "2147483648",
                                      "4294967295",
                                      "4294967296",
                                      "9999999999999999999",
                                      "10000000000000000000",
                                      "10000000000000000001",
                                      "18446744073709551615",
                                      "18446744073709551616",
                                      "18446744073709551617",
                                      std::string(38, '9'),
                                      "1" + std::string(38, '0'),
                                      "170141183460469231731687303715884105727",
                                      "170141183460469231731687303715884105728",
                                      "340282366920938463463374607431768211455",
                                      "340282366920938463463374607431768211456",
                                      std::string(40, '0')};
    // Six random texts for each length; a random text can begin with zeros, so the count of
    // significant digits varies too.
    for (std::size_t len = 1; len <= 40; ++len)
        for (int k = 0; k < 6; ++k)
            texts.push_back(random_digits(gen, 10, len));
    for (const std::string& digits : texts) {
        for (const std::string zeros : {"", "0", "00"}) {
            for (const std::string sign : {"", "-", "+"}) {
                const std::string t = sign + zeros + digits;
                mpz_class want;
                // mpz_set_str does not take a plus sign, so the bool is added to the pointer to
                // step over it; for the other signs it adds 0.
                ASSERT_EQ(mpz_set_str(want.get_mpz_t(), t.c_str() + (sign == "+"), 10), 0) << t;
                const arbitrary x = arbitrary::parse(t);
                ASSERT_EQ(value_of(x), want) << t;
                ASSERT_TRUE(normalized(x)) << t;
                if (sign == "+") continue;  // from_chars takes no plus
                arbitrary y = sentinel();
                const auto r = from_chars(t.data(), t.data() + t.size(), y);
                ASSERT_EQ(r.ec, std::errc{}) << t;
                ASSERT_EQ(r.ptr, t.data() + t.size()) << t;
                ASSERT_EQ(value_of(y), want) << t;
                ASSERT_TRUE(normalized(y)) << t;
            }
        }
    }
    for (std::size_t len = 1; len <= 40; ++len) {
        const std::string digits = random_digits(gen, 10, len);
        // '/' and ':' are the ASCII neighbours of '0' and '9', where a range check that is off by
        // one would show. The NUL checks that the length counts and not a terminator.
        for (const char bad : {'/', ':', 'a', '.', '\0', ' '}) {
            for (std::size_t at = 0; at < len; ++at) {
                std::string t = "-" + digits;
                // The minus sits at index 0, so digit number `at` is at index at + 1.
                t[at + 1] = bad;
                arbitrary y = sentinel();
                const auto r = from_chars(t.data(), t.data() + t.size(), y);
                // With the first digit spoiled only a minus is left before the bad byte, which is
                // no number: the read fails and y keeps its value.
                if (at == 0) {
                    ASSERT_EQ(r.ec, std::errc::invalid_argument) << t;
                    ASSERT_EQ(value_of(y), value_of(sentinel())) << t;
                } else {
                    ASSERT_EQ(r.ptr, t.data() + at + 1) << t;
                    // For -123 with an 'a' at place 1 the text is -1a3: ptr is at index 2 and the
                    // value is -1. Base 10 is given explicitly because GMP's default takes a
                    // leading zero as an octal prefix, and random digits may start with one.
                    ASSERT_EQ(value_of(y), mpz_class(t.substr(0, at + 1), 10)) << t;
                    ASSERT_TRUE(normalized(y)) << t;
                }
                if (bad == ' ' && at + 1 == len) continue;  // a blank after the number
                EXPECT_THROW(arbitrary::parse(t), std::invalid_argument) << t << " at " << at;
            }
        }
    }
}

// The decimal run's end is found 8 bytes a step: every byte that is not a
// digit (those beside '0' and '9' among them), at every place but the first
// of texts of 2 to 20 digits, ends the run there, for from_chars and for parse (which
// rejects it), and the digits before it are the value, against GMP.
TEST(FromChars, EveryOtherByteEndsTheDecimalRunWhereItIs) {
    std::string digits;
    // This gives 186429753 over and over. Neighbouring digits differ and none is 0, so a run cut
    // at the wrong place has a different value, and GMP sees no octal prefix when the base is left
    // out below.
    for (int i = 0; i < 40; ++i)
        digits += static_cast<char>('1' + (i * 7) % 9);
    for (int b = 0; b < 256; ++b) {
        if (b >= '0' && b <= '9') continue;
        for (std::size_t n = 2; n <= 20; ++n) {
            // Place 0 is left out so that at least one digit precedes the bad byte and from_chars
            // succeeds each time.
            for (std::size_t at = 1; at < n; ++at) {
                std::string t = digits.substr(0, n);
                t[at] = static_cast<char>(b);
                arbitrary x(77);
                const auto r = from_chars(t.data(), t.data() + t.size(), x);
                ASSERT_EQ(r.ptr, t.data() + at) << "byte " << b << " at " << at << " of " << n;
                ASSERT_EQ(value_of(x), mpz_class(t.substr(0, at))) << "byte " << b;
                // These six are the bytes that isspace accepts in the C locale. They still end the
                // run for from_chars, and in the middle of the digits parse has to reject them.
                const bool blank =
                    b == ' ' || b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r';
                if (blank && at + 1 == n) continue;  // parse takes blanks after the number
                EXPECT_THROW(arbitrary::parse(t), std::invalid_argument)
                    << "byte " << b << " at " << at << " of " << n;
            }
        }
    }
}

// ---- parse ----

TEST(Parse, Accepts) {
    struct row {
        const char* text;
        int base;
        const char* value;
    };
    // Unlike from_chars, parse takes blanks on both sides and a plus sign. The base 2 row is 32
    // ones, 2^32 - 1 = 4294967295, one more bit than a positive int32_t has.
    const row rows[] = {
        {"42", 10, "42"},
        {" \t+42 \n", 10, "42"},
        {"-0", 10, "0"},
        {"+0000", 10, "0"},
        {"\v\f\r-7\r\n", 10, "-7"},
        {"ff", 16, "255"},
        {"  -Zz  ", 36, "-1295"},
        {"-11111111111111111111111111111111", 2, "-4294967295"},
        {"123456789012345678901234567890", 10, "123456789012345678901234567890"},
    };
    for (const row& r : rows) {
        const arbitrary x = arbitrary::parse(r.text, r.base);
        EXPECT_EQ(value_of(x), mpz_class(r.value)) << '"' << r.text << '"';
        EXPECT_TRUE(normalized(x)) << describe(x);
    }
}

TEST(Parse, RejectsWithTheTextQuoted) {
    struct row {
        const char* text;
        int base;
    };
    // Blanks are accepted only around the number, so 1 2 and - 1 fail, and a number followed by
    // anything else fails as a whole. The \x80 literal is split in two because a hex escape would
    // otherwise take the 1 as another of its digits.
    const row rows[] = {
        {"", 10},
        {" ", 10},
        {"+", 10},
        {"-", 10},
        {"12a4", 10},
        {"1 2", 10},
        {"0x1f", 16},
        {"--5", 10},
        {"+-5", 10},
        {"1e10", 10},
        {"3.14", 10},
        {"1,000", 10},
        {"19", 8},
        {"- 1", 10},
        {"abc", 10},
        {"2", 2},
        {"1_0", 10},
        {"\x80"
         "1",
         10},
    };
    for (const row& r : rows) {
        // A try block in place of EXPECT_THROW, since the message has to be looked at; an
        // exception of another type passes the handler and fails the test.
        try {
            arbitrary::parse(r.text, r.base);
            ADD_FAILURE() << '"' << r.text << "\" was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find('"' + std::string(r.text) + '"'),
                      std::string::npos)
                << e.what();
        }
    }
    // A NUL inside the view is a byte like any other.
    EXPECT_THROW(arbitrary::parse(std::string_view("1\0"
                                                   "2",
                                                   3)),
                 std::invalid_argument);
    // The view covers only the two digits, so the NUL behind them is not part of the text.
    EXPECT_EQ(arbitrary::parse(std::string_view("12\0", 2)), 12);
}

TEST(Parse, LongTextIsCutInTheMessage) {
    // The x at the end is what makes the text invalid. It lies beyond the 40 characters that are
    // quoted, so finding an x in the message would mean that the cut failed.
    const std::string t = std::string(100, '7') + "x";
    try {
        arbitrary::parse(t);
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find('"' + std::string(40, '7') + "\"..."), std::string::npos) << m;
        EXPECT_EQ(m.find('x'), std::string::npos) << m;
        EXPECT_LT(m.size(), 100u) << m;
    }
}

TEST(Parse, OtherBasesThrow) {
    // The text is a valid number in the bases that are allowed, so only the base can be the cause
    // of the throw.
    EXPECT_THROW(arbitrary::parse("1", 1), std::invalid_argument);
    EXPECT_THROW(arbitrary::parse("1", 37), std::invalid_argument);
}

// ---- stream extraction ----

// What one extraction leaves: the state bits and the rest of the input.
struct extraction {
    // As in the stream itself, fail is also true when only badbit is set, so bad has to be kept
    // apart to tell the two.
    bool fail, eof, bad;
    std::string rest;
};

// A template, so that an int and an arbitrary go through exactly the same steps and their results
// can be compared field by field.
template <class T>
extraction extract(const std::string& input, bool skipws, T& value) {
    std::istringstream s(input);
    if (!skipws) s >> std::noskipws;
    s >> value;
    // The bits are recorded before clear() wipes them.
    extraction e{s.fail(), s.eof(), s.bad(), ""};
    s.clear();
    // Buffer iterators take the characters as they are; reading with >> would drop the blanks from
    // the rest.
    e.rest.assign(std::istreambuf_iterator<char>(s), std::istreambuf_iterator<char>());
    return e;
}

TEST(StreamInput, AsIntExtraction) {
    // The numbers stay within the range of int, with both ends among them, because int extraction
    // fails on overflow and would be no reference beyond that.
    const char* inputs[] = {
        "42",   "  42", "\n\t-42xyz",  "+7 rest",      "-",   "+",   "",     "   ", "abc", "-x",
        "12a",  "007",  "- 5",         "1 2",          "+-3", "--3", "0x1f", "1e5", "-0",  "5\n",
        "\t\t", "9.75", "-2147483648", "+2147483647 ",
    };
    for (const char* input : inputs) {
        // With skipping off, a leading blank is itself the first character read, so texts such as
        // "  42" move from success to failure.
        for (bool skipws : {true, false}) {
            SCOPED_TRACE(std::string("\"") + input + "\" skipws " + (skipws ? "on" : "off"));
            int n = 77;
            const extraction want = extract(input, skipws, n);
            arbitrary x = sentinel();
            const extraction got = extract(input, skipws, x);
            EXPECT_EQ(got.fail, want.fail);
            EXPECT_EQ(got.eof, want.eof);
            EXPECT_EQ(got.bad, want.bad);
            EXPECT_EQ(got.rest, want.rest);
            if (!want.fail) {
                EXPECT_EQ(x, n);
                EXPECT_TRUE(normalized(x)) << describe(x);
            } else {
                // Unlike an int (set to 0), the number is left as it was.
                EXPECT_EQ(describe(x), describe(sentinel()));
            }
        }
    }
}

TEST(StreamInput, NumbersBeyondAnyInt) {
    std::istringstream s("  -123456789012345678901234567890 +99999999999999999999x 7");
    arbitrary a, b, c;
    // The first read stops at the blank and the second at the x. Since a character is left after
    // each of them, eofbit is not set and the stream is still good.
    s >> a >> b;
    EXPECT_EQ(value_of(a), mpz_class("-123456789012345678901234567890"));
    EXPECT_EQ(value_of(b), mpz_class("99999999999999999999"));
    EXPECT_TRUE(s.good());
    EXPECT_EQ(s.peek(), 'x');
    // No digit comes before the x, so the read fails and c keeps the zero it was constructed with.
    s >> c;
    EXPECT_TRUE(s.fail());
    EXPECT_EQ(c, 0);
}

TEST(StreamInput, MillionDigits) {
    shapes::generator gen(0x7E577005u);
    std::string t = "-" + random_digits(gen, 10, 1000000);
    // The random text may start with a 0. Overwriting that digit gives the number its full million
    // digits, and keeps GMP, which guesses the base here, from reading the text as octal.
    t[1] = '9';
    const mpz_class v(t);
    std::istringstream s(t + "q");
    arbitrary x;
    s >> x;
    ASSERT_FALSE(s.fail());
    EXPECT_EQ(s.peek(), 'q');
    // The number was read as decimal and is compared in hex, so a fault in reading cannot be
    // hidden by a matching one in writing decimal.
    EXPECT_EQ(to_string(x, 16), v.get_str(16));
}

TEST(StreamInput, BadbitFromTheBufferAsForAnInt) {
    // A buffer whose reads throw: the extraction sets badbit and, when the
    // stream asks for badbit exceptions, lets the exception through.
    struct throwing_buffer : std::streambuf {
        // A default streambuf has no characters of its own, so the first read already comes here.
        int_type underflow() override { throw std::runtime_error("read failed"); }
    };
    throwing_buffer buffer;
    std::istream s(&buffer);
    // With skipping on, the search for blanks before the extraction would touch the buffer first;
    // turned off, the exception arises while the number itself is read.
    s >> std::noskipws;
    arbitrary x = sentinel();
    s >> x;
    EXPECT_TRUE(s.bad());
    EXPECT_EQ(describe(x), describe(sentinel()));

    // A second stream is needed because s already has badbit set and would not try to read again.
    std::istream t(&buffer);
    t >> std::noskipws;
    // The mask is set while the stream is still good, as exceptions() throws at once if a bit it
    // asks for is already set.
    t.exceptions(std::ios_base::badbit);
    EXPECT_THROW(t >> x, std::runtime_error);
    EXPECT_TRUE(t.bad());
}

}  // namespace
