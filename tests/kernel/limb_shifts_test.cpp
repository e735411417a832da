// The long-division kernels of untraced_division.h against GMP: the shifts, the
// multiply-subtract with its borrow, the add-back, the word estimate and the
// whole division (the division by one word is with the kernel tables), with regression cases named
// after the branch they reach (the add-back above all, which random operands almost never meet).
#include "number/kernel/limb_shifts.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "number/kernel/kernel.h"
#include "tests/support/number_shapes.h"
#include "tests/support/value_shapes.h"

namespace {

using limbs = std::vector<uint16_t>;

using shapes::value_of_run;

limbs limbs_of(const mpz_class& v, std::size_t n) {
    limbs x(n, 0);
    mpz_class m = v;
    for (std::size_t i = 0; i < n; ++i, m >>= 16)
        x[i] = static_cast<uint16_t>(mpz_class(m & 0xFFFF).get_ui());
    return x;
}

std::string text(const limbs& x) {
    return value_of_run(x).get_str(16);
}

// Random limbs with runs of 0x0000 and 0xFFFF, where carries and borrows run.
limbs random_limbs(std::mt19937_64& rng, std::size_t n) {
    limbs x(n);
    const unsigned style = static_cast<unsigned>(rng() % 3);
    for (uint16_t& limb : x) {
        const unsigned kind = style == 0 ? static_cast<unsigned>(rng() % 3) : 2;
        limb = kind == 0 ? 0x0000 : kind == 1 ? 0xFFFF : static_cast<uint16_t>(rng());
    }
    return x;
}

const mpz_class limb_base = 65536;

mpz_class power(std::size_t n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 65536, n);
    return p;
}

TEST(QuietKernels, ShiftsAgainstGmp) {
    std::mt19937_64 rng(11);
    for (int t = 0; t < 400; ++t) {
        const std::size_t n = 1 + rng() % 12;
        const unsigned s = static_cast<unsigned>(t % 16);
        const limbs a = random_limbs(rng, n);
        limbs r(n);
        const uint16_t out = kernel::shift_left(r.data(), a.data(), n, s);
        const mpz_class shifted = value_of_run(a) << s;
        EXPECT_EQ(value_of_run(r), shifted % power(n)) << text(a) << " << " << s;
        EXPECT_EQ(mpz_class(out), mpz_class(shifted / power(n))) << text(a) << " << " << s;
        limbs in_place = a;
        kernel::shift_left(in_place.data(), in_place.data(), n, s);
        EXPECT_EQ(in_place, r);

        const uint16_t low = kernel::shift_right(r.data(), a.data(), n, s);
        EXPECT_EQ(value_of_run(r), mpz_class(value_of_run(a) >> s)) << text(a) << " >> " << s;
        const mpz_class dropped = value_of_run(a) % (mpz_class(1) << s);
        EXPECT_EQ(mpz_class(low), mpz_class((dropped << (16 - s)) % limb_base));
        in_place = a;
        kernel::shift_right(in_place.data(), in_place.data(), n, s);
        EXPECT_EQ(in_place, r);
    }
}

TEST(QuietKernels, SubmulWordReturnsTheBorrowOutOfTheTop) {
    std::mt19937_64 rng(12);
    for (int t = 0; t < 2000; ++t) {
        const std::size_t n = 2 * (1 + rng() % 9);  // words of four limbs and a lone word
        limbs u = random_limbs(rng, n);
        const limbs v = random_limbs(rng, n);
        uint32_t w = static_cast<uint32_t>(rng());
        if (t % 5 == 0) w = 0xFFFFFFFFu;
        if (t % 7 == 0) w = 0;
        const mpz_class before = value_of_run(u);
        const uint64_t borrow = kernel::submul_word(u.data(), v.data(), n, w);
        const mpz_class product = value_of_run(v) * w;
        // u - w*v = after - borrow * 65536^n with 0 <= after < 65536^n.
        EXPECT_EQ(value_of_run(u) - mpz_class(shapes::from_u64(borrow)) * power(n),
                  before - product)
            << "u = " << before.get_str(16) << ", v = " << text(v) << ", w = " << w;
        EXPECT_LE(borrow, uint64_t{1} << 32);
    }
    // The largest borrow: all ones times the largest word from zero.
    limbs u(4, 0);
    const limbs v(4, 0xFFFF);
    EXPECT_EQ(kernel::submul_word(u.data(), v.data(), 4, 0xFFFFFFFFu), 0xFFFFFFFFu);
}

TEST(QuietKernels, AddBackCarriesOutOfTheTop) {
    // The add-back step is add_runs in place: its carry out of the top cancels
    // the borrow of the multiply-subtract.
    limbs u = {0xFFFF, 0xFFFF, 0xFFFF};
    const limbs one = {1, 0, 0};
    EXPECT_EQ(kernel::add_runs(u.data(), u.data(), one.data(), 3), 1u);
    EXPECT_EQ(u, (limbs{0, 0, 0}));
    limbs x = {0x8000, 0x1234};
    EXPECT_EQ(kernel::add_runs(x.data(), x.data(), x.data(), 2), 0u);  // all three one run
    EXPECT_EQ(x, (limbs{0x0000, 0x2469}));
}

// The exact quotient word of the top three words by the top two, capped.
uint32_t capped_quotient(uint32_t u2, uint32_t u1, uint32_t u0, uint32_t v1, uint32_t v0) {
    const mpz_class u = (shapes::from_u64(u2) << 64) + (shapes::from_u64(u1) << 32) + u0;
    const mpz_class v = (shapes::from_u64(v1) << 32) + v0;
    const mpz_class q = u / v;
    return q > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(q.get_ui());
}

TEST(QuietKernels, EstimateIsTheCappedQuotientOfTheTopWords) {
    std::mt19937_64 rng(14);
    for (int t = 0; t < 20000; ++t) {
        const uint32_t v1 = static_cast<uint32_t>(rng()) | 0x80000000u;
        const uint32_t v0 = t % 3 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
        uint32_t u2 = static_cast<uint32_t>(rng() % (uint64_t{v1} + 1));
        if (t % 4 == 0) u2 = v1;  // the largest word path
        const uint32_t u1 = t % 5 == 0 ? v0 : static_cast<uint32_t>(rng());
        const uint32_t u0 = static_cast<uint32_t>(rng());
        EXPECT_EQ(kernel::estimate_quotient_word(u2, u1, u0, v1, v0),
                  capped_quotient(u2, u1, u0, v1, v0))
            << u2 << " " << u1 << " " << u0 << " / " << v1 << " " << v0;
    }
}

// divide_limbs on u (m + 2 limbs) by v (n limbs), checked against GMP;
// returns how often it added back.
std::size_t check_division(const limbs& u_in, const limbs& v, const std::string& label) {
    const std::size_t m = u_in.size() - 2;
    const std::size_t n = v.size();
    limbs u = u_in;
    limbs q(m - n + 2);
    const std::size_t added_back = kernel::divide_limbs(q.data(), u.data(), m, v.data(), n);
    EXPECT_EQ(value_of_run(q), mpz_class(value_of_run(u_in) / value_of_run(v))) << label;
    const limbs rest(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(value_of_run(rest), mpz_class(value_of_run(u_in) % value_of_run(v))) << label;
    for (std::size_t i = n; i < u.size(); ++i)
        EXPECT_EQ(u[i], 0) << label << ": limb " << i << " above the remainder";
    limbs u2 = u_in;
    EXPECT_EQ(kernel::divide_limbs(nullptr, u2.data(), m, v.data(), n), added_back) << label;
    EXPECT_EQ(u2, u) << label << ": without the quotient";
    return added_back;
}

TEST(QuietKernels, DivideLimbsAgainstGmp) {
    std::mt19937_64 rng(15);
    for (int t = 0; t < 1500; ++t) {
        const std::size_t n = 2 * (2 + rng() % 6);
        const std::size_t m = n + 2 * (rng() % 6);
        limbs v = random_limbs(rng, n);
        v[n - 1] |= 0x8000;
        limbs u = random_limbs(rng, m + 2);
        // The top word below v's top word.
        u[m + 1] = static_cast<uint16_t>(rng() % (v[n - 1] + 1u));
        if (u[m + 1] == v[n - 1]) u[m] = 0;
        if (u[m + 1] == v[n - 1] && v[n - 2] == 0) u[m + 1] = static_cast<uint16_t>(u[m + 1] - 1);
        check_division(u, v, "u = " + text(u) + ", v = " + text(v));
    }
}

// A divisor whose top two words are (v1, v0), then `low_words` words of all
// ones, and a dividend of q * (v1, v0) on top of zero words: the top words
// give the estimate q exactly, while the divisor's low words make q * v
// exceed the dividend. The estimate is one too large, the multiply-subtract
// borrows out of the window's top and the divisor is added back.
// Precondition: v1 >= 2^31, 2 <= q < v1 (the dividend's top word is then
// below v1).
void add_back_case(uint32_t v1, uint32_t v0, uint32_t q, std::size_t low_words, limbs& u,
                   limbs& v) {
    const mpz_class top = (shapes::from_u64(v1) << 32) + v0;
    const mpz_class ones = (mpz_class(1) << (32 * low_words)) - 1;
    const mpz_class divisor = (top << (32 * low_words)) + ones;
    const mpz_class dividend = (top * q) << (32 * low_words);
    const std::size_t n = 2 * (low_words + 2);
    v = limbs_of(divisor, n);
    u = limbs_of(dividend, n + 2);
}

TEST(QuietKernels, AddBackStepWhenTheEstimateIsOneTooLarge) {
    limbs u, v;
    add_back_case(0x80000000u, 0, 0x12345678u, 1, u, v);
    EXPECT_EQ(check_division(u, v, "0x12345678 * 2^95 by 2^95 + 2^32 - 1"), 1u);
    std::mt19937_64 rng(16);
    for (int t = 0; t < 300; ++t) {
        const uint32_t v1 = static_cast<uint32_t>(rng()) | 0x80000000u;
        const uint32_t v0 = static_cast<uint32_t>(rng());
        // From 2 to below v1, so that the dividend's top word is below v1.
        const uint32_t q = 2 + static_cast<uint32_t>(rng() % (v1 - 2));
        add_back_case(v1, v0, q, 1 + rng() % 4, u, v);
        EXPECT_EQ(check_division(u, v, "u = " + text(u) + ", v = " + text(v)), 1u);
    }
}

TEST(QuietKernels, AddBackStepThroughTheOperators) {
    // The same dividends and divisors as numbers, in every sign; the division
    // normalizes nothing here (the top bit is set, the limb count even).
    limbs u, v;
    add_back_case(0xFFFFFFFFu, 0xFFFFFFFFu, 0x89ABCDEFu, 3, u, v);
    EXPECT_EQ(check_division(u, v, "the kernel"), 1u);
    const mpz_class a = value_of_run(u), b = value_of_run(v);
    for (int signs = 0; signs < 4; ++signs) {
        const mpz_class sa = signs & 1 ? mpz_class(-a) : a;
        const mpz_class sb = signs & 2 ? mpz_class(-b) : b;
        for (const arbitrary& x : shapes::every_shape(sa)) {
            for (const arbitrary& y : shapes::every_shape(sb)) {
                const auto qr = divrem(x, y);
                EXPECT_EQ(shapes::value_of(qr.first), shapes::quotient_of(sa, sb));
                EXPECT_EQ(shapes::value_of(qr.second), shapes::remainder_of(sa, sb));
            }
        }
    }
}

TEST(QuietKernels, RandomOperandsRarelyAddBack) {
    // The add-back branch is the rare one: about 2 in 2^32 estimates. A
    // thousand random divisions of eight quotient words meet none, so the
    // cases above are what reach it.
    std::mt19937_64 rng(17);
    std::size_t added_back = 0;
    for (int t = 0; t < 1000; ++t) {
        limbs v(8), u(26);
        for (uint16_t& limb : v)
            limb = static_cast<uint16_t>(rng());
        v[7] |= 0x8000;
        for (uint16_t& limb : u)
            limb = static_cast<uint16_t>(rng());
        u[25] = static_cast<uint16_t>(u[25] % v[7]);
        added_back += check_division(u, v, "random");
    }
    EXPECT_EQ(added_back, 0u);
}

}  // namespace
