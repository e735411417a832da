// The value type's `/`, `%`, divrem, `/=` and `%=` on the wide tier's
// division, against GMP on signed numbers of every shape, with the schoolbook
// division, the recursive one and Newton's each forced (through the threshold) on the
// same operands: truncation toward zero as for C++'s ints, q*b + r == a,
// |r| < |b| with r taking a's sign, normalized results.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "number/arbitrary.h"
#include "number/wide/div.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_threshold.h"
#include "tests/support/value_shapes.h"
#include "tests/support/word_runs.h"

namespace {

using shapes::describe;
using shapes::value_of;

// Empty when the five ways to divide x by y give GMP's truncated quotient and
// remainder, normalized, and satisfy the identities; else what is wrong.
std::string check_division(const arbitrary& x, const arbitrary& y) {
    const mpz_class a = value_of(x), b = value_of(y);
    const mpz_class q = shapes::quotient_of(a, b), r = shapes::remainder_of(a, b);
    const auto qr = divrem(x, y);
    const arbitrary quotient = x / y, remainder = x % y;
    arbitrary in_place_q = x, in_place_r = x;
    in_place_q /= y;
    in_place_r %= y;
    const arbitrary* results[] = {&qr.first, &quotient, &in_place_q};
    for (const arbitrary* z : results)
        if (value_of(*z) != q || !shapes::normalized(*z)) return "quotient " + describe(*z);
    const arbitrary* rests[] = {&qr.second, &remainder, &in_place_r};
    for (const arbitrary* z : rests)
        if (value_of(*z) != r || !shapes::normalized(*z)) return "remainder " + describe(*z);
    if (value_of(qr.first) * b + value_of(qr.second) != a) return "q*b + r != a";
    if (abs(value_of(qr.second)) >= abs(b)) return "|r| >= |b|";
    if (value_of(qr.second) != 0 && (value_of(qr.second) < 0) != (a < 0)) return "sign of r";
    return "";
}

TEST(ValueWordDivision, BothAlgorithmsAgainstGmp) {
    // {recursive, Newton}: the schoolbook alone, the recursion at every
    // level, Newton's reciprocal from 3 words, and the defaults.
    const std::size_t thresholds[][2] = {
        {1000000, 1000000},
        {2, 1000000},
        {4, 1000000},
        {2, 3},
        {wide::recursive_division_threshold(), wide::newton_division_threshold()}};
    for (const auto& threshold : thresholds) {
        const shapes::scoped_threshold forced(wide::recursive_division_threshold(), threshold[0]);
        const shapes::scoped_threshold newton(wide::newton_division_threshold(), threshold[1]);
        const shapes::scoped_threshold steps(
            wide::newton_reciprocal_threshold(),
            threshold[1] == 3 ? 3 : wide::newton_reciprocal_threshold());
        SCOPED_TRACE(std::to_string(threshold[0]) + " " + std::to_string(threshold[1]));
        shapes::generator gen(70 + threshold[0] + threshold[1]);
        for (int t = 0; t < 1500; ++t) {
            const arbitrary x = gen.any(t % 3 == 0 ? 900 : 200);
            arbitrary y = gen.any(t % 3 == 1 ? 40 : 400);
            if (value_of(y) == 0) y = arbitrary(t % 2 == 0 ? 7 : -7);
            const std::string failure = check_division(x, y);
            ASSERT_TRUE(failure.empty())
                << failure << "; x = " << describe(x) << ", y = " << describe(y);
        }
    }
}

// Quotients of one word, divisors whose top word is 1 or all ones, and
// dividends of all-ones limbs, on both sides of the threshold.
TEST(ValueWordDivision, EdgeShapes) {
    const mpz_class word = mpz_class(1) << 64;
    const mpz_class n = mpz_class(1) << (64 * 60);  // past the default threshold
    const mpz_class cases[][2] = {
        {n * word - 1, n + 1},         // all ones by a top word of 1
        {n * word - 1, n * word / 2},  // a divisor with its top bit alone
        {n * word - 1, n * 2 - 1},     // a divisor of all-ones words but the top
        {n * n - 1, n - 1},            // all ones by all ones
        {n * 3 + 5, n},                // a quotient of one word
        {n, n},                        // a quotient of 1
        {n - 1, n},                    // a quotient of 0
        {n * n * n, word * word + 3},  // a much shorter divisor
    };
    for (const auto& c : cases) {
        for (const int sa : {1, -1}) {
            for (const int sb : {1, -1}) {
                const mpz_class a = c[0] * sa, b = c[1] * sb;
                const std::string failure =
                    check_division(shapes::limbs_of(a), shapes::limbs_of(b));
                EXPECT_TRUE(failure.empty())
                    << failure << "; x = " << a.get_str(16) << ", y = " << b.get_str(16);
            }
        }
    }
}

// The schoolbook's add-back reached through the operators, on the operands
// that the wide tier's division test shows to reach it (the divisor's top bit
// set and a whole number of wide limbs, so the limbs divide as they are), in
// every sign and shape.
TEST(ValueWordDivision, AddBackThroughTheOperators) {
    const shapes::add_back_operands c =
        shapes::add_back_case(~uint64_t{0}, ~uint64_t{0}, 0x89ABCDEFu, 3);
    mpz_class a, b;
    mpz_import(a.get_mpz_t(), c.dividend.size(), -1, sizeof(uint64_t), 0, 0, c.dividend.data());
    mpz_import(b.get_mpz_t(), c.divisor.size(), -1, sizeof(uint64_t), 0, 0, c.divisor.data());
    for (const int sa : {1, -1}) {
        for (const int sb : {1, -1}) {
            for (const arbitrary& x : shapes::every_shape(a * sa)) {
                for (const arbitrary& y : shapes::every_shape(b * sb)) {
                    const std::string failure = check_division(x, y);
                    EXPECT_TRUE(failure.empty())
                        << failure << "; x = " << describe(x) << ", y = " << describe(y);
                }
            }
        }
    }
}

}  // namespace
