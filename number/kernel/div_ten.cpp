// The pass that divides by 10 (decimal output takes one per digit): a word
// variant, and on x86-64 SSE2 and AVX2 variants without the running remainder.
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "number/kernel/kernel.h"
#include "number/kernel/vector_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// ---- the word variant ----

// With 2^64 = D*K + C (K = floor(2^64 / D), C = 2^64 mod D) and a word x of
// four limbs written x = D*xq + xm (xm < D), one step of the division is
//     r*2^64 + x = D*(r*K + xq) + t,   t = C*r + xm < D*D,
// so the quotient word is xq + (r*K + t / D) (below 2^64, as r < D) and the
// new remainder is t mod D. The part that depends on r is looked up by
// 16*r + xm: the chain of dependent steps through the running remainder is
// one addition and one table read per four limbs, and xq, xm (a
// multiplication by the reciprocal of D) do not wait for it.
template <uint32_t D>
struct division_steps {
    static constexpr uint64_t K = UINT64_MAX / D;  // floor(2^64 / D) when D is no power of 2
    static constexpr uint32_t C = static_cast<uint32_t>(0 - D * K);
    static_assert(D >= 3 && D <= 15 && C < D, "a small divisor, 2^64 = D*K + C");

    uint64_t quotient[16 * D];  // at 16*r + xm: r*K + t / D
    uint8_t next[16 * D];       // at 16*r + xm: 16 * (t mod D), the next row
    constexpr division_steps() : quotient(), next() {
        for (uint32_t r = 0; r < D; ++r) {
            for (uint32_t xm = 0; xm < D; ++xm) {
                const uint32_t t = C * r + xm;
                quotient[16 * r + xm] = r * K + t / D;
                next[16 * r + xm] = static_cast<uint8_t>(16 * (t % D));
            }
        }
    }
};

template <uint32_t D>
constexpr division_steps<D> division_steps_table{};

// limbs[0..n) := limbs / D, returns limbs mod D, with D a small compile-time
// constant. Gives the same quotient limbs and remainder as the limb-by-limb
// steps r = r*65536 + limb, but takes four limbs (a word) per step.
template <uint32_t D>
kernel::limb div_limbs_by_constant(kernel::limb* z, std::size_t n) {
    const division_steps<D>& steps = division_steps_table<D>;

    // The n mod 4 limbs at the top, taken as one word with r = 0.
    uint32_t row = 0;  // 16 * r
    const std::size_t top = n % 4;
    std::size_t i = n - top;
    if (top != 0) {
        uint64_t x = z[i];
        if (top > 1) x |= static_cast<uint64_t>(z[i + 1]) << 16;
        if (top > 2) x |= static_cast<uint64_t>(z[i + 2]) << 32;
        const uint64_t q = x / D;
        row = 16 * static_cast<uint32_t>(x - q * D);
        z[i] = static_cast<uint16_t>(q);
        if (top > 1) z[i + 1] = static_cast<uint16_t>(q >> 16);
        if (top > 2) z[i + 2] = static_cast<uint16_t>(q >> 32);
    }
    for (; i != 0; i -= 4) {
        const uint64_t x = kernel::low_value(z + i - 4, 4);
        const uint64_t xq = x / D;
        const uint32_t at = row + static_cast<uint32_t>(x - xq * D);
        kernel::store_four(z + i - 4, xq + steps.quotient[at]);
        row = steps.next[at];
    }
    return static_cast<uint16_t>(row / 16);
}

#if defined(__x86_64__)

// ---- the vector variants ----
//
// With N = sum l_k 65536^k (l_n = 0), halve first: H = floor(N/2) has the
// limbs h_k = (l_k >> 1) | (l_{k+1} << 15), and floor(N/10) = floor(H/5).
// Dividing H by 5 from the top, the remainder left after limb k is
// S_k mod 5 with S_k = sum_{j >= k} h_j, since 65536 = 1 (mod 5). Taking it
// off makes the limb's step exact, (rho*65536 + h_k - S_k mod 5) / 5 with a
// quotient below 65536, so modulo 2^16 the quotient limb is
//     q_k = (h_k - S_k mod 5) * 0xCCCD        (5 * 0xCCCD = 1 mod 2^16).
// For any X = S_k (mod 5) with 0 <= X < 16384, S_k mod 5 = X - 5*floor(X/5),
// so q_k = (h_k - X) * 0xCCCD + floor(X/5), and floor(X/5) is the high half
// of X * 13108 (exact below 16384). The remainder N - 10*floor(N/10) is below
// 10 and equals l_0 - 10*q_0 modulo 2^16.
//
// X is built from bytes, 256 = 1 (mod 5): each limb gives (h & 0xFF) +
// (h >> 8) <= 510; a block of 16 limbs sums these from each lane up
// (<= 8160), plus a running value for the blocks above. That value is the
// only one carried from block to block: it adds each block's sum and is
// folded, x -> (x & 0xFFF) + (x >> 12), which keeps it = the sum mod 5
// (4096 = 1 mod 5) and at most 4098 whatever the length; the lanes get it
// mod 5 (a row of a table), so every lane stays below 8160 + 5 < 16384.
//
// Blocks run from the top down. The top block reads nothing above the
// number (its limbs one place up are shifted in registers, with a zero
// above). A block's quotient is stored after the block below has been
// loaded, so that load still sees the original limb above it. The n mod B
// limbs at the bottom form one block with the lanes from n mod B up masked to
// zero; its quotient is stored first and the block above it, stored last,
// overwrites its masked lanes.
//
//
// A number padded with zeros up to a multiple of B is divided as a number of
// that length (the zeros divide to zeros): no masked block, and the blocks
// sit at fixed places from limb 0. The digit loop of decimal output runs
// such passes on one buffer, so every pass loads whole the blocks that the
// pass before stored.

// Lanes 0..15 of `lane_window + 16 - m` are all ones below m, zero from m up.
// Row r of `residue`: every lane r (a broadcast by one load).
struct lane_masks {
    alignas(32) uint16_t lane_window[32];
    alignas(32) uint16_t residue[5][16];
    constexpr lane_masks() : lane_window(), residue() {
        for (int i = 0; i < 16; ++i) {
            lane_window[i] = 0xFFFF;
            for (int r = 0; r < 5; ++r)
                residue[r][i] = static_cast<uint16_t>(r);
        }
    }
};
constexpr lane_masks masks{};

// The running value of the blocks above after one more block's sum (<= 8160):
// congruent mod 5 to the sum of both, at most 4098 when `above` is.
inline uint32_t fold(uint32_t above, uint32_t total) {
    const uint32_t x = above + total;
    return (x & 0xFFF) + (x >> 12);
}

constexpr int16_t inverse_of_5 = static_cast<int16_t>(0xCCCD);  // 5 * 0xCCCD = 1 mod 2^16
constexpr int16_t fifth = 13108;                                // X*13108 >> 16 = floor(X/5)

// SSE2: blocks of 8 limbs.

// The quotient limbs of the block v (w: the limbs one place up), `above`
// holding the sum of the blocks above mod 5 in every lane; `total` gets the
// block's own sum.
inline __attribute__((always_inline)) __m128i block_sse2(__m128i v, __m128i w, __m128i above,
                                                         uint32_t& total) {
    const __m128i h = _mm_or_si128(_mm_srli_epi16(v, 1), _mm_slli_epi16(w, 15));
    __m128i x = _mm_add_epi16(_mm_and_si128(h, _mm_set1_epi16(0xFF)), _mm_srli_epi16(h, 8));
    // Each lane: the sum of the lanes from it up.
    x = _mm_add_epi16(x, _mm_srli_si128(x, 2));
    x = _mm_add_epi16(x, _mm_srli_si128(x, 4));
    x = _mm_add_epi16(x, _mm_srli_si128(x, 8));
    total = static_cast<uint32_t>(_mm_cvtsi128_si32(x)) & 0xFFFF;
    x = _mm_add_epi16(x, above);
    return _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(h, x), _mm_set1_epi16(inverse_of_5)),
                         _mm_mulhi_epu16(x, _mm_set1_epi16(fifth)));
}

__m128i load_sse2(const kernel::limb* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void store_sse2(kernel::limb* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// As div_limbs_by_constant<10>. Precondition: n >= 8.
kernel::limb div_ten_sse2(kernel::limb* z, std::size_t n) {
    assert(n >= 8);
    const uint16_t low = z[0];
    const std::size_t m = n % 8;
    std::size_t k = n - 8;
    uint32_t above;  // for the block at k: = the sum of h_j from k + 8 up (mod 5)
    uint32_t total;
    __m128i v = load_sse2(z + k);
    __m128i pending = block_sse2(v, _mm_srli_si128(v, 2), _mm_setzero_si128(), total);
    above = fold(0, total);
    while (k - m >= 8) {
        k -= 8;
        v = load_sse2(z + k);
        const __m128i w = load_sse2(z + k + 1);  // limb[k + 8] not yet overwritten
        store_sse2(z + k + 8, pending);
        pending = block_sse2(v, w, load_sse2(masks.residue[above % 5]), total);
        above = fold(above, total);
    }
    __m128i bottom = pending;
    if (m != 0) {
        const __m128i below_m = load_sse2(masks.lane_window + 16 - m);
        v = _mm_and_si128(load_sse2(z), below_m);
        const __m128i w = _mm_and_si128(load_sse2(z + 1), below_m);
        bottom = block_sse2(v, w, load_sse2(masks.residue[above % 5]), total);
        store_sse2(z, bottom);
    }
    store_sse2(z + m, pending);
    const uint16_t q0 = static_cast<uint16_t>(_mm_cvtsi128_si32(bottom));
    return static_cast<uint16_t>(low - 10 * q0);
}

// AVX2: blocks of 16 limbs, as SSE2; the sums cross the two 128-bit halves
// in one step.

inline __attribute__((target("avx2"), always_inline)) __m256i block_avx2(__m256i v, __m256i w,
                                                                         __m256i above,
                                                                         uint32_t& total) {
    const __m256i h = _mm256_or_si256(_mm256_srli_epi16(v, 1), _mm256_slli_epi16(w, 15));
    // (h & 0xFF) + (h >> 8): unsigned bytes times 1, adjacent pairs added.
    __m256i x = _mm256_maddubs_epi16(h, _mm256_set1_epi8(1));
    x = _mm256_add_epi16(x, _mm256_srli_si256(x, 2));
    x = _mm256_add_epi16(x, _mm256_srli_si256(x, 4));
    x = _mm256_add_epi16(x, _mm256_srli_si256(x, 8));
    // The high half's sum (its lane 8) added to every lane of the low half.
    __m256i high = _mm256_permute2x128_si256(x, x, 0x81);
    high = _mm256_shuffle_epi8(high, _mm256_set1_epi16(0x0100));
    x = _mm256_add_epi16(x, high);
    total = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(x))) & 0xFFFF;
    x = _mm256_add_epi16(x, above);
    return _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_sub_epi16(h, x), _mm256_set1_epi16(inverse_of_5)),
        _mm256_mulhi_epu16(x, _mm256_set1_epi16(fifth)));
}

__attribute__((target("avx2"))) __m256i load_avx2(const kernel::limb* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) void store_avx2(kernel::limb* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// As div_limbs_by_constant<10>. Precondition: n >= 16, the CPU has AVX2.
__attribute__((target("avx2"))) kernel::limb div_ten_avx2(kernel::limb* z, std::size_t n) {
    assert(n >= 16);
    const uint16_t low = z[0];
    const std::size_t m = n % 16;
    std::size_t k = n - 16;
    uint32_t above;  // as in div_ten_sse2
    uint32_t total;
    __m256i v = load_avx2(z + k);
    // The top block's limbs one place up: lanes 1..15, then 0.
    const __m256i w_top = _mm256_alignr_epi8(_mm256_permute2x128_si256(v, v, 0x81), v, 2);
    __m256i pending = block_avx2(v, w_top, _mm256_setzero_si256(), total);
    above = fold(0, total);
    while (k - m >= 16) {
        k -= 16;
        v = load_avx2(z + k);
        const __m256i w = load_avx2(z + k + 1);
        store_avx2(z + k + 16, pending);
        pending = block_avx2(v, w, load_avx2(masks.residue[above % 5]), total);
        above = fold(above, total);
    }
    __m256i bottom = pending;
    if (m != 0) {
        const __m256i below_m = load_avx2(masks.lane_window + 16 - m);
        v = _mm256_and_si256(load_avx2(z), below_m);
        const __m256i w = _mm256_and_si256(load_avx2(z + 1), below_m);
        bottom = block_avx2(v, w, load_avx2(masks.residue[above % 5]), total);
        store_avx2(z, bottom);
    }
    store_avx2(z + m, pending);
    const uint16_t q0 = static_cast<uint16_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(bottom)));
    return static_cast<uint16_t>(low - 10 * q0);
}

#endif  // __x86_64__

// From these lengths on the dispatchers take a vector variant: below, its
// fixed steps (and, pass after pass, the latency of one block) cost more than
// the word variant's steps. Every variant is linear in n. The crossovers lie
// between the lengths that arbitrary_bench's div_ten rows time
// (bench/division_bench.cpp: each variant on one buffer, pass after pass); on
// an AMD EPYC, at 16 limbs the word variant is ahead of both (8.5 ns against
// 11.5 for AVX2 and 12.0 for SSE2), at 128 both are ahead of it (27.4 and
// 48.4 ns against 53.8), and from 1,024 limbs on a pass takes about 1.15
// cycles a limb in words, 0.87 in SSE2 and 0.46 in AVX2. Re-tuning them means
// timing the variants at the lengths in between.
constexpr std::size_t sse2_from = 96;
constexpr std::size_t avx2_from = 40;

// The variant of `p` on limb[0..n), or on the padded limb[0..padded_length(n))
// when `padded`; the word variant where the vector one cannot run.
kernel::limb divide(kernel::path p, kernel::limb* z, std::size_t n, bool padded) {
    assert(z != nullptr || n == 0);
    assert(kernel::supports(p));
    const std::size_t length = padded ? kernel::padded_length(n) : n;
#if defined(__x86_64__)
    if (p == kernel::path::avx2 && length >= 16 && n != 0) return div_ten_avx2(z, length);
    if (p == kernel::path::sse2 && length >= 8 && n != 0) return div_ten_sse2(z, length);
#endif
    return div_limbs_by_constant<10>(z, n);
}

// The variant the dispatchers take for n limbs.
kernel::path tuned(std::size_t n) {
    static const kernel::path best = kernel::best_path();
    if (n >= avx2_from && best == kernel::path::avx2) return kernel::path::avx2;
    if (n >= sse2_from && best != kernel::path::word) return kernel::path::sse2;
    return kernel::path::word;
}

}  // namespace

kernel::limb kernel::div_limbs_by_ten(kernel::limb* z, std::size_t n) {
    return divide(tuned(n), z, n, false);
}

kernel::limb kernel::div_limbs_by_ten(path p, kernel::limb* z, std::size_t n) {
    return divide(p, z, n, false);
}

kernel::limb kernel::div_padded_by_ten(kernel::limb* z, std::size_t n) {
    return divide(tuned(n), z, n, true);
}

kernel::limb kernel::div_padded_by_ten(path p, kernel::limb* z, std::size_t n) {
    return divide(p, z, n, true);
}
