// The run kernels of wide.h against GMP's mpn functions: sums and differences
// with a carry in, by one wide limb, of unequal lengths; products by one wide
// limb with an addend; the shifts; each out of place and in every aliasing its
// comment allows (the output the same run as an input, the shifts' output one
// wide limb away), on runs of zeros, all ones and random wide limbs, with the
// empty run's carry and borrow; the squares of a fixed length.
#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "number/wide/wide.h"
#include "tests/support/word_runs.h"

namespace {

using wide::wlimb;
using run = std::vector<wlimb>;
using shapes::hex;

static_assert(sizeof(mp_limb_t) == sizeof(wlimb), "GMP's limb is a 64-bit word here");

const wlimb ones = ~wlimb{0};

// Wide limbs of zeros, ones, all ones and random values, where carries and
// borrows run through.
run any_run(std::mt19937_64& rng, std::size_t n) {
    run x(n);
    for (wlimb& w : x) {
        const unsigned kind = static_cast<unsigned>(rng() % 4);
        w = kind == 0 ? 0 : kind == 1 ? ones : kind == 2 ? 1 : rng();
    }
    return x;
}

mp_size_t size(std::size_t n) {
    return static_cast<mp_size_t>(n);
}

TEST(WideRuns, SumsAndDifferencesAgainstGmp) {
    std::mt19937_64 rng(31);
    for (int t = 0; t < 3000; ++t) {
        const std::size_t n = 1 + rng() % 9;
        const run x = any_run(rng, n), y = any_run(rng, n);
        const wlimb in = rng() % 2;
        const std::string operands = hex(x) + ", " + hex(y) + ", " + std::to_string(in);

        // add_n and sub_n with a carry in: GMP's sum, then the carry as a
        // wide limb added (subtracted) at the bottom.
        run sum(n), gmp_sum(n), gmp_step(n);
        mp_limb_t gmp_carry = mpn_add_n(gmp_step.data(), x.data(), y.data(), size(n));
        gmp_carry += mpn_add_1(gmp_sum.data(), gmp_step.data(), size(n), in);
        ASSERT_EQ(wide::add_n(sum.data(), x.data(), y.data(), n, in), gmp_carry) << operands;
        ASSERT_EQ(sum, gmp_sum) << operands;
        run difference(n), gmp_difference(n);
        mp_limb_t gmp_borrow = mpn_sub_n(gmp_step.data(), x.data(), y.data(), size(n));
        gmp_borrow += mpn_sub_1(gmp_difference.data(), gmp_step.data(), size(n), in);
        ASSERT_EQ(wide::sub_n(difference.data(), x.data(), y.data(), n, in), gmp_borrow)
            << operands;
        ASSERT_EQ(difference, gmp_difference) << operands;
        // The output the same run as either input.
        run in_place = x;
        ASSERT_EQ(wide::add_n(in_place.data(), in_place.data(), y.data(), n, in), gmp_carry);
        ASSERT_EQ(in_place, gmp_sum) << operands;
        in_place = y;
        ASSERT_EQ(wide::sub_n(in_place.data(), x.data(), in_place.data(), n, in), gmp_borrow);
        ASSERT_EQ(in_place, gmp_difference) << operands;

        // add_1 and sub_1 by a whole wide limb.
        const wlimb a = t % 3 == 0 ? ones : rng();
        run gmp_one(n);
        const mp_limb_t carry_1 = mpn_add_1(gmp_one.data(), x.data(), size(n), a);
        in_place = x;
        ASSERT_EQ(wide::add_1(in_place.data(), in_place.data(), n, a), carry_1) << operands;
        ASSERT_EQ(in_place, gmp_one) << operands;
        const mp_limb_t borrow_1 = mpn_sub_1(gmp_one.data(), x.data(), size(n), a);
        in_place = x;
        ASSERT_EQ(wide::sub_1(in_place.data(), in_place.data(), n, a), borrow_1) << operands;
        ASSERT_EQ(in_place, gmp_one) << operands;

        // add and sub of a shorter run, the output the same as the longer.
        const std::size_t m = 1 + rng() % n;
        run longer = x, gmp_long(n);
        const mp_limb_t carry_long = mpn_add(gmp_long.data(), x.data(), size(n), y.data(), size(m));
        ASSERT_EQ(wide::add(longer.data(), longer.data(), n, y.data(), m), carry_long) << operands;
        ASSERT_EQ(longer, gmp_long) << operands << ", m = " << m;
        longer = x;
        const mp_limb_t borrow_long =
            mpn_sub(gmp_long.data(), x.data(), size(n), y.data(), size(m));
        ASSERT_EQ(wide::sub(longer.data(), longer.data(), n, y.data(), m), borrow_long) << operands;
        ASSERT_EQ(longer, gmp_long) << operands << ", m = " << m;
    }
}

// An empty run takes nothing from the carry or borrow: it comes back whole,
// any wide limb, as the equations say (z + c = a with z empty).
TEST(WideRuns, EmptyRunsPassTheOperandThrough) {
    wlimb none[1] = {0x5A5A};  // never read or written
    for (const wlimb a : {wlimb{0}, wlimb{1}, wlimb{7}, ones}) {
        EXPECT_EQ(wide::add_1(none, none, 0, a), a);
        EXPECT_EQ(wide::sub_1(none, none, 0, a), a);
    }
    EXPECT_EQ(wide::add_n(none, none, none, 0, 1), 1u);
    EXPECT_EQ(wide::sub_n(none, none, none, 0, 1), 1u);
    EXPECT_EQ(wide::mul_1(none, none, 0, ones, 5), 5u);
    EXPECT_EQ(wide::lshift(none, none, 0, 3), 0u);
    EXPECT_EQ(wide::rshift(none, none, 0, 3), 0u);
    EXPECT_EQ(none[0], 0x5A5Au);
}

TEST(WideRuns, ProductsByOneWideLimbAgainstGmp) {
    std::mt19937_64 rng(32);
    for (int t = 0; t < 3000; ++t) {
        const std::size_t n = 1 + rng() % 11;  // the four-a-step loops and their tails
        const run x = any_run(rng, n), z = any_run(rng, n);
        const wlimb m = t % 5 == 0 ? ones : t % 7 == 0 ? 0 : rng();
        const wlimb a = t % 3 == 0 ? ones : rng();
        const std::string operands =
            hex(x) + ", " + hex(z) + ", m = " + std::to_string(m) + ", a = " + std::to_string(a);

        // mul_1 with an addend: GMP's product, then the addend.
        run product(n), gmp_product(n), gmp_step(n);
        mp_limb_t gmp_high = mpn_mul_1(gmp_step.data(), x.data(), size(n), m);
        gmp_high += mpn_add_1(gmp_product.data(), gmp_step.data(), size(n), a);
        ASSERT_EQ(wide::mul_1(product.data(), x.data(), n, m, a), gmp_high) << operands;
        ASSERT_EQ(product, gmp_product) << operands;
        run in_place = x;
        ASSERT_EQ(wide::mul_1(in_place.data(), in_place.data(), n, m, a), gmp_high) << operands;
        ASSERT_EQ(in_place, gmp_product) << operands;

        // addmul_1, disjoint and with z the same run as x.
        run ours = z, theirs = z;
        ASSERT_EQ(wide::addmul_1(ours.data(), x.data(), n, m),
                  mpn_addmul_1(theirs.data(), x.data(), size(n), m))
            << operands;
        ASSERT_EQ(ours, theirs) << operands;
        ours = x;
        theirs = x;
        ASSERT_EQ(wide::addmul_1(ours.data(), ours.data(), n, m),
                  mpn_addmul_1(theirs.data(), x.data(), size(n), m))
            << operands;
        ASSERT_EQ(ours, theirs) << operands;
    }
}

// sqr_fixed<N> (or sqr_columns<N>, Columns) against GMP's mpn_sqr, for each
// length it is built for and a few more, on runs of zeros, ones, all ones
// (the largest square, where the doubling and the diagonal carry furthest)
// and random wide limbs.
template <std::size_t N, bool Columns = false>
void check_sqr_fixed(std::mt19937_64& rng) {
    for (int t = 0; t < 2000; ++t) {
        const run x = t == 0 ? run(N, ones) : any_run(rng, N);
        run square(2 * N), gmp_square(2 * N);
        if (Columns)
            wide::sqr_columns<N>(square.data(), x.data());
        else
            wide::sqr_fixed<N>(square.data(), x.data());
        mpn_sqr(gmp_square.data(), x.data(), size(N));
        ASSERT_EQ(square, gmp_square) << N << " wide limbs: " << hex(x);
    }
}

TEST(WideRuns, FixedLengthSquaresAgainstGmp) {
    std::mt19937_64 rng(35);
    check_sqr_fixed<1>(rng);
    check_sqr_fixed<2>(rng);
    check_sqr_fixed<3>(rng);
    check_sqr_fixed<4>(rng);
    check_sqr_fixed<7>(rng);
}

// The column-wise squares of 1 to 12 wide limbs (the products' short squares
// take 2 to 6).
template <std::size_t... N>
void check_sqr_columns(std::mt19937_64& rng, std::index_sequence<N...>) {
    (check_sqr_fixed<N + 1, true>(rng), ...);
}

TEST(WideRuns, ColumnSquaresAgainstGmp) {
    std::mt19937_64 rng(36);
    check_sqr_columns(rng, std::make_index_sequence<12>());
}

TEST(WideRuns, ShiftsAgainstGmp) {
    std::mt19937_64 rng(33);
    for (int t = 0; t < 2000; ++t) {
        const std::size_t n = 1 + rng() % 9;
        const unsigned s = 1 + static_cast<unsigned>(t % 63);
        const run x = any_run(rng, n);
        const std::string operands = hex(x) + " by " + std::to_string(s);

        run left(n), gmp_left(n);
        const mp_limb_t out_left = mpn_lshift(gmp_left.data(), x.data(), size(n), s);
        ASSERT_EQ(wide::lshift(left.data(), x.data(), n, s), out_left) << operands;
        ASSERT_EQ(left, gmp_left) << operands;
        run right(n), gmp_right(n);
        const mp_limb_t out_right = mpn_rshift(gmp_right.data(), x.data(), size(n), s);
        ASSERT_EQ(wide::rshift(right.data(), x.data(), n, s), out_right) << operands;
        ASSERT_EQ(right, gmp_right) << operands;

        // In place, and into an output one wide limb away: above the input
        // for the left shift, below it for the right.
        run in_place = x;
        ASSERT_EQ(wide::lshift(in_place.data(), in_place.data(), n, s), out_left);
        ASSERT_EQ(in_place, gmp_left) << operands;
        in_place = x;
        ASSERT_EQ(wide::rshift(in_place.data(), in_place.data(), n, s), out_right);
        ASSERT_EQ(in_place, gmp_right) << operands;
        run above = x;
        above.push_back(0);
        ASSERT_EQ(wide::lshift(above.data() + 1, above.data(), n, s), out_left);
        ASSERT_EQ(run(above.begin() + 1, above.end()), gmp_left) << operands;
        run below(1, 0);
        below.insert(below.end(), x.begin(), x.end());
        ASSERT_EQ(wide::rshift(below.data(), below.data() + 1, n, s), out_right);
        ASSERT_EQ(run(below.begin(), below.end() - 1), gmp_right) << operands;
    }
}

TEST(WideRuns, SignificantLengthAndOrder) {
    const struct {
        run x, y;
        std::size_t significant_x;
        int order;
    } rows[] = {
        {{}, {}, 0, 0},
        {{0, 0}, {0, 0}, 0, 0},
        {{5, 0, 0}, {5, 0, 0}, 1, 0},
        {{0, 1}, {ones, 0}, 2, 1},
        {{ones, 0}, {0, 1}, 1, -1},
        {{1, ones}, {2, ones}, 2, -1},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(wide::significant(r.x.data(), r.x.size()), r.significant_x) << hex(r.x);
        EXPECT_EQ(wide::compare(r.x.data(), r.y.data(), r.x.size()), r.order)
            << hex(r.x) << " against " << hex(r.y);
        EXPECT_EQ(wide::compare(r.y.data(), r.x.data(), r.x.size()), -r.order)
            << hex(r.y) << " against " << hex(r.x);
    }
}

}  // namespace
