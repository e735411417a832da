// Multiplication: the forms and limb shapes of products at the edges of the
// widening band, of the int factor paths and of the kernels, with each row
// also run swapped and with its signs changed for the value.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::negated;
using shapes::value_of;

arbitrary small(int32_t v) {
    return arbitrary(v);
}

// One product of two numbers. `product_shape` is the receiver after
// `*= arbitrary&`, `operand_shape` the operand after it; `int_shape` the
// receiver after `*= int` when the operand is small (empty: not run).
struct product_case {
    const char* name;
    arbitrary receiver;
    arbitrary operand;
    const char* product;
    const char* product_shape;
    const char* operand_shape;
    const char* int_shape;
};

const std::vector<product_case>& product_cases() {
    static const std::vector<product_case> cases = {
        // The band edges: 0x8000 is promoted to a zero top limb, which the
        // product keeps; -0x8000 stays small and so does its square.
        {"both_promoted_keep_zero_top", small(0x8000), small(0x8000), "1073741824",
         "limbs[0x0000 0x4000 0x0000] +", "limbs[0x8000 0x0000] +", "limbs[0x0000 0x4000] +"},
        {"band_floor_squared_stays_small", small(-0x8000), small(-0x8000), "1073741824",
         "small 1073741824", "small -32768", "small 1073741824"},
        {"band_top_times_floor", small(0x7FFF), small(-0x8000), "-1073709056", "small -1073709056",
         "small -32768", "small -1073709056"},
        {"operand_promoted_small_receiver", small(3), small(40000), "120000",
         "limbs[0xD4C0 0x0001] +", "limbs[0x9C40 0x0000] +", "limbs[0xD4C0 0x0001] +"},
        {"operand_promoted_negative", small(-0x8001), small(2), "-65538", "limbs[0x0002 0x0001] -",
         "small 2", "limbs[0x0002 0x0001] -"},
        // Small times int: the int takes the receiver's place when it is the
        // larger or lies below the band.
        {"small_times_small", small(3), small(5), "15", "small 15", "small 5", "small 15"},
        {"small_times_small_swapped", small(5), small(3), "15", "small 15", "small 3", "small 15"},
        {"negative_small_times_small", small(-5), small(7), "-35", "small -35", "small 7",
         "small -35"},
        {"one_times_above_band", small(1), small(100000), "100000", "limbs[0x86A0 0x0001] +",
         "limbs[0x86A0 0x0001] +", "limbs[0x86A0 0x0001] +"},
        {"zero_times_above_band", small(0), small(100000), "0", "limbs[0x0000 0x0000] +",
         "limbs[0x86A0 0x0001] +", "limbs[0x0000 0x0000] +"},
        {"band_top_times_below_band", small(0x7FFF), small(-70000), "-2293690000",
         "limbs[0xEE90 0x88B6] -", "limbs[0x1170 0x0001] -", "limbs[0xEE90 0x88B6] -"},
        {"band_top_times_ten", small(0x7FFF), small(10), "327670", "small 327670", "small 10",
         "small 327670"},
        {"above_band_times_ten", small(0x8000), small(10), "327680", "limbs[0x0000 0x0005] +",
         "small 10", "limbs[0x0000 0x0005] +"},
        {"band_floor_times_ten", small(-0x8000), small(10), "-327680", "small -327680", "small 10",
         "small -327680"},
        {"small_times_below_band_floor", small(5), small(-0x8001), "-163845",
         "limbs[0x8005 0x0002] -", "limbs[0x8001 0x0000] -", "limbs[0x8005 0x0002] -"},
        // Zero factors: a limb-form receiver keeps its limb count and flag.
        {"limbs_times_zero_keep_count", limb_form({0x1234, 0x5678, 0x0009}, false), small(0), "0",
         "limbs[0x0000 0x0000 0x0000] -", "small 0", "limbs[0x0000 0x0000 0x0000] -"},
        {"zero_times_most_negative", small(0), small(INT32_MIN), "0", "limbs[0x0000 0x0000] -",
         "limbs[0x0000 0x8000] -", "limbs[0x0000 0x0000] -"},
        // The one-limb and two-limb word paths.
        {"word_times_top_limb_appends_carry", limb_form({0xFFFF, 0xFFFF}), small(0xFFFF),
         "281470681677825", "limbs[0x0001 0xFFFF 0xFFFE] +", "limbs[0xFFFF 0x0000] +",
         "limbs[0x0001 0xFFFF 0xFFFE] +"},
        {"word_times_negative_word", limb_form({0xFFFF, 0xFFFF}),
         limb_form({0xFFFF, 0xFFFF}, false), "-18446744065119617025",
         "limbs[0x0001 0x0000 0xFFFE 0xFFFF] -", "limbs[0xFFFF 0xFFFF] -", ""},
        {"times_two_limb_word_shifts_one_limb", limb_form({0x1234, 0x5678}), small(0x10000),
         "95073701462016", "limbs[0x0000 0x1234 0x5678] +", "limbs[0x0000 0x0001] +",
         "limbs[0x0000 0x1234 0x5678] +"},
        {"times_most_negative_flips_sign", limb_form({0x1234, 0x5678}), small(INT32_MIN),
         "-3115375049507340288", "limbs[0x0000 0x0000 0x091A 0x2B3C] -", "limbs[0x0000 0x8000] -",
         "limbs[0x0000 0x0000 0x091A 0x2B3C] -"},
        // The most negative int as receiver and factor.
        {"most_negative_times_minus_one", small(INT32_MIN), small(-1), "2147483648",
         "limbs[0x0000 0x8000] +", "small -1", "limbs[0x0000 0x8000] +"},
        {"minus_one_times_most_negative", small(-1), small(INT32_MIN), "2147483648",
         "limbs[0x0000 0x8000] +", "limbs[0x0000 0x8000] -", "limbs[0x0000 0x8000] +"},
        {"most_negative_times_most_negative", small(INT32_MIN), small(INT32_MIN),
         "4611686018427387904", "limbs[0x0000 0x0000 0x0000 0x4000] +", "limbs[0x0000 0x8000] -",
         "limbs[0x0000 0x0000 0x0000 0x4000] +"},
        {"int_max_times_most_negative", small(INT32_MAX), small(INT32_MIN), "-4611686016279904256",
         "limbs[0x0000 0x8000 0xFFFF 0x3FFF] -", "limbs[0x0000 0x8000] -",
         "limbs[0x0000 0x8000 0xFFFF 0x3FFF] -"},
        {"band_floor_times_most_negative", small(-0x8000), small(INT32_MIN), "70368744177664",
         "limbs[0x0000 0x0000 0x4000] +", "limbs[0x0000 0x8000] -",
         "limbs[0x0000 0x0000 0x4000] +"},
        // Limb-form zeros and zero top limbs of either factor survive.
        {"negative_limb_zero_times_limbs", limb_form({0, 0}, false), limb_form({0x0001, 0x0002}),
         "0", "limbs[0x0000 0x0000 0x0000] -", "limbs[0x0001 0x0002] +", ""},
        {"zero_top_limbs_kept", limb_form({0x0003, 0x0000, 0x0000}), limb_form({0x0005, 0x0000}),
         "15", "limbs[0x000F 0x0000 0x0000 0x0000] +", "limbs[0x0005 0x0000] +", ""},
        {"single_limb_receiver", limb_form({0x0007}), small(-3), "-21", "limbs[0x0015] -",
         "small -3", "limbs[0x0015] -"},
    };
    return cases;
}

TEST(Multiplication, ProductShapesAndOperands) {
    for (const product_case& c : product_cases()) {
        SCOPED_TRACE(c.name);
        const mpz_class expected(c.product);
        ASSERT_EQ(value_of(c.receiver) * value_of(c.operand), expected) << "table row";

        // *= arbitrary&: the receiver's shape, the operand possibly widened.
        arbitrary r = c.receiver;
        arbitrary x = c.operand;
        r *= x;
        EXPECT_EQ(describe(r), c.product_shape);
        EXPECT_EQ(describe(x), c.operand_shape);
        EXPECT_EQ(value_of(r), expected);
        EXPECT_EQ(value_of(x), value_of(c.operand));

        // *= const arbitrary&: the same product, the operand left as it was.
        arbitrary rc = c.receiver;
        const arbitrary xc = c.operand;
        rc *= xc;
        EXPECT_EQ(describe(rc), c.product_shape);
        EXPECT_EQ(describe(xc), describe(c.operand));

        // *= int, when the operand is an int.
        if (*c.int_shape != '\0') {
            ASSERT_TRUE(c.operand.limbs.empty()) << "table row";
            arbitrary ri = c.receiver;
            ri *= c.operand.small_value;
            EXPECT_EQ(describe(ri), c.int_shape);
        }

        // Swapped and with the signs changed: only the value is checked.
        const arbitrary rows[][2] = {{c.operand, c.receiver},
                                     {negated(c.receiver), c.operand},
                                     {c.receiver, negated(c.operand)},
                                     {negated(c.receiver), negated(c.operand)},
                                     {negated(c.operand), negated(c.receiver)}};
        for (const auto& row : rows) {
            arbitrary a = row[0];
            arbitrary b = row[1];
            const mpz_class want = value_of(a) * value_of(b);
            a *= b;
            EXPECT_EQ(value_of(a), want) << describe(row[0]) << " * " << describe(row[1]);
            EXPECT_EQ(value_of(b), value_of(row[1]))
                << describe(row[0]) << " * " << describe(row[1]);
        }
    }
}

// x *= x, the same object on both sides: the square of the value on entry.
TEST(Multiplication, SquareInPlace) {
    struct square_case {
        const char* name;
        arbitrary x;
        const char* shape;
    };
    const square_case cases[] = {
        {"limbs_root_digits", arbitrary(" 14142135623731"),
         "limbs[0x4A29 0xD6F6 0x1AEB 0xB990 0x6FA5 0x00A5] +"},
        {"negative_limbs_becomes_positive", negated(arbitrary(" 14142135623731")),
         "limbs[0x4A29 0xD6F6 0x1AEB 0xB990 0x6FA5 0x00A5] +"},
        {"small_above_band_promoted_first", small(40000), "limbs[0x1000 0x5F5E 0x0000] +"},
        {"band_floor_stays_small", small(-0x8000), "small 1073741824"},
        {"most_negative", small(INT32_MIN), "limbs[0x0000 0x0000 0x0000 0x4000] +"},
        {"negative_limb_zero", limb_form({0, 0, 0}, false),
         "limbs[0x0000 0x0000 0x0000 0x0000 0x0000] +"},
        {"single_limb", limb_form({0xFFFF}, false), "limbs[0x0001 0xFFFE] +"},
    };
    for (const square_case& c : cases) {
        SCOPED_TRACE(c.name);
        const mpz_class v = value_of(c.x);
        arbitrary x = c.x;
        x *= x;
        EXPECT_EQ(describe(x), c.shape);
        EXPECT_EQ(value_of(x), v * v);

        arbitrary y = c.x;
        y *= static_cast<const arbitrary&>(y);
        EXPECT_EQ(describe(y), c.shape);
    }
    arbitrary root(" 14142135623731");
    root *= root;
    EXPECT_EQ(value_of(root), mpz_class("200000000000001400410360361"));
    EXPECT_TRUE(root.non_negative);
}

// The showcase factors: texts of 37 and 28 digits, their limb counts and
// their exact product, in both orders.
TEST(Multiplication, LongTextFactors) {
    const char* const a_text = "2319236912369126397126937129751923715";
    const char* const b_text = "3464647383471938496123123123";
    const arbitrary a(a_text);
    const arbitrary b(b_text);
    ASSERT_EQ(a.limbs.size(), 8u) << describe(a);
    ASSERT_EQ(b.limbs.size(), 6u) << describe(b);
    const mpz_class product = mpz_class(a_text) * mpz_class(b_text);

    arbitrary ab = a;
    arbitrary b_operand = b;
    ab *= b_operand;
    EXPECT_EQ(value_of(ab), product);
    EXPECT_EQ(describe(b_operand), describe(b));
    EXPECT_EQ(ab.limbs.size(), 14u) << describe(ab);  // 8 + 6 - 1 columns and the last carry

    arbitrary ba = b;
    ba *= a;
    EXPECT_EQ(value_of(ba), product);
    EXPECT_EQ(describe(ba), describe(ab));
}

// The kernels directly: limb counts of their results and the untouched sign.
TEST(Multiplication, LimbCounts) {
    struct kernel_case {
        const char* name;
        arbitrary receiver;
        arbitrary operand;
        const char* shape;
    };
    const kernel_case cases[] = {
        {"two_by_two_no_carry", limb_form({0x0002, 0x0001}, false), limb_form({0x0003, 0x0001}),
         "limbs[0x0006 0x0005 0x0001] -"},
        {"two_by_two_carry_appended", limb_form({0xFFFF, 0xFFFF}), limb_form({0xFFFF, 0xFFFF}),
         "limbs[0x0001 0x0000 0xFFFE 0xFFFF] +"},
        {"one_limb_operand_keeps_count", limb_form({0x0002, 0x0001}), limb_form({0x0003}),
         "limbs[0x0006 0x0003] +"},
        {"one_limb_operand_appends", limb_form({0xFFFF, 0xFFFF}), limb_form({0x0002}),
         "limbs[0xFFFE 0xFFFF 0x0001] +"},
        {"one_limb_receiver", limb_form({0x0002}), limb_form({0x0003, 0x0004, 0x0005}),
         "limbs[0x0006 0x0008 0x000A] +"},
        {"zero_top_limb_of_operand", limb_form({0x0002, 0x0001}), limb_form({0x8000, 0x0000}),
         "limbs[0x0000 0x8001 0x0000] +"},
    };
    for (const kernel_case& c : cases) {
        SCOPED_TRACE(c.name);
        arbitrary r = c.receiver;
        r.mul_magnitude(c.operand);
        EXPECT_EQ(describe(r), c.shape);
        EXPECT_EQ(abs(value_of(r)), abs(value_of(c.receiver) * value_of(c.operand)));
    }

    // mul_word: one pass of mul_limb up to 0xFFFF, the two-limb kernel above;
    // the flag is never touched.
    struct word_case {
        arbitrary receiver;
        uint32_t word;
        const char* shape;
    };
    const word_case words[] = {
        {limb_form({0xFFFF, 0xFFFF}, false), 0xFFFF, "limbs[0x0001 0xFFFF 0xFFFE] -"},
        {limb_form({0x1234, 0x5678}), 0, "limbs[0x0000 0x0000] +"},
        {limb_form({0x1234, 0x5678}), 0xFFFF, "limbs[0xEDCC 0xBBBB 0x5677] +"},
        {limb_form({0x1234, 0x5678}), 0x10000, "limbs[0x0000 0x1234 0x5678] +"},
        {limb_form({0xFFFF, 0xFFFF}), 0xFFFFFFFF, "limbs[0x0001 0x0000 0xFFFE 0xFFFF] +"},
    };
    for (const word_case& c : words) {
        arbitrary r = c.receiver;
        r.mul_word(c.word);
        EXPECT_EQ(describe(r), c.shape) << describe(c.receiver) << " * " << c.word;
        if (c.word <= 0xFFFF) {
            arbitrary l = c.receiver;
            l.mul_limb(static_cast<uint16_t>(c.word));
            EXPECT_EQ(describe(l), c.shape) << describe(c.receiver) << " * " << c.word;
        }
    }
}

// Times the int 0x10000 the limbs move up by one, a zero limb below them;
// times -2^31 the value is multiplied by 2^31 and the flag flips. The
// receivers come in every limb-form shape.
TEST(Multiplication, PowerOfTwoFactors) {
    shapes::generator gen(0x5EED0101u);
    for (int i = 0; i < 500; ++i) {
        const arbitrary x = gen.limbs();
        arbitrary shifted = x;
        shifted *= 0x10000;
        std::vector<uint16_t> expected = {0};
        expected.insert(expected.end(), x.limbs.begin(), x.limbs.end());
        EXPECT_TRUE(shifted.limbs == expected && shifted.non_negative == x.non_negative)
            << describe(x) << " gave " << describe(shifted);

        arbitrary flipped = x;
        flipped *= INT32_MIN;
        EXPECT_EQ(value_of(flipped), value_of(x) * -(mpz_class(1) << 31)) << describe(x);
        EXPECT_NE(flipped.non_negative, x.non_negative) << describe(x);
        EXPECT_TRUE(flipped.limbs.size() == x.limbs.size() + 1 ||
                    flipped.limbs.size() == x.limbs.size() + 2)
            << describe(x) << " gave " << describe(flipped);
    }
}

}  // namespace
