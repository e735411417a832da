// The run kernels that step four limbs at a time as 64-bit words, against
// the limb-by-limb columns they replace, byte for byte: every length from 1
// to 70 (the blocks of four words, the single words and every tail), every start
// of the run within a word (the loads are unaligned), in place and apart, on
// operands whose carries run through every position, with zero top limbs, and
// random. The limbs past the run must stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "number/kernel/kernel.h"
#include "number/kernel/vector_kernels.h"
#include "tests/support/number_shapes.h"

namespace {

using run = std::vector<uint16_t>;

std::string show(const uint16_t* x, std::size_t n) {
    std::string s = "{";
    char buf[8];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%s%04X", i == 0 ? "" : " ", x[i]);
        s += buf;
    }
    return s + "} (least significant first)";
}

// ---- the limb columns, one limb a step ----

uint32_t add_by_limbs(uint16_t* z, const uint16_t* x, const uint16_t* y, std::size_t n, uint32_t) {
    uint32_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        carry += static_cast<uint32_t>(x[i]) + y[i];
        z[i] = static_cast<uint16_t>(carry);
        carry >>= 16;
    }
    return carry;
}

uint32_t sub_by_limbs(uint16_t* z, const uint16_t* x, const uint16_t* y, std::size_t n, uint32_t) {
    uint32_t accumulator = 1;  // 1: no borrow pending
    for (std::size_t i = 0; i < n; ++i) {
        accumulator += 0xFFFFu + x[i] - y[i];
        z[i] = static_cast<uint16_t>(accumulator);
        accumulator >>= 16;
    }
    return 1u - accumulator;
}

uint32_t mul_by_limbs(uint16_t* z, const uint16_t* x, const uint16_t*, std::size_t n, uint32_t f) {
    uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        carry += static_cast<uint64_t>(x[i]) * f;
        z[i] = static_cast<uint16_t>(carry);
        carry >>= 16;
    }
    return static_cast<uint32_t>(carry);
}

// ---- the kernels under test, in one signature ----

uint32_t add_runs(uint16_t* z, const uint16_t* x, const uint16_t* y, std::size_t n, uint32_t) {
    return kernel::add_runs(z, x, y, n);
}

uint32_t sub_runs(uint16_t* z, const uint16_t* x, const uint16_t* y, std::size_t n, uint32_t) {
    return kernel::sub_runs(z, x, y, n);
}

uint32_t mul_limb(uint16_t* z, const uint16_t* x, const uint16_t*, std::size_t n, uint32_t f) {
    return kernel::mul_limb(z, x, n, static_cast<uint16_t>(f));
}

uint32_t mul_word(uint16_t* z, const uint16_t* x, const uint16_t*, std::size_t n, uint32_t f) {
    return kernel::mul_word(z, x, n, f);
}

using kernel_fn = uint32_t (*)(uint16_t*, const uint16_t*, const uint16_t*, std::size_t, uint32_t);

struct kernel_row {
    const char* name;
    kernel_fn wide;
    kernel_fn by_limbs;
    bool takes_y;                   // a run operand y, else a factor
    std::vector<uint32_t> factors;  // the factors tried (one 0 for add and sub)
};

const kernel_row kernels[] = {
    {"add_runs", add_runs, add_by_limbs, true, {0}},
    {"sub_runs", sub_runs, sub_by_limbs, true, {0}},
    {"mul_limb", mul_limb, mul_by_limbs, false, {0, 1, 2, 10, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF}},
    {"mul_word",
     mul_word,
     mul_by_limbs,
     false,
     {0, 1, 0xFFFF, 0x10000, 0x10001, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}},
};

// The operand pairs of one length: each names how x and y are filled.
enum class fill { random, ones, zeros, one_at, ones_below, top_zero };

void fill_run(uint16_t* x, std::size_t n, fill how, std::size_t k, shapes::generator& gen) {
    for (std::size_t i = 0; i < n; ++i) {
        switch (how) {
            case fill::random:
                x[i] = static_cast<uint16_t>(gen.engine()());
                break;
            case fill::ones:
                x[i] = 0xFFFF;
                break;
            case fill::zeros:
                x[i] = 0;
                break;
            case fill::one_at:  // 1 at limb k: a carry or borrow that starts there
                x[i] = i == k ? 1 : 0;
                break;
            case fill::ones_below:  // 0xFFFF up to k, then random
                x[i] = i <= k ? 0xFFFF : static_cast<uint16_t>(gen.engine()());
                break;
            case fill::top_zero:  // random with zero top limbs from k on
                x[i] = i >= k ? 0 : static_cast<uint16_t>(gen.engine()());
                break;
        }
    }
}

struct pair_row {
    fill x, y;
};

// ones + one_at carries from k through the top; zeros - one_at borrows
// from k through the top; ones times any factor carries at every limb.
const pair_row pairs[] = {
    {fill::random, fill::random},     {fill::ones, fill::one_at},
    {fill::zeros, fill::one_at},      {fill::ones, fill::ones},
    {fill::ones_below, fill::one_at}, {fill::top_zero, fill::top_zero},
    {fill::ones, fill::random},       {fill::zeros, fill::ones},
};

constexpr uint16_t guard = 0xA5C3;  // the limbs around the output

TEST(WordSteps, MatchTheLimbColumnsByteForByte) {
    shapes::generator gen(0x5EED2701u);
    for (const kernel_row& kr : kernels) {
        for (std::size_t n = 1; n <= 70; ++n) {
            for (std::size_t offset = 0; offset < 4; ++offset) {
                for (const pair_row& p : pairs) {
                    for (uint32_t f : kr.factors) {
                        const std::size_t k = gen.pick(static_cast<unsigned>(n));
                        // Each run starts `offset` limbs into its buffer and has
                        // guards past its end.
                        run xb(n + 8, guard), yb(n + 8, guard);
                        fill_run(xb.data() + offset, n, p.x, k, gen);
                        fill_run(yb.data() + offset, n, p.y, k, gen);
                        const uint16_t* x = xb.data() + offset;
                        const uint16_t* y = yb.data() + offset;

                        run want(n + 8, guard), got(n + 8, guard);
                        const uint32_t want_out = kr.by_limbs(want.data() + offset, x, y, n, f);
                        const uint32_t got_out = kr.wide(got.data() + offset, x, y, n, f);
                        // Built only for a failure's message.
                        const auto operands = [&] {
                            return std::string(kr.name) + ", n = " + std::to_string(n) +
                                   ", offset = " + std::to_string(offset) +
                                   ", f = " + std::to_string(f) + ": x = " + show(x, n) +
                                   (kr.takes_y ? ", y = " + show(y, n) : std::string());
                        };
                        ASSERT_EQ(got_out, want_out) << operands();
                        ASSERT_EQ(got, want) << operands();

                        // In place over x (and over y for a run operand).
                        run in_x = xb;
                        ASSERT_EQ(kr.wide(in_x.data() + offset, in_x.data() + offset, y, n, f),
                                  want_out)
                            << operands() << ", in place over x";
                        ASSERT_EQ(in_x, want) << operands() << ", in place over x";
                        if (kr.takes_y) {
                            run in_y = yb;
                            ASSERT_EQ(kr.wide(in_y.data() + offset, x, in_y.data() + offset, n, f),
                                      want_out)
                                << operands() << ", in place over y";
                            ASSERT_EQ(in_y, want) << operands() << ", in place over y";
                        }
                    }
                }
            }
        }
    }
}

// The word variant of the column product (the word columns, or the limb
// columns in the portable build) against the rows of limb products, into a
// separate result with guards and in place over c.
TEST(WordSteps, ColumnProductMatchesTheLimbRows) {
    shapes::generator gen(0x5EED2702u);
    const fill fills[] = {fill::random, fill::ones, fill::top_zero};
    for (std::size_t a = 1; a <= 70; ++a) {
        for (std::size_t n = 1; n <= 70; n += 1 + gen.pick(3)) {
            for (fill how : fills) {
                run c(a), y(n);
                fill_run(c.data(), a, how, gen.pick(static_cast<unsigned>(a)), gen);
                fill_run(y.data(), n, how, gen.pick(static_cast<unsigned>(n)), gen);
                run want(a + n, 0);
                for (std::size_t j = 0; j < a; ++j) {
                    uint32_t carry = 0;
                    for (std::size_t k = 0; k < n; ++k) {
                        carry += want[j + k] + static_cast<uint32_t>(c[j]) * y[k];
                        want[j + k] = static_cast<uint16_t>(carry);
                        carry >>= 16;
                    }
                    want[j + n] = static_cast<uint16_t>(carry);
                }
                const auto operands = [&] { return show(c.data(), a) + " * " + show(y.data(), n); };
                run got(a + n + 4, guard);
                got[a + n - 1] =
                    kernel::mul_columns(kernel::path::word, got.data(), c.data(), a, y.data(), n);
                ASSERT_EQ(run(got.begin(), got.begin() + a + n), want) << operands();
                ASSERT_EQ(run(got.begin() + a + n, got.end()), run(4, guard)) << operands();
                run in_place = c;
                in_place.resize(a + n - 1, guard);
                in_place.push_back(kernel::mul_columns(kernel::path::word, in_place.data(),
                                                       in_place.data(), a, y.data(), n));
                ASSERT_EQ(in_place, want) << operands() << ", in place";
            }
        }
    }
}

// An empty run: nothing written, nothing carried.
TEST(WordSteps, EmptyRunsCarryNothing) {
    uint16_t z = guard;
    const uint16_t x = 0xFFFF, y = 0xFFFF;
    for (const kernel_row& kr : kernels) {
        EXPECT_EQ(kr.wide(&z, &x, &y, 0, 0xFFFF), 0u) << kr.name;
        EXPECT_EQ(z, guard) << kr.name;
    }
}

// add_into against add_runs then add_limb, byte for byte: every length up to
// a wide limb past the inline addends' limit and every shorter addend, on
// limbs of all ones (the carry up every word and limb and out of the top),
// of zeros and random ones, the addend x itself too.
TEST(WordSteps, AddIntoMatchesTheRunsAndTheCarry) {
    uint64_t state = 0x5EED270Au;
    const auto next = [&] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<uint16_t>(state >> 48);
    };
    for (std::size_t n = 1; n <= kernel::short_addend_limbs + 4; ++n) {
        for (std::size_t yn = 1; yn <= n; ++yn) {
            for (unsigned kind = 0; kind < 4; ++kind) {
                std::vector<uint16_t> x(n), y(yn);
                for (auto& l : x)
                    l = kind == 1 ? 0xFFFF : kind == 2 ? 0 : next();
                for (auto& l : y)
                    l = kind == 0 ? next() : kind == 3 ? 0xFFFF : static_cast<uint16_t>(1);
                std::vector<uint16_t> want = x;
                const uint16_t want_carry =
                    kernel::add_limb(want.data() + yn, n - yn,
                                     kernel::add_runs(want.data(), want.data(), y.data(), yn));
                std::vector<uint16_t> got = x;
                ASSERT_EQ(kernel::add_into(got.data(), n, y.data(), yn), want_carry)
                    << n << " by " << yn << ", kind " << kind;
                ASSERT_EQ(got, want) << n << " by " << yn << ", kind " << kind;
                std::vector<uint16_t> self = x, twice = x;
                const uint16_t self_carry =
                    kernel::add_limb(twice.data() + yn, n - yn,
                                     kernel::add_runs(twice.data(), twice.data(), x.data(), yn));
                ASSERT_EQ(kernel::add_into(self.data(), n, self.data(), yn), self_carry)
                    << n << " by itself " << yn;
                ASSERT_EQ(self, twice) << n << " by itself " << yn;
            }
        }
    }
}

}  // namespace
