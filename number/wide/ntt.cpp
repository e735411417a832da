// Products by a number-theoretic transform modulo three primes; see ntt.h.
//
// Arithmetic modulo p < 2^62 in Montgomery form, R = 2^64: mont(a, b) is
// a*b/R mod p for a*b < p*R, computed as hi(a*b) - hi(m*p) + p with
// m = lo(a*b) * p^-1 mod R (the low wide limbs of a*b and m*p agree, so their
// difference is exactly divisible by R), a value in (0, 2p). Twiddle factors
// are held as w*R mod p, fully reduced, so mont(a, wR) = a*w mod p for any
// a < 4p. The forward transform is decimation in frequency (natural order in,
// bit-reversed out, values kept in [0, 2p)), the inverse decimation in time
// (bit-reversed in, natural order out, values kept in [0, 4p)), so no
// permutation pass is needed between them.
#include "number/wide/ntt.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace wide {
namespace {

struct prime {
    wlimb p;
    wlimb generator;  // of the multiplicative group mod p
};

// c * 2^40 + 1 with 3 | c, just below 2^62, with the least generator of
// their groups: roots of unity of every order 2^k and 3 * 2^k up to 2^40.
constexpr prime primes[3] = {
    {0x3fffc00000000001ull, 11},
    {0x3fff840000000001ull, 19},
    {0x3fff810000000001ull, 5},
};

static_assert(primes[0].p % (wlimb{1} << 40) == 1 && primes[1].p % (wlimb{1} << 40) == 1 &&
                  primes[2].p % (wlimb{1} << 40) == 1,
              "c * 2^40 + 1: roots of unity of the orders the lengths need, and low halves of 1");

// ---- set-up arithmetic, done once per product or at compile time ----

constexpr wlimb mul_mod(wlimb a, wlimb b, wlimb p) {
    return static_cast<wlimb>(static_cast<dwlimb>(a) * b % p);
}

constexpr wlimb pow_mod(wlimb a, wlimb e, wlimb p) {
    wlimb r = 1;
    for (; e != 0; e >>= 1) {
        if (e & 1) r = mul_mod(r, a, p);
        a = mul_mod(a, a, p);
    }
    return r;
}

// p^-1 mod 2^64 by Newton's iteration (each step doubles the correct bits).
constexpr wlimb inverse_mod_word(wlimb p) {
    wlimb x = p;  // right to 3 bits for odd p
    for (int i = 0; i < 5; ++i)
        x *= 2 - p * x;
    return x;
}

// a^-1 mod p, p prime.
constexpr wlimb inverse_mod(wlimb a, wlimb p) {
    return pow_mod(a % p, p - 2, p);
}

// a*R mod p: a in Montgomery form.
constexpr wlimb to_montgomery(wlimb a, wlimb p) {
    return static_cast<wlimb>((static_cast<dwlimb>(a % p) << 64) % p);
}

// ---- the arithmetic of the transforms ----

struct field {
    wlimb p, p2, p_inv;  // p, 2p, p^-1 mod 2^64

    explicit constexpr field(wlimb modulus)
        : p(modulus), p2(2 * modulus), p_inv(inverse_mod_word(modulus)) {}

    // a*b/R mod p in (0, 2p); a*b < p*R (a < 4p and b < p, or a, b < 2p).
    wlimb mont(wlimb a, wlimb b) const {
        const dwlimb t = static_cast<dwlimb>(a) * b;
        const wlimb m = static_cast<wlimb>(t) * p_inv;
        const wlimb mp = static_cast<wlimb>((static_cast<dwlimb>(m) * p) >> 64);
        return static_cast<wlimb>(t >> 64) - mp + p;
    }
    // Shoup's product a*w mod p in [0, 2p) for any a < 2^64, w < p and
    // wq = floor(w 2^64 / p): a*w - floor(a*wq / 2^64) p, below 2p for p < 2^63
    // (the quotient is short of the true one by at most 1).
    wlimb shoup(wlimb a, wlimb w, wlimb wq) const {
        const wlimb q = static_cast<wlimb>((static_cast<dwlimb>(a) * wq) >> 64);
        return a * w - q * p;
    }
    // A factor for Shoup's products from its Montgomery form W = w R mod p: w
    // fully reduced and its quotient floor(w 2^64 / p). With m = W p^-1 mod
    // 2^64, w = W / R mod p = mont(W, 1) = p - hi(m p) (then folded), and
    // w 2^64 = q p + W gives q = -W p^-1 = -m mod 2^64.
    struct shoup_factor {
        wlimb w, q;
    };
    shoup_factor shoup_of(wlimb W) const {
        const wlimb m = W * p_inv;
        return {fold(p - static_cast<wlimb>((static_cast<dwlimb>(m) * p) >> 64)), 0 - m};
    }
    // a mod 2p for a < 4p.
    wlimb fold2(wlimb a) const { return a >= p2 ? a - p2 : a; }
    // a mod p for a < 2p.
    wlimb fold(wlimb a) const { return a >= p ? a - p : a; }
};

// The twiddles of the stages, for every half-length h: below `block`, w[h + j]
// = w_{2h}^j mod p (fully reduced) and q[h + j] its Shoup quotient
// floor(w[h + j] 2^64 / p), so that a butterfly's product is one high and
// two low products (Montgomery's reduction takes two of each); from `block`
// on, w[h + j] = w_{2h}^j R mod p for Montgomery's products, with no
// quotients: the stages above the first-level blocks stream over all of a,
// and a second table streaming beside the first cost more there than the
// products saved (a product of 10^7 digits, n = 2^20, pinned to one core of
// the AMD EPYC, two runs each: 46-49 ms with Shoup's products in the blocks
// alone, 87-88 ms with them everywhere, 54-57 ms with none).
struct roots {
    const wlimb* w;
    const wlimb* q;
};

// The constants of Garner's reconstruction from residues r_i mod p_i:
// v = t1 + t2 p1 + t3 p1 p2 with t1 = r1, t2 = (r2 - t1)/p1 mod p2,
// t3 = ((r3 - t1)/p1 - t2)/p2 mod p3, all but the products in Montgomery form.
struct garner {
    field f2{primes[1].p}, f3{primes[2].p};
    wlimb p1 = primes[0].p;
    wlimb inv_p1_mod_p2 = to_montgomery(inverse_mod(primes[0].p, primes[1].p), primes[1].p);
    wlimb inv_p1_mod_p3 = to_montgomery(inverse_mod(primes[0].p, primes[2].p), primes[2].p);
    wlimb inv_p2_mod_p3 = to_montgomery(inverse_mod(primes[1].p, primes[2].p), primes[2].p);
    dwlimb p1p2 = static_cast<dwlimb>(primes[0].p) * primes[1].p;
};

// Closes coefficient c of Garner's reconstruction: v = r1 + t2 p1 + t3 p1p2
// (below 2^186) plus the carry into it; returns v's low wide limb (wide limb
// c) and leaves the rest in the carry, below 2^107 (the coefficients are
// below 2^169).
inline wlimb close_coefficient(const garner& g, wlimb r1, wlimb t2, wlimb t3, dwlimb& carry) {
    const dwlimb lo = static_cast<dwlimb>(t3) * static_cast<wlimb>(g.p1p2);
    const dwlimb hi = static_cast<dwlimb>(t3) * static_cast<wlimb>(g.p1p2 >> 64);
    const dwlimb low =
        static_cast<dwlimb>(t2) * g.p1 + r1 + static_cast<wlimb>(lo) + static_cast<wlimb>(carry);
    carry = (lo >> 64) + hi + (low >> 64) + (carry >> 64);
    return static_cast<wlimb>(low);
}

// Blocks of this many wide limbs (32 KiB) take their last (forward) or first
// (inverse) stages in one go while they are in the first-level cache.
constexpr std::size_t block = 4096;

// ---- the AVX-512 variant: eight lanes of the same arithmetic ----
//
// x86-64 has no vector 64-by-64-bit high product; it is built from four
// 32-by-32-bit products (vpmuludq), the low product is vpmullq (AVX-512DQ).
// The results are those of the scalar code, lane for lane.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ARBITRARY_NTT_AVX512 1
// GCC 12 takes the undefined vectors inside its own AVX-512 intrinsics
// (_mm512_undefined_epi32) for uninitialized values once they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// hi(a*b) per lane: with a = a1 2^32 + a0, b likewise, the middle column
// (a0 b0 >> 32) + lo32(a0 b1) + lo32(a1 b0) < 3 * 2^32 carries into the top.
__attribute__((target("avx512f,avx512dq"))) inline __m512i mul_high(__m512i a, __m512i b) {
    const __m512i low32 = _mm512_set1_epi64(0xFFFFFFFF);
    const __m512i a1 = _mm512_srli_epi64(a, 32), b1 = _mm512_srli_epi64(b, 32);
    const __m512i p00 = _mm512_mul_epu32(a, b), p01 = _mm512_mul_epu32(a, b1);
    const __m512i p10 = _mm512_mul_epu32(a1, b), p11 = _mm512_mul_epu32(a1, b1);
    const __m512i mid =
        _mm512_add_epi64(_mm512_add_epi64(_mm512_srli_epi64(p00, 32), _mm512_and_si512(p01, low32)),
                         _mm512_and_si512(p10, low32));
    return _mm512_add_epi64(
        _mm512_add_epi64(p11, _mm512_srli_epi64(p01, 32)),
        _mm512_add_epi64(_mm512_srli_epi64(p10, 32), _mm512_srli_epi64(mid, 32)));
}

struct vector_field {
    __m512i p, p2, p_inv, p_high;  // p_high = p >> 32
};

// hi(m*p) per lane for the primes' p = 1 mod 2^32 (c * 2^40 + 1): mul_high
// with p's low half 1, two 32-by-32-bit products instead of four: the middle
// column lo32(m0 p1) + m1 < 2^33 carries into the top m1 p1 + (m0 p1 >> 32).
__attribute__((target("avx512f,avx512dq"))) inline __m512i mul_high_prime(const vector_field& f,
                                                                          __m512i m) {
    const __m512i m1 = _mm512_srli_epi64(m, 32);
    const __m512i p01 = _mm512_mul_epu32(m, f.p_high), p11 = _mm512_mul_epu32(m1, f.p_high);
    const __m512i mid = _mm512_add_epi64(_mm512_and_si512(p01, _mm512_set1_epi64(0xFFFFFFFF)), m1);
    return _mm512_add_epi64(_mm512_add_epi64(p11, _mm512_srli_epi64(p01, 32)),
                            _mm512_srli_epi64(mid, 32));
}

__attribute__((target("avx512f,avx512dq"))) inline vector_field lanes(const field& f) {
    return {_mm512_set1_epi64(static_cast<long long>(f.p)),
            _mm512_set1_epi64(static_cast<long long>(f.p2)),
            _mm512_set1_epi64(static_cast<long long>(f.p_inv)),
            _mm512_set1_epi64(static_cast<long long>(f.p >> 32))};
}

// field::mont per lane.
__attribute__((target("avx512f,avx512dq"))) inline __m512i mont(const vector_field& f, __m512i a,
                                                                __m512i b) {
    const __m512i m = _mm512_mullo_epi64(_mm512_mullo_epi64(a, b), f.p_inv);
    return _mm512_add_epi64(_mm512_sub_epi64(mul_high(a, b), mul_high_prime(f, m)), f.p);
}

// field::shoup per lane.
__attribute__((target("avx512f,avx512dq"))) inline __m512i shoup(const vector_field& f, __m512i a,
                                                                 __m512i w, __m512i wq) {
    return _mm512_sub_epi64(_mm512_mullo_epi64(a, w), _mm512_mullo_epi64(mul_high(a, wq), f.p));
}

// A factor for shoup() in every lane: w and its quotient.
struct vector_factor {
    __m512i w, q;
};
__attribute__((target("avx512f,avx512dq"))) inline vector_factor lanes(field::shoup_factor c) {
    return {_mm512_set1_epi64(static_cast<long long>(c.w)),
            _mm512_set1_epi64(static_cast<long long>(c.q))};
}
__attribute__((target("avx512f,avx512dq"))) inline __m512i shoup(const vector_field& f, __m512i a,
                                                                 const vector_factor& c) {
    return shoup(f, a, c.w, c.q);
}

// field::fold2 per lane: x - 2p wraps above x unless x >= 2p.
__attribute__((target("avx512f,avx512dq"))) inline __m512i fold2(const vector_field& f, __m512i x) {
    return _mm512_min_epu64(x, _mm512_sub_epi64(x, f.p2));
}

// field::fold per lane: x - p wraps above x unless x >= p.
__attribute__((target("avx512f,avx512dq"))) inline __m512i fold(const vector_field& f, __m512i x) {
    return _mm512_min_epu64(x, _mm512_sub_epi64(x, f.p));
}

// c * w per lane, w the twiddles at index i of the table: by Shoup's product
// with their quotients q[i..i+8) or by Montgomery's (see roots).
template <bool by_shoup>
__attribute__((target("avx512f,avx512dq"))) inline __m512i times_twiddle(const vector_field& f,
                                                                         __m512i c, __m512i w,
                                                                         const wlimb* q,
                                                                         std::size_t i) {
    return by_shoup ? shoup(f, c, w, _mm512_loadu_si512(q + i)) : mont(f, c, w);
}

// One stage of half-length h (a multiple of 8) over a[0..n), as
// forward_stages (`forward`) or inverse_stages does it, by Shoup's products
// below `block` and Montgomery's from it (see roots).
template <bool forward, bool by_shoup>
__attribute__((target("avx512f,avx512dq"))) void stage_avx512(const field& s, wlimb* a,
                                                              std::size_t n, const roots& tw,
                                                              std::size_t h) {
    const wlimb* w = tw.w + h;

    const vector_field f = lanes(s);
    for (std::size_t b = 0; b < n; b += 2 * h) {
        wlimb* x = a + b;
        wlimb* y = x + h;
        for (std::size_t j = 0; j < h; j += 8) {
            const __m512i u = _mm512_loadu_si512(x + j), v = _mm512_loadu_si512(y + j);
            const __m512i wj = _mm512_loadu_si512(w + j);
            if (forward) {
                _mm512_storeu_si512(x + j, fold2(f, _mm512_add_epi64(u, v)));
                const __m512i d = _mm512_add_epi64(_mm512_sub_epi64(u, v), f.p2);
                _mm512_storeu_si512(y + j, times_twiddle<by_shoup>(f, d, wj, tw.q, h + j));
            } else {
                const __m512i uf = fold2(f, u), t = times_twiddle<by_shoup>(f, v, wj, tw.q, h + j);
                _mm512_storeu_si512(x + j, _mm512_add_epi64(uf, t));
                _mm512_storeu_si512(y + j, _mm512_add_epi64(_mm512_sub_epi64(uf, t), f.p2));
            }
        }
    }
}

// a[i] = mont(a[i], b[i]) for i < n, a multiple of 8.
__attribute__((target("avx512f,avx512dq"))) void pointwise_avx512(const field& s, wlimb* a,
                                                                  const wlimb* b, std::size_t n) {
    const vector_field f = lanes(s);
    for (std::size_t i = 0; i < n; i += 8)
        _mm512_storeu_si512(a + i, mont(f, _mm512_loadu_si512(a + i), _mm512_loadu_si512(b + i)));
}

// shoup_form (field::shoup_of) per lane, for i < n, a multiple of 8.
__attribute__((target("avx512f,avx512dq"))) void shoup_form_avx512(const field& s, wlimb* w,
                                                                   wlimb* q, std::size_t n) {
    const vector_field f = lanes(s);
    for (std::size_t i = 0; i < n; i += 8) {
        const __m512i m = _mm512_mullo_epi64(_mm512_loadu_si512(w + i), f.p_inv);
        _mm512_storeu_si512(q + i, _mm512_sub_epi64(_mm512_setzero_si512(), m));
        _mm512_storeu_si512(w + i, fold(f, _mm512_sub_epi64(f.p, mul_high_prime(f, m))));
    }
}

// a[i] = x_i mod 2p (x_i < 2^64 < 6p: two folds) for i < n, a multiple of 8,
// x_i the 8 bytes at x + 8i as a wide limb (x86-64 is little-endian; any
// alignment).
__attribute__((target("avx512f,avx512dq"))) void load_avx512(const field& s, wlimb* a,
                                                             const unsigned char* x,
                                                             std::size_t n) {
    const vector_field f = lanes(s);
    for (std::size_t i = 0; i < n; i += 8)
        _mm512_storeu_si512(a + i, fold2(f, fold2(f, _mm512_loadu_si512(x + 8 * i))));
}

// out[j] = (out[j - 32] * c / R mod p) fully reduced for 32 <= j < count,
// the first 32 given: four independent chains of eight lanes.
__attribute__((target("avx512f,avx512dq"))) void powers_avx512(const field& s, wlimb* out,
                                                               std::size_t count, wlimb c) {
    const vector_field f = lanes(s);
    const vector_factor cv = lanes(s.shoup_of(c));  // by Shoup's method
    std::size_t j = 32;
    for (; j + 32 <= count; j += 32)
        for (std::size_t k = 0; k < 32; k += 8)
            _mm512_storeu_si512(out + j + k,
                                fold(f, shoup(f, _mm512_loadu_si512(out + j + k - 32), cv)));
    for (; j < count; ++j)
        out[j] = s.fold(s.mont(out[j - 32], c));
}

// x - y + 2p per lane: in (0, 4p) for x, y < 2p.
__attribute__((target("avx512f,avx512dq"))) inline __m512i diff(const vector_field& f, __m512i x,
                                                                __m512i y) {
    return _mm512_add_epi64(_mm512_sub_epi64(x, y), f.p2);
}

// Lanes of two vectors: permutex2var's indices, 0-7 from the first, 8-15
// from the second.
__attribute__((target("avx512f,avx512dq"))) inline __m512i lanes_of(long long i0, long long i1,
                                                                    long long i2, long long i3,
                                                                    long long i4, long long i5,
                                                                    long long i6, long long i7) {
    return _mm512_set_epi64(i7, i6, i5, i4, i3, i2, i1, i0);
}

// The stages of half-lengths 4, 2 and 1 over a[0..n), n a multiple of 16,
// in the order of forward_stages (`forward`: 4, 2, 1) or inverse_stages
// (1, 2, 4), sixteen entries at a time in two registers: each stage gathers
// the butterflies' first and second entries into one register each, with
// the twiddles w_{2h}^j (tw[h + j]) repeated to match, and scatters them back.
template <bool forward>
__attribute__((target("avx512f,avx512dq"))) void short_stages_avx512(const field& s, wlimb* a,
                                                                     std::size_t n,
                                                                     const roots& tw) {
    const vector_field f = lanes(s);
    struct stage {
        __m512i first, second, back_low, back_high, w, q;
    };
    const auto w = [&tw](long long i) { return static_cast<long long>(tw.w[i]); };
    const auto q = [&tw](long long i) { return static_cast<long long>(tw.q[i]); };
    const stage stages[3] = {
        // h = 4: entries 0-3 with 4-7 of each register.
        {lanes_of(0, 1, 2, 3, 8, 9, 10, 11), lanes_of(4, 5, 6, 7, 12, 13, 14, 15),
         lanes_of(0, 1, 2, 3, 8, 9, 10, 11), lanes_of(4, 5, 6, 7, 12, 13, 14, 15),
         lanes_of(w(4), w(5), w(6), w(7), w(4), w(5), w(6), w(7)),
         lanes_of(q(4), q(5), q(6), q(7), q(4), q(5), q(6), q(7))},
        // h = 2: entries 0-1 with 2-3 of each group of four.
        {lanes_of(0, 1, 4, 5, 8, 9, 12, 13), lanes_of(2, 3, 6, 7, 10, 11, 14, 15),
         lanes_of(0, 1, 8, 9, 2, 3, 10, 11), lanes_of(4, 5, 12, 13, 6, 7, 14, 15),
         lanes_of(w(2), w(3), w(2), w(3), w(2), w(3), w(2), w(3)),
         lanes_of(q(2), q(3), q(2), q(3), q(2), q(3), q(2), q(3))},
        // h = 1: even entries with odd ones.
        {lanes_of(0, 2, 4, 6, 8, 10, 12, 14), lanes_of(1, 3, 5, 7, 9, 11, 13, 15),
         lanes_of(0, 8, 1, 9, 2, 10, 3, 11), lanes_of(4, 12, 5, 13, 6, 14, 7, 15),
         _mm512_set1_epi64(w(1)), _mm512_set1_epi64(q(1))},
    };
    for (std::size_t b = 0; b < n; b += 16) {
        __m512i lo = _mm512_loadu_si512(a + b), hi = _mm512_loadu_si512(a + b + 8);
        for (int k = 0; k < 3; ++k) {
            const int i = forward ? k : 2 - k;
            const stage& t = stages[i];
            const __m512i u = _mm512_permutex2var_epi64(lo, t.first, hi);
            const __m512i v = _mm512_permutex2var_epi64(lo, t.second, hi);
            // h = 1 multiplies by w_2^0 = 1: the value itself, brought into
            // [0, 2p) by a fold where the product would land in (0, 2p).
            __m512i x, y;
            if (forward) {
                x = fold2(f, _mm512_add_epi64(u, v));
                const __m512i d = diff(f, u, v);
                y = i == 2 ? fold2(f, d) : shoup(f, d, t.w, t.q);
            } else {
                const __m512i uf = fold2(f, u), c = i == 2 ? fold2(f, v) : shoup(f, v, t.w, t.q);
                x = _mm512_add_epi64(uf, c);
                y = _mm512_add_epi64(_mm512_sub_epi64(uf, c), f.p2);
            }
            lo = _mm512_permutex2var_epi64(x, t.back_low, y);
            hi = _mm512_permutex2var_epi64(x, t.back_high, y);
        }
        _mm512_storeu_si512(a + b, lo);
        _mm512_storeu_si512(a + b + 8, hi);
    }
}

// forward_three (`forward`) or inverse_three per lane, for j < m, a multiple
// of 8: tw[2j] as the even lanes of two loads.
template <bool forward>
__attribute__((target("avx512f,avx512dq"))) void three_avx512(const field& s, wlimb* a,
                                                              std::size_t m, const wlimb* tw,
                                                              wlimb c) {
    const vector_field f = lanes(s);
    const vector_factor cv = lanes(s.shoup_of(c));  // the products by c by Shoup's method
    const __m512i even = lanes_of(0, 2, 4, 6, 8, 10, 12, 14);
    wlimb* b = a + m;
    wlimb* d = a + 2 * m;
    for (std::size_t j = 0; j < m; j += 8) {
        const __m512i w1 = _mm512_loadu_si512(tw + j);
        const __m512i w2 = _mm512_permutex2var_epi64(_mm512_loadu_si512(tw + 2 * j), even,
                                                     _mm512_loadu_si512(tw + 2 * j + 8));
        const __m512i a0 = _mm512_loadu_si512(a + j), a1 = _mm512_loadu_si512(b + j),
                      a2 = _mm512_loadu_si512(d + j);
        if (forward) {
            _mm512_storeu_si512(a + j,
                                fold2(f, _mm512_add_epi64(fold2(f, _mm512_add_epi64(a0, a1)), a2)));
            const __m512i y1 =
                _mm512_add_epi64(fold2(f, diff(f, a0, a2)), shoup(f, diff(f, a1, a2), cv));
            const __m512i y2 =
                _mm512_add_epi64(fold2(f, diff(f, a0, a1)), shoup(f, diff(f, a2, a1), cv));
            _mm512_storeu_si512(b + j, mont(f, y1, w1));
            _mm512_storeu_si512(d + j, mont(f, y2, w2));
        } else {
            const __m512i z0 = fold2(f, a0), z1 = mont(f, a1, w1), z2 = mont(f, a2, w2);
            _mm512_storeu_si512(a + j, _mm512_add_epi64(fold2(f, _mm512_add_epi64(z0, z1)), z2));
            _mm512_storeu_si512(
                b + j, _mm512_add_epi64(fold2(f, diff(f, z0, z2)), shoup(f, diff(f, z1, z2), cv)));
            _mm512_storeu_si512(
                d + j, _mm512_add_epi64(fold2(f, diff(f, z0, z1)), shoup(f, diff(f, z2, z1), cv)));
        }
    }
}

// Garner's step for prime k over the coefficients c in [1, end), end - 1 a
// multiple of 8, as convolve's scalar loop does it: coefficient c is entry
// n - c of a, scaled here (mont by `scale`, fully reduced); z (8 bytes a wide
// limb, the host's order) holds r1, t2 Garner's second digit; prime 2 closes
// the coefficients in order through `carry`.
__attribute__((target("avx512f,avx512dq"))) void garner_avx512(int k, const field& s,
                                                               const garner& g, const wlimb* a,
                                                               std::size_t n, std::size_t end,
                                                               wlimb scale, unsigned char* z,
                                                               wlimb* t2, dwlimb& carry) {
    const vector_field f = lanes(s), f2 = lanes(g.f2), f3 = lanes(g.f3);
    // The products by constants by Shoup's method.
    const vector_factor sv = lanes(s.shoup_of(scale));
    const vector_factor inv12 = lanes(g.f2.shoup_of(g.inv_p1_mod_p2));
    const vector_factor inv13 = lanes(g.f3.shoup_of(g.inv_p1_mod_p3));
    const vector_factor inv23 = lanes(g.f3.shoup_of(g.inv_p2_mod_p3));
    const __m512i reversed = lanes_of(7, 6, 5, 4, 3, 2, 1, 0);
    for (std::size_t c = 1; c < end; c += 8) {
        const __m512i r = _mm512_permutexvar_epi64(reversed, _mm512_loadu_si512(a + n - c - 7));
        const __m512i v = fold(f, shoup(f, r, sv));
        if (k == 0) {
            _mm512_storeu_si512(z + 8 * c, v);
            continue;
        }
        const __m512i r1 = _mm512_loadu_si512(z + 8 * c);
        if (k == 1) {
            const __m512i d = fold(f2, _mm512_sub_epi64(_mm512_add_epi64(v, f2.p), fold(f2, r1)));
            _mm512_storeu_si512(t2 + c, fold(f2, shoup(f2, d, inv12)));
            continue;
        }
        const __m512i t2v = _mm512_loadu_si512(t2 + c);
        const __m512i d1 = fold(f3, _mm512_sub_epi64(_mm512_add_epi64(v, f3.p), fold(f3, r1)));
        const __m512i e = fold(f3, shoup(f3, d1, inv13));
        const __m512i d2 = fold(f3, _mm512_sub_epi64(_mm512_add_epi64(e, f3.p), fold(f3, t2v)));
        alignas(64) wlimb t3[8], low[8];
        _mm512_store_si512(t3, fold(f3, shoup(f3, d2, inv23)));
        for (std::size_t i = 0; i < 8; ++i) {
            wlimb r1i;
            std::memcpy(&r1i, z + 8 * (c + i), 8);
            low[i] = close_coefficient(g, r1i, t2[c + i], t3[i], carry);
        }
        std::memcpy(z + 8 * c, low, sizeof low);
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

bool cpu_has_avx512() {
    // Also checks that the operating system saves the AVX-512 registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512dq") != 0;
}
#else
bool cpu_has_avx512() {
    return false;
}
#endif

bool vectors_wanted = true;

// Whether this transform takes the AVX-512 stages: the CPU has them and they
// are not turned off.
bool use_avx512() {
    static const bool supported = cpu_has_avx512();
    return supported && vectors_wanted;
}

// One stage of half-length h over a[0..n) on the portable path, forward
// (u + v, (u - v) w) or inverse (u + v w, u - v w); times_w(c, j) is c
// times the stage's twiddle j.
template <bool forward, typename product>
void scalar_stage(const field& f, wlimb* a, std::size_t n, std::size_t h, product times_w) {
    for (std::size_t b = 0; b < n; b += 2 * h) {
        wlimb* x = a + b;
        wlimb* y = x + h;
        for (std::size_t j = 0; j < h; ++j) {
            if (forward) {
                const wlimb u = x[j], v = y[j];
                x[j] = f.fold2(u + v);
                y[j] = times_w(u - v + f.p2, j);
            } else {
                const wlimb u = f.fold2(x[j]);
                const wlimb t = times_w(y[j], j);
                x[j] = u + t;
                y[j] = u - t + f.p2;
            }
        }
    }
}

// One stage of half-length h over a[0..n), forward or inverse: on AVX-512
// when `vectors` and h >= 8, else portable; by Shoup's products below
// `block`, Montgomery's from it (see roots).
template <bool forward>
void stage(const field& f, wlimb* a, std::size_t n, const roots& tw, std::size_t h, bool vectors) {
#if defined(ARBITRARY_NTT_AVX512)
    if (vectors && h >= 8) {
        if (h >= block)
            stage_avx512<forward, false>(f, a, n, tw, h);
        else
            stage_avx512<forward, true>(f, a, n, tw, h);
        return;
    }
#endif
    (void)vectors;
    const wlimb* w = tw.w + h;
    if (h < block)
        scalar_stage<forward>(f, a, n, h, [&f, w, q = tw.q + h](wlimb c, std::size_t j) {
            return f.shoup(c, w[j], q[j]);
        });
    else
        scalar_stage<forward>(f, a, n, h,
                              [&f, w](wlimb c, std::size_t j) { return f.mont(c, w[j]); });
}

// Forward stages with half-lengths h from `top` down to `bottom`, over
// a[0..n); tw the roots w_{2h}^j (see roots).
void forward_stages(const field f, wlimb* a, std::size_t n, const roots& tw, std::size_t top,
                    std::size_t bottom) {
    const bool vectors = use_avx512();
    for (std::size_t h = top; h >= bottom; h /= 2) {
#if defined(ARBITRARY_NTT_AVX512)
        if (vectors && h == 4 && bottom == 1 && n % 16 == 0) {
            short_stages_avx512<true>(f, a, n, tw);
            break;
        }
#endif
        stage<true>(f, a, n, tw, h, vectors);
        if (h == 1) break;
    }
}

// Inverse stages with half-lengths h from `bottom` up to `top`; tw the roots
// u_{2h}^j (see roots) for the root u the inverse runs on (see twiddles).
void inverse_stages(const field f, wlimb* a, std::size_t n, const roots& tw, std::size_t bottom,
                    std::size_t top) {
    const bool vectors = use_avx512();
#if defined(ARBITRARY_NTT_AVX512)
    if (vectors && bottom == 1 && top >= 4 && n % 16 == 0) {
        short_stages_avx512<false>(f, a, n, tw);
        bottom = 8;
    }
#endif
    for (std::size_t h = bottom; h <= top; h *= 2)
        stage<false>(f, a, n, tw, h, vectors);
}

// a[0..n) from natural order to its transform in bit-reversed order; entries
// in [0, 2p) before and after.
void forward(const field& f, wlimb* a, std::size_t n, const roots& tw) {
    if (n < 2) return;
    if (n > block) {
        forward_stages(f, a, n, tw, n / 2, block);
        for (std::size_t b = 0; b < n; b += block)
            forward_stages(f, a + b, block, tw, block / 2, 1);
    } else {
        forward_stages(f, a, n, tw, n / 2, 1);
    }
}

// The inverse of `forward` times n when tw holds the inverse roots; with the
// forward ones (as convolve runs it) entry k ends as entry (n - k) mod n of
// that. Entries in [0, 4p) after.
void inverse(const field& f, wlimb* a, std::size_t n, const roots& tw) {
    if (n < 2) return;
    if (n > block) {
        for (std::size_t b = 0; b < n; b += block)
            inverse_stages(f, a + b, block, tw, 1, block / 2);
        inverse_stages(f, a, n, tw, block, n / 2);
    } else {
        inverse_stages(f, a, n, tw, 1, n / 2);
    }
}

// out[j] = w^j R mod p, fully reduced, for j < count: eight independent
// chains of products by w^8.
void powers(const field& f, wlimb w, std::size_t count, wlimb* out) {
    const wlimb wm = to_montgomery(w, f.p);
    if (count == 0) return;
    out[0] = to_montgomery(1, f.p);
    for (std::size_t j = 1; j < count && j < 8; ++j)
        out[j] = f.fold(f.mont(out[j - 1], wm));
    if (count <= 8) return;
    const wlimb w8 = f.fold(f.mont(out[7], wm));
#if defined(ARBITRARY_NTT_AVX512)
    if (use_avx512() && count > 64) {
        // Thirty-two from eight chains, then thirty-two chains of w^32.
        for (std::size_t j = 8; j < 32; ++j)
            out[j] = f.fold(f.mont(out[j - 8], w8));
        const wlimb w16 = f.fold(f.mont(w8, w8));
        powers_avx512(f, out, count, f.fold(f.mont(w16, w16)));
        return;
    }
#endif
    for (std::size_t j = 8; j < count; ++j)
        out[j] = f.fold(f.mont(out[j - 8], w8));
}

// w[i] from W = w[i] R mod p (Montgomery form) to w[i] mod p, fully reduced,
// and q[i] = floor(w[i] 2^64 / p), for i < count (field::shoup_of).
void shoup_form(const field& f, wlimb* w, wlimb* q, std::size_t count) {
    std::size_t i = 0;
#if defined(ARBITRARY_NTT_AVX512)
    if (use_avx512()) {
        i = count / 8 * 8;
        shoup_form_avx512(f, w, q, i);
    }
#endif
    for (; i < count; ++i) {
        const field::shoup_factor c = f.shoup_of(w[i]);
        w[i] = c.w;
        q[i] = c.q;
    }
}

// The stages' twiddles tw and quotients tq (see roots) for every half-length
// h < n, w a primitive n-th root; tq has min(n, block) wide limbs. The
// inverse takes the same table: run with the forward root it gives n times
// the coefficients in reversed order (entry k holds coefficient (n - k) mod
// n), which the caller reads back reversed, so no second table of inverse
// roots is made.
void twiddles(const field& f, wlimb w, std::size_t n, wlimb* tw, wlimb* tq) {
    const std::size_t h = n / 2;
    powers(f, w, h, tw + h);
    for (std::size_t g = h / 2; g >= 1; g /= 2)
        for (std::size_t j = 0; j < g; ++j)
            tw[g + j] = tw[2 * g + 2 * j];
    if (n >= 2) shoup_form(f, tw + 1, tq + 1, std::min(n, block) - 1);
}

// The first forward step of a length n = 3m: for j < m the three-point
// transform of a[j], a[j+m], a[j+2m] (c = w3 R, w3 a primitive cube root),
// the second and third outputs times w^j and w^2j (tw[j] = w^j R for j < 2m,
// w a primitive n-th root); each third is then a transform of length m, so
// that entry r*m + k ends as the transform's value at 3k + r (k in m's
// bit-reversed order). Entries in [0, 2p) before and after. With
// w3^2 = -1 - w3: a0 + w3 a1 + w3^2 a2 = (a0 - a2) + w3 (a1 - a2), and
// a0 + w3^2 a1 + w3 a2 = (a0 - a1) + w3 (a2 - a1).
void forward_three(const field f, wlimb* a, std::size_t m, const wlimb* tw, wlimb c) {
#if defined(ARBITRARY_NTT_AVX512)
    if (use_avx512() && m % 8 == 0) {
        three_avx512<true>(f, a, m, tw, c);
        return;
    }
#endif
    wlimb* b = a + m;
    wlimb* d = a + 2 * m;
    for (std::size_t j = 0; j < m; ++j) {
        const wlimb a0 = a[j], a1 = b[j], a2 = d[j];
        a[j] = f.fold2(f.fold2(a0 + a1) + a2);
        const wlimb y1 = f.fold2(a0 - a2 + f.p2) + f.mont(a1 - a2 + f.p2, c);
        const wlimb y2 = f.fold2(a0 - a1 + f.p2) + f.mont(a2 - a1 + f.p2, c);
        b[j] = f.mont(y1, tw[j]);
        d[j] = f.mont(y2, tw[2 * j]);
    }
}

// The inverse of forward_three times 3, after the thirds' inverses, for the
// root u of tw[j] = u^j R and c = u^m R (u = w^-1 inverts; u = w, as convolve
// runs it, gives the inverse's entries in reversed order). Entries in
// [0, 4p) before and after.
void inverse_three(const field f, wlimb* a, std::size_t m, const wlimb* tw, wlimb c) {
#if defined(ARBITRARY_NTT_AVX512)
    if (use_avx512() && m % 8 == 0) {
        three_avx512<false>(f, a, m, tw, c);
        return;
    }
#endif
    wlimb* b = a + m;
    wlimb* d = a + 2 * m;
    for (std::size_t j = 0; j < m; ++j) {
        const wlimb z0 = f.fold2(a[j]), z1 = f.mont(b[j], tw[j]), z2 = f.mont(d[j], tw[2 * j]);
        a[j] = f.fold2(z0 + z1) + z2;
        b[j] = f.fold2(z0 - z2 + f.p2) + f.mont(z1 - z2 + f.p2, c);
        d[j] = f.fold2(z0 - z1 + f.p2) + f.mont(z2 - z1 + f.p2, c);
    }
}

constexpr bool host_little_endian =
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    true;
#else
    false;
#endif

// A run of wide limbs as convolve reads or writes it: `size` bytes at
// `bytes`, either wide limbs in the host's order (size a multiple of 8) or
// a number's little-endian bytes (its top wide limb padded with zero bytes
// when size is not a multiple of 8: a caller's run of shorter limbs read in
// place). Wide limbs go through memcpy, so the bytes may belong to objects of
// any type and alignment.
template <typename byte>
struct run {
    byte* bytes;
    std::size_t size;
    bool little_endian;  // else the host's order

    std::size_t wlimbs() const { return (size + 7) / 8; }
    // Whether the bytes of a wide limb are reversed from the host's.
    bool swapped() const { return little_endian && !host_little_endian; }
    // Wide limb i; the last may be short.
    wlimb get(std::size_t i) const {
        wlimb v = 0;
        if (8 * i + 8 <= size) {
            std::memcpy(&v, bytes + 8 * i, 8);
            return swapped() ? __builtin_bswap64(v) : v;
        }
        for (std::size_t k = size; k-- > 8 * i;)
            v = v << 8 | static_cast<unsigned char>(bytes[k]);
        return v;
    }
    // Sets wide limb i, a whole one (8i + 8 <= size).
    void set(std::size_t i, wlimb v) const {
        assert(8 * i + 8 <= size);
        if (swapped()) v = __builtin_bswap64(v);
        std::memcpy(bytes + 8 * i, &v, 8);
    }
};
using source = run<const unsigned char>;
using sink = run<unsigned char>;

source words(const wlimb* x, std::size_t n) {
    return {reinterpret_cast<const unsigned char*>(x), 8 * n, false};
}
sink words(wlimb* z, std::size_t n) {
    return {reinterpret_cast<unsigned char*>(z), 8 * n, false};
}

// a[0..n) = x mod p, in [0, 2p), zero above x's wide limbs.
void load(const field& f, wlimb* a, std::size_t n, const source& x) {
    const std::size_t xn = x.wlimbs();
    std::size_t i = 0;
#if defined(ARBITRARY_NTT_AVX512)
    if (use_avx512() && !x.swapped()) {
        i = x.size / 64 * 8;  // whole blocks of eight wide limbs
        load_avx512(f, a, x.bytes, i);
    }
#endif
    for (; i < xn; ++i)
        a[i] = f.fold2(f.fold2(x.get(i)));  // x < 2^64 < 6p
    for (; i < n; ++i)
        a[i] = 0;
}

// The power of two of a transform length n (2^k or 3 * 2^k): the length of
// the stages' twiddle table.
std::size_t power_of_two(std::size_t n) {
    return n % 3 == 0 ? n / 3 : n;
}

// The length of the table of their Shoup quotients (see roots).
std::size_t quotients(std::size_t n) {
    return std::min(power_of_two(n), block);
}

// The least 2^k or 3 * 2^k at or above zn: at most 1.5 times zn (from 3).
std::size_t transform_length(std::size_t zn) {
    std::size_t n = 1;
    while (n < zn)
        n *= 2;
    return n >= 4 && n / 4 * 3 >= zn ? n / 4 * 3 : n;
}

}  // namespace

bool& ntt_vectors() {
    return vectors_wanted;
}

bool ntt_vectors_supported() {
    return cpu_has_avx512();
}

std::size_t ntt_scratch(std::size_t zn) {
    const std::size_t n = transform_length(zn);
    return 3 * n + quotients(n) + zn;
}

std::size_t ntt_sqr_scratch(std::size_t zn) {
    const std::size_t n = transform_length(zn);
    return 2 * n + quotients(n) + zn;
}

namespace {

// One prime's transform of length n (a transform length) with its twiddles
// and their Shoup quotients in twiddle[0..n) and quotient[0..quotients(n))
// (stage_roots; a 3m's first step takes twiddle[m..3m)): the forward and
// inverse transforms in place, the roots those of prime k.
struct prime_transform {
    field f;
    bool three;
    std::size_t n, m;
    roots stage_roots;
    wlimb w3;

    prime_transform(int k, std::size_t length, wlimb* twiddle, wlimb* quotient)
        : f(primes[k].p),
          three(length % 3 == 0),
          n(length),
          m(power_of_two(length)),
          stage_roots{twiddle, quotient},
          w3(0) {
        const wlimb w = pow_mod(primes[k].generator, (f.p - 1) / n, f.p);
        twiddles(f, three ? mul_mod(w, mul_mod(w, w, f.p), f.p) : w, m, twiddle, quotient);
        if (three) {
            w3 = to_montgomery(pow_mod(w, m, f.p), f.p);
            powers(f, w, 2 * m, twiddle + m);
        }
    }
    void forward_all(wlimb* v) const {
        if (three) forward_three(f, v, m, stage_roots.w + m, w3);
        for (std::size_t r = 0; r < n; r += m)
            forward(f, v + r, m, stage_roots);
    }
    void inverse_all(wlimb* v) const {
        for (std::size_t r = 0; r < n; r += m)
            inverse(f, v + r, m, stage_roots);
        if (three) inverse_three(f, v, m, stage_roots.w + m, w3);
    }
};

// z[0..count) + carry<<(64 count) = the first count coefficients of the
// cyclic convolution of length n (a transform length) of x[0..xn) and
// y[0..yn), coefficient i times 2^(64i); returns the carry. 1 <= xn, yn <=
// n, count <= n; z disjoint from x and y; s has 3n + m + count wide limbs
// (2n + m + count for a square or with `kept`; m = quotients(n)): one residue at a time
// (prime by prime: transform, pointwise product, inverse, scale), the
// twiddles, their Shoup quotients, Garner's second digit,
// and y's transform last (a square has none). Garner's reconstruction goes
// along with the primes: the first residue into z, the second turned into
// t2, the third closes each coefficient and its carry. y == x with yn == xn
// squares with one forward transform per prime. With `kept` (not null), y
// is not read: kept[k n .. (k + 1) n) is its transform for prime k, as
// ntt_transform leaves it.
dwlimb convolve(const sink& z, std::size_t count, const source& x, const source& y, std::size_t n,
                wlimb* s, const wlimb* kept = nullptr) {
    const std::size_t xn = x.wlimbs(), yn = y.wlimbs();
    assert(xn >= 1 && xn <= n && count <= n && transform_length(n) == n);
    assert(kept != nullptr || (yn >= 1 && yn <= n));
    assert(z.size == 8 * count);
    (void)xn;
    (void)yn;
    assert(n <= (std::size_t{1} << 40));  // the primes' roots of unity
    static const garner g;
    const bool square = kept == nullptr && x.bytes == y.bytes && x.size == y.size;
    wlimb* const a = s;
    wlimb* const tw = s + n;  // m for the powers of two, 2m for the first step of a 3m
    wlimb* const tq = s + 2 * n;
    wlimb* const t2 = tq + quotients(n);
    wlimb* const yt = t2 + count;
    // The inverse runs on the forward roots, so its entry k is coefficient
    // (n - k) mod n: the coefficients kept, c < count, are entries 0 and
    // n - count + 1 .. n - 1.
    const auto coefficient = [a, n](std::size_t c) { return c == 0 ? a[0] : a[n - c]; };
    dwlimb carry = 0;
    for (int k = 0; k < 3; ++k) {
        const prime_transform pt(k, n, tw, tq);
        const field& f = pt.f;
        load(f, a, n, x);
        pt.forward_all(a);
        const wlimb* b = a;  // a square's second factor is the first
        if (kept != nullptr) {
            b = kept + k * n;
        } else if (!square) {
            load(f, yt, n, y);
            pt.forward_all(yt);
            b = yt;
        }
        std::size_t i = 0;
#if defined(ARBITRARY_NTT_AVX512)
        if (use_avx512()) {
            i = n / 8 * 8;
            pointwise_avx512(f, a, b, i);
        }
#endif
        for (; i < n; ++i)
            a[i] = f.mont(a[i], b[i]);
        pt.inverse_all(a);
        // The products carry a factor 1/R and the inverse a factor n: scale by
        // R/n, as mont(a, R^2/n mod p); only the coefficients kept.
        const wlimb scale =
            to_montgomery(mul_mod(to_montgomery(1, f.p), inverse_mod(n, f.p), f.p), f.p);
        // Garner's step for this prime on coefficient c (fully reduced).
        const auto step = [&](std::size_t c) {
            const wlimb v = f.fold(f.mont(coefficient(c), scale));
            if (k == 0) {
                z.set(c, v);  // r1
            } else if (k == 1) {
                t2[c] = g.f2.fold(
                    g.f2.mont(g.f2.fold(v + g.f2.p - g.f2.fold(z.get(c))), g.inv_p1_mod_p2));
            } else {
                const wlimb r1 = z.get(c);
                const wlimb e =
                    g.f3.fold(g.f3.mont(g.f3.fold(v + g.f3.p - g.f3.fold(r1)), g.inv_p1_mod_p3));
                const wlimb t3 =
                    g.f3.fold(g.f3.mont(g.f3.fold(e + g.f3.p - g.f3.fold(t2[c])), g.inv_p2_mod_p3));
                z.set(c, close_coefficient(g, r1, t2[c], t3, carry));
            }
        };
        step(0);
        std::size_t c = 1;
#if defined(ARBITRARY_NTT_AVX512)
        if (use_avx512() && !z.swapped()) {
            c = 1 + (count - 1) / 8 * 8;
            garner_avx512(k, f, g, a, n, c, scale, z.bytes, t2, carry);
        }
#endif
        for (; c < count; ++c)
            step(c);
    }
    return carry;
}

}  // namespace

void ntt_mul(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn, wlimb* s) {
    assert(xn >= 1 && yn >= 1);
    const std::size_t zn = xn + yn;
    const std::size_t n = transform_length(zn);
    const dwlimb carry = convolve(words(z, zn), zn, words(x, xn), words(y, yn), n, s);
    assert(carry == 0);
    (void)carry;
}

void ntt_mul_bytes(unsigned char* z, const unsigned char* x, std::size_t xb, const unsigned char* y,
                   std::size_t yb, wlimb* s) {
    assert(xb >= 1 && yb >= 1);
    const source xs{x, xb, true}, ys{y, yb, true};
    const std::size_t zn = xs.wlimbs() + ys.wlimbs();
    const dwlimb carry = convolve(sink{z, 8 * zn, true}, zn, xs, ys, transform_length(zn), s);
    assert(carry == 0);
    (void)carry;
}

std::size_t ntt_wrap_length(std::size_t n) {
    return transform_length(n);
}

namespace {

// z[0..n) = (z + carry<<(64n)) mod 2^(64n) - 1, in [0, 2^(64n) - 1): the
// cyclic convolution adds the product's coefficients at i and i + n, and
// 2^(64n) is 1 modulo 2^(64n) - 1: the carry out of the top goes back in at
// wide limb 0, and what that carries out once more goes in again (then into
// a value that is small).
void fold_carry(wlimb* z, std::size_t n, dwlimb carry) {
    wlimb out = add_1(z, z, n, static_cast<wlimb>(carry));
    if (n >= 2)
        out += add_1(z + 1, z + 1, n - 1, static_cast<wlimb>(carry >> 64));
    else
        out += static_cast<wlimb>(carry >> 64);
    while (out != 0)
        out = add_1(z, z, n, out);
    // 2^(64n) - 1 is 0.
    std::size_t i = 0;
    while (i < n && z[i] == ~wlimb{0})
        ++i;
    if (i == n)
        for (std::size_t j = 0; j < n; ++j)
            z[j] = 0;
}

}  // namespace

void ntt_mul_wrap(wlimb* z, std::size_t n, const wlimb* x, std::size_t xn, const wlimb* y,
                  std::size_t yn, wlimb* s) {
    assert(xn >= 1 && yn >= 1 && xn <= n && yn <= n && transform_length(n) == n);
    fold_carry(z, n, convolve(words(z, n), n, words(x, xn), words(y, yn), n, s));
}

std::size_t ntt_transform_scratch(std::size_t n) {
    return n + quotients(n);
}

void ntt_transform(wlimb* t, std::size_t n, const wlimb* y, std::size_t yn, wlimb* s) {
    assert(yn >= 1 && yn <= n && transform_length(n) == n && n <= (std::size_t{1} << 40));
    for (int k = 0; k < 3; ++k) {
        const prime_transform pt(k, n, s, s + n);
        load(pt.f, t + k * n, n, words(y, yn));
        pt.forward_all(t + k * n);
    }
}

std::size_t ntt_kept_scratch(std::size_t n) {
    return 2 * n + quotients(n) + n;
}

void ntt_mul_wrap_kept(wlimb* z, std::size_t n, const wlimb* x, std::size_t xn, const wlimb* t,
                       wlimb* s) {
    assert(xn >= 1 && xn <= n && transform_length(n) == n);
    fold_carry(z, n, convolve(words(z, n), n, words(x, xn), source{nullptr, 0, false}, n, s, t));
}

}  // namespace wide
