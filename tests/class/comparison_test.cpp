// Ordering: every comparison of a table of pairs, each pair also swapped and
// negated, against the sign of the difference of the values. Shapes must not
// matter: zero top limbs, single limbs and limb-form zeros of either flag
// compare as their values.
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

int sign_of(const mpz_class& v) {
    return sgn(v);
}

// Every test that reads the pair (x, y), checked against `order`, the sign
// of x - y, which is itself checked against the values (so a swapped or
// negated row is held to what it holds); the int overloads when y is small,
// the magnitude kernels where their preconditions hold. Neither number may
// change.
void check_pair(const arbitrary& x, const arbitrary& y, int order) {
    const std::string pair = describe(x) + " vs " + describe(y);
    SCOPED_TRACE(pair);
    const std::string x_before = describe(x);
    const std::string y_before = describe(y);
    ASSERT_EQ(sign_of(value_of(x) - value_of(y)), order) << "the sign of the difference";

    EXPECT_EQ(x > y, order > 0);
    EXPECT_EQ(x < y, order < 0);
    EXPECT_EQ(x >= y, order >= 0);
    EXPECT_EQ(x <= y, order <= 0);
    EXPECT_EQ(x == y, order == 0);
    EXPECT_EQ(x != y, order != 0);

    if (y.limbs.empty()) {
        const int32_t a = y.small_value;
        EXPECT_EQ(x > a, order > 0);
        EXPECT_EQ(x < a, order < 0);
        EXPECT_EQ(x == a, order == 0);
        EXPECT_EQ(x != a, order != 0);
    }

    const mpz_class mx = abs(value_of(x));
    const mpz_class my = abs(value_of(y));
    const int magnitude_order = sign_of(mx - my);
    if (!y.limbs.empty()) {
        EXPECT_EQ(x.magnitude_less(y), magnitude_order < 0);
        if (!x.limbs.empty()) {
            EXPECT_EQ(x.magnitude_greater(y), magnitude_order > 0);
        }
    }
    if (!x.limbs.empty() && my.fits_ulong_p() && my.get_ui() <= 0xFFFFFFFFul) {
        const uint32_t w = static_cast<uint32_t>(my.get_ui());
        EXPECT_EQ(x.magnitude_greater_word(w), magnitude_order > 0);
        EXPECT_EQ(x.magnitude_less_word(w), magnitude_order < 0);
    }

    EXPECT_EQ(describe(x), x_before);
    EXPECT_EQ(describe(y), y_before);
}

struct order_case {
    const char* name;
    arbitrary x;
    arbitrary y;
    int order;  // sign of x - y
};

const std::vector<order_case>& order_cases() {
    static const arbitrary two_limbs = limb_form({0x5678, 0x1234});
    static const std::vector<order_case> cases = {
        // Equal values in every combination of forms.
        {"small_equal", 5, 5, 0},
        {"limbs_equal_copy", two_limbs, two_limbs, 0},
        {"limbs_equal_int", two_limbs, 0x12345678, 0},
        {"long_limbs_equal", limb_form({1, 2, 3, 4, 5, 6}, false),
         limb_form({1, 2, 3, 4, 5, 6}, false), 0},
        // Small forms compare as signed ints.
        {"small_negatives", -1, -2, 1},
        {"small_band_edges", 0x7FFF, -0x8000, 1},
        {"small_int_extremes", INT32_MAX, INT32_MIN, 1},
        // Signs decide before magnitudes.
        {"positive_limbs_over_negative_int", limb_form({0x86A0, 0x0001}), -1, 1},
        {"negative_limbs_under_zero", limb_form({0x86A0, 0x0001}, false), 0, -1},
        {"two_negative_limbs", limb_form({0x86A0, 0x0001}, false),
         limb_form({0x0D40, 0x0003}, false), 1},
        // A small receiver against a limb-form argument.
        {"small_under_limbs", 5, limb_form({0x86A0, 0x0001}), -1},
        {"negative_small_over_negative_limbs", -5, limb_form({0x86A0, 0x0001}, false), 1},
        // The word tests read both limbs.
        {"two_limb_word_over_one_limb", limb_form({0x0000, 0x0001}), 0xFFFF, 1},
        {"two_limb_word_under_next", limb_form({0x0000, 0x0001}), 0x10001, -1},
        {"three_limbs_over_int_max", limb_form({0xF200, 0x2A05, 0x0001}), INT32_MAX, 1},
        {"three_limbs_over_most_negative", limb_form({0xF200, 0x2A05, 0x0001}), INT32_MIN, 1},
        {"three_limbs_over_zero", limb_form({0xF200, 0x2A05, 0x0001}), 0, 1},
        {"negative_three_limbs_under_most_negative", limb_form({0xF200, 0x2A05, 0x0001}, false),
         INT32_MIN, -1},
        // The most negative int.
        {"limbs_equal_most_negative", limb_form({0x0000, 0x8000}, false), INT32_MIN, 0},
        {"limbs_below_most_negative", limb_form({0x0001, 0x8000}, false), INT32_MIN, -1},
        {"small_most_negative_equal_limbs", INT32_MIN, limb_form({0x0000, 0x8000}, false), 0},
        {"small_most_negative_over_longer", INT32_MIN, limb_form({0x0000, 0x0000, 0x0001}, false),
         1},
        {"most_negative_under_limb_zero", INT32_MIN, limb_form({0, 0}, false), -1},
        // Walks from the top down to limb 0.
        {"differ_in_limb_zero", limb_form({0x0002, 0x7777, 0x9999}),
         limb_form({0x0001, 0x7777, 0x9999}), 1},
        {"differ_in_top_limb_only", limb_form({0xFFFF, 0xFFFF, 0x0001}), limb_form({0, 0, 0x0002}),
         -1},
        // Zero top limbs are looked past.
        {"zero_top_under_shorter_larger", limb_form({0x0005, 0x0000, 0x0000}),
         limb_form({0x86A0, 0x0001}), -1},
        {"zero_top_under_small", limb_form({0x0005, 0x0000, 0x0000}), 100000, -1},
        {"zero_top_equal_int", limb_form({0x0001, 0x0000, 0x0000, 0x0000}), 1, 0},
        {"zero_top_under_two_limbs", limb_form({0x0001, 0x0000, 0x0000, 0x0000}),
         limb_form({0x0000, 0x0001}), -1},
        {"zero_top_equal_trimmed", limb_form({0x86A0, 0x0001, 0x0000}), limb_form({0x86A0, 0x0001}),
         0},
        {"negative_zero_top_over_shorter", limb_form({0x0005, 0x0000, 0x0000}, false),
         limb_form({0x86A0, 0x0001}, false), 1},
        {"zero_top_over_word", limb_form({0xFFFF, 0xFFFF, 0x0000}), 0x7FFFFFFF, 1},
        {"zero_top_word_under_int_max", limb_form({0xFFFE, 0x7FFF, 0x0000, 0x0000}), INT32_MAX, -1},
        {"single_limb_equal", limb_form({0x0007}), 7, 0},
        {"single_limb_over_two_limbs", limb_form({0x0007}), limb_form({0x0006, 0x0000}), 1},
        // Limb-form zeros of either flag are zero.
        {"negative_limb_zero_equal_int_zero", limb_form({0, 0}, false), 0, 0},
        {"negative_limb_zero_equal_positive", limb_form({0, 0}, false), limb_form({0, 0, 0}), 0},
        {"negative_limb_zeros_equal", limb_form({0}, false), limb_form({0, 0, 0, 0, 0}, false), 0},
        {"negative_limb_zero_over_minus_one", limb_form({0, 0}, false), -1, 1},
        {"negative_limb_zero_under_one", limb_form({0, 0}, false), 1, -1},
        {"negative_limb_zero_under_limbs", limb_form({0, 0}, false), limb_form({0x0001, 0x0000}),
         -1},
        {"negative_limb_zero_over_negative_limbs", limb_form({0, 0}, false),
         limb_form({0x0001, 0x0000}, false), 1},
        {"small_zero_equal_negative_limb_zero", 0, limb_form({0, 0, 0}, false), 0},
    };
    return cases;
}

TEST(Comparison, SwappedAndNegated) {
    for (const order_case& c : order_cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sign_of(value_of(c.x) - value_of(c.y)), c.order) << "table row";
        const arbitrary nx = negated(c.x);
        const arbitrary ny = negated(c.y);
        check_pair(c.x, c.y, c.order);
        check_pair(c.y, c.x, -c.order);
        check_pair(nx, ny, -c.order);
        check_pair(ny, nx, c.order);
        // Each against itself and against its own negation.
        check_pair(c.x, c.x, 0);
        check_pair(c.x, nx, sign_of(value_of(c.x) - value_of(nx)));
    }
}

// A magnitude of three significant limbs lies beyond every int, zero top
// limbs or not; its negative below every int.
TEST(Comparison, BeyondEveryInt) {
    const int32_t ints[] = {INT32_MIN, INT32_MIN + 1, -0x10000,      -1,       0, 1,
                            0xFFFF,    0x10000,       INT32_MAX - 1, INT32_MAX};
    const arbitrary beyond[] = {limb_form({0xF200, 0x2A05, 0x0001}),
                                limb_form({0xF200, 0x2A05, 0x0001, 0, 0}),
                                limb_form({0x0000, 0x0000, 0x0001})};
    for (const arbitrary& big : beyond) {
        const arbitrary below = negated(big);
        for (int32_t n : ints) {
            check_pair(big, n, 1);
            check_pair(below, n, -1);
            check_pair(n, big, -1);
            check_pair(n, below, 1);
        }
    }
}

// A number compared with itself through every test gives false for the
// strict ones, whatever its shape.
TEST(Comparison, SameObject) {
    const arbitrary numbers[] = {0,
                                 INT32_MIN,
                                 INT32_MAX,
                                 limb_form({0, 0}, false),
                                 limb_form({0x0005, 0x0000, 0x0000}, false),
                                 limb_form({0xFFFF, 0xFFFF, 0xFFFF})};
    for (const arbitrary& x : numbers) {
        EXPECT_FALSE(x > x) << describe(x);
        EXPECT_FALSE(x < x) << describe(x);
        EXPECT_TRUE(x == x) << describe(x);
        if (!x.limbs.empty()) {
            EXPECT_FALSE(x.magnitude_greater(x)) << describe(x);
            EXPECT_FALSE(x.magnitude_less(x)) << describe(x);
        }
    }
}

}  // namespace
