// Addition and subtraction: one table of sums a + b == c, each row driving
// a += b and c -= b with the exact shapes they leave, then the same identity
// swapped, negated and with the operand's sign turned, through the number
// overloads (non-const and const) and the int overloads; the operand's value
// never changes. Then the operand that is the receiver, and GMP on random
// numbers of every shape.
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

enum class op { add, subtract };

// receiver op= operand through every overload that takes the operand: the
// non-const number (which may promote it), the const number, a temporary
// and, for a small-form operand, its int. Checks the value, the operand's value, the
// returned reference and, when given, the shape of the result: `number_shape`
// for the number overloads, `int_shape` for the int one.
void check_every_overload(const arbitrary& receiver, op o, const arbitrary& operand,
                          const mpz_class& want, const char* number_shape = nullptr,
                          const char* int_shape = nullptr) {
    const std::string what =
        describe(receiver) + (o == op::add ? " += " : " -= ") + describe(operand);
    const mpz_class operand_value = value_of(operand);
    auto apply = [o](arbitrary& x, auto&& y) -> arbitrary& {
        return o == op::add ? (x += y) : (x -= y);
    };
    {
        arbitrary x = receiver;
        arbitrary y = operand;
        arbitrary& result = apply(x, y);
        EXPECT_EQ(&result, &x) << what;
        EXPECT_EQ(value_of(x), want) << what << " gave " << describe(x);
        EXPECT_EQ(value_of(y), operand_value) << what << " left the operand " << describe(y);
        if (number_shape) {
            EXPECT_EQ(describe(x), number_shape) << what;
        }
    }
    {
        arbitrary x = receiver;
        const arbitrary y = operand;
        apply(x, y);
        EXPECT_EQ(value_of(x), want) << what << " (const operand) gave " << describe(x);
        if (number_shape) {
            EXPECT_EQ(describe(x), number_shape) << what << " (const operand)";
        }
        // A temporary operand (the arbitrary&& overloads): the receiver as
        // the const operand leaves it, shape and all.
        arbitrary t = receiver;
        arbitrary& result = o == op::add ? (t += arbitrary(operand)) : (t -= arbitrary(operand));
        EXPECT_EQ(&result, &t) << what << " (temporary operand)";
        EXPECT_EQ(describe(t), describe(x)) << what << " (temporary operand)";
    }
    if (operand.limbs.empty()) {
        arbitrary x = receiver;
        const int32_t n = operand.small_value;
        arbitrary& result = apply(x, n);
        EXPECT_EQ(&result, &x) << what;
        EXPECT_EQ(value_of(x), want) << what << " (int) gave " << describe(x);
        if (int_shape) {
            EXPECT_EQ(describe(x), int_shape) << what << " (int)";
        }
    }
}

// a + b == c. The shapes are those of a += b and of c -= b with the rows'
// own receivers and operands, through the number and through the int
// overloads; nullptr: not checked. The name is the branch the row reaches.
struct sum_row {
    const char* name;
    arbitrary a;
    arbitrary b;
    arbitrary c;
    const char* sum_number;
    const char* sum_int;
    const char* difference_number;
    const char* difference_int;
};

TEST(Addition, TableOfSums) {
    const sum_row rows[] = {
        {"receiver promoted first, carry into limb 1", 0x3FFFFFFF, 1, limb_form({0x0000, 0x4000}),
         "limbs[0x0000 0x4000] +", "limbs[0x0000 0x4000] +", "limbs[0xFFFF 0x3FFF] +",
         "limbs[0xFFFF 0x3FFF] +"},
        {"exchange path, sum in limb form", 5, 0x40000000, limb_form({0x0005, 0x4000}),
         "limbs[0x0005 0x4000] +", "limbs[0x0005 0x4000] +", "small 5", "small 5"},
        {"exchange path of a difference, small result", -2, 0x40000000, 0x3FFFFFFE,
         "limbs[0xFFFE 0x3FFF] +", "limbs[0xFFFE 0x3FFF] +", "small -2", "small -2"},
        {"exchange path of a difference, limb result", -0x3FFFFFFB, 0x40000000, 5, "small 5",
         "small 5", "limbs[0xFFFB 0x3FFF] -", "limbs[0xFFFB 0x3FFF] -"},
        {"exchange path with the most negative int", -0x3FFFFFFF, INT32_MIN,
         limb_form({0xFFFF, 0xBFFF}, false), "limbs[0xFFFF 0xBFFF] -", "limbs[0xFFFF 0xBFFF] -",
         "limbs[0xFFFF 0x3FFF] -", "limbs[0xFFFF 0x3FFF] -"},
        {"small minus the largest int", -0x7FFFFFFE, 0x7FFFFFFF, 1, "small 1", "small 1",
         "limbs[0xFFFE 0x7FFF] -", "limbs[0xFFFE 0x7FFF] -"},
        {"0 plus the most negative int", 0, INT32_MIN, limb_form({0x0000, 0x8000}, false),
         "limbs[0x0000 0x8000] -", "limbs[0x0000 0x8000] -", "small 0", "small 0"},
        {"0 minus the most negative int", limb_form({0x0000, 0x8000}), INT32_MIN, 0, "small 0",
         "small 0", "limbs[0x0000 0x8000] +", "limbs[0x0000 0x8000] +"},
        // The int 0x3FFFFFFF takes the plain path, but the number 0x3FFFFFFF
        // is promoted first and the receiver becomes a copy of it.
        {"plain path to 0x7FFFFFFD", 0x3FFFFFFE, 0x3FFFFFFF, 0x7FFFFFFD, "limbs[0xFFFD 0x7FFF] +",
         "small 2147483645", "limbs[0xFFFE 0x3FFF] +", "limbs[0xFFFE 0x3FFF] +"},
        {"plain path of two numbers in the band", 0x3FFFFFFE, 0x3FFFFFFE, 0x7FFFFFFC,
         "small 2147483644", "small 2147483644", "limbs[0xFFFE 0x3FFF] +",
         "limbs[0xFFFE 0x3FFF] +"},
        {"receiver at the low edge stays small", -0x3FFFFFFF, -1, -0x40000000, "small -1073741824",
         "small -1073741824", "limbs[0xFFFF 0x3FFF] -", "limbs[0xFFFF 0x3FFF] -"},
        {"operand 0x3FFFFFFF: plain path for the int", 0, 0x3FFFFFFF, 0x3FFFFFFF,
         "limbs[0xFFFF 0x3FFF] +", "small 1073741823", "small 0", "small 0"},
        {"operand -0x40000000: plain path for the int", 0, -0x40000000, -0x40000000,
         "limbs[0x0000 0x4000] -", "small -1073741824", "small 0", "small 0"},
        {"operand -0x40000001: exchange path", 0, -0x40000001, limb_form({0x0001, 0x4000}, false),
         "limbs[0x0001 0x4000] -", "limbs[0x0001 0x4000] -", "small 0", "small 0"},
        {"most negative plus itself", INT32_MIN, INT32_MIN, limb_form({0, 0, 1}, false),
         "limbs[0x0000 0x0000 0x0001] -", "limbs[0x0000 0x0000 0x0001] -", "limbs[0x0000 0x8000] -",
         "limbs[0x0000 0x8000] -"},
        {"most negative plus the largest", INT32_MIN, INT32_MAX, -1, "small -1", "small -1",
         "limbs[0x0000 0x8000] -", "limbs[0x0000 0x8000] -"},
        {"largest plus itself", INT32_MAX, INT32_MAX, limb_form({0xFFFE, 0xFFFF}),
         "limbs[0xFFFE 0xFFFF] +", "limbs[0xFFFE 0xFFFF] +", "limbs[0xFFFF 0x7FFF] +",
         "limbs[0xFFFF 0x7FFF] +"},
        {"most negative minus 1", INT32_MIN, -1, limb_form({0x0001, 0x8000}, false),
         "limbs[0x0001 0x8000] -", "limbs[0x0001 0x8000] -", "limbs[0x0000 0x8000] -",
         "limbs[0x0000 0x8000] -"},
        {"complement fix-up to a small result", -5, limb_form({0x0005, 0x4000}),
         limb_form({0x0000, 0x4000}), "limbs[0x0000 0x4000] +", nullptr, "small -5", nullptr},
        {"carry out of the top limb", limb_form({0xFFFF, 0xFFFF}), 1, limb_form({0, 0, 1}),
         "limbs[0x0000 0x0000 0x0001] +", "limbs[0x0000 0x0000 0x0001] +", "limbs[0xFFFF 0xFFFF] +",
         "limbs[0xFFFF 0xFFFF] +"},
        {"borrow absorbed below the top limb", limb_form({0xFFFF, 0x0000, 0x0005}), 1,
         limb_form({0x0000, 0x0001, 0x0005}), "limbs[0x0000 0x0001 0x0005] +",
         "limbs[0x0000 0x0001 0x0005] +", "limbs[0xFFFF 0x0000 0x0005] +",
         "limbs[0xFFFF 0x0000 0x0005] +"},
        {"zero top limb kept by addition", limb_form({0x0005, 0x0000}), 3,
         limb_form({0x0008, 0x0000}), "limbs[0x0008 0x0000] +", "limbs[0x0008 0x0000] +", "small 5",
         "small 5"},
        {"one-limb fix-up to a small negative", -2, 7, limb_form({0x0005, 0x0000}), "small 5",
         "small 5", "small -2", "small -2"},
        {"0 added to a negative number normalizes it", limb_form({0x0005, 0x0000}, false), 0,
         limb_form({0x0005, 0x0000}, false), "small -5", "small -5", "limbs[0x0005 0x0000] -",
         "limbs[0x0005 0x0000] -"},
        {"0 added to a non-negative number changes nothing", limb_form({0x0005, 0x0000}), 0,
         limb_form({0x0005, 0x0000}), "limbs[0x0005 0x0000] +", "limbs[0x0005 0x0000] +", "small 5",
         "small 5"},
        {"receiver grows before the fix-up", limb_form({0xFFFF, 0xFFFF, 0xFFFF}, false),
         limb_form({0, 0, 0, 1}), limb_form({0x0001, 0x0000}), "small 1", nullptr,
         "limbs[0xFFFF 0xFFFF 0xFFFF] -", nullptr},
        {"zero top limbs kept by add_magnitude", limb_form({1, 0, 0}), limb_form({2, 0}),
         limb_form({3, 0, 0}), "limbs[0x0003 0x0000 0x0000] +", nullptr, "small 1", nullptr},
        {"limb-form zeros of both flags", limb_form({0, 0}, false), limb_form({0, 0, 0}), 0,
         "small 0", nullptr, "small 0", nullptr},
        {"long numbers of unlike signs", limb_form({0, 0, 0, 0, 1}),
         limb_form({1, 0, 0, 0, 1}, false), limb_form({1, 0, 0, 0, 0}, false), "small -1", nullptr,
         "limbs[0x0000 0x0000 0x0000 0x0000 0x0001] +", nullptr},
    };
    for (const sum_row& r : rows) {
        SCOPED_TRACE(r.name);
        const mpz_class a = value_of(r.a);
        const mpz_class b = value_of(r.b);
        const mpz_class c = value_of(r.c);
        ASSERT_EQ(a + b, c) << "the row is wrong";
        // The row as written, with its shapes.
        check_every_overload(r.a, op::add, r.b, c, r.sum_number, r.sum_int);
        check_every_overload(r.c, op::subtract, r.b, a, r.difference_number, r.difference_int);
        // Swapped: b + a == c, c - a == b.
        check_every_overload(r.b, op::add, r.a, c);
        check_every_overload(r.c, op::subtract, r.a, b);
        // The operand's sign turned: a - (-b) == c, c + (-b) == a.
        check_every_overload(r.a, op::subtract, negated(r.b), c);
        check_every_overload(r.c, op::add, negated(r.b), a);
        // Everything negated: -a + -b == -c, -c - -b == -a, and swapped.
        check_every_overload(negated(r.a), op::add, negated(r.b), -c);
        check_every_overload(negated(r.c), op::subtract, negated(r.b), -a);
        check_every_overload(negated(r.b), op::add, negated(r.a), -c);
        check_every_overload(negated(r.c), op::subtract, negated(r.a), -b);
    }
}

// The number overloads widen their operand as they widen the receiver; the
// value stays, and an operand inside the band stays in small form.
TEST(Addition, OperandPromotedKeepsItsValue) {
    struct row {
        int32_t v;
        const char* after;
    };
    const row rows[] = {
        {0x3FFFFFFF, "limbs[0xFFFF 0x3FFF] +"}, {0x3FFFFFFE, "small 1073741822"},
        {-0x3FFFFFFF, "small -1073741823"},     {-0x40000000, "limbs[0x0000 0x4000] -"},
        {INT32_MIN, "limbs[0x0000 0x8000] -"},  {INT32_MAX, "limbs[0xFFFF 0x7FFF] +"},
    };
    for (const row& r : rows) {
        for (const arbitrary& receiver : {arbitrary(7), limb_form({1, 2, 3}, false)}) {
            arbitrary x = receiver;
            arbitrary y(r.v);
            x += y;
            EXPECT_EQ(describe(y), r.after) << describe(receiver) << " += " << r.v;
            arbitrary z(r.v);
            x -= z;
            EXPECT_EQ(describe(z), r.after) << describe(receiver) << " -= " << r.v;
        }
    }
}

// A sum left in small form beyond the band by the plain path is promoted by
// the next addition or subtraction, even of 0.
TEST(Addition, PlainPathResultPromotedByTheNextOperation) {
    for (int subtract = 0; subtract < 2; ++subtract) {
        arbitrary x(0x3FFFFFFE);
        x += 0x3FFFFFFF;
        ASSERT_EQ(describe(x), "small 2147483645");
        if (subtract) {
            x -= 0;
        } else {
            x += 0;
        }
        EXPECT_EQ(describe(x), "limbs[0xFFFD 0x7FFF] +") << (subtract ? "-= 0" : "+= 0");
    }
    arbitrary y(-0x3FFFFFFF);
    y -= 0x3FFFFFFF;  // plain path: -0x7FFFFFFE
    ASSERT_EQ(describe(y), "small -2147483646");
    y += arbitrary(0);
    EXPECT_EQ(describe(y), "limbs[0xFFFE 0x7FFF] -");
}

// x += x doubles, x -= x gives small-form 0, in either form, through both
// number overloads.
TEST(Addition, OperandIsTheReceiver) {
    const arbitrary starts[] = {arbitrary(0),
                                arbitrary(5),
                                arbitrary(-5),
                                arbitrary(0x3FFFFFFE),
                                arbitrary(-0x3FFFFFFF),
                                arbitrary(0x3FFFFFFF),
                                arbitrary(INT32_MAX),
                                arbitrary(INT32_MIN),
                                limb_form({0x0005, 0x0000}),
                                limb_form({0x0005, 0x0000}, false),
                                limb_form({0xFFFF, 0xFFFF}),
                                limb_form({0x8000, 0x0000, 0x0000}),
                                limb_form({0x0000, 0x0000}, false),
                                limb_form({0x1234, 0xFFFF, 0x0000, 0x8000}, false)};
    for (const arbitrary& start : starts) {
        arbitrary x = start;
        arbitrary& sum = (x += x);
        EXPECT_EQ(&sum, &x);
        EXPECT_EQ(value_of(x), 2 * value_of(start)) << describe(start) << " gave " << describe(x);
        arbitrary y = start;
        arbitrary& same = y;
        arbitrary& difference = (y -= same);
        EXPECT_EQ(&difference, &y);
        EXPECT_EQ(describe(y), "small 0") << describe(start);
        // The const overloads, on the receiver seen as const.
        arbitrary z = start;
        const arbitrary& seen = z;
        z += seen;
        EXPECT_EQ(value_of(z), 2 * value_of(start)) << describe(start) << " gave " << describe(z);
        z = start;
        z -= seen;
        EXPECT_EQ(describe(z), "small 0") << describe(start);
    }
}

// Against GMP on random numbers and ints of every shape: both directions,
// every overload, the operand's value kept. Each failure names the operands.
TEST(Addition, AgreesWithGmpOnEveryShape) {
    shapes::generator gen(0xadd0001);
    for (int i = 0; i < 20000; ++i) {
        const arbitrary a = gen.any(12);
        const arbitrary b = i % 2 == 0 ? gen.any(12) : arbitrary(gen.any_int());
        check_every_overload(a, op::add, b, value_of(a) + value_of(b));
        check_every_overload(a, op::subtract, b, value_of(a) - value_of(b));
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
