// floor_div and floor_mod against GMP (mpz_fdiv_q, mpz_fdiv_r), which round
// as Python's // and %, on operands of every sign and shape, with
// a == q*b + r and r of b's sign.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "number/arbitrary.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::normalized;
using shapes::value_of;

// Requires b to be nonzero, since GMP divides by it. The operands are described before the calls
// and again at the end, so a division that altered its arguments is caught.
void check_floor(const arbitrary& a, const arbitrary& b) {
    const std::string t = describe(a) + " by " + describe(b);
    const mpz_class va = value_of(a), vb = value_of(b);
    mpz_class q, r;
    mpz_fdiv_q(q.get_mpz_t(), va.get_mpz_t(), vb.get_mpz_t());
    mpz_fdiv_r(r.get_mpz_t(), va.get_mpz_t(), vb.get_mpz_t());
    const arbitrary fq = floor_div(a, b), fr = floor_mod(a, b);
    ASSERT_EQ(value_of(fq), q) << t;
    ASSERT_EQ(value_of(fr), r) << t;
    ASSERT_TRUE(normalized(fq)) << describe(fq);
    ASSERT_TRUE(normalized(fr)) << describe(fr);
    // This uses the library's own product and sum, so the two results must fit each other without
    // GMP in between.
    ASSERT_EQ(fq * b + fr, a) << t;
    ASSERT_TRUE(fr.sign() == 0 || fr.sign() == b.sign()) << t;
    ASSERT_EQ(describe(a) + " by " + describe(b), t) << "an operand changed";
}

TEST(FloorDivision, AgainstGmp) {
    shapes::generator gen(0xF100D1u);
    for (int i = 0; i < 4000 && !HasFailure(); ++i) {
        arbitrary b = gen.any(gen.pick(5) == 0 ? 40 : 6);
        if (b == 0) b = gen.pick(2) ? 1 : -1;
        const arbitrary a = gen.any(gen.pick(5) == 0 ? 80 : 10);
        check_floor(a, b);
        check_floor(a * b, b);  // exact: no step back
        // With b = 3 and a = 2 this divides 5 and must step down to quotient 1, remainder 2; with
        // b = -3 it divides -7 and keeps quotient 2, remainder -1.
        check_floor(a * b - 1, b);
    }
}

TEST(FloorDivision, Table) {
    struct row {
        arbitrary a, b;
        int q, r;  // Python's a // b and a % b
    };
    // The last two rows give operands with zero limbs at the top: they must act as 0 and as -7,
    // whose floored half is -4 with remainder 1.
    const row rows[] = {
        {7, 2, 3, 1},
        {-7, 2, -4, 1},
        {7, -2, -4, -1},
        {-7, -2, 3, -1},
        {6, -3, -2, 0},
        {-6, 3, -2, 0},
        {0, -5, 0, 0},
        {-1, 1000, -1, 999},
        {1, -1000, -1, -999},
        {limb_form({0, 0}, false), -3, 0, 0},
        {limb_form({7, 0, 0}, false), 2, -4, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(describe(r.a) + " by " + describe(r.b));
        EXPECT_EQ(floor_div(r.a, r.b), r.q);
        EXPECT_EQ(floor_mod(r.a, r.b), r.r);
        check_floor(r.a, r.b);
    }
    // INT32_MIN // -1 leaves 32 bits; -2^64 // 2^64 + 1 steps back across limbs.
    EXPECT_EQ(floor_div(arbitrary(INT32_MIN), -1), arbitrary(1) << 31);
    const arbitrary p = arbitrary(1) << 64;
    // Truncation would give quotient 0 and remainder -2^64; stepping back once adds the divisor,
    // leaving 1.
    EXPECT_EQ(floor_div(-p, p + 1), -1);
    EXPECT_EQ(floor_mod(-p, p + 1), 1);
    check_floor(-p, p + 1);
}

TEST(FloorDivision, ByZeroThrows) {
    EXPECT_THROW(floor_div(arbitrary(5), 0), std::domain_error);
    EXPECT_THROW(floor_mod(arbitrary(5), 0), std::domain_error);
    // A zero spelled with two zero limbs must be refused just like a plain 0.
    EXPECT_THROW(floor_mod(5, limb_form({0, 0}, false)), std::domain_error);
}

}  // namespace
