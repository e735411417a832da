// Powers against GMP (mpz_pow_ui) on bases of every shape, with their
// identities.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "number/arbitrary.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::normalized;
using shapes::value_of;

// The reference result comes from GMP alone, so an error in pow cannot hide in the expected value;
// mpz_pow_ui gives 1 for exponent 0, even on base 0.
mpz_class gmp_pow(const mpz_class& b, unsigned e) {
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), b.get_mpz_t(), e);
    return r;
}

TEST(Pow, AgainstGmp) {
    shapes::generator gen(0x9E0001u);
    for (int i = 0; i < 600 && !HasFailure(); ++i) {
        const arbitrary b = gen.any(gen.pick(4) == 0 ? 12 : 3);
        const std::string before = describe(b);
        // Exponents cover 0 and 1, single-bit values such as 16 and 32, and all-ones values such
        // as 31 (binary 11111) and 63; the last is drawn afresh for each base.
        for (unsigned e : {0u, 1u, 2u, 3u, 5u, 16u, 31u, 32u, 63u, gen.pick(100)}) {
            const arbitrary r = pow(b, e);
            ASSERT_EQ(value_of(r), gmp_pow(value_of(b), e)) << before << " ^ " << e;
            // The GMP comparison sees only the value, so the stored form needs its own check.
            ASSERT_TRUE(normalized(r)) << describe(r);
        }
        ASSERT_EQ(describe(b), before) << "the base changed";
    }
}

TEST(Pow, Identities) {
    shapes::generator gen(0x9E0002u);
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        const arbitrary b = gen.any(4);
        const unsigned m = gen.pick(40), n = gen.pick(40);
        arbitrary product = pow(b, m);
        product *= pow(b, n);
        ASSERT_EQ(pow(b, m + n), product) << describe(b) << ", " << m << ", " << n;
        // Here a result of pow becomes a base itself: with m = 5, the cube of b^5 must equal b^15.
        ASSERT_EQ(pow(pow(b, m), 3), pow(b, 3 * m)) << describe(b) << ", " << m;
    }
}

TEST(Pow, Table) {
    EXPECT_EQ(pow(arbitrary(0), 0), 1);
    EXPECT_EQ(pow(limb_form({0, 0}, false), 0), 1);
    EXPECT_EQ(pow(limb_form({0, 0}, false), 7), 0);
    // An odd exponent keeps the minus sign and an even one drops it.
    EXPECT_EQ(pow(arbitrary(-1), 1001), -1);
    EXPECT_EQ(pow(arbitrary(-1), 1000), 1);
    EXPECT_EQ(pow(arbitrary(2), 100), arbitrary(1) << 100);
    EXPECT_EQ(shapes::text(pow(arbitrary(-2), 63)), "-9223372036854775808");
    // (-2^31)^2 is 2^62, though 2^31 itself does not fit in int32_t.
    EXPECT_EQ(shapes::text(pow(arbitrary(INT32_MIN), 2)), "4611686018427387904");
    // A limb-form 1 with zero limbs on top keeps its value, not its width.
    const arbitrary r = pow(limb_form({1, 0, 0, 0}), 40);
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(normalized(r)) << describe(r);
}

}  // namespace
