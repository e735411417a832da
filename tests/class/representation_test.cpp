// The two forms of a number and the helpers that move a value between them:
// construction, copies, both assignments, negation, promotion, the widening
// bands, `load_word`, `magnitude_word` and `normalize`, each checked on the
// exact fields it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::small_form;
using shapes::value_of;
using limb_list = std::vector<uint16_t>;

// Shapes are compared through `describe`, which gives the form and the fields
// that carry the value (small_value; or every limb and the flag).

// An operation's start and the exact fields it should leave.
struct shape_row {
    const char* name;
    arbitrary start;
    arbitrary want;
};

// ---- construction and copies ----

TEST(Representation, ConstructionFromIntIsSmallFormWithFlagTrue) {
    for (int32_t v : {0, 1, -1, 0x7FFF, -0x8000, 0xFFFF, 0x10000, 0x3FFFFFFF, -0x40000000,
                      INT32_MAX, INT32_MIN}) {
        const arbitrary x(v);
        EXPECT_TRUE(x.limbs.empty()) << v;
        EXPECT_EQ(x.small_value, v);
        EXPECT_TRUE(x.non_negative) << v;
    }
    const arbitrary d;
    EXPECT_TRUE(d.limbs.empty());
    EXPECT_EQ(d.small_value, 0);
    EXPECT_TRUE(d.non_negative);
}

TEST(Representation, CopyKeepsEveryFieldAndIsIndependent) {
    // A limb-form source with zero limbs at the top and a leftover small_value
    // (meaningless in limb form, but copy construction copies it as it is).
    arbitrary source = limb_form({0x1234, 0x0000, 0x0000}, false);
    source.small_value = 77;
    arbitrary copy(source);
    EXPECT_EQ(copy.limbs, (limb_list{0x1234, 0x0000, 0x0000}));
    EXPECT_FALSE(copy.non_negative);
    EXPECT_EQ(copy.small_value, 77);

    copy.limbs[0] = 1;
    copy.limbs.push_back(9);
    copy.non_negative = true;
    EXPECT_EQ(source.limbs, (limb_list{0x1234, 0x0000, 0x0000}));
    EXPECT_FALSE(source.non_negative);

    source.limbs[2] = 5;
    EXPECT_EQ(copy.limbs, (limb_list{0x0001, 0x0000, 0x0000, 0x0009}));

    // A small-form copy keeps its flag too, and arithmetic on it stays there.
    const arbitrary small = small_form(-5, false);
    arbitrary small_copy(small);
    EXPECT_TRUE(small_copy.limbs.empty());
    EXPECT_EQ(small_copy.small_value, -5);
    EXPECT_FALSE(small_copy.non_negative);
    small_copy += 0x7FFFFFFF;
    EXPECT_TRUE(small.limbs.empty());
    EXPECT_EQ(small.small_value, -5);
}

// ---- assignment ----

TEST(Representation, AssignmentTakesTheSourceForm) {
    struct row {
        const char* name;
        arbitrary receiver;
        arbitrary source;
        arbitrary want;
        bool want_flag;  // the flag the receiver ends with, in either form
    };
    const row rows[] = {
        // A small source empties the limbs and leaves the receiver's flag.
        {"small into negative limb form", limb_form({1, 2, 3}, false), small_form(9), small_form(9),
         false},
        {"small into positive limb form", limb_form({1, 2}, true), small_form(-9, false),
         small_form(-9), true},
        {"small into small", small_form(4, false), small_form(INT32_MIN), small_form(INT32_MIN),
         false},
        // A limb source copies every limb, zero top limbs included, and its flag.
        {"limb form with zero top limbs into small", small_form(3), limb_form({5, 0, 0}, false),
         limb_form({5, 0, 0}, false), false},
        {"short limb form into longer", limb_form({1, 2, 3, 4, 5}, false), limb_form({7, 0}, true),
         limb_form({7, 0}, true), true},
        {"limb-form zero", small_form(1), limb_form({0, 0, 0}, false), limb_form({0, 0, 0}, false),
         false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        arbitrary receiver = r.receiver;
        arbitrary source = r.source;
        arbitrary& result = (receiver = source);
        EXPECT_EQ(&result, &receiver);
        EXPECT_EQ(describe(receiver), describe(r.want));
        EXPECT_EQ(receiver.non_negative, r.want_flag);
        if (!r.source.limbs.empty()) {
            EXPECT_EQ(receiver.small_value, 0);
        }
        EXPECT_EQ(describe(source), describe(r.source)) << "the source changed";
        // The two own their limbs apart.
        if (!receiver.limbs.empty()) {
            receiver.limbs[0] ^= 0xFFFF;
            EXPECT_EQ(describe(source), describe(r.source)) << "the source shares limbs";
        }
    }
}

TEST(Representation, AssignmentToItselfChangesNothing) {
    for (const arbitrary& start :
         {small_form(-5, false), small_form(INT32_MIN), limb_form({5, 0, 0}, false),
          limb_form({0, 0}, false), limb_form({1, 2, 3})}) {
        arbitrary x = start;
        const arbitrary& alias = x;
        x = alias;
        EXPECT_EQ(describe(x), describe(start));
        EXPECT_EQ(x.non_negative, start.non_negative);
    }
}

TEST(Representation, IntAssignmentGivesSmallFormAndKeepsTheFlag) {
    const arbitrary receivers[] = {small_form(7), small_form(7, false), limb_form({1, 2}, true),
                                   limb_form({5, 0, 0, 9}, false), limb_form({0}, false)};
    for (const arbitrary& start : receivers) {
        for (int32_t v : {0, 1, -1, 0xFFFF, -0x10000, INT32_MAX, INT32_MIN}) {
            arbitrary x = start;
            arbitrary& result = (x = v);
            EXPECT_EQ(&result, &x);
            EXPECT_TRUE(x.limbs.empty()) << describe(start) << " = " << v;
            EXPECT_EQ(x.small_value, v) << describe(start);
            EXPECT_EQ(x.non_negative, start.non_negative) << describe(start) << " = " << v;
        }
    }
}

// ---- negation ----

TEST(Representation, NegateInEitherForm) {
    const shape_row rows[] = {
        {"small 5", small_form(5), small_form(-5)},
        {"small -5", small_form(-5), small_form(5)},
        {"small 0", small_form(0), small_form(0)},
        {"small max", small_form(INT32_MAX), small_form(-INT32_MAX)},
        {"small -max", small_form(-INT32_MAX), small_form(INT32_MAX)},
        // 2^31 has no small form: it is held exactly in two limbs.
        {"small min", small_form(INT32_MIN), limb_form({0x0000, 0x8000}, true)},
        {"limb form flips the flag only", limb_form({5, 0, 0}, true), limb_form({5, 0, 0}, false)},
        {"negative limb form", limb_form({0xFFFF, 0x7FFF}, false),
         limb_form({0xFFFF, 0x7FFF}, true)},
        {"limb-form zero becomes a zero with flag false", limb_form({0, 0}, true),
         limb_form({0, 0}, false)},
    };
    for (const shape_row& r : rows) {
        SCOPED_TRACE(r.name);
        arbitrary x = r.start;
        arbitrary& result = x.negate();
        EXPECT_EQ(&result, &x);
        EXPECT_EQ(describe(x), describe(r.want));
        EXPECT_EQ(value_of(x), -value_of(r.start));
        x.negate();
        EXPECT_EQ(value_of(x), value_of(r.start)) << describe(x);
    }
}

TEST(Representation, NegateKeepsTheSmallFormFlag) {
    arbitrary x = small_form(12, false);
    x.negate();
    EXPECT_TRUE(x.limbs.empty());
    EXPECT_EQ(x.small_value, -12);
    EXPECT_FALSE(x.non_negative);
}

// ---- helpers ----

TEST(Representation, IntMagnitude) {
    struct row {
        int32_t x;
        uint32_t want;
    };
    const row rows[] = {{0, 0},
                        {1, 1},
                        {-1, 1},
                        {0xFFFF, 0xFFFF},
                        {-0x10000, 0x10000},
                        {INT32_MAX, 0x7FFFFFFFu},
                        {-INT32_MAX, 0x7FFFFFFFu},
                        {INT32_MIN, 0x80000000u}};
    for (const row& r : rows)
        EXPECT_EQ(arbitrary::int_magnitude(r.x), r.want) << r.x;
}

TEST(Representation, PromoteGivesExactlyTwoLimbs) {
    struct row {
        int32_t v;
        limb_list limbs;
        bool flag;
    };
    const row rows[] = {
        {0, {0x0000, 0x0000}, true},          {1, {0x0001, 0x0000}, true},
        {-1, {0x0001, 0x0000}, false},        {0xFFFF, {0xFFFF, 0x0000}, true},
        {0x10000, {0x0000, 0x0001}, true},    {0x12345678, {0x5678, 0x1234}, true},
        {INT32_MAX, {0xFFFF, 0x7FFF}, true},  {-INT32_MAX, {0xFFFF, 0x7FFF}, false},
        {INT32_MIN, {0x0000, 0x8000}, false},
    };
    for (const row& r : rows) {
        // The small-form flag is meaningless; promotion must not read it.
        for (bool start_flag : {true, false}) {
            arbitrary x = small_form(r.v, start_flag);
            x.promote();
            EXPECT_EQ(x.limbs, r.limbs) << r.v;
            EXPECT_EQ(x.non_negative, r.flag) << r.v;
            EXPECT_EQ(x.small_value, 0) << r.v;
            EXPECT_EQ(value_of(x), r.v);
        }
    }
}

TEST(Representation, LoadWordResizesToTwoLimbs) {
    const arbitrary receivers[] = {small_form(-7, false), limb_form({9}, false),
                                   limb_form({1, 2}, false), limb_form({1, 2, 3, 4, 5}, false)};
    struct row {
        uint32_t w;
        limb_list limbs;
    };
    const row rows[] = {{0, {0x0000, 0x0000}},           {5, {0x0005, 0x0000}},
                        {0xFFFF, {0xFFFF, 0x0000}},      {0x10000, {0x0000, 0x0001}},
                        {0x80000000u, {0x0000, 0x8000}}, {0xFFFFFFFFu, {0xFFFF, 0xFFFF}}};
    for (const arbitrary& start : receivers) {
        for (const row& r : rows) {
            arbitrary x = start;
            x.small_value = 42;
            x.load_word(r.w);
            EXPECT_EQ(x.limbs, r.limbs) << describe(start) << " load " << r.w;
            EXPECT_TRUE(x.non_negative) << describe(start);
            EXPECT_EQ(x.small_value, 0);
        }
    }
}

TEST(Representation, MagnitudeWord) {
    struct row {
        const char* name;
        arbitrary x;
        uint32_t want;
    };
    const row rows[] = {
        {"small 0", small_form(0), 0},
        {"small -5", small_form(-5), 5},
        {"small max", small_form(INT32_MAX), 0x7FFFFFFFu},
        {"small min", small_form(INT32_MIN), 0x80000000u},
        {"one limb", limb_form({0xABCD}, false), 0xABCD},
        {"two limbs", limb_form({0x5678, 0x1234}), 0x12345678u},
        {"two limbs, top zero", limb_form({0x5678, 0x0000}, false), 0x5678},
        {"two full limbs", limb_form({0xFFFF, 0xFFFF}, false), 0xFFFFFFFFu},
        {"zero limbs above", limb_form({0x0001, 0x8000, 0x0000, 0x0000}), 0x80000001u},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const arbitrary before = r.x;
        EXPECT_EQ(r.x.magnitude_word(), r.want);
        EXPECT_EQ(describe(r.x), describe(before));
    }
    // A non-zero limb from index 2 up breaks the precondition: an assertion
    // fails where assertions are on; elsewhere those limbs are not read.
    const arbitrary wide = limb_form({0x5678, 0x1234, 0x0009});
#ifdef NDEBUG
    EXPECT_EQ(wide.magnitude_word(), 0x12345678u);
#else
    EXPECT_DEATH(static_cast<void>(wide.magnitude_word()), "significant");
#endif
}

// `widen_for_add` promotes a small value outside -0x3FFFFFFF..0x3FFFFFFE and
// `widen_for_mul` one outside -0x8000..0x7FFF; each row is a value at or next
// to an edge, with the limbs each helper leaves (empty: stays small).
TEST(Representation, WideningBandsAtTheirEdges) {
    struct row {
        int32_t v;
        limb_list after_add;
        limb_list after_mul;
    };
    const row rows[] = {
        {0, {}, {}},
        {0x7FFF, {}, {}},
        {0x8000, {}, {0x8000, 0x0000}},
        {-0x8000, {}, {}},
        {-0x8001, {}, {0x8001, 0x0000}},
        {0x3FFFFFFE, {}, {0xFFFE, 0x3FFF}},
        {0x3FFFFFFF, {0xFFFF, 0x3FFF}, {0xFFFF, 0x3FFF}},
        {-0x3FFFFFFF, {}, {0xFFFF, 0x3FFF}},
        {-0x40000000, {0x0000, 0x4000}, {0x0000, 0x4000}},
        {INT32_MAX, {0xFFFF, 0x7FFF}, {0xFFFF, 0x7FFF}},
        {INT32_MIN, {0x0000, 0x8000}, {0x0000, 0x8000}},
    };
    for (const row& r : rows) {
        for (int helper = 0; helper < 2; ++helper) {
            const limb_list& want = helper == 0 ? r.after_add : r.after_mul;
            arbitrary x = small_form(r.v, false);
            if (helper == 0) {
                x.widen_for_add();
            } else {
                x.widen_for_mul();
            }
            SCOPED_TRACE(::testing::Message()
                         << (helper == 0 ? "widen_for_add " : "widen_for_mul ") << r.v);
            EXPECT_EQ(x.limbs, want) << describe(x);
            if (want.empty()) {
                EXPECT_EQ(x.small_value, r.v);
                EXPECT_FALSE(x.non_negative) << "the small-form flag was touched";
            } else {
                EXPECT_EQ(x.non_negative, r.v >= 0);
            }
            EXPECT_EQ(value_of(x), r.v);
        }
    }
    // -2^31 after widening reads back as the word 0x80000000.
    arbitrary m(INT32_MIN);
    m.widen_for_add();
    EXPECT_EQ(m.magnitude_word(), 0x80000000u);
}

TEST(Representation, WideningLeavesLimbFormAlone) {
    for (const arbitrary& start :
         {limb_form({5}), limb_form({5, 0}, false), limb_form({0, 0}, false),
          limb_form({0xFFFF, 0xFFFF, 0, 0}), limb_form({1, 2, 3}, false)}) {
        for (int helper = 0; helper < 2; ++helper) {
            arbitrary x = start;
            x.small_value = 1234;
            if (helper == 0) {
                x.widen_for_add();
            } else {
                x.widen_for_mul();
            }
            EXPECT_EQ(describe(x), describe(start)) << helper;
            EXPECT_EQ(x.small_value, 1234) << helper;
        }
    }
}

TEST(Representation, NormalizeTrimsAndDemotesOneLimb) {
    const shape_row rows[] = {
        {"negative one limb under zeros", limb_form({0x0005, 0x0000, 0x0000}, false),
         small_form(-5)},
        {"65536 stays in limb form", limb_form({0x0000, 0x0001, 0x0000}),
         limb_form({0x0000, 0x0001})},
        {"65535 demoted", limb_form({0xFFFF, 0x0000}), small_form(65535)},
        {"-65535 demoted", limb_form({0xFFFF, 0x0000}, false), small_form(-65535)},
        {"single limb", limb_form({7}), small_form(7)},
        {"single negative limb", limb_form({7}, false), small_form(-7)},
        {"zero, flag true", limb_form({0, 0, 0}, true), small_form(0)},
        {"zero, flag false", limb_form({0, 0, 0}, false), small_form(0)},
        {"one zero limb, flag false", limb_form({0}, false), small_form(0)},
        {"top limb non-zero: unchanged", limb_form({0, 0, 1}, false), limb_form({0, 0, 1}, false)},
        {"small magnitude in two limbs stays", limb_form({0x5678, 0x1234}),
         limb_form({0x5678, 0x1234})},
        {"many zero limbs", limb_form({1, 2, 3, 0, 0, 0, 0}, false), limb_form({1, 2, 3}, false)},
        {"small form unchanged", small_form(INT32_MIN), small_form(INT32_MIN)},
        {"small 0x7FFFFFFF unchanged", small_form(INT32_MAX), small_form(INT32_MAX)},
    };
    for (const shape_row& r : rows) {
        SCOPED_TRACE(r.name);
        arbitrary x = r.start;
        x.normalize();
        EXPECT_EQ(describe(x), describe(r.want));
        // The flag is kept, in either form.
        EXPECT_EQ(x.non_negative, r.start.non_negative);
        EXPECT_EQ(value_of(x), value_of(r.start));
        // Normalizing again changes nothing.
        arbitrary again = x;
        again.normalize();
        EXPECT_EQ(describe(again), describe(x));
    }
}

TEST(Representation, SignificantLimbsAndIsNegative) {
    struct row {
        arbitrary x;
        std::size_t significant;
        bool negative;
    };
    const row rows[] = {
        {small_form(0, false), 0, false},
        {small_form(5, false), 0, false},
        {small_form(-1), 0, true},
        {small_form(INT32_MIN), 0, true},
        {limb_form({0, 0}, false), 0, false},
        {limb_form({0}, false), 0, false},
        {limb_form({5, 0, 0}, false), 1, true},
        {limb_form({0, 1, 0}), 2, false},
        {limb_form({0, 0, 1}, false), 3, true},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.x.significant_limbs(), r.significant) << describe(r.x);
        EXPECT_EQ(r.x.is_negative(), r.negative) << describe(r.x);
    }
}

// On random numbers of every shape: the helpers that change the form keep the
// value (negate negates it), normalize leaves its trimmed shape, and copies
// and assignments hold the source's value and limbs.
TEST(Representation, HelpersKeepTheValueOnEveryShape) {
    shapes::generator gen(0x0f0a0001);
    for (int i = 0; i < 20000; ++i) {
        const arbitrary x = gen.any(40);
        const mpz_class v = value_of(x);
        const std::string what = describe(x);

        arbitrary n = x;
        n.normalize();
        ASSERT_EQ(value_of(n), v) << what;
        if (n.limbs.empty()) {
            ASSERT_TRUE(x.limbs.empty() || abs(v) <= 0xFFFF) << what;
        } else {
            ASSERT_GE(n.limbs.size(), 2u) << what;
            ASSERT_NE(n.limbs.back(), 0) << what;
        }

        for (int helper = 0; helper < 2; ++helper) {
            arbitrary w = x;
            if (helper == 0) {
                w.widen_for_add();
            } else {
                w.widen_for_mul();
            }
            ASSERT_EQ(value_of(w), v) << what << " widened by helper " << helper;
        }

        arbitrary m = x;
        m.negate();
        ASSERT_EQ(value_of(m), -v) << what;

        const arbitrary copy(x);
        arbitrary assigned = gen.any(8);
        assigned = x;
        ASSERT_EQ(copy.limbs, x.limbs) << what;
        ASSERT_EQ(assigned.limbs, x.limbs) << what;
        ASSERT_EQ(value_of(copy), v) << what;
        ASSERT_EQ(value_of(assigned), v) << what;

        if (x.limbs.size() <= 2 ||
            std::all_of(x.limbs.begin() + 2, x.limbs.end(), [](uint16_t l) { return l == 0; })) {
            ASSERT_EQ(mpz_class(static_cast<unsigned long>(x.magnitude_word())), abs(v)) << what;
        }
    }
}

// ---- the preconditions of the kernel-level members ----

// Each member that requires a form asserts it: called on the wrong form it
// stops with a failed assertion instead of dropping the small value (add_word
// on a small 5 gave 65536) or reading past the limbs (mul_limb on a small
// number). Without assertions these calls break the contract, so the test
// exists only where assertions are on: the sanitizer build (.ci/sanitize.sh
// keeps them on in every build type) and any Debug build. The default build
// (RelWithDebInfo, NDEBUG) does not register it rather than report a skip.
#ifndef NDEBUG
TEST(RepresentationDeathTest, KernelLevelMembersAssertTheirPreconditions) {
    struct row {
        const char* name;
        void (*call)();
        const char* assertion;  // a part of the failed assertion's text
    };
    const row rows[] = {
        {"add_word on a small number",
         [] {
             arbitrary a(5);
             a.add_word(0x10000);
         },
         "!limbs.empty"},
        {"mul_limb on a small number",
         [] {
             arbitrary b(5);
             b.mul_limb(3);
         },
         "!limbs.empty"},
        {"sub_limb on a small number",
         [] {
             arbitrary x(-7);
             x.sub_limb(1);
         },
         "!limbs.empty"},
        {"add_magnitude with a small operand",
         [] {
             arbitrary x = limb_form({1, 2});
             x.add_magnitude(arbitrary(3));
         },
         "!x.limbs.empty"},
        {"mul_magnitude on a small receiver",
         [] {
             arbitrary x(3);
             x.mul_magnitude(limb_form({1, 2}));
         },
         "!limbs.empty"},
        {"promote in limb form",
         [] {
             arbitrary x = limb_form({1, 2});
             x.promote();
         },
         "limbs.empty"},
        // A zero divisor is no precondition any more: div_limb(0) throws
        // std::domain_error in every build (LongDivision.DivisionByZero...).
        {"div_limb on a small number",
         [] {
             arbitrary x(7);
             x.div_limb(3);
         },
         "!limbs.empty"},
        {"div_magnitude with the divisor as remainder",
         [] {
             arbitrary x = limb_form({1, 2, 3});
             arbitrary d = limb_form({1, 2});
             x.div_magnitude(d, d);
         },
         "&divisor != &remainder"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_DEBUG_DEATH(r.call(), r.assertion);
    }
}
#endif  // NDEBUG

}  // namespace
