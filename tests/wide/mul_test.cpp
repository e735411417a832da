// The wide tier's products and squares against GMP's mpn_mul and mpn_sqr,
// each algorithm forced through the thresholds, on operands of every shape.
#include "number/wide/mul.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "number/wide/mulx.h"
#include "number/wide/ntt.h"
#include "tests/support/scoped_threshold.h"

namespace {

using wide::wlimb;
using run = std::vector<wlimb>;

static_assert(sizeof(mp_limb_t) == sizeof(wlimb), "GMP's limbs are 64-bit words here");

constexpr std::size_t never = std::numeric_limits<std::size_t>::max();

// Sets the thresholds for one scope and puts the defaults back after it.
class forced {
public:
    explicit forced(const wide::mul_thresholds& t) { wide::thresholds() = t; }
    forced(const forced&) = delete;
    forced& operator=(const forced&) = delete;
    ~forced() { wide::thresholds() = wide::default_thresholds(); }
};

// The operand shapes: random words, runs of zero words, all ones, a top word
// of 1 over random words, random words with a zero top word.
enum class shape { random, zero_runs, all_ones, top_one, zero_top };
const shape all_shapes[] = {shape::random, shape::zero_runs, shape::all_ones, shape::top_one,
                            shape::zero_top};

run make(std::mt19937_64& rng, std::size_t n, shape s) {
    run x(n);
    for (wlimb& w : x)
        w = rng();
    switch (s) {
        case shape::random:
            break;
        case shape::zero_runs:
            for (std::size_t i = 0; i < n; ++i)
                if ((i / 3) % 2 == 0 || rng() % 4 == 0) x[i] = 0;
            x[n - 1] |= 1;
            break;
        case shape::all_ones:
            for (wlimb& w : x)
                w = ~wlimb{0};
            break;
        case shape::top_one:
            x[n - 1] = 1;
            break;
        case shape::zero_top:
            x[n - 1] = 0;
            break;
    }
    return x;
}

std::string describe(const run& x) {
    std::string s = std::to_string(x.size()) + " words:";
    for (std::size_t i = x.size(); i-- > 0 && x.size() - i <= 4;)
        s += " " + std::to_string(x[i]);
    return s + (x.size() > 4 ? " ..." : "");
}

// x * y through wide::mul (and, for x == y, wide::sqr) against mpn_mul.
void check_product(const run& x, const run& y) {
    ASSERT_GE(x.size(), y.size());
    run expected(x.size() + y.size()), got(x.size() + y.size(), 0x5555);
    mpn_mul(expected.data(), x.data(), static_cast<mp_size_t>(x.size()), y.data(),
            static_cast<mp_size_t>(y.size()));
    wide::mul(got.data(), x.data(), x.size(), y.data(), y.size());
    ASSERT_EQ(got, expected) << "x " << describe(x) << "\ny " << describe(y);
    // The caller's scratch gives the same, written nowhere else.
    run scratch(wide::mul_scratch(x.size(), y.size()) + 1, 0x77);
    run again(x.size() + y.size());
    wide::mul(again.data(), x.data(), x.size(), y.data(), y.size(), scratch.data());
    ASSERT_EQ(again, expected) << "x " << describe(x) << "\ny " << describe(y);
    ASSERT_EQ(scratch.back(), 0x77u) << "scratch overrun at " << x.size() << " by " << y.size();
}

void check_square(const run& x) {
    run expected(2 * x.size()), got(2 * x.size(), 0x5555);
    mpn_sqr(expected.data(), x.data(), static_cast<mp_size_t>(x.size()));
    wide::sqr(got.data(), x.data(), x.size());
    ASSERT_EQ(got, expected) << "x " << describe(x);
    run scratch(wide::sqr_scratch(x.size()) + 1, 0x77);
    wide::sqr(got.data(), x.data(), x.size(), scratch.data());
    ASSERT_EQ(got, expected) << "x " << describe(x);
    ASSERT_EQ(scratch.back(), 0x77u) << "scratch overrun at " << x.size();
}

// One algorithm alone from the smallest size it takes up (products and
// squares alike), the others off, or the defaults.
struct forcing {
    const char* name;
    wide::mul_thresholds thresholds;
    std::vector<std::size_t> sizes;
};

// The sizes around a threshold (none when it is never reached).
std::vector<std::size_t> around(std::size_t threshold) {
    if (threshold == never) return {};
    return {threshold - 1, threshold, threshold + 1};
}

std::vector<forcing> forcings() {
    const wide::mul_thresholds d = wide::default_thresholds();
    std::vector<std::size_t> defaults;
    for (const std::size_t t : {d.karatsuba, d.toom3, d.toom4, d.ntt, d.sqr_karatsuba, d.sqr_toom3,
                                d.sqr_toom4, d.sqr_ntt})
        for (const std::size_t n : around(t))
            defaults.push_back(n);
    defaults.push_back(10 * d.ntt);
    return {
        {"schoolbook",
         {never, never, never, never, never, never, never, never, never},
         {1, 2, 3, 5, 17, 64, 301}},
        {"karatsuba",
         {4, never, never, never, 4, never, never, never, never},
         {4, 5, 6, 7, 8, 9, 15, 16, 17, 33, 100, 517}},
        {"toom3",
         {4, 9, never, never, 4, 9, never, never, never},
         {9, 10, 11, 12, 13, 14, 26, 27, 28, 81, 250, 1001}},
        {"toom3 over schoolbook",
         {never, 9, never, never, never, 9, never, never, never},
         {9, 10, 11, 30, 95}},
        // Toom-4 from its least size: every n mod 4, top pieces of one wide
        // limb (13, 17), pieces over Karatsuba and Toom-3 below.
        {"toom4",
         {4, 9, 10, never, 4, 9, 10, never, never},
         {10, 11, 12, 13, 14, 15, 16, 17, 18, 39, 40, 41, 42, 101, 255, 1001}},
        {"toom4 over schoolbook",
         {never, never, 10, never, never, never, 10, never, never},
         {10, 11, 13, 30, 47, 95}},
        {"toom4 over toom3",
         {never, 9, 40, never, never, 9, 40, never, never},
         {40, 41, 121, 161, 499}},
        {"ntt", {4, 9, never, 9, 4, 9, never, 9, never}, {9, 10, 31, 64, 65, 1000, 4097}},
        // The unbalanced Toom products take the shorter operands of a third
        // and n - 1 (EachAlgorithmAgainstGmp's shapes) where they fit.
        {"toom32 and toom42",
         {4, 9, 10, never, 4, 9, 10, never, 4},
         {5, 6, 7, 9, 13, 16, 17, 40, 101, 255}},
        {"defaults", d, defaults},
    };
}

// The transform's portable path, and its AVX-512 variant where the CPU has it.
std::vector<bool> transform_paths() {
    if (wide::ntt_vectors_supported()) return {false, true};
    return {false};
}

// Sets whether the transform may take vectors for one scope.
class vectors {
public:
    explicit vectors(bool on) { wide::ntt_vectors() = on; }
    vectors(const vectors&) = delete;
    vectors& operator=(const vectors&) = delete;
    ~vectors() { wide::ntt_vectors() = true; }
};

// The paths of the kernels under every algorithm: the portable rows (with
// the transform's default), then each transform path on the rows' default
// (mulx and adx where the CPU has them).
struct kernel_path {
    bool mulx_rows, vector_transform;
};
std::vector<kernel_path> kernel_paths() {
    std::vector<kernel_path> paths = {{false, wide::ntt_vectors_supported()}};
    for (const bool vector_path : transform_paths())
        paths.push_back({true, vector_path});
    return paths;
}

TEST(WordProduct, EachAlgorithmAgainstGmp) {
    std::mt19937_64 rng(19);
    for (const forcing& f : forcings()) {
        for (const kernel_path p : kernel_paths()) {
            SCOPED_TRACE(std::string(f.name) + (p.mulx_rows ? "" : ", portable rows") +
                         (p.vector_transform ? ", AVX-512 transform" : ""));
            const vectors path(p.vector_transform);
            const shapes::scoped_switch row_path(wide::mulx_kernels(), p.mulx_rows);
            const forced scope(f.thresholds);
            for (std::size_t n : f.sizes) {
                for (shape sx : all_shapes) {
                    const run x = make(rng, n, sx);
                    check_square(x);
                    for (shape sy : {shape::random, shape::all_ones, shape::zero_runs})
                        check_product(x, make(rng, n, sy));
                    // A shorter second operand: one word less, and about a third.
                    if (n > 1) check_product(x, make(rng, n - 1, sx));
                    if (n > 3) check_product(x, make(rng, n / 3, shape::random));
                }
            }
        }
    }
}

// Toom-4's evaluations at -1 and -2 of either sign, and its carries: every
// operand whose four pieces are each zero, all ones or random (3^4 shapes),
// by such operands and by itself, at each n mod 4.
TEST(WordProduct, ToomFourPieceSigns) {
    std::mt19937_64 rng(29);
    const forced scope({never, never, 10, never, never, never, 10, never, never});
    for (const std::size_t n : {40, 41, 42, 43}) {
        const std::size_t k = (n + 3) / 4;
        std::vector<run> operands;
        for (unsigned pattern = 0; pattern < 81; ++pattern) {
            run x = make(rng, n, shape::random);
            unsigned p = pattern;
            for (std::size_t piece = 0; piece < 4; ++piece, p /= 3)
                for (std::size_t i = piece * k; i < std::min(n, (piece + 1) * k); ++i)
                    x[i] = p % 3 == 0 ? 0 : p % 3 == 1 ? ~wlimb{0} : x[i];
            if (x.back() == 0) x.back() = 1;  // n significant wide limbs
            operands.push_back(x);
        }
        for (std::size_t i = 0; i < operands.size(); ++i) {
            check_square(operands[i]);
            for (const std::size_t j : {i, (i * 7 + 3) % 81, 80 - i, std::size_t{40}})
                check_product(operands[i], operands[j]);
        }
    }
}

// Toom-3,2 and Toom-4,2 against GMP at every edge of their shapes: for y of
// yn wide limbs (odd and even, k = ceil(yn/2)), x of 2k + 1 (the least
// Toom-3,2 takes), 3k - 1, 3k, 3k + 1 (the least of Toom-4,2), 4k - 1 and 4k,
// and 4k + 1 (cut again); random, all ones, a top wide limb of 1; over the
// schoolbook, over Karatsuba and Toom-3, and with the defaults.
TEST(WordProduct, UnbalancedToomShapes) {
    std::mt19937_64 rng(31);
    const wide::mul_thresholds d = wide::default_thresholds();
    const wide::mul_thresholds settings[] = {
        {never, never, never, never, never, never, never, never, 4},
        {4, 9, never, never, 4, 9, never, never, 4},
        {4, 9, 10, never, 4, 9, 10, never, 20},
        d,
    };
    for (const wide::mul_thresholds& t : settings) {
        const forced scope(t);
        for (const std::size_t yn : {4, 5, 6, 7, 20, 21, 33, 64, 129, 400}) {
            const std::size_t k = (yn + 1) / 2;
            for (const std::size_t xn :
                 {2 * k + 1, 3 * k - 1, 3 * k, 3 * k + 1, 4 * k - 1, 4 * k, 4 * k + 1}) {
                if (xn <= yn) continue;
                for (shape s : {shape::random, shape::all_ones, shape::top_one, shape::zero_runs})
                    check_product(make(rng, xn, s), make(rng, yn, s));
            }
        }
    }
}

// Products just past a transform length N (2^k or 3 * 2^k) take the cyclic
// convolution of length N and the low wide limbs: xn + yn from N + 1 to N +
// (xn + yn) / 8 (to N + (xn + yn) / 6 past a power of two), balanced and
// unbalanced, squares; random, all ones (whose
// wrapped part is all ones), top wide limbs of 1 or 0, and the product 1 of
// operands padded with zeros (D = 0 and W below B^h: the whole transform),
// and products whose low N wide limbs and wrapped part pass B^N - 1.
TEST(WordProduct, TransformJustPastItsLength) {
    std::mt19937_64 rng(37);
    const wide::mul_thresholds d = wide::default_thresholds();
    const wide::mul_thresholds settings[] = {
        {4, 9, never, 9, 4, 9, never, 9, never},
        d,
    };
    for (const wide::mul_thresholds& t : settings) {
        const forced scope(t);
        for (const std::size_t length : {64, 96, 128, 1024, 1536, 2048}) {
            for (const std::size_t h :
                 {std::size_t{1}, std::size_t{2}, length / 8 - 1, length / 5 - 1}) {
                const std::size_t zn = length + h;
                for (const std::size_t yn : {zn / 2, zn / 3 + 1}) {
                    const std::size_t xn = zn - yn;
                    for (shape s : all_shapes) {
                        const run x = make(rng, xn, s);
                        check_product(x, make(rng, yn, s));
                        if (xn == yn) check_square(x);
                    }
                    run one_x(xn, 0), one_y(yn, 0);
                    one_x[0] = one_y[0] = 1;
                    check_product(one_x, one_y);
                    if (xn == yn) check_square(one_x);
                }
            }
            // The wrapped case, L + H >= B^N - 1: (a B^m - 1)(a B^m + 1) =
            // a^2 B^N - 1 for m = N/2, L all ones.
            for (const wlimb a : {wlimb{2}, wlimb{3}, ~wlimb{0}}) {
                const std::size_t m = length / 2;
                run below(m + 1, ~wlimb{0}), above(m + 1, 0);
                below[m] = a - 1;
                above[0] = 1;
                above[m] = a;
                check_product(below, above);
            }
        }
    }
}

// A square is the product of a number by itself, algorithm by algorithm.
TEST(WordProduct, SquareIsTheProduct) {
    std::mt19937_64 rng(22);
    for (const forcing& f : forcings()) {
        SCOPED_TRACE(f.name);
        const forced scope(f.thresholds);
        for (std::size_t n : f.sizes) {
            const run x = make(rng, n, shape::random);
            run product(2 * n), square(2 * n);
            wide::mul(product.data(), x.data(), n, x.data(), n);
            wide::sqr(square.data(), x.data(), n);
            ASSERT_EQ(square, product) << describe(x);
        }
    }
}

// Unbalanced operands are cut into pieces of the shorter one's length: whole
// pieces, a last piece shorter than y, and a last piece of one word.
TEST(WordProduct, UnbalancedPieces) {
    std::mt19937_64 rng(1);
    const wide::mul_thresholds d = wide::default_thresholds();
    const std::pair<std::size_t, std::size_t> shapes[] = {
        {1000, 1},
        {1000, 30},
        {3 * d.karatsuba + 1, d.karatsuba},
        {2 * d.toom3, d.toom3},
        {5 * d.toom3 + 7, d.toom3 + 3},
        {2 * d.ntt - 1, d.ntt},
        {2 * d.ntt + 1, d.ntt},
        {7 * d.ntt + 5, d.ntt + 9},
        {20000, 700},
    };
    for (const auto& [xn, yn] : shapes) {
        for (shape s : {shape::random, shape::all_ones, shape::top_one})
            check_product(make(rng, xn, s), make(rng, yn, s));
    }
    // The same through Karatsuba and Toom-3 alone.
    for (const wide::mul_thresholds& t :
         {wide::mul_thresholds{4, never, never, never, 4, never, never, never, never},
          wide::mul_thresholds{4, 9, never, never, 4, 9, never, never, never},
          wide::mul_thresholds{4, 9, 10, never, 4, 9, 10, never, never}}) {
        const forced scope(t);
        check_product(make(rng, 500, shape::random), make(rng, 37, shape::random));
        check_product(make(rng, 129, shape::all_ones), make(rng, 64, shape::all_ones));
    }
}

// The transform at a length where the coefficients are largest for its
// primes' product: all-ones operands of 2^15 words.
TEST(WordProduct, TransformAtLargeLengths) {
    std::mt19937_64 rng(3);
    for (const bool vector_path : transform_paths()) {
        SCOPED_TRACE(vector_path ? "AVX-512" : "portable");
        const vectors path(vector_path);
        for (std::size_t n : {std::size_t{1} << 15, (std::size_t{1} << 15) + 1}) {
            const run x = make(rng, n, shape::all_ones);
            check_square(x);
            check_product(x, make(rng, n, shape::all_ones));
        }
    }
    run x = make(rng, 1, shape::all_ones), y = make(rng, 1, shape::random);
    run z(2), expected(2);
    run scratch(wide::ntt_scratch(2));
    wide::ntt_mul(z.data(), x.data(), 1, y.data(), 1, scratch.data());
    mpn_mul(expected.data(), x.data(), 1, y.data(), 1);
    EXPECT_EQ(z, expected);
}

// The wide limbs of little-endian bytes, the top one padded with zeros.
run words_of(const std::vector<unsigned char>& b) {
    run w((b.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < b.size(); ++i)
        w[i / 8] |= static_cast<wlimb>(b[i]) << (8 * (i % 8));
    return w;
}

// The transform on operands given as little-endian bytes (a caller's limbs
// read in place): byte lengths of every remainder mod 8, so that the top wide
// limb is read short, squares (the same run twice), the product written as
// bytes with nothing past its 8 (xw + yw); against mpn_mul on the operands
// padded to whole wide limbs, on each transform path.
TEST(WordProduct, TransformOnBytesAgainstGmp) {
    std::mt19937_64 rng(29);
    for (const bool vector_path : transform_paths()) {
        SCOPED_TRACE(vector_path ? "AVX-512" : "portable");
        const vectors path(vector_path);
        for (const std::size_t xb :
             {1, 2, 4, 6, 8, 9, 63, 64, 65, 100, 127, 1000, 8 * 300 + 5, 8 * 700 + 3, 8 * 700 + 6})
            for (const std::size_t yb : {xb, xb / 2 + 1, std::size_t{5}}) {
                if (yb > xb) continue;
                std::vector<unsigned char> x(xb), y(yb);
                for (unsigned char& c : x)
                    c = static_cast<unsigned char>(rng());
                for (unsigned char& c : y)
                    c = static_cast<unsigned char>(rng());
                if (xb % 3 == 0) std::fill(x.begin(), x.end(), 0xFF);
                const std::size_t xw = (xb + 7) / 8, yw = (yb + 7) / 8;
                for (const bool square : {false, true}) {
                    const std::vector<unsigned char>& second = square ? x : y;
                    const std::size_t sw = square ? xw : yw;
                    const run xv = words_of(x), yv = words_of(second);
                    run expected(xw + sw);
                    mpn_mul(expected.data(), xv.data(), static_cast<mp_size_t>(xw), yv.data(),
                            static_cast<mp_size_t>(sw));
                    std::vector<unsigned char> z(8 * (xw + sw) + 1, 0x5A);
                    run scratch(
                        (square ? wide::ntt_sqr_scratch(2 * xw) : wide::ntt_scratch(xw + sw)) + 1,
                        0x77);
                    wide::ntt_mul_bytes(z.data(), x.data(), xb, second.data(), second.size(),
                                        scratch.data());
                    ASSERT_EQ(z.back(), 0x5A) << "z overrun";
                    ASSERT_EQ(scratch.back(), 0x77u) << "scratch overrun";
                    z.pop_back();
                    ASSERT_EQ(words_of(z), expected)
                        << (square ? "square " : "") << xb << " by " << second.size() << " bytes";
                }
            }
    }
}

// Products modulo 2^(64n) - 1 against GMP's product reduced, by the cyclic
// transform (forced from small sizes, and at its default) and by the folded
// product: n a transform length or not, operands as long as n, shorter, of
// one wide limb, all ones (whose product wraps to 2^(64n) - 1 - ... and to 0).
TEST(WordProduct, WrapAroundAgainstGmp) {
    std::mt19937_64 rng(23);
    const wide::mul_thresholds d = wide::default_thresholds();
    const struct {
        const char* name;
        wide::mul_thresholds thresholds;
        std::vector<std::size_t> lengths;
    } cases[] = {
        {"transform from 9",
         {4, 9, never, 9, 4, 9, never, 9, never},
         {12, 16, 24, 32, 48, 96, 17, 100}},
        {"defaults", d, {wide::ntt_wrap_length(d.ntt + 1), wide::ntt_wrap_length(2 * d.ntt), 40}},
    };
    for (const auto& c : cases) {
        const forced scope(c.thresholds);
        for (const std::size_t n : c.lengths)
            for (shape s : all_shapes)
                for (const std::size_t xn : {n, n - 1, n / 2 + 1})
                    for (const std::size_t yn : {n, n / 3 + 1, std::size_t{1}}) {
                        const run x = make(rng, xn, s), y = make(rng, yn, s);
                        mpz_class xv, yv;
                        mpz_import(xv.get_mpz_t(), xn, -1, sizeof(wlimb), 0, 0, x.data());
                        mpz_import(yv.get_mpz_t(), yn, -1, sizeof(wlimb), 0, 0, y.data());
                        const mpz_class modulus = (mpz_class(1) << (64 * n)) - 1;
                        const mpz_class want = xv * yv % modulus;
                        run z(n + 1, 0x5555);
                        run scratch(wide::mul_wrap_scratch(n, xn, yn) + 1, 0x77);
                        wide::mul_wrap(z.data(), n, x.data(), xn, y.data(), yn, scratch.data());
                        ASSERT_EQ(z.back(), 0x5555u) << "z overrun";
                        ASSERT_EQ(scratch.back(), 0x77u) << "scratch overrun";
                        mpz_class got;
                        mpz_import(got.get_mpz_t(), n, -1, sizeof(wlimb), 0, 0, z.data());
                        ASSERT_EQ(got, want) << c.name << ", n " << n << "\nx " << describe(x)
                                             << "\ny " << describe(y);
                    }
    }
}

// Products by a kept transform (ntt_transform, then ntt_mul_wrap_kept) on
// both transform paths against GMP's product modulo 2^(64n) - 1: one y's
// transform shared by three x of each length (n, n - 1, one wide limb), y
// as long as n, a third of it, one wide limb, all ones among the shapes; the
// transform left as it was, scratch and z not overrun.
TEST(WordProduct, KeptTransformAgainstGmp) {
    std::mt19937_64 rng(29);
    for (const bool vector_path : transform_paths()) {
        const vectors path(vector_path);
        for (const std::size_t n : {1, 2, 3, 4, 6, 8, 12, 16, 48, 96, 768, 1024, 3072})
            for (shape s : all_shapes)
                for (const std::size_t yn : {n, n / 3 + 1, std::size_t{1}}) {
                    const run y = make(rng, yn, s);
                    mpz_class yv;
                    mpz_import(yv.get_mpz_t(), yn, -1, sizeof(wlimb), 0, 0, y.data());
                    run t(3 * n + 1, 0x66);
                    run scratch(
                        std::max(wide::ntt_transform_scratch(n), wide::ntt_kept_scratch(n)) + 1,
                        0x77);
                    wide::ntt_transform(t.data(), n, y.data(), yn, scratch.data());
                    ASSERT_EQ(t.back(), 0x66u) << "transform overrun";
                    ASSERT_EQ(scratch[wide::ntt_transform_scratch(n)], 0x77u)
                        << "transform scratch overrun";
                    const run kept = t;
                    const mpz_class modulus = (mpz_class(1) << (64 * n)) - 1;
                    for (const std::size_t xn : {n, n - (n > 1), std::size_t{1}}) {
                        const run x = make(rng, xn, s);
                        mpz_class xv;
                        mpz_import(xv.get_mpz_t(), xn, -1, sizeof(wlimb), 0, 0, x.data());
                        run z(n + 1, 0x5555);
                        scratch.back() = 0x77;
                        wide::ntt_mul_wrap_kept(z.data(), n, x.data(), xn, t.data(),
                                                scratch.data());
                        ASSERT_EQ(z.back(), 0x5555u) << "z overrun";
                        ASSERT_EQ(scratch[wide::ntt_kept_scratch(n)], 0x77u) << "scratch overrun";
                        ASSERT_EQ(t, kept) << "the kept transform changed";
                        mpz_class got;
                        mpz_import(got.get_mpz_t(), n, -1, sizeof(wlimb), 0, 0, z.data());
                        ASSERT_EQ(got, xv * yv % modulus)
                            << (vector_path ? "AVX-512" : "portable") << ", n " << n << "\nx "
                            << describe(x) << "\ny " << describe(y);
                    }
                }
    }
}

// Exact division by 3 and 5 (Toom's interpolation): quotients of random
// wide limbs, all ones, and wide limbs at and next to the multiples j (2^64 -
// 1) / d where the borrow steps.
TEST(WordProduct, ExactDivisionByThreeAndFive) {
    std::mt19937_64 rng(5);
    const struct {
        wlimb d;
        void (*divide)(wlimb*, const wlimb*, std::size_t);
    } divisors[] = {{3, wide::divexact_by3}, {5, wide::divexact_by5}};
    for (const auto& [d, divide] : divisors) {
        const wlimb step = ~wlimb{0} / d;
        run edges;
        for (wlimb j = 1; j < d; ++j)
            for (const wlimb e : {j * step - 1, j * step, j * step + 1})
                edges.push_back(e);
        for (const std::size_t n : {1, 2, 9, 40}) {
            for (int kind = 0; kind < 3; ++kind) {
                run q = make(rng, n, kind == 1 ? shape::all_ones : shape::random);
                if (kind == 2)
                    for (std::size_t i = 0; i < n; ++i)
                        q[i] = edges[(i + n) % edges.size()];
                q[n - 1] >>= 3;  // so that d q fits in n words
                run x(n), back(n);
                ASSERT_EQ(wide::mul_1(x.data(), q.data(), n, d), 0u);
                divide(back.data(), x.data(), n);
                EXPECT_EQ(back, q) << "d " << d << ", " << describe(q);
                divide(x.data(), x.data(), n);  // in place
                EXPECT_EQ(x, q) << "d " << d << ", in place, " << describe(q);
            }
        }
    }
}

}  // namespace
