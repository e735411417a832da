// The limb-run kernels on raw limb vectors: tables where each row runs both
// ways (a sum is subtracted back, a product divided back), and random runs of
// every length against GMP.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "number/kernel/kernel.h"
#include "number/kernel/vector_kernels.h"
#include "number/wide/wide.h"
#include "tests/support/number_shapes.h"
#include "tests/support/value_shapes.h"

namespace {

using run = std::vector<uint16_t>;

using shapes::value_of_run;

// Limbs are printed in storage order, so the value 0x12345678 shows as 5678 1234. Each piece takes
// at most six bytes of the buffer: a space, four hex digits and the terminator.
std::string show(const run& x) {
    std::string s = "{";
    char buf[8];
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%04X", i == 0 ? "" : " ", x[i]);
        s += buf;
    }
    return s + "} (least significant first)";
}

// Random limbs with runs of 0x0000 and 0xFFFF, where the carries travel.
run any_run(shapes::generator& gen, std::size_t n) {
    run x(n);
    for (std::size_t i = 0; i < n; ++i) {
        // About a quarter of the limbs are zero and a quarter all ones. A carry runs on through
        // 0xFFFF and a borrow through 0x0000, which uniformly random limbs would seldom show.
        const unsigned kind = gen.pick(4);
        x[i] = kind == 0 ? 0x0000 : kind == 1 ? 0xFFFF : static_cast<uint16_t>(gen.engine()());
    }
    return x;
}

// ---- addition and subtraction ----

// x + y = z + carry*65536^n, so z - y = x and z - x = y with the carry as the
// borrow.
struct add_row {
    const char* name;
    // All three have the same length, since the test takes n from x alone.
    run x, y, z;
    uint16_t carry;
};

// Lengths around four limbs, 64 bits, put carries inside a word, out of it and into the limbs
// after it. In "word carry into the tail", 0x8000 + 0x8000 leaves 0 and carries 1 into the fifth
// limb, where 0xFFFF + 0 + 1 leaves 0 and carries out.
const add_row add_rows[] = {
    {"empty", {}, {}, {}, 0},
    {"one limb", {0x1234}, {0x0001}, {0x1235}, 0},
    {"limb carry", {0xFFFF}, {0x0001}, {0x0000}, 1},
    {"carry through a word",
     {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x0000},
     {1, 0, 0, 0, 0},
     {0, 0, 0, 0, 1},
     0},
    {"carry out of a word", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 0, 0, 0}, {0, 0, 0, 0}, 1},
    {"word carry into the tail",
     {0, 0, 0, 0x8000, 0xFFFF},
     {0, 0, 0, 0x8000, 0x0000},
     {0, 0, 0, 0, 0},
     1},
    {"all ones doubled",
     {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
     {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
     {0xFFFE, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
     1},
    {"doubled without a carry out", {0x8000, 0x1234}, {0x8000, 0x1234}, {0x0000, 0x2469}, 0},
    {"no carries",
     {0x0102, 0x0304, 0x0506, 0x0708, 0x090A},
     {0x1000, 0x2000, 0x3000, 0x4000, 0x5000},
     {0x1102, 0x2304, 0x3506, 0x4708, 0x590A},
     0},
};

TEST(Kernel, AddRunsAndSubtractBack) {
    for (const add_row& r : add_rows) {
        SCOPED_TRACE(r.name);
        const std::size_t n = r.x.size();
        run z(n);
        EXPECT_EQ(kernel::add_runs(z.data(), r.x.data(), r.y.data(), n), r.carry);
        EXPECT_EQ(z, r.z);
        run back(n);
        // The carry that z could not hold returns as the borrow: in "limb carry", 0x0000 - 0x0001
        // gives 0xFFFF with borrow 1.
        EXPECT_EQ(kernel::sub_runs(back.data(), r.z.data(), r.y.data(), n), r.carry);
        EXPECT_EQ(back, r.x);
        EXPECT_EQ(kernel::sub_runs(back.data(), r.z.data(), r.x.data(), n), r.carry);
        EXPECT_EQ(back, r.y);
        // In place, the output being either input.
        run in_place = r.x;
        // A kernel that wrote an output limb before it had finished with the input at that place
        // would fail here, though it passes with separate buffers.
        EXPECT_EQ(kernel::add_runs(in_place.data(), in_place.data(), r.y.data(), n), r.carry);
        EXPECT_EQ(in_place, r.z);
        in_place = r.y;
        EXPECT_EQ(kernel::add_runs(in_place.data(), r.x.data(), in_place.data(), n), r.carry);
        EXPECT_EQ(in_place, r.z);
        // in_place holds z at this point, so taking x away must leave y.
        EXPECT_EQ(kernel::sub_runs(in_place.data(), in_place.data(), r.x.data(), n), r.carry);
        EXPECT_EQ(in_place, r.y);
        if (r.x == r.y) {
            // A doubling with all three one run, as a run added to itself.
            run same = r.x;
            EXPECT_EQ(kernel::add_runs(same.data(), same.data(), same.data(), n), r.carry);
            EXPECT_EQ(same, r.z);
        }
    }
}

// x + v = z + carry*65536^n, and back.
struct add_limb_row {
    const char* name;
    run x;
    uint32_t v;  // a limb, or a word for the word kernels
    run z;
    // Not limited to 0 or 1: with no limb to add to, the whole of v comes out, as in the first row
    // below.
    uint16_t carry;
};

TEST(Kernel, AddLimbAndSubtractBack) {
    // In "carry stops" the 1 turns both 0xFFFF limbs to zero and ends in the third, 3 + 1 = 4, so
    // nothing is carried out.
    const add_limb_row rows[] = {
        {"empty takes nothing", {}, 0x0007, {}, 7},
        {"no carry", {0x0001, 0x0002}, 0x00FF, {0x0100, 0x0002}, 0},
        {"carry stops", {0xFFFF, 0xFFFF, 0x0003}, 0x0001, {0x0000, 0x0000, 0x0004}, 0},
        {"carry out", {0xFFFF, 0xFFFF}, 0x0002, {0x0001, 0x0000}, 1},
        {"zero", {0x1234}, 0x0000, {0x1234}, 0},
    };
    for (const add_limb_row& r : rows) {
        SCOPED_TRACE(r.name);
        run x = r.x;
        // The narrowing loses nothing, as each v in this table fits 16 bits.
        const uint16_t v = static_cast<uint16_t>(r.v);
        EXPECT_EQ(kernel::add_limb(x.data(), x.size(), v), r.carry);
        EXPECT_EQ(x, r.z);
        // An empty run passes v through either way: the carry and the borrow
        // are v itself.
        EXPECT_EQ(kernel::sub_limb(x.data(), x.size(), v), r.carry);
        EXPECT_EQ(x, r.x);
    }
    // data() of an empty vector may be null, so with length zero the kernels must not read or
    // write through it.
    run none;
    EXPECT_EQ(kernel::sub_limb(none.data(), 0, 1), 1) << "nothing to borrow from";
    EXPECT_EQ(kernel::sub_limb(none.data(), 0, 0), 0);
}

TEST(Kernel, AddWordAndSubtractBack) {
    // The word v spans two limbs, and each run here has at least two. In "into the high limb",
    // 0x00010001 adds 1 to both: 0xFFFF + 1 leaves 0 with a carry, then 1 + 1 + 1 = 3.
    const add_limb_row rows[] = {
        {"low limb only", {0x0001, 0x0000}, 0x0000FFFEu, {0xFFFF, 0x0000}, 0},
        {"into the high limb", {0xFFFF, 0x0001}, 0x00010001u, {0x0000, 0x0003}, 0},
        {"carry out of two", {0xFFFF, 0xFFFF}, 0x00000001u, {0x0000, 0x0000}, 1},
        {"largest word", {0xFFFF, 0xFFFF, 0xFFFF}, 0xFFFFFFFFu, {0xFFFE, 0xFFFF, 0x0000}, 1},
        {"carry into a third limb",
         {0x0000, 0xFFFF, 0x0005},
         0x00010000u,
         {0x0000, 0x0000, 0x0006},
         0},
    };
    for (const add_limb_row& r : rows) {
        SCOPED_TRACE(r.name);
        run x = r.x;
        EXPECT_EQ(kernel::add_word(x.data(), x.size(), r.v), r.carry);
        EXPECT_EQ(x, r.z);
        EXPECT_EQ(kernel::sub_word(x.data(), x.size(), r.v), r.carry);
        EXPECT_EQ(x, r.x);
    }
}

TEST(Kernel, NegateRunIsTheTwosComplement) {
    struct row {
        run x, want;
    };
    // The complement is taken modulo 65536^n. Zero limbs at the bottom stay zero, the first
    // nonzero limb is negated and the ones above it are inverted: 0x1234 gives 0xEDCC, then 0x8000
    // gives 0x7FFF and 0x0000 gives 0xFFFF. A run of zeros maps to itself.
    const row rows[] = {
        {{0x0000, 0x0000}, {0x0000, 0x0000}},
        {{0x0001, 0x0000}, {0xFFFF, 0xFFFF}},
        {{0x0000, 0x0001}, {0x0000, 0xFFFF}},
        {{0x1234, 0x8000, 0x0000}, {0xEDCC, 0x7FFF, 0xFFFF}},
    };
    for (const row& r : rows) {
        run x = r.x;
        kernel::negate_run(x.data(), x.size());
        EXPECT_EQ(x, r.want) << show(r.x);
        kernel::negate_run(x.data(), x.size());
        EXPECT_EQ(x, r.x) << "twice is the identity: " << show(r.x);
    }
}

TEST(Kernel, RandomAddAndSubtractMatchGmp) {
    shapes::generator gen(0x5EED0101u);
    // Lengths from the empty run up to 40 include those that are not a multiple of four limbs.
    for (std::size_t n = 0; n <= 40 && !HasFailure(); ++n) {
        for (int k = 0; k < 20; ++k) {
            const run x = any_run(gen, n), y = any_run(gen, n);
            // This is 65536^n, the weight of the carry or borrow that leaves the run.
            const mpz_class base = mpz_class(1) << static_cast<unsigned>(16 * n);
            const mpz_class sum = value_of_run(x) + value_of_run(y);
            run z(n);
            const uint16_t carry = kernel::add_runs(z.data(), x.data(), y.data(), n);
            ASSERT_EQ(value_of_run(z) + carry * base, sum) << show(x) << " + " << show(y);
            const mpz_class difference = value_of_run(x) - value_of_run(y);
            const uint16_t borrow = kernel::sub_runs(z.data(), x.data(), y.data(), n);
            // The borrow has negative weight: for n = 1, 0 - 1 leaves z = 65535 with borrow 1, and
            // 65535 - 65536 = -1.
            ASSERT_EQ(value_of_run(z) - borrow * base, difference) << show(x) << " - " << show(y);
        }
    }
}

// ---- multiplication and division by a limb ----

TEST(Kernel, MulLimbThenDivideBack) {
    shapes::generator gen(0x5EED0102u);
    const uint16_t factors[] = {0, 1, 2, 3, 10, 0x7FFF, 0x8000, 0xFFFF};
    for (std::size_t n = 1; n <= 24 && !HasFailure(); ++n) {
        for (uint16_t m : factors) {
            const run x = any_run(gen, n);
            // r stays below m, so it is a proper remainder and the division has to return it
            // unchanged. For m = 0 there is no such r, and pick is not called.
            const uint16_t r = m == 0 ? 0 : static_cast<uint16_t>(gen.pick(m));
            // z + carry*65536^n = x*m; then (x*m + r) / m = x, remainder r.
            run z(n + 1);
            // The kernel returns the top limb instead of storing it. One extra limb is enough,
            // since x*m is below 65536^(n+1).
            z[n] = kernel::mul_limb(z.data(), x.data(), n, m);
            ASSERT_EQ(value_of_run(z), value_of_run(x) * m) << show(x) << " * " << m;
            // A zero factor is checked as a product only, as it cannot be divided back.
            if (m == 0) continue;
            // This cannot carry out: with r < m, x*m + r is below (x + 1)*m, which still fits n+1
            // limbs.
            ASSERT_EQ(kernel::add_limb(z.data(), z.size(), r), 0);
            run q(n + 1);
            ASSERT_EQ(kernel::div_limb(q.data(), z.data(), z.size(), m), r)
                << show(x) << " * " << m;
            ASSERT_EQ(value_of_run(q), value_of_run(x)) << show(x) << " * " << m;
            // In place, as the members call it.
            ASSERT_EQ(kernel::div_limb(z.data(), z.data(), z.size(), m), r);
            ASSERT_EQ(z, q);
        }
    }
}

// x*w against GMP, then divided back by w.
TEST(Kernel, MulWordMatchesGmpAndDividesBack) {
    shapes::generator gen(0x5EED0103u);
    // The factors sit on both sides of one limb, 0xFFFF to 0x10001, and of the top bit of the
    // word.
    const uint32_t factors[] = {0,       1,          0xFFFF,      0x10000,
                                0x10001, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    for (std::size_t n = 0; n <= 20 && !HasFailure(); ++n) {
        for (uint32_t w : factors) {
            const run original = any_run(gen, n);
            run x = original;
            const mpz_class want = value_of_run(x) * mpz_class(static_cast<unsigned long>(w));
            // The carry is a full word here, two limbs, because the factor is one. For n = 0 the
            // product is zero, and so must the carry be.
            const uint32_t carry = kernel::mul_word(x.data(), x.data(), n, w);
            const mpz_class got = value_of_run(x) + (mpz_class(static_cast<unsigned long>(carry))
                                                     << static_cast<unsigned>(16 * n));
            ASSERT_EQ(got, want) << "n = " << n << ", w = " << w;
            if (w == 0) continue;
            // The product, n+2 limbs, divided back by w: x with nothing left.
            x.push_back(static_cast<uint16_t>(carry));
            x.push_back(static_cast<uint16_t>(carry >> 16));
            ASSERT_EQ(kernel::div_word(x.data(), x.data(), x.size(), w), 0u)
                << show(original) << " * " << w;
            run back = original;
            // Vectors of different lengths never compare equal, so the original is padded with the
            // two zero limbs that the quotient keeps at its top.
            back.resize(n + 2, 0);
            ASSERT_EQ(x, back) << show(original) << " * " << w;
        }
    }
}

TEST(Kernel, DivWordMatchesGmp) {
    shapes::generator gen(0x5EED0106u);
    for (int t = 0; t < 500 && !HasFailure(); ++t) {
        const std::size_t n = 1 + gen.pick(10);
        const run x = any_run(gen, n);
        // Odd rounds draw divisors from all 32 bits. Even rounds keep them below 0xFFFF, so that
        // the divisor's high limb is zero.
        uint32_t d = t % 2 ? static_cast<uint32_t>(gen.engine()())
                           : static_cast<uint32_t>(gen.engine()() % 0xFFFF);
        if (d == 0) d = 1;
        const mpz_class dm = static_cast<unsigned long>(d);
        run q(n);
        const uint32_t r = kernel::div_word(q.data(), x.data(), n, d);
        // GMP division truncates, which for these non-negative values is the same quotient a limb
        // division gives. The mpz_class wrapper evaluates gmpxx's expression object before the
        // comparison.
        ASSERT_EQ(value_of_run(q), mpz_class(value_of_run(x) / dm)) << show(x) << " / " << d;
        ASSERT_EQ(mpz_class(static_cast<unsigned long>(r)), mpz_class(value_of_run(x) % dm))
            << show(x) << " % " << d;
        // In place, as radix conversion calls it.
        run in_place = x;
        ASSERT_EQ(kernel::div_word(in_place.data(), in_place.data(), n, d), r) << show(x);
        ASSERT_EQ(in_place, q) << show(x);
    }
}

TEST(Kernel, DivisionByTenMatchesDivLimb) {
    shapes::generator gen(0x5EED0104u);
    for (std::size_t n = 0; n <= 80 && !HasFailure(); ++n) {
        for (int k = 0; k < 8; ++k) {
            const run x = any_run(gen, n);
            run by_constant = x, by_limb(n);
            // div_limbs_by_ten overwrites its run, hence the copy; x stays intact for div_limb,
            // whose division by 10 MulLimbThenDivideBack checks against GMP values.
            const uint16_t r = kernel::div_limbs_by_ten(by_constant.data(), n);
            ASSERT_EQ(r, kernel::div_limb(by_limb.data(), x.data(), n, 10)) << show(x);
            ASSERT_EQ(by_constant, by_limb) << show(x);
        }
    }
}

// ---- the column product ----

TEST(Kernel, MulColumnsMatchesGmpInEveryAliasing) {
    shapes::generator gen(0x5EED0105u);
    for (std::size_t a = 1; a <= 30 && !HasFailure(); ++a) {
        // The random step of 1 to 4 samples the second length instead of trying all 30, but always
        // includes a single limb.
        for (std::size_t n = 1; n <= 30; n += 1 + gen.pick(4)) {
            const run x = any_run(gen, a), y = any_run(gen, n);
            const mpz_class want = value_of_run(x) * value_of_run(y);
            run z(a + n);
            // The kernel fills the a+n-1 columns and returns the limb above them, which the caller
            // has to store.
            z[a + n - 1] = kernel::mul_columns(z.data(), x.data(), a, y.data(), n);
            ASSERT_EQ(value_of_run(z), want) << show(x) << " * " << show(y);
            // The product over x itself, room made for the columns.
            run in_place = x;
            // The resize must come before data() is taken, as growing may move the buffer. It
            // keeps the a limbs of x at the bottom and adds zeros above them.
            in_place.resize(a + n - 1);
            const uint16_t carry =
                kernel::mul_columns(in_place.data(), in_place.data(), a, y.data(), n);
            in_place.push_back(carry);
            ASSERT_EQ(in_place, z) << show(x) << " * " << show(y) << " in place";
        }
        // Squaring: both factors the output.
        run x = any_run(gen, a);
        // Taken before the call, because the squaring overwrites x.
        const mpz_class want = value_of_run(x) * value_of_run(x);
        x.resize(2 * a - 1);
        // The kernel has finished with the pointers by the time push_back runs, so a reallocation
        // there does no harm.
        x.push_back(kernel::mul_columns(x.data(), x.data(), a, x.data(), a));
        ASSERT_EQ(value_of_run(x), want) << "square of " << a << " limbs";
    }
}

// ---- word runs ----

mpz_class value_of_words(const std::vector<wide::wlimb>& w) {
    mpz_class v = 0;
    // Goes from the most significant word down, shifting the sum so far by one word each time.
    // Testing i before the decrement lets the unsigned index stop at zero without wrapping.
    for (std::size_t i = w.size(); i-- > 0;)
        v = (v << wide::wlimb_bits) + shapes::from_u64(w[i]);
    return v;
}

// The product of a word run by a word plus a word, in place (the step of
// radix conversion): wide::mul_1 with z == x.
TEST(Kernel, MulAddWordsMatchesGmp) {
    shapes::generator gen(0x5EED0108u);
    const wide::wlimb all_ones = ~wide::wlimb{0};
    const wide::wlimb edges[] = {0,       1, 2, 10, all_ones / 2, all_ones / 2 + 1, all_ones - 1,
                                 all_ones};
    for (std::size_t n = 0; n <= 12 && !HasFailure(); ++n) {
        for (wide::wlimb m : edges) {
            // The extreme case still fits one carry word: with B = 2^wlimb_bits, (B-1)*(B-1) +
            // (B-1) = (B-1)*B, which leaves a zero word and carries B-1, and the next word of all
            // ones repeats this.
            for (wide::wlimb a : {wide::wlimb{0}, wide::wlimb{7}, all_ones}) {
                std::vector<wide::wlimb> w(n);
                for (wide::wlimb& x : w) {
                    const unsigned kind = gen.pick(3);
                    x = kind == 0   ? 0
                        : kind == 1 ? all_ones
                                    : static_cast<wide::wlimb>(gen.engine()());
                }
                // Computed before mul_1 replaces the words in place.
                const mpz_class want =
                    value_of_words(w) * shapes::from_u64(m) + shapes::from_u64(a);
                // With n = 0 there is nothing to multiply, and the carry has to be the addend
                // itself.
                const wide::wlimb carry = wide::mul_1(w.data(), w.data(), n, m, a);
                const mpz_class got =
                    value_of_words(w) +
                    (shapes::from_u64(carry) << static_cast<unsigned>(wide::wlimb_bits * n));
                ASSERT_EQ(got, want) << "n = " << n << ", m = " << shapes::from_u64(m).get_str(16)
                                     << ", a = " << shapes::from_u64(a).get_str(16);
            }
        }
    }
}

// ---- order ----

TEST(Kernel, CompareRunsSwappedAndSameLength) {
    struct row {
        run x, y;
        int order;
    };
    // No run here has a zero top limb, so the longer one is the larger: 0xFFFF is below {0x0000,
    // 0x0001}, which is 65536. At equal length the highest differing limb decides, as in the last
    // row, where the tops agree and 1 < 2 in the middle gives -1.
    const row rows[] = {
        {{}, {}, 0},
        {{}, {0x0001}, -1},
        {{0x0005}, {0x0005}, 0},
        {{0xFFFF}, {0x0000, 0x0001}, -1},
        {{0x0001, 0x0002}, {0x0002, 0x0001}, 1},
        {{0x0009, 0x0001, 0x0003}, {0x0009, 0x0002, 0x0003}, -1},
    };
    for (const row& r : rows) {
        EXPECT_EQ(kernel::compare_runs(r.x.data(), r.x.size(), r.y.data(), r.y.size()), r.order)
            << show(r.x) << " vs " << show(r.y);
        // Swapping the operands must flip the sign exactly, and equal runs stay at 0.
        EXPECT_EQ(kernel::compare_runs(r.y.data(), r.y.size(), r.x.data(), r.x.size()), -r.order)
            << show(r.y) << " vs " << show(r.x);
    }
}

TEST(Kernel, SignificantLengthAndLowWord) {
    const run x = {0x5678, 0x1234, 0x0000, 0x0000};
    // Only zero limbs at the top are dropped, so the count is one past the highest nonzero limb,
    // and a run of zeros counts as length 0.
    EXPECT_EQ(kernel::significant(x.data(), x.size()), 2u);
    EXPECT_EQ(kernel::significant(x.data(), 0), 0u);
    const run zero = {0, 0, 0};
    EXPECT_EQ(kernel::significant(zero.data(), zero.size()), 0u);
    // The second limb is the high half: 0x1234 * 65536 + 0x5678.
    EXPECT_EQ(kernel::low_word(x.data(), 2), 0x12345678u);
    // The length limits what is read: the nonzero limb that follows in memory must not get into
    // the result.
    EXPECT_EQ(kernel::low_word(x.data(), 1), 0x5678u);
    EXPECT_EQ(kernel::low_word(x.data(), 0), 0u);
}

}  // namespace
