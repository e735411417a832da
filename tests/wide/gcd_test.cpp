// gcd on words (number/wide/gcd.h) with each algorithm forced: Lehmer's
// double-word steps alone, half gcds from a few words (the recursion down to
// its base at every level), a threshold between, and the default; against
// GMP's mpz_gcd on random numbers, numbers with long runs of ones and zeros,
// consecutive Fibonacci numbers (every quotient 1), numbers with a large
// common factor, with zero, and with one much shorter; gcd_cofactor against
// mpz_gcd on such numbers too. The settings run the rows of mulx.h and, forced,
// the portable ones of wide.h.
#include "number/wide/gcd.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "number/wide/mulx.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_threshold.h"

namespace {

using shapes::limbs_of;
using shapes::normalized;
using shapes::value_of;

struct setting {
    const char* name;
    std::size_t top, base;  // half_gcd_threshold, half_gcd_base_threshold
    bool mulx = true;       // the rows of mulx.h where the CPU has them, else wide.h's
};

std::vector<setting> every_setting() {
    return {{"lehmer", SIZE_MAX, SIZE_MAX},
            {"lehmer, portable rows", SIZE_MAX, SIZE_MAX, false},
            {"half gcds from 4 words, recursive from 4", 4, 4},
            {"half gcds from 4 words, recursive from 4, portable rows", 4, 4, false},
            {"from 9 words, recursive from 6", 9, 6},
            {"from 5 words, never recursive", 5, SIZE_MAX},
            {"defaults", wide::half_gcd_threshold(), wide::half_gcd_base_threshold()}};
}

// Sets both thresholds and the rows' path for a scope.
struct scoped_setting {
    explicit scoped_setting(const setting& s)
        : top(wide::half_gcd_threshold(), s.top),
          base(wide::half_gcd_base_threshold(), s.base),
          rows(wide::mulx_kernels(), s.mulx) {}
    shapes::scoped_threshold top, base;
    shapes::scoped_switch rows;
};

// Runs `body` under every setting, each named in the failures it reports.
template <class F>
void for_every_setting(const F& body) {
    for (const setting& s : every_setting()) {
        SCOPED_TRACE(s.name);
        const scoped_setting set(s);
        body();
    }
}

std::string shown(const mpz_class& v) {
    const std::string t = v.get_str(16);
    return t.size() <= 80 ? t
                          : t.substr(0, 40) + "..." + t.substr(t.size() - 40) + " (" +
                                std::to_string(mpz_sizeinbase(v.get_mpz_t(), 2)) + " bits)";
}

void check(const mpz_class& a, const mpz_class& b) {
    const arbitrary g = gcd(limbs_of(a), limbs_of(b));
    ASSERT_EQ(value_of(g), gcd(a, b)) << "gcd(" << shown(a) << ", " << shown(b) << ")";
    ASSERT_TRUE(normalized(g));
}

class random_numbers {
public:
    explicit random_numbers(unsigned long seed) {
        gmp_randinit_default(state_);
        gmp_randseed_ui(state_, seed);
    }
    ~random_numbers() { gmp_randclear(state_); }
    random_numbers(const random_numbers&) = delete;
    random_numbers& operator=(const random_numbers&) = delete;

    // Uniform below 2^bits, or with long runs of ones and zeros.
    mpz_class operator()(std::size_t bits, bool runs) {
        mpz_class v;
        (runs ? mpz_rrandomb : mpz_urandomb)(v.get_mpz_t(), state_, bits);
        return v;
    }
    std::size_t below(std::size_t n) { return gmp_urandomm_ui(state_, n); }

private:
    gmp_randstate_t state_;
};

TEST(GcdAlgorithms, RandomAroundAndPastTheThresholds) {
    random_numbers gen(0x6CD0001u);
    for_every_setting([&] {
        for (int i = 0; i < 120 && !::testing::Test::HasFailure(); ++i) {
            const std::size_t bits = 1 + gen.below(i % 10 == 0 ? 40000 : 2000);
            const bool runs = gen.below(3) == 0;
            const mpz_class a = gen(bits, runs);
            const mpz_class b = gen(gen.below(4) == 0 ? 1 + gen.below(bits) : bits, runs);
            check(a, b);
        }
    });
}

TEST(GcdAlgorithms, ConsecutiveFibonacciNumbers) {
    for_every_setting([&] {
        for (unsigned long n : {90ul, 180ul, 1000ul, 5000ul, 30000ul}) {
            mpz_class f, g;
            mpz_fib2_ui(f.get_mpz_t(), g.get_mpz_t(), n);  // F(n), F(n-1)
            check(f, g);
            check(f * 12345, g * 12345);
        }
    });
}

TEST(GcdAlgorithms, LargeCommonFactor) {
    random_numbers gen(0x6CD0002u);
    for_every_setting([&] {
        for (int i = 0; i < 30 && !::testing::Test::HasFailure(); ++i) {
            const mpz_class g = gen(64 + gen.below(20000), gen.below(2) == 0);
            const mpz_class x = gen(1 + gen.below(3000), false);
            const mpz_class y = gen(1 + gen.below(3000), gen.below(2) == 0);
            check(g * x, g * y);
            check(g * x, g);
            check(g, g);
            check(g + 1, g);
        }
    });
}

TEST(GcdAlgorithms, ZeroAndMuchShorter) {
    random_numbers gen(0x6CD0003u);
    for_every_setting([&] {
        for (int i = 0; i < 20 && !::testing::Test::HasFailure(); ++i) {
            const mpz_class a = gen(1000 + gen.below(20000), gen.below(2) == 0);
            check(a, 0);
            check(0, a);
            check(a, 1);
            check(a, gen(1 + gen.below(64), false));
            check(a, gen(65 + gen.below(200), false));
            check(a, gen(1 + gen.below(500), true));
            check(a << 3000, a);
            check((mpz_class(1) << 9000) + 1, a);
        }
        check(0, 0);
    });
}

// Wide limbs of v, least significant first (at least one).
std::vector<wide::wlimb> words_of(const mpz_class& v) {
    std::vector<wide::wlimb> w(mpz_sizeinbase(v.get_mpz_t(), 2) / 64 + 1, 0);
    std::size_t count = 0;
    mpz_export(w.data(), &count, -1, sizeof(wide::wlimb), 0, 0, v.get_mpz_t());
    return w;
}

mpz_class value_of_words(const wide::wlimb* w, std::size_t n) {
    mpz_class v;
    mpz_import(v.get_mpz_t(), n, -1, sizeof(wide::wlimb), 0, 0, w);
    return v;
}

// gcd_cofactor (Lehmer's states with the cofactor beside them, or half gcds
// with their matrix) against mpz_gcd: g == gcd(x, y), g == t*y mod x with t
// = -u or u, and 0 <= u <= x/g.
void check_cofactor(const mpz_class& x, const mpz_class& y) {
    const std::vector<wide::wlimb> xw = words_of(x), yw = words_of(y);
    std::vector<wide::wlimb> g(xw.size(), 7), u(xw.size(), 7);
    std::size_t un = 0;
    bool negative = false;
    const std::size_t gn = wide::gcd_cofactor(g.data(), u.data(), un, negative, xw.data(),
                                              xw.size(), yw.data(), yw.size());
    const mpz_class gv = value_of_words(g.data(), gn), uv = value_of_words(u.data(), un);
    const mpz_class t = negative ? mpz_class(-uv) : uv;
    const std::string at = "gcd_cofactor(" + shown(x) + ", " + shown(y) + ")";
    ASSERT_EQ(gv, gcd(x, y)) << at;
    ASSERT_TRUE(gn == 0 || g[gn - 1] != 0) << at;
    ASSERT_EQ(mpz_class(t * y - gv) % x, 0) << at;
    ASSERT_LE(uv, x / gv) << at;
}

TEST(GcdAlgorithms, CofactorOnEveryShape) {
    random_numbers gen(0x6CD0004u);
    for_every_setting([&] {
        for (int i = 0; i < 40 && !::testing::Test::HasFailure(); ++i) {
            const std::size_t bits = 2 + gen.below(i % 8 == 0 ? 30000 : 3000);
            const bool runs = gen.below(3) == 0;
            mpz_class x = gen(bits, runs),
                      y = gen(gen.below(4) == 0 ? 1 + gen.below(bits) : bits, runs);
            if (x < y) swap(x, y);
            if (x == y) x += 1;
            if (y == 0) y = 1;
            check_cofactor(x, y);
            const mpz_class f = gen(64 + gen.below(4000), false) + 1;  // a large common factor
            check_cofactor(x * f + f, y * f);
        }
        for (unsigned long n : {90ul, 1000ul, 20000ul}) {
            mpz_class f, g;
            mpz_fib2_ui(f.get_mpz_t(), g.get_mpz_t(), n);  // every quotient 1
            check_cofactor(f, g);
            check_cofactor(f * 12345, g * 12345);
        }
        const mpz_class ones = (mpz_class(1) << 6400) - 1;
        check_cofactor(ones, ones - 2);
        check_cofactor(ones, (mpz_class(1) << 3200) - 1);
        check_cofactor(ones << 5000, mpz_class(3));
    });
}

TEST(GcdAlgorithms, WordRunsWithZeroTopsAndAllOnes) {
    // The kernel itself: zero top words, all-ones words, equal operands.
    for_every_setting([&] {
        for (std::size_t n : {1u, 2u, 3u, 5u, 17u, 64u}) {
            std::vector<wide::wlimb> x(n + 2, ~wide::wlimb{0}), y(n + 2, ~wide::wlimb{0});
            x[n] = x[n + 1] = y[n + 1] = 0;
            y[n] = 0;
            y[0] -= 2;  // x = 2^(64n) - 1, y = x - 2: gcd 1
            std::vector<wide::wlimb> g(n + 2, 7);
            ASSERT_EQ(wide::gcd(g.data(), x.data(), n + 2, y.data(), n + 2), 1u) << n;
            ASSERT_EQ(g[0], 1u);
            ASSERT_EQ(wide::gcd(g.data(), x.data(), n + 2, x.data(), n + 2), n) << n;
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(g[i], ~wide::wlimb{0});
        }
    });
}

}  // namespace
