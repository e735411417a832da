// Single bits of the two's-complement value (test_bit, set_bit, clear_bit,
// flip_bit) and the bit counts of the magnitude (popcount, countr_zero)
// against GMP (mpz_tstbit, mpz_setbit, mpz_clrbit, mpz_combit, mpz_popcount
// of |x|, mpz_scan1 of |x|) on numbers of every sign and shape.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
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

// The lowest one bit of |v| (0 for 0).
std::size_t lowest_one(const mpz_class& v) {
    const mpz_class m = abs(v);
    return m == 0 ? 0 : mpz_scan1(m.get_mpz_t(), 0);
}

// The bit positions that reach every branch for v: the low limb, the limb
// and word edges, either side of the lowest one bit of |v| (where the two's
// complement of a negative value turns from zeros to the inverted
// magnitude), the top and past it, and one at random.
std::vector<std::size_t> positions_for(const mpz_class& v, shapes::generator& gen) {
    const std::size_t top = mpz_sizeinbase(mpz_class(abs(v)).get_mpz_t(), 2);
    const std::size_t low = lowest_one(v);
    std::vector<std::size_t> p = {
        0,  1,  15, 16,  17,      30,  31,      32,       33,       61,
        62, 63, 64, low, low + 1, top, top + 1, top + 16, top + 70, gen.pick(top + 40)};
    for (const std::size_t q : {low, top})
        if (q > 0) p.push_back(q - 1);
    return p;
}

// Edges of the forms: the int32 bounds, powers of two and their neighbours
// of both signs (a negative power of two has only zero limbs below its one
// bit), zero-topped and negative-zero limb forms.
std::vector<arbitrary> edge_operands() {
    std::vector<arbitrary> v = {arbitrary(0),
                                arbitrary(-1),
                                arbitrary(1),
                                arbitrary(INT32_MIN),
                                arbitrary(INT32_MAX),
                                arbitrary(INT32_MIN + 1),
                                limb_form({0}, false),
                                limb_form({0, 0, 0}, false),
                                limb_form({0, 0, 0}, true),
                                limb_form({0x0001, 0x0000, 0x0000}, false),
                                limb_form({0x0000, 0x0000, 0x0001}, false),
                                limb_form({0xFFFF, 0xFFFF, 0x0000}, false),
                                limb_form({0x0000, 0x8000}, false),
                                limb_form({0xFFFF}, true)};
    for (const unsigned k : {15u, 16u, 31u, 32u, 33u, 47u, 48u, 63u, 64u, 65u, 200u}) {
        const mpz_class p = mpz_class(1) << k;
        for (const mpz_class& q : {mpz_class(p), mpz_class(p - 1), mpz_class(p + 1)}) {
            v.push_back(limbs_of(q));
            v.push_back(limbs_of(-q, 1));
        }
    }
    return v;
}

std::vector<arbitrary> operands(shapes::generator& gen, int count) {
    std::vector<arbitrary> v = edge_operands();
    for (int i = 0; i < count; ++i)
        v.push_back(gen.any(gen.pick(6) == 0 ? 120 : 12));
    return v;
}

enum class change { set, clear, flip };

mpz_class gmp_changed(const mpz_class& v, std::size_t n, change c) {
    mpz_class r = v;
    switch (c) {
        case change::set:
            mpz_setbit(r.get_mpz_t(), n);
            break;
        case change::clear:
            mpz_clrbit(r.get_mpz_t(), n);
            break;
        case change::flip:
            mpz_combit(r.get_mpz_t(), n);
            break;
    }
    return r;
}

arbitrary& changed(arbitrary& x, std::size_t n, change c) {
    switch (c) {
        case change::set:
            return x.set_bit(n);
        case change::clear:
            return x.clear_bit(n);
        case change::flip:
            return x.flip_bit(n);
    }
    return x;
}

const char* const change_names[] = {"set_bit", "clear_bit", "flip_bit"};

TEST(SingleBits, AgainstGmp) {
    shapes::generator gen(0xB1750001u);
    for (const arbitrary& x : operands(gen, 2500)) {
        const mpz_class v = value_of(x);
        const std::string before = describe(x);
        for (const std::size_t n : positions_for(v, gen)) {
            ASSERT_EQ(x.test_bit(n), mpz_tstbit(v.get_mpz_t(), n) != 0) << before << " bit " << n;
            for (const change c : {change::set, change::clear, change::flip}) {
                arbitrary y(x);
                arbitrary& returned = changed(y, n, c);
                const char* name = change_names[static_cast<int>(c)];
                ASSERT_EQ(&returned, &y) << name << " returns the receiver";
                ASSERT_EQ(value_of(y), gmp_changed(v, n, c)) << before << " " << name << " " << n;
                ASSERT_TRUE(normalized(y)) << describe(y) << " after " << name << " " << n;
            }
        }
        ASSERT_EQ(describe(x), before) << "test_bit changed the number";
    }
}

TEST(SingleBits, SequencesAgainstGmp) {
    // Many changes on one number in turn: carries and borrows left by one
    // change meet the next, in place.
    shapes::generator gen(0xB1750002u);
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        arbitrary x = gen.any(gen.pick(3) == 0 ? 40 : 4);
        mpz_class v = value_of(x);
        for (int k = 0; k < 60; ++k) {
            const std::size_t n = gen.pick(gen.pick(4) == 0 ? 1000 : 80);
            const change c = static_cast<change>(gen.pick(3));
            const std::string before = describe(x);
            changed(x, n, c);
            v = gmp_changed(v, n, c);
            ASSERT_EQ(value_of(x), v)
                << before << " " << change_names[static_cast<int>(c)] << " " << n;
            ASSERT_TRUE(normalized(x)) << describe(x);
        }
    }
}

TEST(SingleBits, Table) {
    struct row {
        arbitrary x;
        std::size_t n;
        bool bit;
        const char* set;
        const char* clear;
    };
    const row rows[] = {
        // A negative value's infinite ones: bit 100 of -1 is 1.
        {arbitrary(-1), 100, true, "-1", "-1267650600228229401496703205377"},
        {arbitrary(0), 31, false, "2147483648", "0"},  // leaves small form
        {arbitrary(INT32_MIN), 31, true, "-2147483648", "-4294967296"},
        {arbitrary(INT32_MIN), 30, false, "-1073741824", "-2147483648"},
        {arbitrary(-8), 3, true, "-8", "-16"},  // the lowest one bit of |x|
        {arbitrary(-8), 2, false, "-4", "-8"},  // below it: zeros
        {arbitrary(-8), 4, true, "-8", "-24"},  // above it: inverted
        {arbitrary(5), 64, false, "18446744073709551621", "5"},
        {limb_form({0, 0, 0}, false), 0, false, "1", "0"},  // a negative zero is 0
        {limb_form({0, 0, 1}, false), 32, true, "-4294967296", "-8589934592"},
        {limb_form({0, 0, 1}, false), 0, false, "-4294967295", "-4294967296"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(describe(r.x) + " bit " + std::to_string(r.n));
        EXPECT_EQ(r.x.test_bit(r.n), r.bit);
        arbitrary s(r.x), c(r.x), f(r.x);
        s.set_bit(r.n);
        c.clear_bit(r.n);
        f.flip_bit(r.n);
        EXPECT_EQ(shapes::text(s), r.set);
        EXPECT_EQ(shapes::text(c), r.clear);
        EXPECT_EQ(f, r.bit ? c : s);
    }
    // Clearing a far bit of -1 subtracts 2^n: -(2^n + 1).
    arbitrary m(-1);
    m.clear_bit(1000000);
    EXPECT_EQ(m, -(arbitrary(1) << 1000000) - 1);
    // A bit past what a number can hold: std::length_error before anything
    // is allocated where the change needs it, nothing to do where it does not.
    const std::size_t last = SIZE_MAX;
    for (const arbitrary& v : {arbitrary(5), limbs_of(mpz_class(1) << 100), arbitrary(0)}) {
        arbitrary y(v), z(-v - 1);
        EXPECT_THROW(y.set_bit(last), std::length_error) << describe(v);
        EXPECT_THROW(z.clear_bit(last), std::length_error) << describe(z);
        EXPECT_THROW(y.flip_bit(last), std::length_error) << describe(v);
        EXPECT_EQ(y, v);
        EXPECT_EQ(z, -v - 1);
        EXPECT_EQ(y.clear_bit(last), v);
        EXPECT_EQ(z.set_bit(last), -v - 1);
        EXPECT_FALSE(y.test_bit(last));
        EXPECT_TRUE(z.test_bit(last));
    }
    // Chained, as the members return the receiver.
    arbitrary x;
    x.set_bit(0).set_bit(100).flip_bit(0).clear_bit(7);
    EXPECT_EQ(x, arbitrary(1) << 100);
}

// ---- popcount and countr_zero ----

TEST(BitCounts, AgainstGmp) {
    shapes::generator gen(0xB1750003u);
    for (const arbitrary& x : operands(gen, 3000)) {
        const mpz_class m = abs(value_of(x));
        ASSERT_EQ(x.popcount(), mpz_popcount(m.get_mpz_t())) << describe(x);
        if (m == 0) {
            ASSERT_THROW(x.countr_zero(), std::domain_error) << describe(x);
        } else {
            ASSERT_EQ(x.countr_zero(), mpz_scan1(m.get_mpz_t(), 0)) << describe(x);
        }
    }
}

TEST(BitCounts, Table) {
    EXPECT_EQ(arbitrary(0).popcount(), 0u);
    EXPECT_EQ(arbitrary(-1).popcount(), 1u);
    EXPECT_EQ(arbitrary(INT32_MIN).popcount(), 1u);
    EXPECT_EQ(arbitrary(INT32_MAX).popcount(), 31u);
    EXPECT_EQ(arbitrary(-7).popcount(), 3u);  // |x|, as Python's abs(x).bit_count()
    EXPECT_EQ(((arbitrary(1) << 1000) - 1).popcount(), 1000u);
    EXPECT_EQ(limb_form({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0}, false).popcount(), 80u);
    EXPECT_EQ(arbitrary(INT32_MIN).countr_zero(), 31u);
    EXPECT_EQ(arbitrary(-12).countr_zero(), 2u);
    EXPECT_EQ((arbitrary(3) << 999).countr_zero(), 999u);
    EXPECT_EQ(limb_form({0, 0, 0, 0x8000, 0}, false).countr_zero(), 63u);
    for (const arbitrary& zero : {arbitrary(0), limb_form({0}, false), limb_form({0, 0, 0})})
        EXPECT_THROW(zero.countr_zero(), std::domain_error) << describe(zero);
}

}  // namespace
