// Construction from decimal text: the short path (eight bytes or fewer, read
// like atol) and the long path (every digit of the text, sign from the first
// byte), with the form each text gives.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::describe;
using shapes::value_of;

struct text_case {
    const char* name;
    const char* text;
    const char* shape;
};

const text_case text_cases[] = {
    // Eight bytes and nine: the two paths.
    {"eight_digits_short_path", "12345678", "small 12345678"},
    {"nine_digits_long_path", "123456789", "limbs[0xCD15 0x075B] +"},
    {"leading_blank_long_path", " 14142135623731", "limbs[0x6033 0xB8F8 0x0CDC] +"},
    // The long path stays small up to 0x4FFFF.
    {"long_path_small_edge", "0000327679", "small 327679"},
    {"long_path_limb_edge", "0000327680", "limbs[0x0000 0x0005] +"},
    {"nine_bytes_small_edge", "000327679", "small 327679"},
    {"nine_bytes_limb_edge", "000327680", "limbs[0x0000 0x0005] +"},
    {"negative_long_path_small_edge", "-000327679", "small -327679"},
    // The sign of a long text is its first byte alone.
    {"minus_thirteen_bytes", "-000000012345", "small -12345"},
    {"minus_fourteen_bytes", "-0000000012345", "small -12345"},
    {"minus_long_path_limbs", "-123456789", "limbs[0xCD15 0x075B] -"},
    {"blank_before_minus_positive", " -123456789", "limbs[0xCD15 0x075B] +"},
    {"minus_inside_ignored", "1-23456789", "limbs[0xCD15 0x075B] +"},
    {"two_minus_first_counts", "--123456789", "limbs[0xCD15 0x075B] -"},
    {"plus_first_skipped", "+123456789", "limbs[0xCD15 0x075B] +"},
    {"minus_zero_long", "-00000000000", "small 0"},
    // Blanks: the short path stops, the long path skips.
    {"short_path_stops_at_blank", "1 2 3", "small 1"},
    {"long_path_skips_blanks", "1 2 3 4 5 6", "small 123456"},
    {"long_path_skips_other_bytes", "1,234,567,890", "limbs[0x02D2 0x4996] +"},
    {"long_path_skips_high_bytes",
     "\xff"
     "12\x80"
     "345\xc3"
     "6789\xa0",
     "limbs[0xCD15 0x075B] +"},
    {"long_path_three_limbs", "4294967296", "limbs[0x0000 0x0000 0x0001] +"},
    // Texts without digits, and the empty text.
    {"ten_letters", "abcdefghij", "small 0"},
    {"eleven_zeros", "00000000000", "small 0"},
    {"empty", "", "small 0"},
    {"eight_blanks", "        ", "small 0"},
    {"lone_minus", "-", "small 0"},
    {"hex_prefix_stops", "0x1F", "small 0"},
    {"two_signs_give_zero", "  +-5", "small 0"},
    // The short path, read like atol.
    {"short_minus_seven_digits", "-1234567", "small -1234567"},
    {"short_eight_nines", "99999999", "small 99999999"},
    {"short_blanks_and_plus", "   +42", "small 42"},
    {"short_tab_minus", "\t-7", "small -7"},
    {"short_stops_at_letter", "12a34", "small 12"},
    {"short_newline_blank", "\n\v\f\r 9", "small 9"},
};

TEST(Text, FormsOfTexts) {
    for (const text_case& c : text_cases) {
        SCOPED_TRACE(c.name);
        const arbitrary x(c.text);
        EXPECT_EQ(describe(x), c.shape) << '"' << c.text << '"';
    }
}

TEST(Text, NullTextIsZero) {
    const arbitrary x(static_cast<const char*>(nullptr));
    EXPECT_EQ(describe(x), "small 0");
    EXPECT_TRUE(x == 0);
}

// The showcase texts: eight and six limbs, no zero top limb, exact values.
TEST(Text, LongDigitTexts) {
    const struct {
        const char* text;
        std::size_t limbs;
    } cases[] = {
        {"2319236912369126397126937129751923715", 8},
        {"3464647383471938496123123123", 6},
        {"-3464647383471938496123123123", 6},
    };
    for (const auto& c : cases) {
        const arbitrary x(c.text);
        EXPECT_EQ(value_of(x), mpz_class(c.text)) << c.text;
        ASSERT_EQ(x.limbs.size(), c.limbs) << c.text << ": " << describe(x);
        EXPECT_NE(x.limbs.back(), 0) << c.text << ": " << describe(x);
        EXPECT_EQ(x.non_negative, c.text[0] != '-') << c.text;
    }
}

// A long text of digits: the value of 7^k for growing k, with the limb
// count the magnitude needs and no more.
TEST(Text, PowersOfSeven) {
    mpz_class p = 1;
    for (int k = 0; k < 300; ++k, p *= 7) {
        const std::string digits = p.get_str();
        const arbitrary x(digits.c_str());
        ASSERT_EQ(value_of(x), p) << digits;
        if (p > 0x4FFFF && digits.size() > 8) {
            const std::size_t need = (mpz_sizeinbase(p.get_mpz_t(), 2) + 15) / 16;
            EXPECT_EQ(x.limbs.size(), need < 2 ? 2 : need) << digits << ": " << describe(x);
        } else {
            EXPECT_TRUE(x.limbs.empty()) << digits << ": " << describe(x);
        }
    }
}

}  // namespace
