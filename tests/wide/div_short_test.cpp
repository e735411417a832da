// The short division (wide::divrem_short, divisors of 2 to 15 wide limbs)
// against GMP (and q*b + r == a) on every divisor length and every dividend length
// it takes, words of every shape (zeros, all ones, a top word of 1, 2^63 or
// all ones), with the branches random operands rarely reach: a window that
// starts with the divisor's top two wide limbs (the quotient wide limb capped
// at 2^64 - 1) and the add-back. The two-wide-limb reciprocal against GMP's
// quotient of 2^192 - 1.
#include "number/wide/div_short.h"

#include <gmp.h>
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/word_runs.h"

namespace {

using wide::wlimb;
using run = std::vector<wlimb>;
using shapes::hex;

static_assert(sizeof(mp_limb_t) == sizeof(wlimb), "GMP's limb is a 64-bit word here");

// A word of style 0 (uniform), 1 (zeros, ones, all ones, uniform) or 2 (all
// ones or one below).
wlimb random_word(std::mt19937_64& rng, unsigned style) {
    if (style == 0) return rng();
    if (style == 1) {
        const wlimb kinds[] = {0, 1, ~wlimb{0}, rng()};
        return kinds[rng() % 4];
    }
    return ~wlimb{0} - rng() % 2;
}

run random_run(std::mt19937_64& rng, std::size_t n, unsigned style) {
    run x(n);
    for (wlimb& w : x)
        w = random_word(rng, style);
    return x;
}

mpz_class value_of(const run& x) {
    mpz_class v;
    mpz_import(v.get_mpz_t(), x.size(), -1, sizeof(wlimb), 0, 0, x.data());
    return v;
}

// wide::divrem_short(a, b) against GMP's quotient and remainder, and the
// identity q*b + r == a with r < b; empty when all hold.
std::string check(const run& a, const run& b) {
    run q(a.size() - b.size() + 1, 0x5A5A5A5A5A5A5A5Au), r(b.size(), 0xA5A5A5A5A5A5A5A5u);
    wide::divrem_short(q.data(), r.data(), a.data(), a.size(), b.data(), b.size());
    const mpz_class va = value_of(a), vb = value_of(b), vq = value_of(q), vr = value_of(r);
    if (vq == va / vb && vr == va % vb && vq * vb + vr == va && vr < vb) return "";
    return "a = " + hex(a) + "\nb = " + hex(b) + "\nq = " + hex(q) + " (GMP " +
           mpz_class(va / vb).get_str(16) + ")\nr = " + hex(r) + " (GMP " +
           mpz_class(va % vb).get_str(16) + ")";
}

TEST(ShortDivision, ReciprocalOfTwoWideLimbsMatchesGmp) {
    std::mt19937_64 rng(0x3B2u);
    const mpz_class top = (mpz_class(1) << 192) - 1;
    for (int t = 0; t < 20000; ++t) {
        const wlimb d1 = random_word(rng, static_cast<unsigned>(t % 3)) | wlimb{1} << 63;
        const wlimb d0 = random_word(rng, static_cast<unsigned>(t / 3 % 3));
        const run d = {d0, d1};
        const mpz_class want = top / value_of(d) - (mpz_class(1) << 64);
        ASSERT_EQ(mpz_class(std::to_string(wide::reciprocal_3by2(d1, d0))), want)
            << std::hex << d1 << "_" << d0;
    }
}

TEST(ShortDivision, EveryLengthAndShapeMatchesGmp) {
    std::mt19937_64 rng(0x3B3u);
    for (std::size_t bn = 2; bn <= wide::short_divisor_wlimbs; ++bn) {
        for (std::size_t an = bn; an <= wide::short_dividend_wlimbs; ++an) {
            for (int t = 0; t < 12; ++t) {
                run b = random_run(rng, bn, static_cast<unsigned>(rng() % 3));
                const wlimb tops[] = {rng() | 1, 1, ~wlimb{0}, wlimb{1} << 63, rng() >> 40};
                b[bn - 1] = tops[t % 5];
                if (b[bn - 1] == 0) b[bn - 1] = 1;
                run a = random_run(rng, an, static_cast<unsigned>(rng() % 3));
                if (t % 4 == 3) {
                    // The dividend starts with the divisor: windows of the
                    // divisor's top two wide limbs, quotient wide limbs of all ones.
                    for (std::size_t i = 0; i < bn; ++i)
                        a[an - bn + i] = b[i];
                }
                const std::string diff = check(a, b);
                ASSERT_TRUE(diff.empty()) << diff;
            }
        }
    }
}

// The top window equal to the normalized divisor's top two wide limbs, its
// next wide limb and the divisor's low ones chosen so that the capped
// quotient wide limb is exact once and one too large once.
TEST(ShortDivision, CappedQuotientWideLimb) {
    for (std::size_t bn = 2; bn <= 5; ++bn) {
        for (wlimb next : {wlimb{0}, ~wlimb{0}}) {
            for (wlimb low : {wlimb{0}, ~wlimb{0}}) {
                run b(bn, low);
                b[bn - 1] = ~wlimb{0} - 3;
                b[bn - 2] = 0x1234;
                run a(bn + 1, low);
                a[bn] = b[bn - 1];
                a[bn - 1] = b[bn - 2];
                a[bn - 2] = next;
                const std::string diff = check(a, b);
                ASSERT_TRUE(diff.empty()) << diff;
            }
        }
    }
}

// The 3-by-2 estimate exact for the top wide limbs and one too large for the
// whole divisor: the add-back (shapes::add_back_case).
TEST(ShortDivision, AddBack) {
    std::mt19937_64 rng(0x3B4u);
    for (std::size_t low = 1; low + 2 <= wide::short_divisor_wlimbs; ++low) {
        for (int t = 0; t < 20; ++t) {
            const wlimb v1 = rng() | wlimb{1} << 63, v0 = rng();
            const wlimb q = 1 + rng() % (v1 - 1);
            const shapes::add_back_operands ops = shapes::add_back_case(v1, v0, q, low);
            const std::string diff = check(ops.dividend, ops.divisor);
            ASSERT_TRUE(diff.empty()) << diff;
            // The quotient is q - 1: the estimate q was taken back.
            run gq(ops.dividend.size() - ops.divisor.size() + 1), gr(ops.divisor.size());
            wide::divrem_short(gq.data(), gr.data(), ops.dividend.data(), ops.dividend.size(),
                               ops.divisor.data(), ops.divisor.size());
            ASSERT_EQ(gq[0], q - 1) << hex(ops.dividend) << " / " << hex(ops.divisor);
        }
    }
}

}  // namespace
