// The column-wise schoolbook product: a word variant (four limb columns a
// step as one column of 64-bit words), and on x86-64 SSE2 and AVX2 variants
// that sum many limb columns at once.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "number/kernel/vector_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// ---- the word variant ----

// The limb columns, one limb pair a step: the variant of big-endian hosts.
// Both factors are read from one scratch array filled on entry: c, then y in
// reverse order, each followed by `pad` zero limbs. With y reversed, the
// pairs (j, i - j) of column i are two forward runs, c[j..] and
// y_reversed[n - 1 - i + j..], a dot product the compiler can vectorise.
// Each run is read on to a multiple of 8 pairs: every pair past the column's
// last has j >= a or i - j < 0, so one of its limbs is a zero of the padding
// and it adds nothing; the vector loop then covers the whole column, with no
// scalar remainder.
kernel::limb mul_columns_limbs(kernel::limb* r, const kernel::limb* c_in, std::size_t a,
                               const kernel::limb* y, std::size_t n) {
    constexpr std::size_t pad = 7;
    const std::size_t scratch = a + n + 2 * pad;
    // Small products keep the scratch on the stack: no allocation.
    uint16_t local[160];
    std::vector<uint16_t> heap;
    if (scratch > sizeof local / sizeof local[0]) heap.resize(scratch);
    uint16_t* const c = heap.empty() ? local : heap.data();
    uint16_t* const y_reversed = c + a + pad;
    std::copy(c_in, c_in + a, c);
    std::fill(c + a, y_reversed, uint16_t{0});
    std::reverse_copy(y, y + n, y_reversed);
    std::fill(y_reversed + n, y_reversed + n + pad, uint16_t{0});

    const std::size_t columns = a + n - 1;
    // acc holds the column sum plus the carry from the columns below (below
    // 2^48 after the shift). A column adds at most min(a, n) products below
    // 2^32, so acc < 2^64 for columns of fewer than 2^32 - 2^16 pairs; the
    // column's own sum is gathered first, which changes no bit of acc.
    uint64_t acc = 0;
    for (std::size_t i = 0; i < columns; ++i) {
        // Pairs (j, k) with j + k = i, 0 <= j < a, 0 <= k < n, j ascending;
        // y[k] is y_reversed[n - 1 - k].
        const std::size_t j_begin = i < n ? 0 : i - n + 1;
        const std::size_t j_end = std::min(a, i + 1);
        const uint16_t* const p = c + j_begin;
        const uint16_t* const q = y_reversed + (n - 1 - i + j_begin);
        const std::size_t length = (j_end - j_begin + pad) & ~pad;  // pad + 1 is 8
        uint64_t column = 0;
        for (std::size_t k = 0; k < length; ++k) {
            column += static_cast<uint32_t>(p[k]) * q[k];  // widened: no int overflow
        }
        acc += column;
        r[i] = static_cast<uint16_t>(acc);
        acc >>= 16;
    }
    return static_cast<uint16_t>(acc);  // below 0x10000 after the last column
}

// ARBITRARY_PORTABLE_KERNELS (a build of the tests) keeps the word variant
// on the limb columns, as on a machine without a 128-bit type.
#if defined(__SIZEOF_INT128__) && !defined(ARBITRARY_PORTABLE_KERNELS)
#define ARBITRARY_PRODUCT_WORDS 1
__extension__ typedef unsigned __int128 double_word;
constexpr bool product_words = kernel::word_steps;
#else
#define ARBITRARY_PRODUCT_WORDS 0
constexpr bool product_words = false;
#endif

#if ARBITRARY_PRODUCT_WORDS

// The columns four limbs wide: c and y read as 64-bit words of four limbs
// (little-endian copies, each run's top word padded with zero limbs), and
// column k of words, the sum of c_w[i] * y_w[k - i], added into a 192-bit
// accumulator carried from the column below (hi:lo, the sum of fewer than
// 2^64 products below 2^128). The low word of the accumulator is limbs 4k to
// 4k + 3 of the product; the accumulator moves down a word. Word column k is
// the limb columns 4k..4k+3 with their carries, so the limbs are theirs: the
// product's, below 65536^(a+n), whose limb a+n-1 is the carry returned.
// The factors are copied before r is written, so r may overlap either.
kernel::limb mul_columns_words(kernel::limb* r, const kernel::limb* c, std::size_t a,
                               const kernel::limb* y, std::size_t n) {
    const std::size_t aw = (a + 3) / 4, nw = (n + 3) / 4;
    uint64_t local[128];  // no allocation for factors of up to 256 words in all
    std::vector<uint64_t> heap;
    if (aw + nw > sizeof local / sizeof local[0]) heap.resize(aw + nw);
    uint64_t* const cw = heap.empty() ? local : heap.data();
    uint64_t* const yw = cw + aw;
    cw[aw - 1] = 0;
    yw[nw - 1] = 0;
    std::memcpy(cw, c, a * sizeof *c);
    std::memcpy(yw, y, n * sizeof *y);

    const std::size_t limbs = a + n - 1;  // r's room
    const std::size_t words = aw + nw - 1;
    double_word lo = 0;
    uint64_t hi = 0;
    kernel::limb carry = 0;
    for (std::size_t k = 0; k < words; ++k) {
        const std::size_t i_begin = k < nw ? 0 : k - nw + 1;
        const std::size_t i_end = std::min(aw, k + 1);
        for (std::size_t i = i_begin; i < i_end; ++i) {
            const double_word p = static_cast<double_word>(cw[i]) * yw[k - i];
            lo += p;
            hi += lo < p;
        }
        const uint64_t w = static_cast<uint64_t>(lo);
        if (4 * k + 4 <= limbs) {
            kernel::store_four_limbs(r + 4 * k, w);
        } else {
            // The top words: the limbs that r has room for, then the carry
            // limb; the limbs above it are zero.
            for (std::size_t t = 0; t < 4; ++t) {
                const std::size_t at = 4 * k + t;
                const auto limb = static_cast<kernel::limb>(w >> (16 * t));
                if (at < limbs) r[at] = limb;
                if (at == limbs) carry = limb;
            }
        }
        lo = (lo >> 64) | static_cast<double_word>(hi) << 64;
        hi = 0;
    }
    // The word above the last column: limbs 4 * words.. of the product.
    if (4 * words <= limbs) {
        const uint64_t w = static_cast<uint64_t>(lo);
        for (std::size_t t = 0; t < 4 && 4 * words + t <= limbs; ++t) {
            const std::size_t at = 4 * words + t;
            const auto limb = static_cast<kernel::limb>(w >> (16 * t));
            if (at < limbs) r[at] = limb;
            if (at == limbs) carry = limb;
        }
    }
    return carry;
}
#endif

// The word variant: the word columns where limbs are a word's bytes and
// there is a 128-bit product, else the limb columns.
kernel::limb mul_columns_word(kernel::limb* r, const kernel::limb* c, std::size_t a,
                              const kernel::limb* y, std::size_t n) {
#if ARBITRARY_PRODUCT_WORDS
    if (product_words) return mul_columns_words(r, c, a, y, n);
#endif
    return mul_columns_limbs(r, c, a, y, n);
}

#if defined(__x86_64__)

// ---- the vector variants ----
//
// A block of B consecutive columns i0..i0+B-1 (i0 even) is summed at once,
// two adjacent columns i, i+1 in each 64-bit lane as one value
//     pair = column_i + column_{i+1} * 2^16:
// for every j that reaches the block, c[j] times the two limbs y[i - j] and
// y[i + 1 - j] read as one 32-bit word, an exact product below 2^48, summed in
// 64 bits (below 2^63 for columns of at most 32767 pairs). The limbs of y sit
// in a scratch array between zeros, so that y[k] reads 0 wherever k falls
// outside 0..n-1 and such a pair of limbs adds nothing. The accumulator then
// takes a pair per step: acc + pair is the word variant's acc + column_i
// with column_{i+1} * 2^16 added, so its low limb is limb i, the next one is
// limb i+1, and acc >> 32 is the word variant's accumulator after column
// i+1, at every step the same value.

constexpr std::ptrdiff_t before = 16;  // zeros before y: at least B - 1
constexpr std::ptrdiff_t after = 18;   // zeros after y: at least B + 2
// Up to this many pairs in a column the 64-bit lane sums cannot overflow;
// larger products take the word variant.
constexpr std::size_t longest_column = 32767;

// The factors as the vector loops read them: c16[0..a) = c, and y16[k] =
// y[k] for 0 <= k < n, 0 for -before <= k < 0 and n <= k < n + after. Copies,
// since r may overlap either factor.
class scratch {
public:
    scratch(const uint16_t* c, std::size_t a, const uint16_t* y, std::size_t n) {
        const std::size_t size = a + before + n + after;
        uint16_t* base = local_;
        if (size > sizeof local_ / sizeof local_[0]) {
            heap_.resize(size);
            base = heap_.data();
        }
#ifndef NDEBUG
        // A read past the zeros then gives a wrong product in the tests.
        std::fill(local_, local_ + sizeof local_ / sizeof local_[0], uint16_t{0xA5A5});
#endif
        c16 = base;
        std::memcpy(c16, c, a * sizeof *c);
        y16 = base + a + before;
        for (std::ptrdiff_t k = -before; k < 0; ++k)
            y16[k] = 0;
        std::memcpy(y16, y, n * sizeof *y);
        for (std::ptrdiff_t k = 0; k < after; ++k)
            y16[static_cast<std::ptrdiff_t>(n) + k] = 0;
    }
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;

    uint16_t* c16;
    uint16_t* y16;

private:
    uint16_t local_[1024];  // no allocation for products of up to about 990 limbs in all
    std::vector<uint16_t> heap_;
};

// Limbs t and t + 1 of r := the low 32 bits of acc.
inline void store_two(kernel::limb* r, uint64_t acc) {
    const uint32_t two = static_cast<uint32_t>(acc);
    std::memcpy(r, &two, sizeof two);  // little-endian: limb t in the low half
}

// The first j that reaches the block at i0: some column of it is below
// j + n. The block reaches up to j < min(a, i0 + B).
inline std::size_t first_row(std::size_t i0, std::size_t n) {
    return i0 + 1 > n ? i0 + 1 - n : 0;
}

// acc := acc + each pair of columns of the block in turn, two limbs of r per
// pair (one for the last column of the product when `count` is odd), where
// pair u is sums[lane(u)]; returns acc.
template <typename Lane>
inline uint64_t carry_pairs(uint64_t acc, const uint64_t* sums, std::size_t count, kernel::limb* r,
                            Lane lane) {
    std::size_t t = 0;
    for (; t + 2 <= count; t += 2) {
        acc += sums[lane(t / 2)];
        store_two(r + t, acc);
        acc >>= 32;
    }
    if (t < count) {
        // The top column: the pair's second column is past the product (0).
        acc += sums[lane(t / 2)];
        r[t] = static_cast<uint16_t>(acc);
        acc >>= 16;
    }
    return acc;
}

// SSE2: blocks of 8 columns; pairs {0, 2} of the window in s0, {1, 3} in s1.
kernel::limb mul_columns_sse2(kernel::limb* r, const kernel::limb* c, std::size_t a,
                              const kernel::limb* y, std::size_t n) {
    constexpr std::size_t B = 8;
    const scratch f(c, a, y, n);
    const std::size_t columns = a + n - 1;
    uint64_t acc = 0;
    alignas(16) uint64_t sums[4];
    for (std::size_t i0 = 0; i0 < columns; i0 += B) {
        const std::size_t j_end = std::min(a, i0 + B);
        __m128i s0 = _mm_setzero_si128(), s1 = s0;
        for (std::size_t j = first_row(i0, n); j < j_end; ++j) {
            const __m128i cj = _mm_set1_epi32(f.c16[j]);
            const uint16_t* w =
                f.y16 + (static_cast<std::ptrdiff_t>(i0) - static_cast<std::ptrdiff_t>(j));
            s0 = _mm_add_epi64(
                s0, _mm_mul_epu32(cj, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w))));
            s1 = _mm_add_epi64(
                s1, _mm_mul_epu32(cj, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 2))));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), s0);
        _mm_store_si128(reinterpret_cast<__m128i*>(sums + 2), s1);
        acc = carry_pairs(acc, sums, std::min(B, columns - i0), r + i0,
                          [](std::size_t u) { return (u & 1) * 2 + u / 2; });
    }
    return static_cast<uint16_t>(acc);
}

// AVX2: blocks of 16 columns; pairs {0, 2, 4, 6} in s0, {1, 3, 5, 7} in s1.
__attribute__((target("avx2"))) kernel::limb mul_columns_avx2(kernel::limb* r,
                                                              const kernel::limb* c, std::size_t a,
                                                              const kernel::limb* y,
                                                              std::size_t n) {
    constexpr std::size_t B = 16;
    const scratch f(c, a, y, n);
    const std::size_t columns = a + n - 1;
    uint64_t acc = 0;
    alignas(32) uint64_t sums[8];
    for (std::size_t i0 = 0; i0 < columns; i0 += B) {
        const std::size_t j_end = std::min(a, i0 + B);
        __m256i s0 = _mm256_setzero_si256(), s1 = s0;
        for (std::size_t j = first_row(i0, n); j < j_end; ++j) {
            const __m256i cj = _mm256_set1_epi32(f.c16[j]);
            const uint16_t* w =
                f.y16 + (static_cast<std::ptrdiff_t>(i0) - static_cast<std::ptrdiff_t>(j));
            s0 = _mm256_add_epi64(
                s0, _mm256_mul_epu32(cj, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w))));
            s1 = _mm256_add_epi64(
                s1,
                _mm256_mul_epu32(cj, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 2))));
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(sums), s0);
        _mm256_store_si256(reinterpret_cast<__m256i*>(sums + 4), s1);
        acc = carry_pairs(acc, sums, std::min(B, columns - i0), r + i0,
                          [](std::size_t u) { return (u & 1) * 4 + u / 2; });
    }
    return static_cast<uint16_t>(acc);
}

#endif  // __x86_64__

}  // namespace

kernel::limb kernel::mul_columns(kernel::limb* r, const kernel::limb* c, std::size_t a,
                                 const kernel::limb* y, std::size_t n) {
    // The word columns (one 64-by-64 product for 16 limb pairs) take less
    // time than the vector variants at every size where they run: 0.52x
    // AVX2's at 4 by 4 limbs, 0.63x at 16, 0.87x at 64, 0.90x at 256 and
    // 0.88x at 1024 (arbitrary_bench's multiply/word and multiply/avx2 rows,
    // one core of an AMD EPYC).
    static const path best = product_words ? path::word : best_path();
    return mul_columns(best, r, c, a, y, n);
}

kernel::limb kernel::mul_columns(path p, kernel::limb* r, const kernel::limb* c, std::size_t a,
                                 const kernel::limb* y, std::size_t n) {
    assert(a >= 1 && n >= 1);
    assert(supports(p));
#if defined(__x86_64__)
    if (std::min(a, n) <= longest_column) {
        if (p == path::avx2) return mul_columns_avx2(r, c, a, y, n);
        if (p == path::sse2) return mul_columns_sse2(r, c, a, y, n);
    }
#endif
    return mul_columns_word(r, c, a, y, n);
}
