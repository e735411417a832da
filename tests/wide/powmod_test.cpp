// The wide tier's modular power against GMP's mpz_powm: odd moduli
// (Montgomery's reduction word by word and by products, each forced) and even
// ones (the division, forced through the schoolbook and
// the recursive algorithm), exponents at every window width's bounds, and
// moduli of all-ones words, a top word of 1 and powers of two; the kernels
// of a modulus of 1 to 11 wide limbs (montgomery.h's fixed ones) against GMP
// and against the run-time kernels, each length forced through both.
#include "number/wide/powmod.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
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

// An odd modulus of n wide limbs for round t: all ones every period-th round
// (the reduction's carry out of R most often), a top wide limb of 1 the round
// after, random otherwise (never a zero top wide limb).
run odd_modulus(std::mt19937_64& rng, std::size_t n, int t, int period) {
    run m = t % period == 0 ? run(n, ~wlimb{0}) : random_run(rng, n);
    if (t % period == 1) m[n - 1] = 1;
    m[0] |= 1;
    if (m[n - 1] == 0) m[n - 1] = ~wlimb{0};
    return m;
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
    const std::size_t exponent_bits[] = {1,   2,   8,   9,   24,   25,   80,   81,
                                         240, 241, 672, 673, 1792, 1793, 4608, 4609};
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
            const std::size_t bits = exponent_bits[rng() % 16];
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

// ---- the reduction's two products ----

// x*y mod 2^(64n) and mod 2^(64n) - 1 beside GMP, each split forced down to
// 2 and 4 wide limbs (every level of both splits, odd lengths where the cyclic
// split stops), and the defaults; operands of all ones (0 mod 2^(64n) - 1),
// halves that differ by one (x = 2^(32n) mod 2^(32n) + 1 at the split), random.
TEST(WordPowmod, LowAndCyclicProductsAgainstGmp) {
    std::mt19937_64 rng(36);
    const std::size_t splits[][2] = {
        {2, 4}, {montgomery::low_product_split(), montgomery::cyclic_product_split()}};
    for (const auto& split : splits) {
        const shapes::scoped_threshold low(montgomery::low_product_split(), split[0]);
        const shapes::scoped_threshold cyclic(montgomery::cyclic_product_split(), split[1]);
        for (int t = 0; t < 600; ++t) {
            const shapes::scoped_switch row_path(wide::mulx_kernels(), t % 3 != 0);
            const std::size_t n = t < 200 ? 1 + t : 1 + rng() % 300;
            run x = random_run(rng, n), y = random_run(rng, n);
            if (t % 7 == 0) x = run(n, ~wlimb{0});
            if (t % 5 == 1 && n % 2 == 0) {
                // x's high half is its low half plus one.
                std::copy(x.begin(), x.begin() + n / 2, x.begin() + n / 2);
                wide::add_1(x.data() + n / 2, x.data() + n / 2, n / 2, 1);
                y = x;
            }
            const mpz_class xv = value(x), yv = value(y), R = mpz_class(1) << (64 * n);
            run z(n), s(std::max(montgomery::low_product_scratch(n),
                                 montgomery::cyclic_product_scratch(n)));
            montgomery::low_product(z.data(), x.data(), y.data(), n, s.data());
            ASSERT_EQ(value(z), mpz_class(xv * yv % R))
                << "low, n " << n << ": " << xv.get_str(16) << " * " << yv.get_str(16);
            montgomery::cyclic_product(z.data(), x.data(), y.data(), n, s.data());
            ASSERT_EQ(value(z), mpz_class(xv * yv % (R - 1)))
                << "cyclic, n " << n << ": " << xv.get_str(16) << " * " << yv.get_str(16);
            // The reduction by products on them, against REDC from GMP.
            run m = random_run(rng, n);
            m[0] |= 1;
            if (m[n - 1] == 0) m[n - 1] = 1;
            const mpz_class mv = value(m), tv = (xv * yv) % (mv * R);
            run tw = words_of(tv, 2 * n), m_neg(n), work(n), r(n);
            run rs(montgomery::product_reduction_scratch(n));
            montgomery::negated_inverse(m_neg.data(), m.data(), n,
                                        montgomery::negated_inverse(m[0]), work.data());
            montgomery::reduce_by_products(r.data(), tw.data(), m.data(), m_neg.data(), n,
                                           rs.data());
            mpz_class inverse;
            mpz_invert(inverse.get_mpz_t(), R.get_mpz_t(), mv.get_mpz_t());
            ASSERT_EQ(value(r), mpz_class(tv * inverse % mv))
                << "n " << n << ": " << tv.get_str(16);
        }
    }
}

// ---- the fixed-length kernels, N = 1 to 11 ----

// Empty when mul_fixed, sqr_fixed and reduce_fixed of N wide limbs give
// GMP's product, square and t / R mod m (up to a multiple of m, below R), on
// the adds with carry and, Portable, on the comparisons.
template <std::size_t N, bool Portable>
std::string check_fixed_kernels(std::mt19937_64& rng, const run& m) {
    const std::string name = Portable ? " (portable)" : "";
    const run x = random_run(rng, N), y = random_run(rng, N);
    run t(2 * N), s(2 * N), r(N);
    montgomery::mul_fixed<N, Portable>(t.data(), x.data(), y.data());
    if (value(t) != value(x) * value(y)) return "mul_fixed" + name + " " + value(x).get_str(16);
    montgomery::sqr_fixed<N, Portable>(s.data(), x.data());
    if (value(s) != value(x) * value(x)) return "sqr_fixed" + name + " " + value(x).get_str(16);
    // t = x*y < R^2, as the powers' lazy residues make it.
    const mpz_class R = mpz_class(1) << (64 * N), tv = value(t);
    mpz_class inverse;
    mpz_invert(inverse.get_mpz_t(), R.get_mpz_t(), value(m).get_mpz_t());
    montgomery::reduce_fixed<N, Portable>(r.data(), t.data(), m.data(),
                                          montgomery::negated_inverse(m[0]));
    const mpz_class rv = value(r);
    if (rv % value(m) != tv * inverse % value(m) || rv >= R)
        return "reduce_fixed" + name + " " + tv.get_str(16) + " mod " + value(m).get_str(16) +
               " = " + rv.get_str(16);
    return "";
}

template <std::size_t... N>
std::string check_fixed_kernels(std::mt19937_64& rng, std::size_t n, const run& m,
                                std::index_sequence<N...>) {
    std::string failure;
    ((failure += n == N + 1 ? check_fixed_kernels<N + 1, false>(rng, m) +
                                  check_fixed_kernels<N + 1, true>(rng, m)
                            : std::string()),
     ...);
    return failure;
}

TEST(WordPowmod, FixedKernelsAgainstGmp) {
    std::mt19937_64 rng(33);
    for (int t = 0; t < 4000; ++t) {
        const std::size_t n = 1 + t % 11;
        const run m = odd_modulus(rng, n, t, 5);
        const std::string failure = check_fixed_kernels(rng, n, m, std::make_index_sequence<11>());
        ASSERT_TRUE(failure.empty()) << failure;
    }
}

// Odd moduli of 1 to 12 wide limbs (12 past the fixed kernels), each power by
// the fixed kernels and by the run-time ones (fixed_length_limit() 0, the
// portable rows and mulx), against GMP: exponents 0, 1, 2, all ones of 1 to 3
// wide limbs and random ones of every window width (to 8, past 4,608 bits);
// bases 0, 1, m - 1 and random.
TEST(WordPowmod, EveryOddModulusWidthAgainstGmp) {
    std::mt19937_64 rng(34);
    const wlimb ones = ~wlimb{0};
    const std::size_t limits[] = {wide::fixed_length_limit(), 0};
    for (const std::size_t limit : limits) {
        const shapes::scoped_threshold fixed(wide::fixed_length_limit(), limit);
        for (int t = 0; t < 1800; ++t) {
            const shapes::scoped_switch row_path(wide::mulx_kernels(), t % 4 != 0);
            const std::size_t n = 1 + t % 12;
            run m = odd_modulus(rng, n, t, 7);
            if (n == 1 && m[0] < 3) m[0] = 3;
            const unsigned kind = static_cast<unsigned>(t / 12 % 8);
            run e;
            if (kind < 3) {
                e = {kind};  // 0, 1, 2
            } else if (kind < 5) {
                e = run(1 + rng() % 3, ones);
            } else {
                const std::size_t bits = 1 + rng() % (t % 10 == 5 ? 6000 : 800);
                e = random_run(rng, (bits + 63) / 64);
                e.back() |= wlimb{1} << (bits - 1) % 64;
            }
            run b = random_run(rng, n + rng() % 2);
            if (t % 11 == 0) b = {0};
            if (t % 11 == 1) b = {1};
            if (t % 11 == 2) b = words_of(value(m) - 1, n);
            const std::string failure = check_powmod(b, e, m);
            ASSERT_TRUE(failure.empty()) << "limit " << limit << ": " << failure;
        }
    }
}

// A power that is 0 mod m: c^k mod c^2 for k >= 2, where the fixed kernels'
// lazy residue can be m itself, which the way out must take to 0.
TEST(WordPowmod, LazyResidueThatIsAMultipleOfTheModulus) {
    std::mt19937_64 rng(35);
    for (std::size_t half = 1; half <= 4; ++half)
        for (int t = 0; t < 20; ++t) {
            run c = random_run(rng, half);
            c[0] |= 1;
            if (c[half - 1] == 0) c[half - 1] = 1;
            if (half == 1 && c[0] == 1) c[0] = 3;  // m = 1 is no modulus here
            const mpz_class cv = value(c), mv = cv * cv;
            const run m = words_of(mv, (mpz_sizeinbase(mv.get_mpz_t(), 2) + 63) / 64);
            const run e = {2 + static_cast<wlimb>(t)};
            const std::string failure = check_powmod(words_of(cv, m.size()), e, m);
            ASSERT_TRUE(failure.empty()) << failure;
        }
}

}  // namespace
