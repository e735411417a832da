// The wide tier's square root and its rest against GMP's mpn_sqrtrem: the two-word base
// case at its edges, then wide::sqrt on every length and shape (all ones, a
// top word of 1, just below and at a square, powers of 4), with the division
// inside it forced through the schoolbook, the recursive and Newton's
// algorithms and far past the threshold, and the one-word quotient step on
// and off; s^2 <= a < (s + 1)^2 each time.
#include "number/wide/sqrt.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "number/wide/div.h"
#include "number/wide/mul.h"
#include "tests/support/scoped_threshold.h"
#include "tests/support/word_runs.h"

namespace {

using wide::wlimb;
using run = std::vector<wlimb>;

using shapes::hex;

// Empty when wide::sqrt(a) is GMP's root and s^2 <= a < (s+1)^2.
std::string check_sqrt(const run& a) {
    const std::size_t n = a.size(), sn = (n + 1) / 2;
    run s(sn, 0x5A5A5A5A5A5A5A5Au);
    wide::sqrt(s.data(), a.data(), n);
    run gs(sn), gr(n);
    const mp_size_t grn = mpn_sqrtrem(gs.data(), gr.data(), a.data(), static_cast<mp_size_t>(n));
    if (s != gs) return "a = " + hex(a) + "\ns = " + hex(s) + " (GMP " + hex(gs) + ")";
    // wide::sqrtrem: the same root and GMP's rest, its length returned.
    run s2(sn, 0x5A5A5A5A5A5A5A5Au), r2(sn + 1, 0x5A5A5A5A5A5A5A5Au);
    run scratch(wide::sqrtrem_scratch(n));
    const std::size_t rn = wide::sqrtrem(s2.data(), r2.data(), a.data(), n, scratch.data());
    gr.resize(static_cast<std::size_t>(grn));
    r2.resize(rn);
    if (s2 != gs || r2 != gr)
        return "a = " + hex(a) + "\nsqrtrem s = " + hex(s2) + ", r = " + hex(r2) + " (GMP r " +
               hex(gr) + ")";
    // s^2 <= a < (s + 1)^2 = s^2 + 2s + 1, in words.
    run square(2 * sn, 0), next(2 * sn + 1, 0);
    wide::sqr(square.data(), s.data(), sn);
    run padded = a;
    padded.resize(2 * sn + 1, 0);
    if (wide::compare(square.data(), padded.data(), 2 * sn) > 0) return "s^2 > a: " + hex(a);
    for (std::size_t i = 0; i < 2 * sn; ++i)
        next[i] = square[i];
    wide::add(next.data(), next.data(), 2 * sn + 1, s.data(), sn);
    wide::add(next.data(), next.data(), 2 * sn + 1, s.data(), sn);
    wide::add_1(next.data(), next.data(), 2 * sn + 1, 1);
    if (wide::compare(next.data(), padded.data(), 2 * sn + 1) <= 0)
        return "(s+1)^2 <= a: " + hex(a);
    return "";
}

// sqrtrem_2(a1, a0) is mpn_sqrtrem's root and rest.
testing::AssertionResult two_words_match(wlimb a1, wlimb a0) {
    wlimb r1, r0;
    const wlimb s = wide::sqrtrem_2(r1, r0, a1, a0);
    const wlimb a[2] = {a0, a1};
    wlimb gs[1], gr[2] = {0, 0};
    const mp_size_t rn = mpn_sqrtrem(gs, gr, a, 2);
    if (s == gs[0] && r0 == (rn > 0 ? gr[0] : 0) && r1 == (rn > 1 ? gr[1] : 0))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "a = " << a1 << ":" << a0 << ": s = " << s << " (GMP "
                                       << gs[0] << "), r = " << r1 << ":" << r0;
}

TEST(WordSquareRoot, TwoWordsAtTheEdges) {
    std::mt19937_64 rng(21);
    const wlimb ones = ~wlimb{0};
    for (int t = 0; t < 100000; ++t) {
        wlimb a1 = t == 0 ? wlimb{1} << 62 : t == 1 ? ones : rng() | wlimb{1} << 62;
        wlimb a0 = t < 2 ? (t == 0 ? 0 : ones) : rng();
        if (t % 3 == 0) {
            // A square and its neighbours: r = 0, and r = 2s at most.
            wlimb s = rng() | wlimb{1} << 63;
            a1 = wide::mul_wide(s, s, a0);
            if (t % 2 == 0 && a0 != 0) --a0;
        }
        ASSERT_TRUE(two_words_match(a1, a0));
    }
}

// The base case where the double's root is farthest off or its Newton step
// overshoots the word: s^2 - 2^j, s^2 - 1, s^2, s^2 + 2s (r = 2s) for s at
// the ends of the normalized range and near powers of two inside it.
TEST(WordSquareRoot, TwoWordsAroundSquares) {
    const wlimb ones = ~wlimb{0};
    const wlimb roots[] = {wlimb{1} << 63,
                           (wlimb{1} << 63) + 1,
                           ones,
                           ones - 1,
                           ones - (wlimb{1} << 20),
                           (wlimb{3} << 62),
                           (wlimb{3} << 62) - 1,
                           0xB504F333F9DE6484u,
                           0xB504F333F9DE6485u};
    for (const wlimb root : roots) {
        for (int shape = 0; shape < 3 + 16; ++shape) {
            // a = root^2 + {-1, 0, 2 root}, within two words, then root^2 -
            // 2^j: just below a square, where sqrt(a) is just below an
            // integer and the step's rounding decides.
            wlimb a0, a1 = wide::mul_wide(root, root, a0);
            if (shape == 0) a1 -= wide::sub_1(&a0, &a0, 1, 1);
            if (shape >= 3) a1 -= wide::sub_1(&a0, &a0, 1, wlimb{1} << (4 * (shape - 3)));
            if (shape == 2) {
                const wlimb carry = wide::add_1(&a0, &a0, 1, root);
                a1 += carry + wide::add_1(&a0, &a0, 1, root);
            }
            if (a1 >> 62 == 0) continue;
            ASSERT_TRUE(two_words_match(a1, a0));
        }
    }
}

// The one-word quotient step's q = b (u = a1, and s one above the root): a
// top (s' + 1)^2 - 1 of 2h words, whose rest r' = 2s' makes (r'*b + a1) / 2
// at least s'*b at the level above it (root h + 1). With 2 words below it that level is the
// top one (the root alone); with 4 and 6 it is inside the recursion, where
// the rest is needed. s' of 1 and 2 words, the step on and off.
TEST(WordSquareRoot, ShortStepQuotientOfB) {
    std::mt19937_64 rng(24);
    for (const std::size_t threshold : {std::size_t{2}, wide::sqrt_short_step_threshold()}) {
        const shapes::scoped_threshold forced(wide::sqrt_short_step_threshold(), threshold);
        for (const std::size_t h : {1u, 2u}) {
            for (const std::size_t below : {2u, 4u, 6u}) {
                for (int t = 0; t < 100; ++t) {
                    run top(h);  // s' + 1, normalized
                    for (wlimb& w : top)
                        w = rng();
                    top[h - 1] |= wlimb{1} << 63;
                    if (t % 4 == 0) top[h - 1] = ~wlimb{0};
                    if (top[0] == 0) top[0] = 1;
                    run a(below + 2 * h);
                    wide::sqr(a.data() + below, top.data(), h);
                    wide::sub_1(a.data() + below, a.data() + below, 2 * h, 1);
                    for (std::size_t i = 0; i < below; ++i)
                        a[i] = t % 3 == 0 ? ~wlimb{0} : t % 3 == 1 ? 0 : rng();
                    const std::string failure = check_sqrt(a);
                    ASSERT_TRUE(failure.empty()) << failure;
                }
            }
        }
    }
}

// Random lengths and shapes, with the division inside forced through each
// algorithm (threshold 2 and 3 recurse at every level, the default, and the
// schoolbook alone).
TEST(WordSquareRoot, EveryLengthAndShapeAgainstGmp) {
    const std::size_t thresholds[] = {2, 3, wide::recursive_division_threshold(), 1000000};
    std::mt19937_64 rng(22);
    for (const std::size_t threshold : thresholds) {
        const shapes::scoped_threshold forced(wide::recursive_division_threshold(), threshold);
        // With the recursion forced, Newton's division from 4 words too.
        const shapes::scoped_threshold newton(wide::newton_division_threshold(),
                                              threshold == 3 ? 4 : 1000000);
        const shapes::scoped_threshold steps(wide::newton_reciprocal_threshold(),
                                             threshold == 3 ? 4 : 1000000);
        // The one-word quotient step off every other time.
        const shapes::scoped_threshold step(wide::sqrt_short_step_threshold(),
                                            threshold == 3 ? 2 : wide::sqrt_short_step_threshold());
        SCOPED_TRACE(threshold);
        for (int t = 0; t < 600; ++t) {
            const std::size_t n = 1 + rng() % (t % 10 == 0 ? 300 : 40);
            run a(n);
            const unsigned style = static_cast<unsigned>(rng() % 4);
            for (wlimb& w : a) {
                const unsigned kind = style == 0 ? static_cast<unsigned>(rng() % 3) : 3;
                w = kind == 0 ? 0 : kind == 1 ? ~wlimb{0} : rng();
            }
            if (style == 1) a[n - 1] = 1 + rng() % 3;  // a short top word
            if (style == 2) a[n - 1] = ~wlimb{0};
            if (a[n - 1] == 0) a[n - 1] = 1;
            const std::string failure = check_sqrt(a);
            ASSERT_TRUE(failure.empty()) << failure;
        }
    }
}

// Powers of 4 and one below them (a root of all ones), at every bit position
// through 12 words: the normalizing shift and the root's top bit at each
// place, with the one-word quotient step on and off.
TEST(WordSquareRoot, PowersOfFour) {
    for (const std::size_t threshold : {std::size_t{2}, wide::sqrt_short_step_threshold()}) {
        const shapes::scoped_threshold forced(wide::sqrt_short_step_threshold(), threshold);
        for (unsigned k = 32; k < 12 * 32; ++k) {
            const std::size_t n = 2 * k / 64 + 1;
            run a(n, 0);
            a[2 * k / 64] = wlimb{1} << (2 * k % 64);
            ASSERT_TRUE(check_sqrt(a).empty()) << k;
            wide::sub_1(a.data(), a.data(), n, 1);
            a.resize(wide::significant(a.data(), n));
            ASSERT_TRUE(check_sqrt(a).empty()) << k;
        }
    }
}

// Squares, one below and one above, where the root's correction decides, far
// past the threshold as well.
TEST(WordSquareRoot, SquaresAndTheirNeighbours) {
    std::mt19937_64 rng(23);
    for (const std::size_t sn : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 40u, 41u, 130u, 1200u}) {
        for (int t = 0; t < 6; ++t) {
            run k(sn);
            for (wlimb& w : k)
                w = t == 0 ? ~wlimb{0} : rng();
            if (k[sn - 1] == 0) k[sn - 1] = 1;
            run square(2 * sn);
            wide::sqr(square.data(), k.data(), sn);
            square.resize(wide::significant(square.data(), 2 * sn));
            EXPECT_TRUE(check_sqrt(square).empty()) << sn;
            run below = square;
            wide::sub_1(below.data(), below.data(), below.size(), 1);
            below.resize(wide::significant(below.data(), below.size()));
            EXPECT_TRUE(check_sqrt(below).empty()) << sn;
            run above = square;
            above.push_back(0);
            wide::add_1(above.data(), above.data(), above.size(), 1);
            above.resize(wide::significant(above.data(), above.size()));
            EXPECT_TRUE(check_sqrt(above).empty()) << sn;
        }
    }
}

}  // namespace
