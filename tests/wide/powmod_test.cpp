// The wide tier's modular power against GMP's mpz_powm: odd moduli
// (Montgomery's reduction word by word and by products, each forced) and even
// ones (the division, forced through the schoolbook and
// the recursive algorithm), exponents at every window width's bounds, and
// moduli of all-ones words, a top word of 1 and powers of two.
#include "number/wide/powmod.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "number/wide/div.h"
#include "number/wide/montgomery.h"
#include "number/wide/mulx.h"
#include "tests/support/scoped_threshold.h"

namespace {

using wide::wlimb;
using run = std::vector<wlimb>;

mpz_class value(const run& x) {
    mpz_class v;
    mpz_import(v.get_mpz_t(), x.size(), -1, sizeof(wlimb), 0, 0, x.data());
    return v;
}

run words_of(const mpz_class& v, std::size_t n) {
    run x(n, 0);
    std::size_t count = 0;
    mpz_export(x.data(), &count, -1, sizeof(wlimb), 0, 0, v.get_mpz_t());
    return x;
}

run random_run(std::mt19937_64& rng, std::size_t n) {
    run x(n);
    const unsigned style = static_cast<unsigned>(rng() % 3);
    for (wlimb& w : x) {
        const unsigned kind = style == 0 ? static_cast<unsigned>(rng() % 3) : 2;
        w = kind == 0 ? 0 : kind == 1 ? ~wlimb{0} : rng();
    }
    return x;
}

// Empty when wide::powmod(b mod m, e, m) is GMP's.
std::string check_powmod(const run& b_any, const run& e, const run& m) {
    const mpz_class mv = value(m), bv = value(b_any) % mv, ev = value(e);
    const run b = words_of(bv, m.size());
    run r(m.size(), 0x5A5A5A5A5A5A5A5Au);
    wide::powmod(r.data(), b.data(), e.data(), e.size(), m.data(), m.size());
    mpz_class expected;
    mpz_powm(expected.get_mpz_t(), bv.get_mpz_t(), ev.get_mpz_t(), mv.get_mpz_t());
    if (value(r) == expected) return "";
    return bv.get_str(16) + " ^ " + ev.get_str(16) + " mod " + mv.get_str(16) + " = " +
           value(r).get_str(16) + ", GMP " + expected.get_str(16);
}

TEST(WordPowmod, ReductionAgainstGmp) {
    std::mt19937_64 rng(31);
    for (int t = 0; t < 500; ++t) {
        const shapes::scoped_switch row_path(wide::mulx_kernels(),
                                             t % 2 == 0);  // the portable rows, then mulx and adx
        const std::size_t n = 1 + rng() % 20;
        run m = random_run(rng, n);
        m[0] |= 1;
        if (m[n - 1] == 0) m[n - 1] = 1;
        // t < m * R: the top half below m.
        run t_words = random_run(rng, 2 * n);
        const mpz_class R = mpz_class(1) << (64 * n);
        const mpz_class tv = value(t_words) % (value(m) * R);
        t_words = words_of(tv, 2 * n);
        mpz_class inverse;
        mpz_invert(inverse.get_mpz_t(), R.get_mpz_t(), value(m).get_mpz_t());
        const mpz_class expected = tv * inverse % value(m);
        // By products, with -1/m of n words.
        const wlimb m_inv = montgomery::negated_inverse(m[0]);
        run m_neg(n), work(n), s(montgomery::product_reduction_scratch(n)), r(n);
        montgomery::negated_inverse(m_neg.data(), m.data(), n, m_inv, work.data());
        ASSERT_EQ(mpz_class((value(m) * value(m_neg) + 1) % R), 0) << value(m).get_str(16);
        montgomery::reduce_by_products(r.data(), t_words.data(), m.data(), m_neg.data(), n,
                                       s.data());
        ASSERT_EQ(value(r), expected) << "by products: " << tv.get_str(16);
        // Word by word (which overwrites t).
        montgomery::reduce(r.data(), t_words.data(), m.data(), n, m_inv);
        ASSERT_EQ(value(r), expected) << tv.get_str(16);
    }
}

TEST(WordPowmod, OddAndEvenModuliAgainstGmp) {
    std::mt19937_64 rng(32);
    const std::size_t exponent_bits[] = {1, 2, 8, 9, 24, 25, 80, 81, 240, 241, 672, 673, 2000};
    // {recursive division, reduction by products}: both forced, and the
    // defaults.
    const std::size_t thresholds[][2] = {
        {2, 1},
        {2, 1000000},
        {wide::recursive_division_threshold(), montgomery::product_reduction_threshold()}};
    for (const auto& threshold : thresholds) {
        const shapes::scoped_threshold forced(wide::recursive_division_threshold(), threshold[0]);
        const shapes::scoped_threshold products(montgomery::product_reduction_threshold(),
                                                threshold[1]);
        SCOPED_TRACE(std::to_string(threshold[0]) + " " + std::to_string(threshold[1]));
        for (int t = 0; t < 300; ++t) {
            const shapes::scoped_switch row_path(wide::mulx_kernels(),
                                                 t % 3 != 0);  // a third on the portable rows
            const std::size_t n = 1 + rng() % (t % 10 == 0 ? 40 : 8);
            run m = random_run(rng, n);
            if (t % 2 == 0)
                m[0] |= 1;
            else
                m[0] &= ~wlimb{1};
            if (t % 7 == 0) m[n - 1] = 1;
            if (m[n - 1] == 0) m[n - 1] = ~wlimb{0};
            if (n == 1 && m[0] < 2) m[0] = 2 + t % 2;
            const std::size_t bits = exponent_bits[rng() % 13];
            run e = random_run(rng, (bits + 63) / 64);
            e.back() &= ~wlimb{0} >> (63 - (bits - 1) % 64);
            e.back() |= wlimb{1} << (bits - 1) % 64;
            const std::string failure = check_powmod(random_run(rng, n + rng() % 3), e, m);
            ASSERT_TRUE(failure.empty()) << failure;
        }
    }
}

TEST(WordPowmod, EdgeModuliAndExponents) {
    const wlimb ones = ~wlimb{0};
    const run moduli[] = {
        {2}, {3}, {ones}, {0, 1}, {1, 1}, {ones, ones, ones}, {0, 0, 0, 1}, {ones, ones, 1}};
    const run exponents[] = {{}, {0}, {1}, {2}, {ones}, {ones, ones}, {0, 0, 1}};
    const run bases[] = {{0}, {1}, {2}, {ones, ones, ones, ones}};
    for (const run& m : moduli)
        for (const run& e : exponents)
            for (const run& b : bases) {
                const std::string failure = check_powmod(b, e, m);
                EXPECT_TRUE(failure.empty()) << failure;
            }
}

}  // namespace
