// Division by a single word (`div_limb`, `divmod`) and equality with an int:
// the exact quotient shapes, the flag rules of the two paths of `divmod`,
// division by zero, and both checked against GMP on random numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_trace.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::small_form;
using shapes::value_of;

// Shapes are compared through `describe`, which gives the form and the fields
// that carry the value (small_value; or every limb and the flag).

// Long division (reached by a word above 0xFFFF on more than two limbs)
// without trace or key waits for one test; the settings come back after it.
class WordDivision : public ::testing::Test {
    scoped_trace untraced_;
};

// ---- div_limb ----

TEST_F(WordDivision, DivLimbShapes) {
    struct row {
        const char* name;
        arbitrary start;
        uint16_t d;
        uint16_t remainder;
        arbitrary want;
    };
    const row rows[] = {
        // The zero top limb of the quotient goes; two limbs stay in limb form.
        {"2^32 by 10", limb_form({0x0000, 0x0000, 0x0001}), 10, 6, limb_form({0x9999, 0x1999})},
        {"2^32 by 10, negative", limb_form({0x0000, 0x0000, 0x0001}, false), 10, 6,
         limb_form({0x9999, 0x1999}, false)},
        // A one-limb quotient moves to small form with the sign of the flag.
        {"65536 by 2", limb_form({0x0000, 0x0001}), 2, 0, arbitrary(0x8000)},
        {"-65536 by 2", limb_form({0x0000, 0x0001}, false), 2, 0, arbitrary(-0x8000)},
        {"negative, quotient 0", limb_form({0x0007, 0x0000}, false), 10, 7, arbitrary(0)},
        {"one limb", limb_form({0xFFFF}), 0xFFFF, 0, arbitrary(1)},
        {"by 1 keeps every significant limb", limb_form({1, 2, 3, 0}), 1, 0, limb_form({1, 2, 3})},
        {"by 0xFFFF", limb_form({0xFFFF, 0xFFFF, 0xFFFF}), 0xFFFF, 0,
         limb_form({0x0001, 0x0001, 0x0001})},
        {"by 7, zero limbs inside", limb_form({0x0006, 0x0000, 0x0000, 0x0007}), 7, 6,
         limb_form({0x0000, 0x0000, 0x0000, 0x0001})},
        // Four limbs and more take the grouped path for 10; lengths around
        // multiples of four reach its top and its body.
        {"five limbs by 10", limb_form({0x0009, 0x0000, 0x0000, 0x0000, 0x000A}), 10, 9,
         limb_form({0x0000, 0x0000, 0x0000, 0x0000, 0x0001})},
        {"2^80 by 10", limb_form({0, 0, 0, 0, 0, 1}, false), 10, 6,
         limb_form({0x9999, 0x9999, 0x9999, 0x9999, 0x1999}, false)},
        {"2^64 - 1 by 10", limb_form({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), 10, 5,
         limb_form({0x9999, 0x9999, 0x9999, 0x1999})},
        {"seven limbs by 10", limb_form({0x6789, 0x2345, 0xEF01, 0xABCD, 0x6789, 0x2345, 0x0001}),
         10, 5, limb_form({0x8A5A, 0x1D20, 0x3180, 0x912E, 0x8A5A, 0x1D20})},
        {"four zero limbs by 10", limb_form({0, 0, 0, 0}, false), 10, 0, arbitrary(0)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        arbitrary x = r.start;
        EXPECT_EQ(x.div_limb(r.d), r.remainder);
        EXPECT_EQ(describe(x), describe(r.want));
        EXPECT_EQ(x.non_negative, r.start.non_negative) << "div_limb touched the flag";
    }
}

// q * d + r == |n| and r < d, against GMP, for the divisors decimal output
// and the kernels use, on limb-form numbers of every length up to 40.
TEST_F(WordDivision, DivLimbAgreesWithGmp) {
    shapes::generator gen(0x5eed0001);
    const uint16_t divisors[] = {1, 2, 3, 7, 10, 100, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    for (int i = 0; i < 20000; ++i) {
        const arbitrary n = gen.limbs(40);
        const uint16_t d = i % 3 == 0 ? divisors[gen.pick(sizeof divisors / sizeof divisors[0])]
                                      : static_cast<uint16_t>(1 + gen.pick(0xFFFF));
        arbitrary q = n;
        const uint16_t r = q.div_limb(d);
        const mpz_class m = abs(value_of(n));
        const mpz_class want_q = m / d;
        ASSERT_EQ(abs(value_of(q)), want_q) << describe(n) << " / " << d;
        ASSERT_EQ(mpz_class(r), mpz_class(m % d)) << describe(n) << " / " << d;
        ASSERT_EQ(q.non_negative, n.non_negative) << describe(n) << " / " << d;
        // Normalized: small form, or at least two limbs with a non-zero top.
        if (!q.limbs.empty()) {
            ASSERT_GE(q.limbs.size(), 2u) << describe(n) << " / " << d;
            ASSERT_NE(q.limbs.back(), 0) << describe(n) << " / " << d;
        } else {
            ASSERT_EQ(q.small_value < 0, !n.non_negative && want_q != 0) << describe(n);
        }
    }
}

// ---- divmod ----

TEST_F(WordDivision, DivmodShapes) {
    struct row {
        const char* name;
        arbitrary start;
        uint32_t w;
        uint32_t remainder;
        arbitrary want;
        bool want_flag;
    };
    const row rows[] = {
        // At most two limbs: the non-negative quotient of the magnitude, in
        // small form; the flag is left as it was.
        {"small -7 by 2", arbitrary(-7), 2, 1, arbitrary(3), true},
        {"small -7 by 2, flag false", small_form(-7, false), 2, 1, arbitrary(3), false},
        {"small min by 10", arbitrary(INT32_MIN), 10, 8, arbitrary(214748364), true},
        {"small max by 0xFFFFFFFF", arbitrary(INT32_MAX), 0xFFFFFFFFu, 0x7FFFFFFFu, arbitrary(0),
         true},
        {"two limbs, negative", limb_form({0x0000, 0x0001}, false), 10, 6, arbitrary(6553), false},
        {"two limbs by a word", limb_form({0xFFFF, 0xFFFF}), 0x10000, 0xFFFF, arbitrary(0xFFFF),
         true},
        {"one limb", limb_form({0x0064}, false), 10, 0, arbitrary(10), false},
        // A quotient above 0x7FFFFFFF is held exactly, in limb form.
        {"2^31 by 1", limb_form({0x0000, 0x8000}, false), 1, 0, limb_form({0x0000, 0x8000}), true},
        {"small min by 1", arbitrary(INT32_MIN), 1, 0, limb_form({0x0000, 0x8000}), true},
        {"0xFFFFFFFF by 1", limb_form({0xFFFF, 0xFFFF}, false), 1, 0, limb_form({0xFFFF, 0xFFFF}),
         true},
        {"0x80000001 by 1", limb_form({0x0001, 0x8000}), 1, 0, limb_form({0x0001, 0x8000}), true},
        {"0xFFFFFFFF by 2 fits", limb_form({0xFFFF, 0xFFFF}), 2, 1, arbitrary(0x7FFFFFFF), true},
        // More than two limbs: the flag is kept for a word up to 0x7FFFFFFF,
        // set before the division so a demoted quotient carries the sign.
        {"-(2^40 + 7) by 10", limb_form({0x0007, 0x0000, 0x0100}, false), 10, 3,
         limb_form({0x999A, 0x9999, 0x0019}, false), false},
        {"zero top limb, by 10", limb_form({0x0005, 0x0000, 0x0000}, false), 10, 5, arbitrary(0),
         false},
        {"zero top limb, one-limb quotient", limb_form({0x0032, 0x0000, 0x0000}, false), 10, 0,
         arbitrary(-5), false},
        {"three limbs by 0x7FFFFFFF", limb_form({0x0000, 0x0000, 0x0001}, false), 0x7FFFFFFFu, 2,
         arbitrary(-2), false},
        // ... and inverted for a word from 0x80000000 up.
        {"three limbs by 0x80000000", limb_form({0x0000, 0x0000, 0x0001}), 0x80000000u, 0,
         arbitrary(-2), false},
        {"negative, by 0x80000000", limb_form({0x0001, 0x0000, 0x0001}, false), 0x80000000u, 1,
         arbitrary(2), true},
        {"below the word, by 0xFFFFFFFF", limb_form({0x0009, 0x0000, 0x0000}), 0xFFFFFFFFu, 9,
         arbitrary(0), false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        arbitrary x = r.start;
        EXPECT_EQ(x.divmod(r.w), r.remainder);
        EXPECT_EQ(describe(x), describe(r.want));
        EXPECT_EQ(x.non_negative, r.want_flag);
    }
}

TEST_F(WordDivision, DivmodByZeroThrowsAndChangesNothing) {
    for (const arbitrary& start : {arbitrary(0), small_form(-7, false), arbitrary(INT32_MIN),
                                   limb_form({7}), limb_form({0x5678, 0x1234}, false),
                                   limb_form({5, 0, 0}, false), limb_form({1, 2, 3, 4, 5, 6})}) {
        arbitrary x = start;
        x.small_value = start.limbs.empty() ? start.small_value : 99;
        const arbitrary before = x;
        EXPECT_THROW(x.divmod(0), std::domain_error) << describe(start);
        EXPECT_EQ(x.limbs, before.limbs) << describe(start);
        EXPECT_EQ(x.small_value, before.small_value) << describe(start);
        EXPECT_EQ(x.non_negative, before.non_negative) << describe(start);
    }
}

// divmod against GMP: the remainder is |n| mod w; with at most two limbs the
// quotient is |n| / w, non-negative; with more, |n| / w signed by the flag,
// which a word from 0x80000000 up inverts.
TEST_F(WordDivision, DivmodAgreesWithGmp) {
    shapes::generator gen(0x5eed0002);
    for (int i = 0; i < 20000; ++i) {
        const arbitrary n = gen.any(12);
        uint32_t w;
        switch (gen.pick(4)) {
            case 0:
                w = 10;
                break;
            case 1:
                w = 1 + gen.pick(0xFFFF);
                break;
            case 2:
                w = static_cast<uint32_t>(gen.any_int());
                break;
            default:
                w = 1 + gen.pick(16);
                break;
        }
        if (w == 0) w = 1;
        arbitrary q = n;
        const uint32_t r = q.divmod(w);
        const mpz_class m = abs(value_of(n));
        const mpz_class mw(static_cast<unsigned long>(w));
        ASSERT_EQ(mpz_class(static_cast<unsigned long>(r)), mpz_class(m % mw))
            << describe(n) << " divmod " << w;
        mpz_class want = m / mw;
        if (n.limbs.size() > 2 && (n.non_negative != (w <= 0x7FFFFFFFu))) want = -want;
        ASSERT_EQ(value_of(q), want) << describe(n) << " divmod " << w << " gave " << describe(q);
        if (n.limbs.size() <= 2) {
            // A small quotient keeps the flag as it was; one above 0x7FFFFFFF
            // is a non-negative limb-form number.
            ASSERT_EQ(q.limbs.empty(), want <= INT32_MAX) << describe(n) << " divmod " << w;
            ASSERT_EQ(q.non_negative, want > INT32_MAX || n.non_negative)
                << describe(n) << " divmod " << w;
        } else if (!q.limbs.empty()) {
            // The limb path ends normalized.
            ASSERT_GE(q.limbs.size(), 2u) << describe(n) << " divmod " << w;
            ASSERT_NE(q.limbs.back(), 0) << describe(n) << " divmod " << w;
        }
    }
}

// ---- equality with an int ----

TEST_F(WordDivision, EqualityWithIntComparesValues) {
    struct row {
        const char* name;
        arbitrary x;
        int32_t v;
        bool equal;
    };
    const row rows[] = {
        {"two limbs", limb_form({0x5678, 0x1234}), 0x12345678, true},
        {"two limbs, other sign", limb_form({0x5678, 0x1234}), -0x12345678, false},
        {"negative two limbs", limb_form({0x5678, 0x1234}, false), -0x12345678, true},
        {"negative two limbs, other sign", limb_form({0x5678, 0x1234}, false), 0x12345678, false},
        // Zero limbs at the top do not count.
        {"zero top limb", limb_form({0x5678, 0x1234, 0x0000}), 0x12345678, true},
        {"zero top limbs, negative", limb_form({0x0005, 0x0000, 0x0000, 0x0000}, false), -5, true},
        {"zero top limbs, other value", limb_form({0x0005, 0x0000, 0x0000}), 6, false},
        // A limb-form zero equals 0 whatever its flag.
        {"zero, flag true", limb_form({0, 0}), 0, true},
        {"zero, flag false", limb_form({0, 0}, false), 0, true},
        {"one zero limb, flag false", limb_form({0}, false), 0, true},
        {"zero is not 1", limb_form({0, 0, 0}, false), 1, false},
        {"zero is not -1", limb_form({0, 0, 0}, false), -1, false},
        {"one limb", limb_form({0xFFFF}, false), -0xFFFF, true},
        // The int edges.
        {"-2^31", limb_form({0x0000, 0x8000}, false), INT32_MIN, true},
        {"+2^31 is no int", limb_form({0x0000, 0x8000}), INT32_MIN, false},
        {"max", limb_form({0xFFFF, 0x7FFF}), INT32_MAX, true},
        {"max, negative", limb_form({0xFFFF, 0x7FFF}, false), -INT32_MAX, true},
        // A third significant limb is beyond every int.
        {"2^32", limb_form({0x0000, 0x0000, 0x0001}), 0, false},
        {"2^32 + 5", limb_form({0x0005, 0x0000, 0x0001}), 5, false},
        {"low word matches, high limb not", limb_form({0x5678, 0x1234, 0x0001, 0x0000}), 0x12345678,
         false},
        // Small form: the value alone, the flag plays no part.
        {"small", small_form(5, false), 5, true},
        {"small, other value", arbitrary(5), -5, false},
        {"small min", arbitrary(INT32_MIN), INT32_MIN, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const arbitrary before = r.x;
        EXPECT_EQ(r.x == r.v, r.equal);
        EXPECT_EQ(r.x != r.v, !r.equal);
        EXPECT_EQ(describe(r.x), describe(before));
        if (!r.x.limbs.empty() && r.v != INT32_MIN) {
            // The same row with both sides negated.
            arbitrary negated = r.x;
            negated.negate();
            EXPECT_EQ(negated == -r.v, r.equal) << describe(negated) << " == " << -r.v;
        }
    }
}

TEST_F(WordDivision, MagnitudeEqualsWord) {
    struct row {
        arbitrary x;
        uint32_t w;
        bool equal;
    };
    const row rows[] = {
        {limb_form({0x5678, 0x1234}, false), 0x12345678u, true},
        {limb_form({0x5678, 0x1234, 0x0000}), 0x12345678u, true},
        {limb_form({0x5678, 0x1234, 0x0001}), 0x12345678u, false},
        {limb_form({0xFFFF, 0xFFFF}, false), 0xFFFFFFFFu, true},
        {limb_form({0x0000, 0x8000}), 0x80000000u, true},
        {limb_form({0x0007}), 7, true},
        {limb_form({0x0007}), 0x10007, false},
        {limb_form({0, 0, 0}, false), 0, true},
        {limb_form({0, 0, 0}, false), 0x10000, false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.x.magnitude_equals_word(r.w), r.equal) << describe(r.x) << " vs " << r.w;
    }
}

TEST_F(WordDivision, EqualityWithIntAgreesWithGmp) {
    shapes::generator gen(0x5eed0003);
    for (int i = 0; i < 20000; ++i) {
        const arbitrary x = gen.any(4);
        const mpz_class value = value_of(x);
        // Half of the ints are the number's own value when it has one.
        int32_t v = gen.any_int();
        if (gen.pick(2) == 0 && value >= INT32_MIN && value <= INT32_MAX) {
            v = static_cast<int32_t>(value.get_si());
        }
        ASSERT_EQ(x == v, value == v) << describe(x) << " == " << v;
    }
}

}  // namespace
