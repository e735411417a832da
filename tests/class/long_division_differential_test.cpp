// Division against GMP on random numbers of every shape and sign: `divide`
// against truncating division (quotient toward zero, remainder with the
// dividend's sign), and division by words above one limb.
#include <gmp.h>
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_trace.h"

namespace {

using shapes::describe;
using shapes::limbs_of;
using shapes::value_of;

class DivisionDifferential : public ::testing::Test {
    scoped_trace untraced_;  // no trace, no key waits
};

// Divisors that make the estimate from the top limb alone too large: a
// small top limb over large lower limbs, sometimes with zero limbs on top.
arbitrary steep_divisor(shapes::generator& gen) {
    arbitrary d;
    const std::size_t n = 2 + gen.pick(6);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        d.limbs.push_back(gen.pick(2) == 0 ? 0xFFFF
                                           : static_cast<uint16_t>(0x8000 + gen.pick(0x8000)));
    }
    d.limbs.push_back(static_cast<uint16_t>(1 + gen.pick(3)));
    if (gen.pick(4) == 0) d.limbs.push_back(0);
    d.non_negative = gen.pick(2) == 0;
    return d;
}

arbitrary any_divisor(shapes::generator& gen) {
    static const std::size_t lengths[] = {1, 2, 3, 4, 8, 20, 40};
    switch (gen.pick(4)) {
        case 0:
            return steep_divisor(gen);
        default:
            return gen.any(lengths[gen.pick(sizeof lengths / sizeof lengths[0])]);
    }
}

// A dividend: any shape, or q * d + r near a multiple of the divisor (r = 0
// included), built as a trimmed limb form.
arbitrary any_dividend(shapes::generator& gen, const arbitrary& divisor) {
    const mpz_class d = value_of(divisor);
    if (d == 0 || gen.pick(3) != 0) return gen.any(40);
    const mpz_class q = value_of(gen.any(20));
    mpz_class r = 0;
    switch (gen.pick(3)) {
        case 0:
            break;
        case 1:
            r = value_of(gen.any(4)) % d;
            break;
        default:
            r = abs(d) - 1;
            if (gen.pick(2) == 0) r = -r;
            break;
    }
    return limbs_of(q * d + r);
}

// Every field the same, meaningful or not.
bool same_fields(const arbitrary& a, const arbitrary& b) {
    return a.small_value == b.small_value && a.limbs == b.limbs && a.non_negative == b.non_negative;
}

// A zero result has no sign: small form, or limb form with the flag true.
bool signless_if_zero(const arbitrary& x) {
    return value_of(x) != 0 || x.limbs.empty() || x.non_negative;
}

TEST_F(DivisionDifferential, DivideTruncatesLikeGmp) {
    shapes::generator gen(0xD1B1DE);
    int divisions = 0, by_zero = 0;
    for (int i = 0; i < 30000; ++i) {
        const arbitrary d = any_divisor(gen);
        const arbitrary n = any_dividend(gen, d);
        auto operands = [&] { return describe(n) + " / " + describe(d); };
        const mpz_class nn = value_of(n), dd = value_of(d);
        const arbitrary d_before(d);

        if (dd == 0) {
            arbitrary x(n);
            arbitrary r(1);
            EXPECT_THROW(x.divide(d, r), std::domain_error) << operands();
            ASSERT_EQ(describe(x), describe(n)) << operands();
            ASSERT_EQ(describe(r), "small 1") << operands();
            ++by_zero;
            continue;
        }
        mpz_class q, r;
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), nn.get_mpz_t(), dd.get_mpz_t());

        arbitrary x(n);
        arbitrary rest = gen.any(3);  // whatever it held is overwritten
        x.divide(d, rest);
        ASSERT_EQ(value_of(x), q) << operands() << " quotient " << describe(x);
        ASSERT_EQ(value_of(rest), r) << operands() << " remainder " << describe(rest);
        ASSERT_TRUE(same_fields(d, d_before)) << operands() << " divisor became " << describe(d);
        ASSERT_TRUE(signless_if_zero(x)) << operands() << " quotient " << describe(x);
        ASSERT_TRUE(signless_if_zero(rest)) << operands() << " remainder " << describe(rest);
        ++divisions;

        if (i % 4 == 0) {
            // The same division with the operands overlapping.
            arbitrary y(n);
            y.divide(d, y);
            ASSERT_EQ(value_of(y), r) << operands() << " (remainder into the receiver)";
            y = n;
            arbitrary dr(d);
            y.divide(dr, dr);
            ASSERT_EQ(value_of(y), q) << operands() << " (remainder into the divisor)";
            ASSERT_EQ(value_of(dr), r) << operands() << " (remainder into the divisor)";
            y = d;
            arbitrary one;
            y.divide(y, one);
            ASSERT_EQ(value_of(y), 1) << describe(d) << " / itself";
            ASSERT_EQ(value_of(one), 0) << describe(d) << " / itself";
        }
    }
    // Both kinds occur often enough to mean something.
    EXPECT_GT(divisions, 25000);
    EXPECT_GT(by_zero, 10);
}

// Words above one limb, weighted to the edges and to small top halves.
uint32_t wide_word(shapes::generator& gen) {
    static const uint32_t edges[] = {0x10000u,    0x10001u,    0x1FFFFu,    0x20000u,
                                     0x2FFFFu,    0xFFFFFu,    0x7FFFFFFFu, 0x80000000u,
                                     0x80000001u, 0xFFFF0000u, 0xFFFFFFFFu, 0x0001FFFEu};
    switch (gen.pick(3)) {
        case 0:
            return edges[gen.pick(sizeof edges / sizeof edges[0])];
        case 1:
            return ((1u + gen.pick(3)) << 16) | (0x8000u + gen.pick(0x8000));
        default: {
            const uint32_t w = static_cast<uint32_t>(gen.engine()());
            return w > 0xFFFFu ? w : w + 0x10000u;
        }
    }
}

// The two word divisions, each with the value and flag it must leave; both
// divide the magnitude and return |n| mod w.
struct word_operation {
    const char* name;
    uint32_t (*run)(arbitrary& x, uint32_t w);
    arbitrary (*receiver)(shapes::generator& gen);  // the shapes it accepts
    // The sign flag of the quotient, or none when it is non-negative whatever
    // the flag.
    bool (*signed_by_flag)(const arbitrary& n, uint32_t w, bool& flag);
};

const word_operation word_operations[] = {
    // The flag is kept.
    {"div_word", [](arbitrary& x, uint32_t w) { return x.div_word(w); },
     [](shapes::generator& gen) { return gen.limbs(40); },
     [](const arbitrary& n, uint32_t, bool& flag) {
         flag = n.non_negative;
         return true;
     }},
    // More than two limbs: the flag is kept for a word up to 0x7FFFFFFF and
    // inverted above; otherwise the quotient of the magnitude, non-negative.
    {"divmod", [](arbitrary& x, uint32_t w) { return x.divmod(w); },
     [](shapes::generator& gen) { return gen.any(40); },
     [](const arbitrary& n, uint32_t w, bool& flag) {
         flag = n.non_negative == (w <= 0x7FFFFFFFu);
         return n.limbs.size() > 2;
     }},
};

TEST_F(DivisionDifferential, WordDivisionsDivideTheMagnitudeLikeGmp) {
    shapes::generator gen(0x0D1F0D);
    for (const word_operation& op : word_operations) {
        for (int i = 0; i < 20000; ++i) {
            const arbitrary n = op.receiver(gen);
            const uint32_t w = wide_word(gen);
            auto operands = [&] {
                return std::string(op.name) + " " + describe(n) + " by " + std::to_string(w);
            };
            const mpz_class m = abs(value_of(n));
            mpz_class q, r;
            mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), m.get_mpz_t(), mpz_class(w).get_mpz_t());

            arbitrary x(n);
            ASSERT_EQ(mpz_class(op.run(x, w)), r) << operands();
            bool flag = true;
            const bool by_flag = op.signed_by_flag(n, w, flag);
            ASSERT_EQ(value_of(x), by_flag && !flag ? mpz_class(-q) : q)
                << operands() << " gives " << describe(x);
            if (by_flag && !x.limbs.empty()) {
                ASSERT_EQ(x.non_negative, flag) << operands() << " gives " << describe(x);
                ASSERT_NE(x.limbs.back(), 0) << operands() << " not trimmed: " << describe(x);
            }
        }
    }
}

}  // namespace
