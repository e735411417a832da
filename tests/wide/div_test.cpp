// The wide tier's division against GMP's mpn_tdiv_qr: the reciprocal and the
// division by a word, then wide::divrem through the schoolbook and the
// recursive division, forced by the threshold around and far past it, on
// words of every shape (zeros, all ones, a top word of 1 or all ones), with a
// one-word quotient and a much shorter divisor. The schoolbook's rare
// branches (the estimate lowered once and twice, the top wide limb equal to
// the divisor's, the add-back) have regression cases, each shown by a model
// of the algorithm to reach the branch it is named after, and its
// multiply-subtract and add-back kernels are checked against GMP's.
#include "number/wide/div.h"

#include <gmp.h>
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "number/bits/bits.h"
#include "number/wide/mul.h"
#include "number/wide/mulx.h"
#include "tests/support/scoped_threshold.h"
#include "tests/support/word_runs.h"

namespace {

using wide::wlimb;
using run = std::vector<wlimb>;

static_assert(sizeof(mp_limb_t) == sizeof(wlimb), "GMP's limb is a 64-bit word here");

using shapes::hex;

// Words of one of several styles: uniform, mostly zeros and all ones (where
// carries and borrows run), or all ones.
run random_run(std::mt19937_64& rng, std::size_t n, unsigned style) {
    run x(n);
    for (wlimb& w : x) {
        switch (style) {
            case 0:
                w = rng();
                break;
            case 1: {
                const unsigned kind = static_cast<unsigned>(rng() % 4);
                w = kind == 0 ? 0 : kind == 1 ? ~wlimb{0} : kind == 2 ? rng() : 1;
                break;
            }
            default:
                w = ~wlimb{0} - rng() % 2;
        }
    }
    return x;
}

// A divisor of n words whose top word is chosen by `top` (0: random, 1: the
// word 1, 2: all ones, 3: 2^63).
run random_divisor(std::mt19937_64& rng, std::size_t n, unsigned style, unsigned top) {
    run b = random_run(rng, n, style);
    const wlimb tops[] = {rng() | 1, 1, ~wlimb{0}, wlimb{1} << 63};
    b[n - 1] = tops[top % 4];
    return b;
}

// Compares a quotient q and remainder r of a by b with mpn_tdiv_qr's; empty
// when they agree.
std::string against_gmp(const run& a, const run& b, const run& q, const run& r) {
    const std::size_t an = a.size(), bn = b.size();
    run gq(an - bn + 1), gr(bn);
    mpn_tdiv_qr(gq.data(), gr.data(), 0, a.data(), static_cast<mp_size_t>(an), b.data(),
                static_cast<mp_size_t>(bn));
    if (q == gq && r == gr) return "";
    return "a = " + hex(a) + "\nb = " + hex(b) + "\nq = " + hex(q) + " (GMP " + hex(gq) +
           ")\nr = " + hex(r) + " (GMP " + hex(gr) + ")";
}

// Compares wide::divrem(a, b) with mpn_tdiv_qr; empty when they agree.
std::string check_divrem(const run& a, const run& b) {
    const std::size_t an = a.size(), bn = b.size();
    run q(an - bn + 1, 0x5A5A5A5A5A5A5A5Au), r(bn, 0xA5A5A5A5A5A5A5A5u);
    wide::divrem(q.data(), r.data(), a.data(), an, b.data(), bn);
    return against_gmp(a, b, q, r);
}

// The same by d, b prepared.
std::string check_prepared_divrem(const run& a, const run& b, const wide::prepared_divisor& d) {
    const std::size_t an = a.size(), bn = b.size();
    run q(an - bn + 1, 0x5A5A5A5A5A5A5A5Au), r(bn, 0xA5A5A5A5A5A5A5A5u);
    wide::divrem(q.data(), r.data(), a.data(), an, d);
    return against_gmp(a, b, q, r);
}

// check_divrem on a random divisor of bn words and a dividend that gives a
// quotient of qn words (or one less), of random styles.
std::string check_random_division(std::mt19937_64& rng, std::size_t bn, std::size_t qn) {
    const run b =
        random_divisor(rng, bn, static_cast<unsigned>(rng() % 3), static_cast<unsigned>(rng()));
    run a = random_run(rng, bn + qn - 1, static_cast<unsigned>(rng() % 3));
    if (a.back() == 0) a.back() = 1;
    return check_divrem(a, b);
}

// What the schoolbook division meets at its quotient wide limbs, worked out
// again with GMP from the operands as divrem normalizes them (shifted left
// until the divisor's top bit is set, a zero wide limb above the dividend).
// The window at quotient position j is what the positions above leave of the
// dividend, floor((u mod (d * 2^(64(j+1)))) / 2^(64j)); its top three wide
// limbs give the estimate and the test on the next wide limb (Knuth's step
// D3), and its exact quotient shows whether the estimate was still one too
// large. Precondition: b has two wide limbs or more, its top one non-zero.
struct schoolbook_branches {
    int top_equals = 0;     // the window's top equals the divisor's: qhat starts at 2^64 - 1
    int rest_wide = 0;      // ...and the rest reaches 2^64: the test is skipped
    int lowered_once = 0;   // the test on the next wide limb lowered the estimate once
    int lowered_twice = 0;  // ...twice, the most it can
    int added_back = 0;     // still one too large: the divisor added back
};

mpz_class value_of_words(const run& x) {
    mpz_class v;
    mpz_import(v.get_mpz_t(), x.size(), -1, sizeof(wlimb), 0, 0, x.data());
    return v;
}

mpz_class wlimb_at(const mpz_class& x, std::size_t i) {
    const mpz_class mask = (mpz_class(1) << 64) - 1;
    return mpz_class(x >> static_cast<mp_bitcnt_t>(64 * i)) & mask;
}

schoolbook_branches branches_of(const run& a, const run& b) {
    const std::size_t an = a.size(), dn = b.size();
    const unsigned shift = bits::leading_zeros(b.back());
    const mpz_class u = value_of_words(a) << shift, d = value_of_words(b) << shift;
    const mpz_class base = mpz_class(1) << 64;
    const mpz_class d1 = wlimb_at(d, dn - 1), d0 = wlimb_at(d, dn - 2);
    schoolbook_branches seen;
    for (std::size_t j = an + 1 - dn; j-- > 0;) {
        const mpz_class below = d << static_cast<mp_bitcnt_t>(64 * (j + 1));
        const mpz_class window = mpz_class(u % below) >> static_cast<mp_bitcnt_t>(64 * j);
        const mpz_class u2 = wlimb_at(window, dn), u1 = wlimb_at(window, dn - 1),
                        u0 = wlimb_at(window, dn - 2);
        mpz_class qhat, rhat;
        if (u2 == d1) {
            qhat = base - 1;
            rhat = u1 + d1;
            ++seen.top_equals;
            if (rhat >= base) ++seen.rest_wide;
        } else {
            qhat = (u2 * base + u1) / d1;
            rhat = (u2 * base + u1) % d1;
        }
        int lowered = 0;
        while (rhat < base && qhat * d0 > rhat * base + u0) {
            --qhat;
            rhat += d1;
            ++lowered;
        }
        if (lowered == 1) ++seen.lowered_once;
        if (lowered == 2) ++seen.lowered_twice;
        const mpz_class exact = window / d;
        if (qhat == exact + 1) {
            ++seen.added_back;
        } else if (qhat != exact) {
            ADD_FAILURE() << "the model's estimate is off by more than one: a = " << hex(a)
                          << ", b = " << hex(b);
        }
    }
    return seen;
}

// Sets the recursive division's threshold for one scope.
struct scoped_threshold : shapes::scoped_threshold {
    explicit scoped_threshold(std::size_t t)
        : shapes::scoped_threshold(wide::recursive_division_threshold(), t) {}
};

TEST(WordRunDivision, ReciprocalAndTwoByOne) {
    std::mt19937_64 rng(1);
    for (int t = 0; t < 2000; ++t) {
        const wlimb d = t == 0 ? wlimb{1} << 63 : t == 1 ? ~wlimb{0} : rng() | wlimb{1} << 63;
        const wlimb v = wide::reciprocal(d);
        // v = floor((2^128 - 1) / d) - 2^64: (2^64 + v) * d <= 2^128 - 1 < (2^64 + v + 1) * d.
        const wlimb q_check[2] = {~wlimb{0}, ~wlimb{0}};
        wlimb quotient[2], rest[1];
        mpn_tdiv_qr(quotient, rest, 0, q_check, 2, &d, 1);
        ASSERT_EQ(quotient[1], 1u) << d;
        ASSERT_EQ(quotient[0], v) << d;
        for (int k = 0; k < 8; ++k) {
            const wlimb u1 = k == 0 ? d - 1 : k == 1 ? 0 : rng() % d;
            const wlimb u0 = k == 2 ? ~wlimb{0} : k == 3 ? 0 : rng();
            wlimb r;
            const wlimb q = wide::div_2by1(r, u1, u0, d, v);
            const wlimb u[2] = {u0, u1};
            wlimb gq[2], gr[1];
            mpn_tdiv_qr(gq, gr, 0, u, 2, &d, 1);
            ASSERT_EQ(q, gq[0]) << u1 << ":" << u0 << " / " << d;
            ASSERT_EQ(r, gr[0]) << u1 << ":" << u0 << " / " << d;
        }
    }
}

TEST(WordRunDivision, ByOneWordAgainstGmp) {
    std::mt19937_64 rng(2);
    const wlimb divisors[] = {1,
                              2,
                              3,
                              10,
                              0xFFFF,
                              0x10000,
                              ~wlimb{0},
                              wlimb{1} << 63,
                              (wlimb{1} << 63) - 1,
                              10000000000000000000u};
    for (int t = 0; t < 1500; ++t) {
        const std::size_t n = 1 + rng() % 40;
        const run a = random_run(rng, n, static_cast<unsigned>(t % 3));
        const wlimb d = t % 2 == 0 ? divisors[rng() % 10] : rng() >> (rng() % 64);
        if (d == 0) continue;
        run q(n);
        const wlimb r = wide::div_1(q.data(), a.data(), n, d);
        run gq(n);
        const wlimb gr = mpn_divrem_1(gq.data(), 0, a.data(), static_cast<mp_size_t>(n), d);
        ASSERT_EQ(q, gq) << hex(a) << " / " << d;
        ASSERT_EQ(r, gr) << hex(a) << " / " << d;
        run in_place = a;
        EXPECT_EQ(wide::div_1(in_place.data(), in_place.data(), n, d), gr);
        EXPECT_EQ(in_place, gq) << "in place: " << hex(a) << " / " << d;
    }
}

// The schoolbook division (the threshold above every divisor here) on every
// shape, with the branches random operands rarely reach, on the rows of mulx
// (submul_1_mulx) and on the portable rows.
TEST(WordRunDivision, SchoolbookAgainstGmp) {
    const scoped_threshold schoolbook(1000000);
    std::mt19937_64 rng(3);
    for (int t = 0; t < 8000; ++t) {
        const shapes::scoped_switch rows(wide::mulx_kernels(), t % 2 == 0);
        const std::size_t bn = 1 + rng() % 40;
        const std::size_t an = bn + (t % 4 == 0 ? 0 : rng() % 30);  // a one-word quotient
        const run b =
            random_divisor(rng, bn, static_cast<unsigned>(rng() % 3), static_cast<unsigned>(rng()));
        run a = random_run(rng, an, static_cast<unsigned>(rng() % 3));
        if (t % 5 == 0) {
            // A dividend that starts with the divisor: quotient words of all
            // ones, estimates at the top word's edge.
            for (std::size_t i = 0; i < bn; ++i)
                a[an - bn + i] = b[i];
            if (t % 10 == 0) a[an - 1] = b[bn - 1] - 1;
        }
        const std::string failure = check_divrem(a, b);
        ASSERT_TRUE(failure.empty()) << failure;
    }
}

// Regressions named after the branch they reach, each checked to reach it.
TEST(WordRunDivision, SchoolbookBranches) {
    const scoped_threshold schoolbook(1000000);
    const wlimb ones = ~wlimb{0}, top = wlimb{1} << 63;
    const shapes::add_back_operands add_back = shapes::add_back_case(top, 0, 0x123456789ABCDEFu, 1);
    const shapes::add_back_operands all_ones_add_back =
        shapes::add_back_case(ones, ones, 0x89ABCDEFu, 3);
    const struct {
        const char* branch;
        int schoolbook_branches::*reached;
        run a, b;
    } cases[] = {
        {"estimate lowered once", &schoolbook_branches::lowered_once, {0, 0, top - 1}, {top, top}},
        {"estimate lowered twice",
         &schoolbook_branches::lowered_twice,
         {0, 0, top - 1},
         {ones, top}},
        {"estimate lowered twice after a shift",
         &schoolbook_branches::lowered_twice,
         {0, 0, (top - 1) >> 3},
         {ones, top >> 3}},
        {"top word equals divisor's", &schoolbook_branches::top_equals, {0, 0, top}, {ones, top}},
        {"top word equals divisor's, rest wide",
         &schoolbook_branches::rest_wide,
         {0, ones - 1, ones},
         {ones, ones}},
        {"added back", &schoolbook_branches::added_back, add_back.dividend, add_back.divisor},
        // The operands of the value type's add-back case (tests/value/division_test.cpp).
        {"added back under a divisor of all ones", &schoolbook_branches::added_back,
         all_ones_add_back.dividend, all_ones_add_back.divisor},
    };
    for (const auto& c : cases) {
        EXPECT_GT(branches_of(c.a, c.b).*c.reached, 0) << c.branch << ": not reached";
        const std::string failure = check_divrem(c.a, c.b);
        EXPECT_TRUE(failure.empty()) << c.branch << ":\n" << failure;
    }
    // The add-back on random divisors: once for each, in the last position.
    std::mt19937_64 rng(16);
    for (int t = 0; t < 300; ++t) {
        const wlimb v1 = rng() | top, v0 = rng();
        const wlimb q = 1 + rng() % (v1 - 1);
        const shapes::add_back_operands c = shapes::add_back_case(v1, v0, q, 1 + rng() % 4);
        ASSERT_EQ(branches_of(c.dividend, c.divisor).added_back, 1)
            << hex(c.dividend) << " / " << hex(c.divisor);
        const std::string failure = check_divrem(c.dividend, c.divisor);
        ASSERT_TRUE(failure.empty()) << failure;
    }
}

// Operands of the shapes where the estimate sits at an edge.
TEST(WordRunDivision, SchoolbookEdgeShapes) {
    const scoped_threshold schoolbook(1000000);
    const wlimb ones = ~wlimb{0}, top = wlimb{1} << 63;
    const struct {
        const char* shape;
        run a, b;
    } cases[] = {
        {"all ones by all ones", {ones, ones, ones}, {ones, ones}},
        // A divisor whose low words the top word's estimate does not see.
        {"low divisor words", {0, 0, top - 1, top}, {1, 0, top}},
        {"low divisor words all ones", {1, 0, 0, top - 1, top}, {ones, ones, top}},
        {"divisor of top word 1", {ones, ones, ones, ones}, {ones, 1}},
        {"dividend equals divisor", {5, 7, 9}, {5, 7, 9}},
        {"dividend one below divisor", {4, 7, 9}, {5, 7, 9}},
        {"zero dividend words", {0, 0, 0, 0, 0, 1}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        const std::string failure = check_divrem(c.a, c.b);
        EXPECT_TRUE(failure.empty()) << c.shape << ":\n" << failure;
    }
    // Dividends just below a multiple of the divisor, where estimates sit at
    // the edge: the add-back comes 1,860 times in these 3,000 divisions
    // (random operands almost never reach it: about 2 estimates in 2^64).
    std::mt19937_64 rng(4);
    int added_back = 0;
    for (int t = 0; t < 3000; ++t) {
        const std::size_t bn = 2 + rng() % 6;
        run b = random_divisor(rng, bn, 1, static_cast<unsigned>(rng()));
        const run m = {rng() | 1, rng()};
        run a(bn + 2);
        wide::mul(a.data(), b.data(), bn, m.data(), 2);
        wide::sub_1(a.data(), a.data(), a.size(), 1 + rng() % 3);
        if (a.back() == 0) continue;
        added_back += branches_of(a, b).added_back;
        const std::string failure = check_divrem(a, b);
        ASSERT_TRUE(failure.empty()) << failure;
    }
    EXPECT_GT(added_back, 1000) << "the sweep no longer reaches the add-back as often";
}

// The schoolbook's multiply-subtract (submul_1, whose borrow out of the top
// the window's top wide limb must cover) and its add-back (add_n in place,
// whose carry out cancels that borrow), against GMP's mpn_submul_1 and
// mpn_add_n on runs of every style, with multipliers 0, 1 and all ones.
TEST(WordRunDivision, MultiplySubtractAndAddBackAgainstGmp) {
    std::mt19937_64 rng(12);
    const wlimb ones = ~wlimb{0};
    for (int t = 0; t < 2000; ++t) {
        const std::size_t n = 1 + rng() % 12;
        const run x = random_run(rng, n, static_cast<unsigned>(rng() % 3));
        const run z = random_run(rng, n, static_cast<unsigned>(rng() % 3));
        const wlimb m = t % 5 == 0 ? ones : t % 7 == 0 ? 0 : t % 11 == 0 ? 1 : rng();
        run ours = z, theirs = z;
        const wlimb borrow = wide::submul_1(ours.data(), x.data(), n, m);
        const mp_limb_t gmp_borrow =
            mpn_submul_1(theirs.data(), x.data(), static_cast<mp_size_t>(n), m);
        ASSERT_EQ(ours, theirs) << hex(z) << " - " << hex(x) << " * " << m;
        ASSERT_EQ(borrow, gmp_borrow) << hex(z) << " - " << hex(x) << " * " << m;
        const wlimb carry = wide::add_n(ours.data(), ours.data(), x.data(), n);
        const mp_limb_t gmp_carry =
            mpn_add_n(theirs.data(), theirs.data(), x.data(), static_cast<mp_size_t>(n));
        ASSERT_EQ(ours, theirs) << hex(z) << " + " << hex(x);
        ASSERT_EQ(carry, gmp_carry) << hex(z) << " + " << hex(x);
    }
    // The largest borrow, 2^64 - 1: all ones times all ones taken from zero,
    // 0 - (2^256 - 1)(2^64 - 1) = (2^64 - 1) - (2^64 - 1) * 2^256.
    run z(4, 0);
    const run x(4, ones);
    EXPECT_EQ(wide::submul_1(z.data(), x.data(), 4, ones), ones);
    EXPECT_EQ(z, (run{ones, 0, 0, 0}));
}

// The recursive division forced at small thresholds, around the default and
// far past it: every block size, balanced and unbalanced, a first block
// shorter than the divisor, a quotient shorter than the threshold.
TEST(WordRunDivision, RecursiveAgainstGmp) {
    std::mt19937_64 rng(5);
    const std::size_t thresholds[] = {2, 3, 5, 8, wide::recursive_division_threshold()};
    for (const std::size_t threshold : thresholds) {
        const scoped_threshold forced(threshold);
        SCOPED_TRACE(threshold);
        for (int t = 0; t < 400; ++t) {
            const std::size_t bn = 1 + rng() % (threshold * 6);
            const std::size_t shape = rng() % 4;
            const std::size_t qn = shape == 0   ? 1 + rng() % 3          // short quotient
                                   : shape == 1 ? bn                     // 2n by n
                                   : shape == 2 ? 1 + rng() % (2 * bn)   // near balanced
                                                : bn * (2 + rng() % 4);  // short divisor
            const std::string failure = check_random_division(rng, bn, qn);
            ASSERT_TRUE(failure.empty()) << failure;
        }
    }
}

// Newton's reciprocal forced at small thresholds (below the recursive
// division's threshold and above it): the reciprocal's recursion, its base
// case, the blocks of quotient words and a first shorter block.
TEST(WordRunDivision, NewtonAgainstGmp) {
    std::mt19937_64 rng(7);
    const std::size_t newton[] = {2, 3, 7, 20, 64};
    for (const std::size_t recursive : {std::size_t{4}, wide::recursive_division_threshold()}) {
        const scoped_threshold forced(recursive);
        for (const std::size_t threshold : newton) {
            const shapes::scoped_threshold by_newton(wide::newton_division_threshold(), threshold);
            // The reciprocal's Newton steps down to the same size, or to 2
            // (every step), alternately.
            const shapes::scoped_threshold steps(wide::newton_reciprocal_threshold(),
                                                 threshold % 2 == 0 ? threshold : 2);
            SCOPED_TRACE(std::to_string(recursive) + " " + std::to_string(threshold));
            for (int t = 0; t < 150; ++t) {
                const std::size_t bn = threshold + rng() % (threshold * 4);
                const std::size_t qn = t % 3 == 0 ? bn : 1 + rng() % (3 * bn);
                const std::string failure = check_random_division(rng, bn, qn);
                ASSERT_TRUE(failure.empty()) << failure;
            }
        }
    }
}

// Newton's blocks with their remainders modulo 2^(64N) - 1 by the cyclic
// transform (forced from 9 wide limbs), with the reciprocal's steps from 9
// too: random quotients, and dividends q*b + r
// with r of 0 (exact: the folded dividend and the product agree), 1 and b - 1,
// on divisors of every style and top wide limb.
TEST(WordRunDivision, NewtonWithWrappedRemainders) {
    std::mt19937_64 rng(8);
    const shapes::scoped_value<wide::mul_thresholds> products(
        wide::thresholds(), wide::mul_thresholds{4, 9, 10, 9, 4, 9, 10, 9, 4});
    const shapes::scoped_threshold by_newton(wide::newton_division_threshold(), 9);
    const shapes::scoped_threshold steps(wide::newton_reciprocal_threshold(), 9);
    for (int t = 0; t < 120 && !HasFailure(); ++t) {
        // Every fourth divisor of a transform length, where the remainder's
        // product wraps at n wide limbs exactly.
        const std::size_t lengths[] = {12, 16, 24, 32, 48, 64, 96};
        const std::size_t bn = t % 4 == 0 ? lengths[t / 4 % 7] : 9 + rng() % 60;
        const std::size_t qn = t % 2 == 0 ? bn : 1 + rng() % (3 * bn);
        const run b =
            random_divisor(rng, bn, static_cast<unsigned>(t % 3), static_cast<unsigned>(t / 3));
        const run qv = random_run(rng, qn, static_cast<unsigned>(t % 3));
        const mpz_class bz = value_of_words(b);
        const mpz_class rs[] = {0, 1, bz - 1};
        const mpz_class az = value_of_words(qv) * bz + rs[t % 3];
        run a((mpz_sizeinbase(az.get_mpz_t(), 2) + 63) / 64, 0);
        if (a.size() < bn) continue;  // a zero quotient: no block to divide
        mpz_export(a.data(), nullptr, -1, sizeof(wlimb), 0, 0, az.get_mpz_t());
        const std::string failure = check_divrem(a, b);
        EXPECT_TRUE(failure.empty()) << failure;
        EXPECT_TRUE(check_random_division(rng, bn, qn).empty()) << bn << " by " << qn;
    }
}

// Newton's blocks at their edges, each block's quotient from a reciprocal of
// the divisor's top wide limbs (half the quotient's length for a 2n-by-n
// division), forced from 9 wide limbs with and without the transform: dividends
// q*b + r built so that the quotient's wide limbs are all ones (with r = b - 1 the
// second block's window top equals the divisor's top, where the estimate is
// at its largest), zero or one
// (the estimate lowered below zero is clamped), or random, with r of 0, 1 and
// b - 1, on divisors whose top wide limbs are all ones, 2^63, or random; the
// quotient as long as the divisor (two blocks), one longer (the 2n-by-n
// shape), a third of it (one block) and three times it.
TEST(WordRunDivision, NewtonBlockEdges) {
    std::mt19937_64 rng(10);
    const shapes::scoped_threshold by_newton(wide::newton_division_threshold(), 9);
    const shapes::scoped_threshold steps(wide::newton_reciprocal_threshold(), 9);
    for (const std::size_t transform : {std::size_t{9}, std::size_t{1} << 40}) {
        wide::mul_thresholds forced = wide::default_thresholds();
        forced.karatsuba = forced.sqr_karatsuba = 4;
        forced.toom3 = forced.sqr_toom3 = 9;
        forced.ntt = forced.sqr_ntt = transform;
        const shapes::scoped_value<wide::mul_thresholds> products(wide::thresholds(), forced);
        for (int t = 0; t < 144 && !HasFailure(); ++t) {
            const std::size_t bn = 9 + rng() % 80;
            const std::size_t qns[] = {bn, bn + 1, bn / 3 + 1, 3 * bn};
            const std::size_t qn = qns[t % 4];
            run b = random_run(rng, bn, t / 4 % 3 == 0 ? 2u : 0u);
            if (t / 4 % 3 == 1) b.back() = wlimb{1} << 63;
            run qv(qn, ~wlimb{0});
            if (t / 12 % 3 == 1) std::fill(qv.begin(), qv.end(), wlimb{t % 2 == 0 ? 0u : 1u});
            if (t / 12 % 3 == 2) qv = random_run(rng, qn, 0);
            const mpz_class bz = value_of_words(b);
            const mpz_class rs[] = {0, 1, bz - 1};
            const mpz_class az = value_of_words(qv) * bz + rs[t / 36 % 3];
            run a((mpz_sizeinbase(az.get_mpz_t(), 2) + 63) / 64, 0);
            if (a.size() < bn) a.resize(bn, 0);
            mpz_export(a.data(), nullptr, -1, sizeof(wlimb), 0, 0, az.get_mpz_t());
            if (a.back() == 0) a.back() = 1;
            const std::string failure = check_divrem(a, b);
            EXPECT_TRUE(failure.empty()) << bn << " by " << qn << "\n" << failure;
        }
    }
}

// A divisor prepared once, then several dividends divided by it: below the
// Newton threshold (no reciprocal kept) and above it (forced from 9 wide
// limbs, with the transform from 9 too), every divisor style and top wide
// limb, each result against mpn_tdiv_qr.
TEST(WordRunDivision, PreparedDivisorsAgainstGmp) {
    std::mt19937_64 rng(9);
    for (const std::size_t newton : {std::size_t{9}, std::size_t{1} << 40}) {
        const shapes::scoped_threshold by_newton(wide::newton_division_threshold(), newton);
        const shapes::scoped_threshold steps(wide::newton_reciprocal_threshold(), 9);
        const shapes::scoped_value<wide::mul_thresholds> products(
            wide::thresholds(), wide::mul_thresholds{4, 9, 10, 9, 4, 9, 10, 9, 4});
        for (int t = 0; t < 60 && !HasFailure(); ++t) {
            const std::size_t bn = 2 + rng() % 70;
            const run b =
                random_divisor(rng, bn, static_cast<unsigned>(t % 3), static_cast<unsigned>(t / 3));
            run storage(wide::prepared_divisor_words(bn) + 1, 0x77);
            const wide::prepared_divisor d = wide::prepare_divisor(b.data(), bn, storage.data());
            ASSERT_EQ(storage.back(), 0x77u) << "storage overrun at " << bn;
            ASSERT_EQ(d.x != nullptr, bn >= newton);
            for (const std::size_t qn : {std::size_t{1}, bn, bn + 1, 3 * bn + 2}) {
                run a = random_run(rng, bn + qn - 1, static_cast<unsigned>(rng() % 3));
                if (a.back() == 0) a.back() = 1;
                const std::string failure = check_prepared_divrem(a, b, d);
                ASSERT_TRUE(failure.empty()) << bn << " by " << qn << "\n" << failure;
            }
        }
    }
}

// Newton's step lowering x' (t = 2^(64(n+h)) - a*x' at or below 0): divisors
// 2^63 on top, zeros, and their low wide limbs all ones (a's top h wide limbs
// 2^(64h-1), whose x' is the largest, times a's low part reaching past
// 2^(64(n+h))), prepared (the reciprocal of the whole divisor) with the
// reciprocal's steps and the transform forced from 9 wide limbs: the
// reciprocal within its bound (the blocks' corrections would hide a reciprocal
// a little off), each quotient and remainder against mpn_tdiv_qr.
TEST(WordRunDivision, ReciprocalStepLoweredAgainstGmp) {
    std::mt19937_64 rng(12);
    const shapes::scoped_threshold by_newton(wide::newton_division_threshold(), 9);
    const shapes::scoped_threshold steps(wide::newton_reciprocal_threshold(), 9);
    const shapes::scoped_value<wide::mul_thresholds> products(
        wide::thresholds(), wide::mul_thresholds{4, 9, 10, 9, 4, 9, 10, 9, 4});
    for (std::size_t bn = 9; bn < 90 && !HasFailure(); bn += 1 + bn / 8)
        for (const std::size_t ones : {bn / 2, bn / 2 + 1, bn - 1, bn / 3}) {
            run b(bn, 0);
            b.back() = wlimb{1} << 63;
            std::fill(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(ones), ~wlimb{0});
            run storage(wide::prepared_divisor_words(bn));
            const wide::prepared_divisor d = wide::prepare_divisor(b.data(), bn, storage.data());
            // The reciprocal's bound: d*x < 2^(128 bn) <= d*(x + 2).
            const mpz_class dv = value_of_words(run(d.d, d.d + bn)),
                            xv = value_of_words(run(d.x, d.x + bn + 1)),
                            power = mpz_class(1) << (128 * bn);
            ASSERT_TRUE(dv * xv < power && power <= dv * (xv + 2)) << "b = " << hex(b);
            const std::string failure = check_prepared_divrem(random_run(rng, 2 * bn, 0), b, d);
            ASSERT_TRUE(failure.empty()) << bn << " with " << ones << " ones\n" << failure;
        }
}

// Around the default thresholds with the default products: divisors one below
// each threshold, at it and one above (the recursion's, Newton's), quotients of
// one wide limb, a third of the divisor (Newton's one block), the divisor's
// length and one more (two blocks, the 2n-by-n shape) and twice and a half
// (three blocks, the top one shorter), on random divisors and divisors whose top
// wide limbs are all ones, each against GMP.
TEST(WordRunDivision, AroundTheDefaultThresholds) {
    std::mt19937_64 rng(11);
    for (const std::size_t threshold :
         {wide::recursive_division_threshold(), wide::newton_division_threshold()})
        for (const std::size_t bn : {threshold - 1, threshold, threshold + 1})
            for (const std::size_t qn : {std::size_t{1}, bn / 3, bn, bn + 1, 2 * bn + bn / 2}) {
                run b = random_divisor(rng, bn, 0, 0);
                if (qn % 2 == 0) std::fill(b.end() - 3, b.end(), ~wlimb{0});
                run a = random_run(rng, bn + qn - 1, qn == bn ? 2u : 0u);
                if (a.back() == 0) a.back() = 1;
                const std::string failure = check_divrem(a, b);
                ASSERT_TRUE(failure.empty()) << bn << " by " << qn << "\n" << failure;
            }
}

// Far past the thresholds: a few large divisions at the default thresholds.
TEST(WordRunDivision, LargeAgainstGmp) {
    std::mt19937_64 rng(6);
    const std::size_t sizes[][2] = {{4000, 2000},   {3001, 1500},  {5000, 333},
                                    {2100, 2048},   {9000, 4100},  {20000, 2500},
                                    {24000, 11000}, {36001, 12000}};  // all but 333 by Newton
    for (const auto& size : sizes) {
        const run b = random_divisor(rng, size[1], 0, 0);
        const run a = random_run(rng, size[0], 0);
        const std::string failure = check_divrem(a, b);
        ASSERT_TRUE(failure.empty()) << size[0] << " by " << size[1];
    }
    // All-ones words, where every quotient estimate sits at its edge.
    const run ones_b = random_run(rng, 700, 2);
    const run ones_a(1500, ~wlimb{0});
    EXPECT_TRUE(check_divrem(ones_a, ones_b).empty());
}

}  // namespace
