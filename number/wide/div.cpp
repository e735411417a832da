// Division of wide limb runs: the reciprocal of a wide limb, the division by
// one wide limb, schoolbook division (Knuth's algorithm D), the recursive
// division on top of the wide limb product (Burnikel and Ziegler) and, for the
// longest divisors, the division by Newton's approximate reciprocal of the
// divisor.
#include "number/wide/div.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "number/bits/bits.h"
#include "number/wide/mul.h"
#include "number/wide/mulx.h"
#include "number/wide/ntt.h"

namespace wide {

namespace {

// Schoolbook division of u[0..un) by the normalized d[0..dn): q[0..un-dn) and
// the returned top bit qh hold the quotient qh<<(64(un-dn)) + q, u[0..dn) the
// remainder, u[dn..un) zeros. dn >= 2, un >= dn, d[dn-1] >= 2^63,
// v = reciprocal(d[dn-1]); q, u and d disjoint. Cost: (un-dn)*dn wide limb
// products, each row on submul_1_mulx where the CPU has it (from 3 to 15
// divisor wide limbs, 2n by n, pinned to core 3 of the shared AMD EPYC, it took
// 0.068 to 0.237 us where wide.h's submul_1 took 0.070 to 0.399). Each quotient
// wide limb is the estimate from the window's top two wide limbs
// by d's top wide limb, lowered at most twice by the test on the next wide limb (Knuth's
// step D3), so that it is exact or one too large; the one too large shows as a
// borrow out of the window and takes one addition of d.
wlimb schoolbook(wlimb* q, wlimb* u, std::size_t un, const wlimb* d, std::size_t dn, wlimb v) {
    assert(dn >= 2 && un >= dn && d[dn - 1] >> 63 == 1);
    const wlimb d1 = d[dn - 1], d0 = d[dn - 2];
    const bool mulx = use_mulx();  // the rows on submul_1_mulx
    wlimb qh = 0;
    if (compare(u + un - dn, d, dn) >= 0) {
        sub_n(u + un - dn, u + un - dn, d, dn);
        qh = 1;
    }
    for (std::size_t j = un - dn; j-- > 0;) {
        // The window u[j..j+dn] is below d * 2^64: u2 <= d1.
        const wlimb u2 = u[j + dn], u1 = u[j + dn - 1], u0 = u[j + dn - 2];
        assert(u2 <= d1);
        wlimb qhat, rhat;
        bool rhat_wide = false;  // rhat >= 2^64: the test on d0 cannot hold
        if (u2 == d1) {
            qhat = ~wlimb{0};
            rhat = u1 + d1;
            rhat_wide = rhat < d1;
        } else {
            qhat = div_2by1(rhat, u2, u1, d1, v);
        }
        if (!rhat_wide) {
            // While qhat*d0 > rhat<<64 + u0: lower qhat, raise rhat by d1.
            wlimb plo;
            wlimb phi = mul_wide(qhat, d0, plo);
            while (phi > rhat || (phi == rhat && plo > u0)) {
                --qhat;
                rhat += d1;
                if (rhat < d1) break;
                phi -= plo < d0;
                plo -= d0;
            }
        }
        const wlimb borrow =
            mulx ? submul_1_mulx(u + j, d, dn, qhat) : submul_1(u + j, d, dn, qhat);
        if (u2 < borrow) {
            // One too large: the window went negative by less than d.
            --qhat;
            add_n(u + j, u + j, d, dn);
        }
        u[j + dn] = 0;
        q[j] = qhat;
    }
    return qh;
}

// The recursive division's threshold in divisor wide limbs. Below it the schoolbook
// division's (un-dn)*dn products (on submul_1_mulx's rows) cost less than the
// recursion's products and corrections. Chosen by timing 2n-by-n divisions of
// wide::divrem at each candidate, interleaved, the best of 5 samples of 10 ms
// (core 3 of the shared AMD EPYC, the products' thresholds of mul.cpp), in
// microseconds for 16, 24, 32 and 40: at 48 wide limbs 1.545, 1.547, 1.471,
// 1.481; at 100 5.78, 5.73, 5.61, 5.60; at 160 12.93, 12.54, 12.30, 12.23; at
// 256 26.9, 26.5, 26.6, 26.8; at 519 89.8, 89.6, 89.0, 89.3 (48 to 96 no
// better at 100 and above, behind at 128 to 200).
std::size_t threshold = 32;

// The Newton division's threshold in divisor wide limbs: from it a 2n-by-n
// division costs a reciprocal of n/2 wide limbs and two blocks of a product of
// n/2 and a wrapped product of about n, where the recursive division costs about
// log2(n/threshold) products. The reciprocal's threshold: below it the
// reciprocal is one recursive division, from it a Newton step from the
// reciprocal of the top half. Newton pays once the blocks' products of n/2 wide
// limbs take the transform (from 660 wide limbs, mul.cpp), where the
// remainders' products wrap in one cyclic convolution; below, they are Toom
// products and the wrapped ones whole products folded. Chosen by timing
// 2n-by-n divisions of wide::divrem at each candidate, interleaved, the best of
// 5 samples of 10 ms (core 3 of the shared AMD EPYC, AVX-512, the products'
// thresholds of mul.cpp), in microseconds, recursive against Newton: 1,000 248
// to 252 against 352; 1,200 348 to 352 against 472; 1,300 364 to 366 against
// 486; 1,350 388 against 392 to 401; 1,400 418 to 424 against 401 to 418;
// 1,500 443 against 415 to 416; 1,700 559 to 566 against 524; 2,000 875 to
// 881 against 716 to 722; 2,900 1,466 against 1,008 to 1,018; 4,000 2,131
// against 1,280 to 1,357. The reciprocal's threshold (Newton's division
// throughout, two interleaved runs, 300, 450, 600 and 800): 2,000 436, 436,
// 448, 445 and 437, 440, 452, 450; 5,190 1,287, 1,285, 1,300, 1,317 and
// 1,309, 1,317, 1,328, 1,330; 1,400, 2,900, 13,000 and 51,900 within 1% for
// 300 to 600 (51,900: 14,146, 14,239, 14,135, 14,073). With the portable set of product
// thresholds (the transform from 2,492 wide limbs, its vectors off, the same
// core), recursive against Newton: 2,000 1,073 to 1,107 against 1,404; 4,000
// 3,164 to 3,167 against 3,781 to 3,812; 5,000 5,301 to 5,703 against 5,657 to
// 5,674; 6,000 6,356 against 6,091 to 6,151; 8,000 9,175 against 8,117 to
// 8,424. So the default follows the set in force at start-up: twice its
// transform threshold and a little (1,400 with AVX-512, 5,064 without).
std::size_t default_newton_threshold() {
    return 2 * default_thresholds().ntt + 80;
}
std::size_t newton_threshold = default_newton_threshold();
std::size_t reciprocal_threshold = 450;

// The window w[0..n+k) divided by the normalized d[0..n): q[0..k) and the
// returned top bit qh hold the quotient qh<<(64k) + q, w[0..n) the remainder,
// w[n..n+k) zeros. 1 <= k <= n, n >= 2; t has block_scratch(k, n) wide limbs of
// scratch (the product's n, then the product's own); q, w, d and t disjoint. Burnikel and Ziegler's
// scheme: the quotient of the window's top 2k wide limbs by d's top k wide limbs (recursively) is
// the quotient or a little above it; subtracting the quotient times d's low n-k wide limbs corrects
// the remainder, and each borrow left lowers the quotient by one and adds d back. A 2n by n
// division is two such halves, so its cost is 2D(n/2) + 2M(n/2): O(M(n) log n).
std::size_t block_scratch(std::size_t k, std::size_t n) {
    if (k < threshold || k < 2) return 0;
    if (k == n) return std::max(block_scratch(n - n / 2, n), block_scratch(n / 2, n));
    const std::size_t low = n - k;
    return std::max(block_scratch(k, k),
                    n + (k >= low ? mul_scratch(k, low) : mul_scratch(low, k)));
}

wlimb divide_block(wlimb* q, wlimb* w, std::size_t k, const wlimb* d, std::size_t n, wlimb v,
                   wlimb* t) {
    assert(k >= 1 && k <= n && n >= 2);
    if (k < threshold || k < 2) return schoolbook(q, w, n + k, d, n, v);
    if (k == n) {
        const std::size_t lo = n / 2, hi = n - lo;
        const wlimb qh = divide_block(q + lo, w + lo, hi, d, n, v, t);
        // The remainder w[lo..lo+n) is below d: the low quotient has no top bit.
        const wlimb ql = divide_block(q, w, lo, d, n, v, t);
        assert(ql == 0);
        (void)ql;
        return qh;
    }
    const std::size_t low = n - k;
    wlimb qh = divide_block(q, w + low, k, d + low, k, v, t);
    if (k >= low)
        mul(t, q, k, d, low, t + n);
    else
        mul(t, d, low, q, k, t + n);
    wlimb borrow = sub_n(w, w, t, n);
    if (qh != 0) borrow += sub_n(w + k, w + k, d, low);
    while (borrow != 0) {
        qh -= sub_1(q, q, k, 1);
        borrow -= add_n(w, w, d, n);
    }
    return qh;
}

// u[0..un) divided by the normalized d[0..dn), u's top dn wide limbs below d:
// q[0..un-dn) the quotient, u[0..dn) the remainder, u[dn..un) zeros; dn >= 2,
// v = reciprocal(d[dn-1]), t has normalized_scratch(un, dn) wide limbs of scratch. Schoolbook below
// the threshold; above it, from the top, a first block of (un-dn) mod dn quotient wide limbs and
// then blocks of dn, each window's top dn wide limbs the remainder left by the block before.
std::size_t normalized_scratch(std::size_t un, std::size_t dn) {
    const std::size_t qn = un - dn;
    return std::max(qn >= dn ? block_scratch(dn, dn) : 0,
                    qn % dn != 0 ? block_scratch(qn % dn, dn) : 0);
}

void divide_normalized(wlimb* q, wlimb* u, std::size_t un, const wlimb* d, std::size_t dn, wlimb v,
                       wlimb* t) {
    const std::size_t qn = un - dn;
    wlimb qh = 0;
    if (dn < threshold) {
        qh = schoolbook(q, u, un, d, dn, v);
    } else {
        std::size_t j = qn - qn % dn;
        if (j < qn) qh |= divide_block(q + j, u + j, qn - j, d, dn, v, t);
        while (j > 0) {
            j -= dn;
            qh |= divide_block(q + j, u + j, dn, d, dn, v, t);
        }
    }
    assert(qh == 0);
    (void)qh;
}

// A value v known modulo 2^(64N) - 1 as m[0..N) (2^(64N) - 1 read as 0) and
// modulo 2^64 as v0, with |v| small against 2^(64(N+1)): v = m + k (2^(64N) -
// 1) for the k that makes the low wide limbs agree, m[0] - k = v0 mod 2^64.
// Returns k as a signed number (two's complement); m is normalized in place.
wlimb wrap_count(wlimb* m, std::size_t N, wlimb v0) {
    if (std::all_of(m, m + N, [](wlimb w) { return w == ~wlimb{0}; }))
        std::fill(m, m + N, wlimb{0});
    return m[0] - v0;
}

// m[0..N] = m[0..N) + k (2^(64N) - 1) for k = wrap_count's, k >= 0.
void unwrap(wlimb* m, std::size_t N, wlimb k) {
    m[N] = k;
    const wlimb borrow = sub_1(m, m, N + 1, k);
    assert(borrow == 0);
    (void)borrow;
}

// The length of the product a*x' modulo 2^(64N) - 1 in a Newton step of n
// wide limbs from h: what the step needs of it, 2^(64(n+h)) - a*x', lies in
// (-2^(64n+1), 2^(64n+1)), and its low wide limb tells the rest (wrap_count).
std::size_t step_length(std::size_t n, std::size_t h) {
    return wrap_length(n, h + 1);
}

// The wide limbs of scratch that approximate_reciprocal(n) needs: its base case's
// dividend and division, or x' and, below the larger of x''s own scratch and
// this level's, the wrapped product a*x', the product t*x' and their scratch.
std::size_t reciprocal_scratch(std::size_t n) {
    if (n <= 2 || n < reciprocal_threshold) return (2 * n + 1) + normalized_scratch(2 * n + 1, n);
    const std::size_t l = (n - 1) / 2, h = n - l, N = step_length(n, h);
    const std::size_t level =
        (N + 1) + (2 * h + 2) + std::max(mul_wrap_scratch(N, n, h + 1), mul_scratch(h + 1, h + 1));
    return (h + 1) + std::max(reciprocal_scratch(h), level);
}

// x[0..n+1) = an approximate reciprocal of the normalized a[0..n):
// a*x < 2^(128n) <= a*(x + 2), so 2^(64n) <= x < 2^(64n+1) (Brent and
// Zimmermann, "Modern Computer Arithmetic", algorithm 3.5). Newton's step from
// the reciprocal x' of a's top h wide limbs: t = 2^(64(n+h)) - a*x' (after lowering
// x' while t <= 0), x = x'*2^(64l) + (t/2^(64l) * x') / 2^(64(2h-l)), h + l = n.
// t is small, so a*x' is needed only modulo 2^(64N) - 1 (step_length), one
// cyclic convolution of about n wide limbs, and its low wide limb. Cost: that
// and a product of h by h per level, the levels halving, so a few products of
// n wide limbs in all; below the reciprocal's threshold, one division. s has
// reciprocal_scratch(n) wide limbs.
void approximate_reciprocal(wlimb* x, const wlimb* a, std::size_t n, wlimb* s) {
    if (n <= 2 || n < reciprocal_threshold) {
        // floor((2^(128n) - 1) / a) with a zero wide limb above the dividend.
        wlimb* const u = s;
        for (std::size_t i = 0; i < 2 * n; ++i)
            u[i] = ~wlimb{0};
        u[2 * n] = 0;
        divide_normalized(x, u, 2 * n + 1, a, n, reciprocal(a[n - 1]), u + 2 * n + 1);
        return;
    }
    const std::size_t l = (n - 1) / 2, h = n - l, N = step_length(n, h);
    wlimb* const xh = s;
    approximate_reciprocal(xh, a + l, h, s + h + 1);
    wlimb* const t = s + h + 1;
    wlimb* const product = t + N + 1;
    wlimb* const product_scratch = product + 2 * h + 2;
    // t = 2^(64(n+h)) - a*x' modulo 2^(64N) - 1, where 2^(64(n+h)) is
    // 2^(64((n+h) mod N)) (n + h < 2N): a*x' mod that, negated, the power
    // added; and t mod 2^64 = -a[0]*x'[0].
    mul_wrap(t, N, a, n, xh, h + 1, product_scratch);
    for (std::size_t i = 0; i < N; ++i)
        t[i] = ~t[i];  // 2^(64N) - 1 - a*x', the same modulo 2^(64N) - 1
    const std::size_t power = (n + h) % N;
    wlimb carry = add_1(t + power, t + power, N - power, 1);
    while (carry != 0)
        carry = add_1(t, t, N, carry);
    wlimb t0 = 0 - a[0] * xh[0];
    // While t <= 0 (k < 0, or t = 0): x' one lower, t plus a.
    wlimb k = wrap_count(t, N, t0);
    while (static_cast<std::int64_t>(k) < 0 || (k == 0 && significant(t, N) == 0)) {
        sub_1(xh, xh, h + 1, 1);
        carry = add(t, t, N, a, n);
        while (carry != 0)
            carry = add_1(t, t, N, carry);
        t0 += a[0];
        k = wrap_count(t, N, t0);
    }
    unwrap(t, N, k);
    // t is above 0 and below 2^(64n+1) (below a after a lowering, else at most
    // 2*a_top*2^(64l) by x''s bound), so t/2^(64l) has at most h + 1 wide limbs.
    assert(significant(t + l, N + 1 - l) <= h + 1);
    for (std::size_t i = 0; i <= n; ++i)
        x[i] = 0;
    for (std::size_t i = 0; i <= h; ++i)
        x[l + i] = xh[i];
    mul(product, t + l, h + 1, xh, h + 1, product_scratch);
    const std::size_t drop = 2 * h - l;
    carry = add(x, x, n + 1, product + drop, 2 * h + 2 - drop);
    assert(carry == 0);
    (void)carry;
}

// The length of the product q*d modulo 2^(64N) - 1 that gives the remainder of a
// block of kb quotient wide limbs by a divisor of n: r is below 7d < 2^(64(n+1)),
// and its low wide limb tells the rest (wrap_count).
std::size_t remainder_length(std::size_t n, std::size_t kb) {
    return wrap_length(n, kb);
}

// Whether the remainder of a block of kb quotient wide limbs by a divisor of n
// takes the whole product q*d: when the wrapped one would be no shorter.
bool whole_remainder_product(std::size_t n, std::size_t kb) {
    return remainder_length(n, kb) >= n + kb;
}

// The wide limbs a block of kb quotient wide limbs by divide_by_reciprocal
// needs in p (the products) and in s (their scratch), for a divisor of n wide
// limbs and a reciprocal of k.
std::size_t block_products(std::size_t n, std::size_t k, std::size_t kb) {
    return std::max(k + kb, whole_remainder_product(n, kb) ? n + kb : remainder_length(n, kb));
}

std::size_t block_products_scratch(std::size_t n, std::size_t k, std::size_t kb) {
    return std::max(mul_scratch(k, kb), whole_remainder_product(n, kb)
                                            ? mul_scratch(n, kb)
                                            : mul_wrap_scratch(remainder_length(n, kb), kb, n));
}

// The transforms that divide_by_newton keeps for all its blocks where each
// block's two products would go by the cyclic transform: d's of length N =
// remainder_length(n, k) (each remainder's q0 * d mod 2^(64N) - 1) and, where
// L = ntt_wrap_length(2k) is at most N, the reciprocal's low k wide limbs'
// of length L (each estimate w_hi * x, whole, k + kb <= L), 3N and 3L wide
// limbs (ntt.h). A block then takes one forward transform per prime and
// product where it took two: of the eighteen transforms of a 2n-by-n
// division's two blocks, fifteen. A reciprocal of the whole divisor (k = n,
// a prepared divisor's) keeps d's alone: its L, about 2N, would cost more
// memory than the estimates save.
struct kept_transforms {
    std::size_t L, N;
    const wlimb* x;  // 3L wide limbs, or null (the estimates by mul)
    const wlimb* d;  // 3N wide limbs
};

// Whether divide_by_newton keeps them for blocks of k (the top one of first)
// quotient wide limbs by a divisor of n: each block's remainder wrapped at
// the same N by the transform; and whether it keeps x's too (L <= N, the
// estimates by the transform).
bool keeps_transforms(std::size_t n, std::size_t k, std::size_t first) {
    const std::size_t N = remainder_length(n, k);
    return !whole_remainder_product(n, k) && !whole_remainder_product(n, first) &&
           remainder_length(n, first) == N && wrap_by_transform(N, first, n);
}
bool keeps_estimate_transform(std::size_t n, std::size_t k, std::size_t first) {
    const std::size_t L = ntt_wrap_length(2 * k);
    return L <= remainder_length(n, k) && wrap_by_transform(L, first, k);
}

// Their scratch in divide_by_newton: the transforms, then the larger of
// their own scratch and the products' (beside p, which holds max(2k, N) and
// L where x's is kept).
std::size_t kept_scratch(std::size_t n, std::size_t k, std::size_t first) {
    const std::size_t N = remainder_length(n, k), L = ntt_wrap_length(2 * k);
    const std::size_t own = std::max(ntt_transform_scratch(N), ntt_kept_scratch(N));
    if (keeps_estimate_transform(n, k, first))
        return 3 * L + 3 * N + std::max({own, ntt_transform_scratch(L), ntt_kept_scratch(L)});
    return 3 * N + std::max({own, mul_scratch(k, k), mul_scratch(k, first)});
}

// The window w[0..n+kb) divided by the normalized d[0..n), w's top n wide limbs
// below d, with x[0..k] the approximate reciprocal of d's top k wide limbs
// D = floor(d / 2^(64(n-k))), 1 <= kb <= k <= n: q[0..kb) the quotient, w[0..n)
// the remainder, w[n..n+kb) zeros. With W = floor(w / 2^(64(n-k))) (kb + k
// wide limbs) and its top kb wide limbs w_hi (at most D), the quotient Q of w by d
// is at least floor(W / D) - 2 and at most floor(W / D) (d's cut-off wide limbs
// weigh less than 2^(64kb) / D <= 2 quotients); q0 = floor(w_hi * x / 2^(64k)) is at
// most floor(W / D) and at least 4 below it (the truncations of W and x cost below 2
// each, the floor 1). So q0 - 2 (0 if below) is at most Q and at least 6 below it,
// and r = w - (q0 - 2) d, at least 0 and below 7d, takes at most six subtractions
// of d. x = 2^(64k) + x_low, so q0 is w_hi plus the top of w_hi * x_low, below
// 2^(64kb) even when w_hi = D (D * x < 2^(128k)). r is known
// from w - q0*d modulo 2^(64N) - 1 (N = remainder_length(n, kb)) and modulo 2^64:
// q0*d is needed only modulo those, one cyclic convolution of about n wide limbs
// rather than the product of n + kb. Cost: a product of k by kb and about half a
// product of n; p has block_products(n, k, kb) wide limbs, s
// block_products_scratch(n, k, kb). With `kept` (keeps_transforms(n, k, kb)
// held), both products multiply by its transforms instead: p then has
// max(L, N) wide limbs, s the scratch after the transforms in kept_scratch.
void divide_by_reciprocal(wlimb* q, wlimb* w, std::size_t kb, const wlimb* d, std::size_t n,
                          const wlimb* x, std::size_t k, wlimb* p, wlimb* s,
                          const kept_transforms* kept = nullptr) {
    assert(1 <= kb && kb <= k && k <= n && x[k] == 1);
    const wlimb* const w_hi = w + n;
    if (kept != nullptr && kept->x != nullptr)
        ntt_mul_wrap_kept(p, kept->L, w_hi, kb, kept->x, s);  // whole: k + kb <= L
    else
        mul(p, x, k, w_hi, kb, s);
    const wlimb top = add_n(q, p + k, w_hi, kb);  // w_hi * x <= D * x < 2^(128k)
    assert(top == 0);
    (void)top;
    if (sub_1(q, q, kb, 2) != 0) std::fill(q, q + kb, wlimb{0});
    const std::size_t wn = n + kb, N = remainder_length(n, kb);
    wlimb carry = 0;
    if (kept == nullptr && whole_remainder_product(n, kb)) {
        // The whole product fits the window: no wrap to undo.
        mul(p, d, n, q, kb, s);
        carry = sub_n(w, w, p, wn);
    } else {
        const wlimb r0 = w[0] - q[0] * d[0];
        if (kept != nullptr)
            ntt_mul_wrap_kept(p, N, q, kb, kept->d, s);
        else
            mul_wrap(p, N, q, kb, d, n, s);
        // w mod 2^(64N) - 1 in w[0..N): w[N..wn) folded onto the bottom (N >= n >= wn - N).
        carry = add(w, w, N, w + N, wn - N);
        std::fill(w + N, w + wn, wlimb{0});
        carry = add_1(w, w, N, carry);
        assert(carry == 0);
        // r = w - q0*d modulo 2^(64N) - 1: a borrow out of the top is 2^(64N) = 1
        // there, one more to take at the bottom, which cannot borrow again.
        if (sub_n(w, w, p, N) != 0) carry = sub_1(w, w, N, 1);
        const wlimb count = wrap_count(w, N, r0);
        assert(count <= 7);
        unwrap(w, N, count);  // w[N] within the window: N < wn
    }
    assert(carry == 0);
    (void)carry;
    assert(significant(w + n + 1, kb - 1) == 0);
    while (w[n] != 0 || compare(w, d, n) >= 0) {
        add_1(q, q, kb, 1);
        w[n] -= sub(w, w, n, d, n);
    }
}

// The wide limbs of the reciprocal divide_by_newton takes for a quotient of qn
// wide limbs by a divisor of dn: the quotient cut into about ceil(qn / dn)
// blocks of at most dn (two when qn is at most dn and above dn / 3, where a
// reciprocal of half the quotient and two blocks cost less than one of the
// whole), each as long as the reciprocal, the top one perhaps shorter; at
// least 2 (the reciprocal's base case) and at most dn.
std::size_t newton_block(std::size_t qn, std::size_t dn) {
    const std::size_t blocks = qn > dn ? (qn + dn - 1) / dn : 3 * qn > dn ? 2 : 1;
    return std::min(dn, std::max<std::size_t>((qn + blocks - 1) / blocks, 2));
}

// The wide limbs of p in divide_by_newton for blocks of k (the top one of
// first) quotient wide limbs by a divisor of n: the larger block's products,
// and N, and L where x's transform is kept, when the transforms are kept.
std::size_t newton_products(std::size_t n, std::size_t k, std::size_t first) {
    std::size_t products = std::max(block_products(n, k, k), block_products(n, k, first));
    if (keeps_transforms(n, k, first)) {
        products = std::max(products, remainder_length(n, k));
        if (keeps_estimate_transform(n, k, first))
            products = std::max(products, ntt_wrap_length(2 * k));
    }
    return products;
}

// The wide limbs of scratch that divide_by_newton(un, dn) needs: the reciprocal
// (unless given, of dn wide limbs then), the block products and the larger of
// the reciprocal's scratch and the products'.
std::size_t newton_scratch(std::size_t un, std::size_t dn, bool given = false) {
    const std::size_t qn = un - dn;
    if (qn == 0) return 0;
    const std::size_t k = given ? dn : newton_block(qn, dn);
    const std::size_t first = qn % k != 0 ? qn % k : k;
    const std::size_t products_scratch =
        keeps_transforms(dn, k, first)
            ? kept_scratch(dn, k, first)
            : std::max(block_products_scratch(dn, k, k), block_products_scratch(dn, k, first));
    return (k + 1) + newton_products(dn, k, first) +
           std::max(given ? 0 : reciprocal_scratch(k), products_scratch);
}

// As divide_normalized, by Newton's reciprocal of d's top k wide limbs
// (k = newton_block, computed into t) or the one given (of d, k = dn): the
// quotient in blocks of k wide limbs from the top, the top one perhaps
// shorter, each from divide_by_reciprocal; t has newton_scratch(un, dn,
// given != nullptr) wide limbs.
void divide_by_newton(wlimb* q, wlimb* u, std::size_t un, const wlimb* d, std::size_t dn, wlimb* t,
                      const wlimb* given = nullptr) {
    const std::size_t qn = un - dn;
    if (qn == 0) return;
    const std::size_t k = given != nullptr ? dn : newton_block(qn, dn);
    wlimb* const x = t;
    wlimb* const p = x + k + 1;
    const std::size_t first = qn % k != 0 ? qn % k : k;
    const bool keep = keeps_transforms(dn, k, first);
    const std::size_t L = ntt_wrap_length(2 * k), N = remainder_length(dn, k);
    wlimb* s = p + newton_products(dn, k, first);
    if (given == nullptr) approximate_reciprocal(x, d + dn - k, k, s);
    const wlimb* const reciprocal_of_d = given != nullptr ? given : x;
    kept_transforms kept{L, N, nullptr, s};
    if (keep) {
        s += 3 * N;
        ntt_transform(s - 3 * N, N, d, dn, s);
        if (keeps_estimate_transform(dn, k, first)) {
            kept.x = s;
            s += 3 * L;
            ntt_transform(s - 3 * L, L, reciprocal_of_d, k, s);
        }
    }
    std::size_t j = qn, kb = first;
    while (j > 0) {
        j -= kb;
        divide_by_reciprocal(q + j, u + j, kb, d, dn, reciprocal_of_d, k, p, s,
                             keep ? &kept : nullptr);
        kb = k;
    }
}

// u[0..an] = a[0..an) << s with the wide limb shifted out on top; dv[0..bn) =
// b << s (unless null).
void normalize(wlimb* u, const wlimb* a, std::size_t an, wlimb* dv, const wlimb* b, std::size_t bn,
               unsigned s) {
    if (s == 0) {
        std::copy(a, a + an, u);
        u[an] = 0;
        if (dv != nullptr) std::copy(b, b + bn, dv);
    } else {
        u[an] = lshift(u, a, an, s);
        if (dv != nullptr) lshift(dv, b, bn, s);
    }
}

// Whether divrem divides u of un wide limbs by d of dn by Newton's reciprocal:
// from the Newton threshold in divisor wide limbs, and only for a quotient of
// at least the recursive division's threshold (or the Newton one, when tests
// force it below that). A shorter quotient (un - dn below it) takes the
// schoolbook division's (un-dn)*dn products, linear in dn, with no reciprocal
// to compute first: bench/programs.py's spigot_pi (quotients of one or two
// wide limbs by divisors of up to 1,271) took 0.047 s with the Newton division
// of those (17% of its time in divide_by_newton and its cyclic products), 0.028
// s without (core 5 of the shared AMD EPYC).
bool by_newton(std::size_t un, std::size_t dn) {
    return dn >= newton_threshold && un - dn >= std::min(threshold, newton_threshold);
}

}  // namespace

std::size_t divrem_scratch(std::size_t an, std::size_t bn) {
    if (bn < 2) return 0;
    return an + 1 + bn +
           (by_newton(an + 1, bn) ? newton_scratch(an + 1, bn) : normalized_scratch(an + 1, bn));
}

std::size_t& recursive_division_threshold() {
    return threshold;
}

std::size_t& newton_division_threshold() {
    return newton_threshold;
}

std::size_t& newton_reciprocal_threshold() {
    return reciprocal_threshold;
}

wlimb reciprocal(wlimb d) {
    assert(d >> 63 == 1);
    // (2^128 - 1 - d<<64) / d: the high wide limb of the dividend is ~d < d,
    // so the quotient fits in a wide limb. On x86-64 the processor's
    // 128-by-64 division (divq) gives it at once; the 128-bit division of
    // the language is a library call (__udivti3) that costs several times as
    // much, and every division by one or two wide limbs starts here.
#if defined(__x86_64__) && defined(__GNUC__)
    wlimb q, r;
    __asm__("divq %[d]" : "=a"(q), "=d"(r) : "a"(~wlimb{0}), "d"(~d), [d] "rm"(d) : "cc");
    (void)r;
    return q;
#else
    return static_cast<wlimb>((static_cast<dwlimb>(~d) << 64 | ~wlimb{0}) / d);
#endif
}

wlimb div_1(wlimb* q, const wlimb* a, std::size_t n, wlimb d) {
    assert(d != 0);
    if (n == 0) return 0;
    const unsigned s = bits::leading_zeros(d);
    const wlimb dn = d << s;
    const wlimb v = reciprocal(dn);
    wlimb r = 0;
    if (s == 0) {
        for (std::size_t i = n; i-- > 0;)
            q[i] = div_2by1(r, r, a[i], dn, v);
        return r;
    }
    // a << s read on the fly, from the top; each a[i] is read before q[i] is
    // written, so q may be a.
    r = a[n - 1] >> (64 - s);
    for (std::size_t i = n; i-- > 0;) {
        const wlimb u0 = a[i] << s | (i > 0 ? a[i - 1] >> (64 - s) : 0);
        q[i] = div_2by1(r, r, u0, dn, v);
    }
    return r >> s;
}

void divrem(wlimb* q, wlimb* r, const wlimb* a, std::size_t an, const wlimb* b, std::size_t bn) {
    if (bn == 1) {
        r[0] = div_1(q, a, an, b[0]);
        return;
    }
    const std::unique_ptr<wlimb[]> scratch(new wlimb[divrem_scratch(an, bn)]);
    divrem(q, r, a, an, b, bn, scratch.get());
}

void divrem(wlimb* q, wlimb* r, const wlimb* a, std::size_t an, const wlimb* b, std::size_t bn,
            wlimb* scratch) {
    assert(an >= bn && bn >= 1 && b[bn - 1] != 0);
    assert(q + an - bn + 1 <= a || a + an <= q);
    assert(q + an - bn + 1 <= b || b + bn <= q);
    assert(r + bn <= a || a + an <= r);
    assert(r + bn <= b || b + bn <= r);
    assert(q + an - bn + 1 <= r || r + bn <= q);
    if (bn == 1) {
        r[0] = div_1(q, a, an, b[0]);
        return;
    }
    // The scratch: a << s with a wide limb above it (un), b << s (bn), and the
    // recursion's (normalized_scratch).
    const std::size_t un = an + 1;
    wlimb* const u = scratch;
    wlimb* const dv = u + un;
    wlimb* const t = dv + bn;
    const unsigned s = bits::leading_zeros(b[bn - 1]);
    normalize(u, a, an, dv, b, bn, s);
    // u's top wide limb is below 2^s <= d's top wide limb: the quotient has un - bn
    // wide limbs and no top bit. Newton's division takes no reciprocal of the
    // top wide limb.
    if (by_newton(un, bn))
        divide_by_newton(q, u, un, dv, bn, t);
    else
        divide_normalized(q, u, un, dv, bn, reciprocal(dv[bn - 1]), t);
    if (s == 0)
        std::copy(u, u + bn, r);
    else
        rshift(r, u, bn, s);
}

std::size_t prepared_divisor_words(std::size_t bn) {
    return bn + (bn >= newton_threshold ? bn + 1 : 0);
}

prepared_divisor prepare_divisor(const wlimb* b, std::size_t bn, wlimb* storage) {
    assert(bn >= 2 && b[bn - 1] != 0);
    const unsigned s = bits::leading_zeros(b[bn - 1]);
    wlimb* const d = storage;
    if (s == 0)
        std::copy(b, b + bn, d);
    else
        lshift(d, b, bn, s);
    wlimb* x = nullptr;
    if (bn >= newton_threshold) {
        x = storage + bn;
        const std::unique_ptr<wlimb[]> scratch(new wlimb[reciprocal_scratch(bn)]);
        approximate_reciprocal(x, d, bn, scratch.get());
    }
    return {d, x, bn, s, reciprocal(d[bn - 1])};
}

void divrem(wlimb* q, wlimb* r, const wlimb* a, std::size_t an, const prepared_divisor& b) {
    const std::size_t bn = b.n, un = an + 1;
    assert(an >= bn && bn >= 2);
    assert(q + an - bn + 1 <= a || a + an <= q);
    assert(r + bn <= a || a + an <= r);
    assert(q + an - bn + 1 <= r || r + bn <= q);
    const std::size_t need =
        un + (b.x != nullptr ? newton_scratch(un, bn, true) : normalized_scratch(un, bn));
    const std::unique_ptr<wlimb[]> scratch(new wlimb[need]);
    wlimb* const u = scratch.get();
    normalize(u, a, an, nullptr, nullptr, 0, b.shift);
    if (b.x != nullptr)
        divide_by_newton(q, u, un, b.d, bn, u + un, b.x);
    else
        divide_normalized(q, u, un, b.d, bn, b.v, u + un);
    if (b.shift == 0)
        std::copy(u, u + bn, r);
    else
        rshift(r, u, bn, b.shift);
}

}  // namespace wide
