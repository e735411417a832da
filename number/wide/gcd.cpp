// The gcd of wide limb runs: Lehmer's algorithm on double wide limbs and, above a
// threshold, a half gcd by recursion on the top halves.
#include "number/wide/gcd.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <utility>
#include <vector>

#include "number/bits/bits.h"
#include "number/wide/div.h"
#include "number/wide/mul.h"
#include "number/wide/mulx.h"

namespace wide {

namespace {

using top_bits = dwlimb;  // the simulation runs on the top two wide limbs
constexpr unsigned top_width = 8 * sizeof(top_bits);

// The number of bits of x[0..n), 0 for zero.
std::size_t bit_length(const wlimb* x, std::size_t n) {
    n = significant(x, n);
    if (n == 0) return 0;
    return wlimb_bits * (n - 1) + bits::bit_width(x[n - 1]);
}

// The wide limb of x[0..n) at index i, zero past n.
inline wlimb word_at(const wlimb* x, std::size_t n, std::size_t i) {
    return i < n ? x[i] : 0;
}

// floor(x / 2^p) mod 2^top_width, wide limbs past n read as zero.
top_bits bits_at(const wlimb* x, std::size_t n, std::size_t p) {
    const std::size_t w = p / wlimb_bits;
    const unsigned s = p % wlimb_bits;
    top_bits r = static_cast<top_bits>(word_at(x, n, w) >> s);
    for (std::size_t k = 1; k <= top_width / wlimb_bits; ++k) {
        const std::size_t shift = k * wlimb_bits - s;  // > 0
        if (shift < top_width) r |= static_cast<top_bits>(word_at(x, n, w + k)) << shift;
    }
    return r;
}

// The length up to which Lehmer's steps are simulated on the top wide limb alone
// (about 31 bits a pass over the wide limbs, each simulated step on single
// wide limbs) rather than the top two (62 bits a pass, steps on double wide limbs):
// best of 7 on random pairs, one wide limb 740 ns against 1.07 us at 100 digits
// (6 wide limbs), 2.78 against 3.31 us at 300, 15.0 against 15.6 us at 1,000 (52
// wide limbs), but 107 against 85 us at 3,000 (156 wide limbs).
constexpr std::size_t narrow_words = 64;

// floor(a / b) and the rest, for b != 0. Most quotients of Euclid's
// algorithm are small (1 for 42% of them, below 8 for 83%): those by
// subtraction, the rest by one division (a 64-bit one where a fits).
// The subtractions count on one wide limb whatever V is, so that the common
// steps of the double wide limb simulation carry no 128-bit counter.
template <class V>
inline V quotient(V a, V b, V& rest) {
    wlimb small = 0;
    for (; small < 8 && a >= b; ++small)
        a -= b;
    V q = small;
    if (a >= b) {
        const V more = (a >> 32 >> 32) == 0
                           ? static_cast<V>(static_cast<wlimb>(a) / static_cast<wlimb>(b))
                           : a / b;
        q += more;
        a -= more * b;
    }
    rest = a;
    return q;
}

// The steps of Euclid's algorithm on the top bits a1 >= a2 of X >= Y (taken
// at the same bit position) that are steps on X, Y themselves, by
// Jebelean's condition on the remainders r and the cofactors t. Remainder i
// of the sequence is r_i = s_i*a1 + t_i*a2 with |s_i| <= |t_i| and the signs
// alternating: s_i >= 0 >= t_i for odd i, s_i <= 0 <= t_i for even i. The
// same cofactors applied to X, Y give the true remainders for every step
// that passes; those last two, i - 1 and i, are returned. A state that
// passes has |t_i|^2 <= |t_i|*r_(i-1) <= a1 (a1 = |t_i| r_(i-1) +
// |t_(i-1)| r_i), so its cofactors are below 2^(top_width/2) <= 2^64, while
// the next state's, at most a1, still fit the simulation's type.
struct lehmer_steps {
    std::size_t index;     // i; 0 when no step could be taken
    wlimb s_prev, t_prev;  // |s_(i-1)|, |t_(i-1)|
    wlimb s_cur, t_cur;    // |s_i|, |t_i|
};

// c = a + q*b if it fits a wide limb, else false; q < 2^64 unless `wide_q`
// (then q*b fits only for b == 0).
inline bool next_cofactor(wlimb a, wlimb q, bool wide_q, wlimb b, wlimb& c) {
    if (wide_q) return b == 0 && (c = a, true);
    wlimb lo;
    const wlimb hi = mul_wide(q, b, lo);
    c = lo + a;
    return hi == 0 && c >= lo;
}

// V is top_bits (the top two wide limbs) or, for short numbers, where its steps
// cost less, one wide limb. With `trail`, every state that passes from index
// 1 on is appended to it; with `quotients`, every quotient found (mod 8), so
// that the first `index` of them are the returned state's.
template <class V = top_bits>
lehmer_steps simulate(V a1, V a2, std::vector<lehmer_steps>* trail = nullptr,
                      std::vector<unsigned char>* quotients = nullptr) {
    assert(a1 >= a2);
    lehmer_steps valid{0, 1, 0, 0, 1};
    std::size_t i = 0;
    // Cofactors on wide limbs: a state whose |t| needs more cannot pass.
    wlimb sp = 1, tp = 0, sc = 0, tc = 1;
    V r_prev = a1, r_cur = a2;
    for (;;) {
        // State i holds true remainders when r_i >= |t_i| and
        // r_(i-1) - r_i >= |t_i - t_(i-1)| = |t_i| + |t_(i-1)|.
        if (r_cur < tc || r_prev - r_cur < static_cast<V>(tp) + tc) break;
        valid = lehmer_steps{i, sp, tp, sc, tc};
        if (trail != nullptr && i > 0) trail->push_back(valid);
        // r_cur >= tc >= 1: the division is defined.
        V r_next;
        const V q = quotient(r_prev, r_cur, r_next);
        if (quotients != nullptr) quotients->push_back(static_cast<unsigned char>(q & 7));
        wlimb sn, tn;
        const bool wide_q = (q >> 32 >> 32) != 0;
        const wlimb q64 = static_cast<wlimb>(q);
        if (!next_cofactor(tp, q64, wide_q, tc, tn) || !next_cofactor(sp, q64, wide_q, sc, sn))
            break;
        sp = sc;
        tp = tc;
        sc = sn;
        tc = tn;
        ++i;
        r_prev = r_cur;
        r_cur = r_next;
    }
    return valid;
}

// Below this many wide limbs combination takes its portable pass, ahead
// there of the two mulx calls (gcd of two random numbers, taskset -c 7,
// mulx rows from 0 against from 8: 0.55 against 0.52 us at 4 wide limbs,
// 1.36 against 1.30 at 8, level within 1% at 16 to 100; from 24 behind,
// 6.5 against 6.1 us at 30).
constexpr std::size_t mulx_rows_from = 8;

// z[0..n) = p*x - q*y for x, y of n wide limbs; the result lies in
// [0, 2^(64n)), so it is taken mod 2^(64n) and the carries out of the two
// products and the difference must cancel. z disjoint from x and y. With
// `mulx` and from mulx_rows_from wide limbs, two rows of mulx.h (mul_1, then submul_1), each a
// carry chain the processor runs at about two cycles a wide limb; else one portable pass with both
// products' carries and the borrow beside each other (one pass rather than wide.h's two rows: 570
// against 630 us for the gcd of two random numbers of 500 wide limbs, Lehmer's steps alone, on the
// AMD EPYC of bench/tune_text_gcd.cpp, where the mulx rows take 483 us).
void combination(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb p, wlimb q,
                 bool mulx) {
    assert(z + n <= x || x + n <= z);
    assert(z + n <= y || y + n <= z);
    wlimb cp = 0, cq = 0, borrow = 0;
    if (mulx && n >= mulx_rows_from) {
        cp = mul_1_mulx(z, x, n, p, 0);
        cq = submul_1_mulx(z, y, n, q);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const dwlimb px = static_cast<dwlimb>(p) * x[i] + cp;
            const dwlimb qy = static_cast<dwlimb>(q) * y[i] + cq;
            cp = static_cast<wlimb>(px >> 64);
            cq = static_cast<wlimb>(qy >> 64);
            const wlimb a = static_cast<wlimb>(px), b = static_cast<wlimb>(qy);
            const wlimb t = a - b;  // a < b and t < borrow exclude each other
            z[i] = t - borrow;
            borrow = static_cast<wlimb>(a < b) | static_cast<wlimb>(t < borrow);
        }
    }
    assert(cp == cq + borrow);
    (void)cp;
    (void)cq;
    (void)borrow;
}

// z[0..n) = remainder i of X, Y from its cofactor magnitudes: |s|X - |t|Y for
// odd i, |t|Y - |s|X for even i.
void remainder_from(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, std::size_t i, wlimb s,
                    wlimb t, bool mulx) {
    if (i % 2 == 1) {
        combination(z, x, y, n, s, t, mulx);
    } else {
        combination(z, y, x, n, t, s, mulx);
    }
}

// nu, nv = remainders i - 1 and i of X, Y from Lehmer state i = st.index.
void remainders_from(wlimb* nu, wlimb* nv, const wlimb* x, const wlimb* y, std::size_t n,
                     const lehmer_steps& st, bool mulx) {
    remainder_from(nu, x, y, n, st.index - 1, st.s_prev, st.t_prev, mulx);
    remainder_from(nv, x, y, n, st.index, st.s_cur, st.t_cur, mulx);
}

// gcd of two numbers of at most two wide limbs.

// The zero bits below the lowest one bit of v != 0, across its two wide limbs.
unsigned trailing_zeros(top_bits v) {
    assert(v != 0);
    const wlimb low = static_cast<wlimb>(v);
    return low != 0 ? bits::trailing_zeros(low)
                    : 64 + bits::trailing_zeros(static_cast<wlimb>(v >> 64));
}

// Binary: halvings and differences, cheaper than divisions at this width.
top_bits small_gcd(top_bits a, top_bits b) {
    if (a == 0) return b;
    if (b == 0) return a;
    const unsigned shift = trailing_zeros(a | b);
    a = a >> trailing_zeros(a);
    do {
        b = b >> trailing_zeros(b);
        if (a > b) std::swap(a, b);
        b -= a;  // a, b odd: b even
    } while (b != 0);
    return a << shift;
}

// ---- magnitudes and matrices for the half gcd ----

using nat = std::vector<wlimb>;  // a magnitude, least significant wide limb first, trimmed

void trim(nat& a) {
    a.resize(significant(a.data(), a.size()));
}

int order(const nat& a, const nat& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return compare(a.data(), b.data(), a.size());
}

nat product(const nat& a, const nat& b) {
    if (a.empty() || b.empty()) return {};
    nat z(a.size() + b.size());
    if (a.size() >= b.size()) {
        mul(z.data(), a.data(), a.size(), b.data(), b.size());
    } else {
        mul(z.data(), b.data(), b.size(), a.data(), a.size());
    }
    trim(z);
    return z;
}

void sum_into(nat& z, const nat& a, const nat& b) {
    const nat& l = a.size() >= b.size() ? a : b;
    const nat& s = a.size() >= b.size() ? b : a;
    z.resize(l.size() + 1);
    z[l.size()] = add(z.data(), l.data(), l.size(), s.data(), s.size());
    trim(z);
}

nat sum(const nat& a, const nat& b) {
    nat z;
    sum_into(z, a, b);
    return z;
}

// z = a - b for a >= b.
void difference_into(nat& z, const nat& a, const nat& b) {
    assert(order(a, b) >= 0);
    z.resize(a.size());
    const wlimb borrow = sub(z.data(), a.data(), a.size(), b.data(), b.size());
    assert(borrow == 0);
    (void)borrow;
    trim(z);
}

nat difference(const nat& a, const nat& b) {
    nat z;
    difference_into(z, a, b);
    return z;
}

// z = a*p + b*q for wide limbs p, q; z neither a nor b.
void combine_into(nat& z, const nat& a, wlimb p, const nat& b, wlimb q) {
    const std::size_t n = std::max(a.size(), b.size());
    z.assign(n + 2, 0);  // a*p + b*q < 2^(64(n+1)+1)
    const bool mulx = use_mulx();
    z[a.size()] = mul_1_fast(z.data(), a.data(), a.size(), p, 0, mulx);
    const wlimb carry = addmul_1_fast(z.data(), b.data(), b.size(), q, mulx);
    const wlimb out = add_1(z.data() + b.size(), z.data() + b.size(), n + 2 - b.size(), carry);
    assert(out == 0);
    (void)out;
    trim(z);
}

// floor(a / 2^(64k)).
nat high_words(const nat& a, std::size_t k) {
    return k >= a.size() ? nat{} : nat(a.begin() + static_cast<std::ptrdiff_t>(k), a.end());
}

// (a mod b, floor(a / b)); b != 0, a >= b.
std::pair<nat, nat> remainder_and_quotient(const nat& a, const nat& b) {
    nat q(a.size() - b.size() + 1), r(b.size());
    divrem(q.data(), r.data(), a.data(), a.size(), b.data(), b.size());
    trim(q);
    trim(r);
    return {std::move(r), std::move(q)};
}

// A product of Euclid's steps [[q, 1], [1, 0]]: non-negative entries,
// determinant +-1. (A; B) = M (x; y) for the pair of remainders (x, y) it
// leads to; m00 and m01 are the magnitudes of y's and x's cofactors of B.
struct matrix {
    nat m[2][2];
    int det = 1;  // m00 m11 - m01 m10: (-1)^steps
};

matrix identity() {
    matrix e;
    e.m[0][0] = {1};
    e.m[1][1] = {1};
    return e;
}

bool is_identity(const matrix& a) {
    return a.m[0][1].empty() && a.m[1][0].empty() && a.m[0][0] == nat{1} && a.m[1][1] == nat{1};
}

// With `rows` 1, only the first row of the product (the rest identity's).
matrix times(const matrix& a, const matrix& b, int rows = 2) {
    matrix c = identity();
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < 2; ++j)
            c.m[i][j] = sum(product(a.m[i][0], b.m[0][j]), product(a.m[i][1], b.m[1][j]));
    c.det = a.det * b.det;
    return c;
}

// a mod 2^(64k), trimmed.
nat low_words(const nat& a, std::size_t k) {
    nat z(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(k, a.size())));
    trim(z);
    return z;
}

// h*2^(64k) + p - q, known to be >= 0.
nat joined(const nat& h, std::size_t k, const nat& p, const nat& q) {
    nat z(k, 0);
    z.insert(z.end(), h.begin(), h.end());
    trim(z);
    return difference(sum(z, p), q);
}

// The pair M leads to from (a; b), M^-1 (a; b) = det (m11 a - m01 b,
// m00 b - m10 a), given (hx, hy) = M^-1 (floor(a/2^(64k)), floor(b/2^(64k))):
// with a = a_h 2^(64k) + a_l, only the low wide limbs a_l, b_l (k of them) meet
// the matrix, x = hx 2^(64k) + det (m11 a_l - m01 b_l) and likewise y.
std::pair<nat, nat> lift(const matrix& M, const nat& hx, const nat& hy, const nat& a, const nat& b,
                         std::size_t k) {
    const nat al = low_words(a, k), bl = low_words(b, k);
    const nat xa = product(M.m[1][1], al), xb = product(M.m[0][1], bl);
    const nat ya = product(M.m[1][0], al), yb = product(M.m[0][0], bl);
    if (M.det > 0) return {joined(hx, k, xa, xb), joined(hy, k, yb, ya)};
    return {joined(hx, k, xb, xa), joined(hy, k, ya, yb)};
}

// Jebelean's condition at the pair (x, y) that M leads to from (a, b):
// y >= |t_y| = m00 and x - y >= |t_y| + |t_x| = m00 + m01. Where it holds,
// the same steps lead any (A, B) with floor(A/2^p) = a, floor(B/2^p) = b to
// true remainders.
bool holds(const matrix& M, const nat& x, const nat& y, nat& d, nat& s) {
    if (order(y, M.m[0][0]) < 0) return false;
    difference_into(d, x, y);
    sum_into(s, M.m[0][0], M.m[0][1]);
    return order(d, s) >= 0;
}

bool holds(const matrix& M, const nat& x, const nat& y) {
    nat d, s;
    return holds(M, x, y, d, s);
}

// The matrix of one division step more: (x, y) -> (y, x mod y) with
// quotient q, M -> M [[q, 1], [1, 0]]; with `rows` 1, its first row alone.
matrix after_division(const matrix& M, const nat& q, int rows = 2) {
    matrix next;
    for (int i = 0; i < rows; ++i) {
        next.m[i][0] = sum(product(M.m[i][0], q), M.m[i][1]);
        next.m[i][1] = M.m[i][0];
    }
    next.det = -M.det;
    return next;
}

// The state of a reduction: (a; b) = M (x; y), x > y >= 0; with tracking
// (the Jacobi symbol's), the quotients of M's steps modulo 8, in order.
struct reduction {
    matrix M;
    nat x, y;
    std::vector<unsigned char> q;
};

// q mod 8 for a quotient q >= 1.
unsigned char low_bits(const nat& q) {
    return static_cast<unsigned char>(q.empty() ? 0 : q[0] & 7);
}

void append(std::vector<unsigned char>& to, const std::vector<unsigned char>& from, std::size_t n) {
    to.insert(to.end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n));
}

// Steps on r while they keep Jebelean's condition with respect to the pair
// r started from (when `bounded`) or all of them (to y = 0): Lehmer's double
// wide limb steps, a division step where the top wide limbs decide none. Where a
// Lehmer step would break the condition, the last of its states that keeps
// it ends the steps: the states that keep it are a prefix of Euclid's
// sequence (at state k, r_j >= r_(k-1) >= |t_k| >= |t_j| + |t_(j-1)| for
// j < k), so a bisection over the simulated states finds it. With `track`,
// each step's quotient (mod 8) is appended to r.q. Steps to the end may
// keep fewer `rows` of r.M: the first (whose second column is the smaller
// number's cofactor) or none (when the quotients alone are wanted).
void finish(reduction& r, bool bounded, bool track, int rows = 2) {
    assert(rows == 2 || !bounded);
    nat y, nx, ny, d, e;  // scratch kept from step to step
    matrix next;
    std::vector<lehmer_steps> trail;
    std::vector<unsigned char> found;  // the simulation's quotients
    // (nx, ny) and next := the pair and the matrix M L that state st leads
    // to, L = [[|t_i|, |t_(i-1)|], [|s_i|, |s_(i-1)|]].
    const auto step_to = [&](const lehmer_steps& st) {
        const std::size_t n = r.x.size();
        y.assign(r.y.begin(), r.y.end());
        y.resize(n, 0);
        nx.resize(n);
        ny.resize(n);
        remainders_from(nx.data(), ny.data(), r.x.data(), y.data(), n, st, use_mulx());
        trim(nx);
        trim(ny);
        for (int i = 0; i < rows; ++i) {
            combine_into(next.m[i][0], r.M.m[i][0], st.t_cur, r.M.m[i][1], st.s_cur);
            combine_into(next.m[i][1], r.M.m[i][0], st.t_prev, r.M.m[i][1], st.s_prev);
        }
        next.det = st.index % 2 == 0 ? r.M.det : -r.M.det;
    };
    const auto take = [&] {
        std::swap(r.M, next);
        std::swap(r.x, nx);
        std::swap(r.y, ny);
    };
    while (!r.y.empty()) {
        const std::size_t n = r.x.size();
        const std::size_t bits = bit_length(r.x.data(), n);
        const std::size_t p = bits > top_width ? bits - top_width : 0;
        trail.clear();
        found.clear();
        const lehmer_steps st =
            simulate(bits_at(r.x.data(), n, p), bits_at(r.y.data(), r.y.size(), p),
                     bounded ? &trail : nullptr, track ? &found : nullptr);
        if (st.index > 0) {
            step_to(st);
            if (!bounded || holds(next, nx, ny, d, e)) {
                take();
                if (track) append(r.q, found, st.index);
                continue;
            }
            // trail[k] is state k + 1; the last one fails.
            std::size_t lo = 0, hi = trail.size() - 1;
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                step_to(trail[mid]);
                if (holds(next, nx, ny, d, e)) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            if (lo > 0) {
                step_to(trail[lo - 1]);
                take();
                if (track) append(r.q, found, trail[lo - 1].index);
            }
            return;
        }
        std::pair<nat, nat> rq = remainder_and_quotient(r.x, r.y);
        if (track) r.q.push_back(low_bits(rq.second));
        if (rows > 0) {
            matrix M = after_division(r.M, rq.second, rows);
            if (bounded && !holds(M, r.y, rq.first, d, e)) {
                if (track) r.q.pop_back();
                return;
            }
            r.M = std::move(M);
        }
        r.x = std::move(r.y);
        r.y = std::move(rq.first);
    }
}

// The reduction of (a, b), a >= b, by the steps that Jebelean's condition
// lets any (A, B) with these top wide limbs take: about half the bits of a.
// Wide limbs of a: n. From the threshold, the first steps come from the top
// n - floor(n/2) wide limbs (which decide about a quarter of a's bits), the next
// from the top of what they leave, sized to bring x to about n/2 + 1 wide limbs;
// the rest are Lehmer steps. Each recursive result is taken only where the
// condition holds for the whole, so a failure costs time, never the result.
// Calls: T(n) <= T(n/2) + T(3n/4) + O(M(n)) at worst, 2T(n/2) + O(M(n)) on
// operands whose steps the halves decide.
reduction half_gcd(const nat& a, const nat& b, bool track) {
    reduction s{identity(), a, b, {}};
    const std::size_t n = a.size();
    if (n >= half_gcd_base_threshold() && n >= 4) {
        const std::size_t p1 = n / 2;
        nat b1 = high_words(b, p1);
        if (!b1.empty()) {
            reduction r = half_gcd(high_words(a, p1), b1, track);
            if (!is_identity(r.M)) {
                std::pair<nat, nat> xy = lift(r.M, r.x, r.y, a, b, p1);
                if (holds(r.M, xy.first, xy.second))
                    s = reduction{r.M, std::move(xy.first), std::move(xy.second), std::move(r.q)};
            }
        }
        // The second half only after progress in the first, and on at most
        // 3/4 of the wide limbs: without that bound a pair the top wide limbs barely
        // reduce (a large common factor leaves few steps) would recurse on
        // nearly its own size, without end in sight.
        const std::size_t goal = n / 2 + 1;
        const std::size_t l = s.x.size();
        if (!is_identity(s.M) && l > goal + 1 && 2 * (l - goal) <= 3 * n / 4) {
            const std::size_t p2 = l - 2 * (l - goal);
            nat b2 = high_words(s.y, p2);
            if (!b2.empty()) {
                const reduction r = half_gcd(high_words(s.x, p2), b2, track);
                if (!is_identity(r.M)) {
                    std::pair<nat, nat> xy = lift(r.M, r.x, r.y, s.x, s.y, p2);
                    matrix M = times(s.M, r.M);
                    if (holds(M, xy.first, xy.second)) {
                        append(s.q, r.q, r.q.size());
                        s = reduction{std::move(M), std::move(xy.first), std::move(xy.second),
                                      std::move(s.q)};
                    }
                }
            }
        }
    }
    finish(s, true, track);
    return s;
}

// Where gcd cuts a pair of n wide limbs for its next half gcd: on the top
// n - n/2 wide limbs, which it reduces by about a quarter of n. Random
// pairs, best time, taskset -c 7, half gcds from 1,500 wide limbs: the top
// half against the top two thirds (a cut at n/3) 6.30 against 6.56 ms at
// 2,500 wide limbs, 16.9 against 17.5 at 5,200, 48.6 against 49.2 at
// 12,000, 211 against 224 ms at 40,000 (a cut at 2n/5 or 9n/20 between).
// euclid, which keeps the matrix of its steps, stays at n/3: for
// gcd_cofactor the top half costs more (12.1 against 11.5 ms at 2,500 wide
// limbs, 31.6 against 29.8 at 5,200, level at 20,000), its products of
// matrices growing with each half gcd's share.
std::size_t split_point(std::size_t n) {
    return n / 2;
}

// The whole of Euclid's sequence from (m, x), m > x: (m; x) = M (g; 0) with
// g = gcd(m, x), M's first `rows` kept (the first row holds the smaller
// number's cofactor; none: the quotients alone). Half gcds while the pair is
// long (on the top two thirds: see split_point), then Lehmer's and single
// steps to the end.
reduction euclid(const nat& m, const nat& x, bool track, int rows) {
    reduction s{identity(), m, x, {}};
    while (!s.y.empty() && s.x.size() >= half_gcd_threshold()) {
        const std::size_t p = s.x.size() / 3;
        nat b = high_words(s.y, p);
        if (!b.empty()) {
            const reduction r = half_gcd(high_words(s.x, p), b, track);
            if (!is_identity(r.M)) {
                std::pair<nat, nat> xy = lift(r.M, r.x, r.y, s.x, s.y, p);
                append(s.q, r.q, r.q.size());
                s = reduction{rows > 0 ? times(s.M, r.M, rows) : identity(), std::move(xy.first),
                              std::move(xy.second), std::move(s.q)};
                continue;
            }
        }
        std::pair<nat, nat> rq = remainder_and_quotient(s.x, s.y);
        if (track) s.q.push_back(low_bits(rq.second));
        s = reduction{rows > 0 ? after_division(s.M, rq.second, rows) : identity(), std::move(s.y),
                      std::move(rq.first), std::move(s.q)};
    }
    finish(s, false, track, rows);
    return s;
}

// (2/v) for an odd v, from v mod 8.
int two_over(unsigned v8) {
    return v8 == 1 || v8 == 7 ? 1 : -1;
}

// The Jacobi symbol (y/x) of odd x > y >= 0 with gcd(x, y) = 1, from x and
// y modulo 8 and the quotients of Euclid's steps on (x, y) modulo 8. Along
// the sequence, for the pair (x, y) of consecutive remainders, the symbol is
// sign * (y/x) when x is odd ("over x") or sign * (x/y) when y is (one of
// the two is odd, their gcd being 1). A step (x, y) -> (y, z), z = x - q*y,
// keeps the value:
//   over y:          (x/y) = (z/y), over the new pair's first;
//   over x, y odd:   (y/x) = (x/y) (-1)^((x-1)/2 (y-1)/2) = that times (z/y);
//   over x, y even:  z is odd and (y/x) = (y/z) times, for y = 2m with m odd,
//                    (2/x)(2/z)(-1)^((m-1)/2 ((x-1)/2 + (z-1)/2)), and 1
//                    for 4 | y (then x == z mod 4, and mod 8 where 8 | y);
//                    over the new pair's second.
// The sequence ends at (1, 0), over 1: the symbol is the sign.
int symbol_from_quotients(unsigned x8, unsigned y8, const std::vector<unsigned char>& q) {
    bool over_first = true;
    int sign = 1;
    for (const unsigned char qi : q) {
        const unsigned z8 = (x8 - qi * y8) & 7;
        if (!over_first) {
            over_first = true;
        } else if ((y8 & 1) != 0) {
            if ((x8 & 3) == 3 && (y8 & 3) == 3) sign = -sign;
        } else {
            if ((y8 & 3) == 2) {
                int f = two_over(x8) * two_over(z8);
                const unsigned m4 = (y8 >> 1) & 3;
                if (m4 == 3 && ((((x8 - 1) >> 1) + ((z8 - 1) >> 1)) & 1) != 0) f = -f;
                sign *= f;
            }
            over_first = false;
        }
        x8 = y8;
        y8 = z8;
    }
    assert(over_first);
    return sign;
}

// g[0..return) = gcd(x, y) by Lehmer's steps alone, for x[0..xn) >= y[0..yn),
// both trimmed; g holds xn wide limbs (at least 1). x, y, the next pair and the
// quotient of a division step in one block of 5 xn wide limbs. With
// `quotients`, the quotients of Euclid's steps (mod 8) are appended to it,
// and the last two wide limbs take Euclid's steps rather than the binary ones.
std::size_t lehmer_gcd(wlimb* g, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn,
                       std::vector<unsigned char>* quotients = nullptr) {
    std::vector<unsigned char> found;  // the simulation's quotients
    const bool mulx = use_mulx();
    std::size_t n = xn;
    std::size_t m = yn;
    std::vector<wlimb> arena(5 * std::max<std::size_t>(n, 1), 0);
    wlimb* u = arena.data();
    wlimb* v = u + n;
    wlimb* nu = v + n;
    wlimb* nv = nu + n;
    wlimb* q = nv + n;
    std::copy(x, x + xn, u);
    std::copy(y, y + yn, v);
    // u[0..n) >= v[0..m), both trimmed.
    while (m != 0 && n * wlimb_bits > top_width) {
        // Short numbers take the steps of their top wide limb, cheaper per bit.
        const std::size_t bits = bit_length(u, n);
        std::vector<unsigned char>* const record = quotients != nullptr ? &found : nullptr;
        found.clear();
        const lehmer_steps st =
            n <= narrow_words
                ? simulate<wlimb>(static_cast<wlimb>(bits_at(u, n, bits - wlimb_bits)),
                                  static_cast<wlimb>(bits_at(v, m, bits - wlimb_bits)), nullptr,
                                  record)
                : simulate(bits_at(u, n, bits - top_width), bits_at(v, m, bits - top_width),
                           nullptr, record);
        if (st.index == 0) {
            // A large quotient: (u, v) -> (v, u mod v).
            divrem(q, nu, u, n, v, m);
            if (quotients != nullptr) quotients->push_back(static_cast<unsigned char>(q[0] & 7));
            std::swap(u, v);
            std::swap(v, nu);
            n = m;
            m = significant(v, m);
            continue;
        }
        if (quotients != nullptr) append(*quotients, found, st.index);
        std::fill(v + m, v + n, 0);
        remainders_from(nu, nv, u, v, n, st, mulx);
        std::swap(u, nu);
        std::swap(v, nv);
        n = significant(u, n);
        m = significant(v, n);
    }
    if (m == 0) {
        std::copy(u, u + n, g);
        return n;
    }
    top_bits a = 0, b = 0;
    for (std::size_t i = n; i-- > 0;)
        a = (a << 32 << 32) | u[i];
    for (std::size_t i = m; i-- > 0;)
        b = (b << 32 << 32) | v[i];
    if (quotients != nullptr) {
        while (b != 0) {
            top_bits rest;
            quotients->push_back(static_cast<unsigned char>(quotient(a, b, rest) & 7));
            a = b;
            b = rest;
        }
    }
    top_bits r = small_gcd(a, b);
    std::size_t k = 0;
    for (; r != 0; r = r >> 32 >> 32)
        g[k++] = static_cast<wlimb>(r);
    return k;
}

// gcd(x, y) and y's cofactor c (gcd == c*y mod x) for x[0..xn) > y[0..yn) >= 1,
// both trimmed, by Lehmer's steps on the runs themselves, as lehmer_gcd
// takes them, with the cofactors' magnitudes beside the remainders: along
// Euclid's sequence the cofactors of consecutive remainders have opposite
// signs, so a combination of two remainders with cofactors of opposite signs
// (a Lehmer step, |s| r_(i-1) - |t| r_i or the other way) adds their
// cofactors' magnitudes, and remainder k's cofactor has the sign (-1)^(k+1).
// Returns (g, |c|) and sets `negative`. One block for the runs, the
// cofactors and the division's quotient.
std::pair<nat, nat> lehmer_cofactor(const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn,
                                    bool& negative) {
    const bool mulx = use_mulx();
    std::size_t n = xn, m = yn;
    const std::size_t room = 2 * xn + 4;  // a cofactor with a product's spare wide limbs
    std::vector<wlimb> arena(5 * xn + 4 * room, 0);
    wlimb* u = arena.data();
    wlimb* v = u + xn;
    wlimb* nu = v + xn;
    wlimb* nv = nu + xn;
    wlimb* q = nv + xn;
    wlimb* cu = q + xn;  // the cofactors' magnitudes, `len` wide limbs
    wlimb* cv = cu + room;
    wlimb* ncu = cv + room;
    wlimb* ncv = ncu + room;
    std::copy(x, x + xn, u);
    std::copy(y, y + yn, v);
    cv[0] = 1;  // x's cofactor is 0, y's 1
    std::size_t len = 1;
    std::size_t index = 1;  // v is remainder `index` of Euclid's sequence
    // c := a + q b for the cofactors, q of qn wide limbs.
    // b, the next first cofactor, is cleared up to the new length: a
    // cofactor's wide limbs are read up to `len` and written up to len + 1.
    const auto add_product = [&](wlimb* c, const wlimb* a, wlimb* b, const wlimb* qw,
                                 std::size_t qn) {
        const std::size_t top = len + qn;
        std::fill(c, c + top + 1, 0);
        for (std::size_t i = 0; i < qn; ++i)
            c[i + len] += addmul_1_fast(c + i, b, len, qw[i], mulx);
        c[top] += add(c, c, top, a, len);
        const std::size_t before = len;
        len = significant(c, top + 1);
        if (len > before) std::fill(b + before, b + len, 0);
    };
    while (m != 0 && n * wlimb_bits > top_width) {
        const std::size_t bits = bit_length(u, n);
        const lehmer_steps st =
            n <= narrow_words
                ? simulate<wlimb>(static_cast<wlimb>(bits_at(u, n, bits - wlimb_bits)),
                                  static_cast<wlimb>(bits_at(v, m, bits - wlimb_bits)))
                : simulate(bits_at(u, n, bits - top_width), bits_at(v, m, bits - top_width));
        if (st.index == 0) {
            divrem(q, nu, u, n, v, m);
            // (u, v) -> (v, u - q v); (cu, cv) -> (cv, cu + q cv).
            add_product(ncu, cu, cv, q, significant(q, n - m + 1));
            std::swap(cu, cv);
            std::swap(cv, ncu);
            std::swap(u, v);
            std::swap(v, nu);
            n = m;
            m = significant(v, m);
            ++index;
            continue;
        }
        std::fill(v + m, v + n, 0);
        remainders_from(nu, nv, u, v, n, st, mulx);
        const wlimb hu = mul_1_fast(ncu, cu, len, st.s_prev, 0, mulx) +
                         addmul_1_fast(ncu, cv, len, st.t_prev, mulx);
        const wlimb hv = mul_1_fast(ncv, cu, len, st.s_cur, 0, mulx) +
                         addmul_1_fast(ncv, cv, len, st.t_cur, mulx);
        ncu[len] = hu;
        ncv[len] = hv;
        len = std::max(significant(ncu, len + 1), significant(ncv, len + 1));
        std::swap(cu, ncu);
        std::swap(cv, ncv);
        std::swap(u, nu);
        std::swap(v, nv);
        n = significant(u, n);
        m = significant(v, n);
        index += st.index;  // state i holds the sequence's remainders i - 1 and i past y
    }
    if (m != 0) {
        // Euclid's steps on the last two wide limbs.
        top_bits a = 0, b = 0;
        for (std::size_t i = n; i-- > 0;)
            a = (a << 32 << 32) | u[i];
        for (std::size_t i = m; i-- > 0;)
            b = (b << 32 << 32) | v[i];
        while (b != 0) {
            top_bits rest;
            const top_bits qb = quotient(a, b, rest);
            const wlimb qw[2] = {static_cast<wlimb>(qb), static_cast<wlimb>(qb >> 32 >> 32)};
            add_product(ncu, cu, cv, qw, qw[1] != 0 ? 2 : 1);
            std::swap(cu, cv);
            std::swap(cv, ncu);
            a = b;
            b = rest;
            ++index;
        }
        n = 0;
        for (top_bits r = a; r != 0; r = r >> 32 >> 32)
            u[n++] = static_cast<wlimb>(r);
    }
    // u is remainder index - 1, its cofactor cu.
    negative = (index - 1) % 2 == 0;
    return {nat(u, u + n), nat(cu, cu + significant(cu, len))};
}

}  // namespace

// Defaults from the gcd tables of bench/tune_text_gcd.cpp on an AMD EPYC
// (random operands, best time, taskset -c 7). Since Lehmer's steps apply
// their states on the mulx rows, half gcds (then of the top two thirds) were behind
// them below 1,500 wide limbs (1,000: 1.70 against 1.56 ms) and level at
// 1,500 (3.07 against 3.15 ms), ahead from there (2,000: 4.77 against 5.20,
// 3,000: 8.3 against 10.9, 6,000: 20.8 against 40.3 ms); gcd_cofactor's
// Lehmer steps with the cofactor beside them are level with its half gcds
// from 1,000 to 1,450 wide limbs (2.78 against 2.86 ms at 1,000, 5.18
// against 5.21 ms at 1,450). With the top half (split_point), half gcds
// from 1,000 against Lehmer's steps alone: 1.56 against 1.50 ms at 1,000,
// 2.06 against 2.04 at 1,200, 2.91 against 3.04 at 1,500 wide limbs; kept
// at 1,500. Inside a half gcd
// the recursion from 100, 150 or 200 wide limbs is level within the noise
// (2%) at 2,000 to 12,000; before that change 100 to 400 were within 5%,
// 800 and Lehmer's steps alone slower by 10% to 2.4 times.
std::size_t& half_gcd_threshold() {
    static std::size_t threshold = 1500;
    return threshold;
}

std::size_t& half_gcd_base_threshold() {
    static std::size_t threshold = 100;
    return threshold;
}

std::size_t gcd(wlimb* g, const wlimb* x0, std::size_t xn, const wlimb* y0, std::size_t yn) {
    xn = significant(x0, xn);
    yn = significant(y0, yn);
    if (xn < yn || (xn == yn && compare(x0, y0, xn) < 0)) {
        std::swap(x0, y0);
        std::swap(xn, yn);
    }
    if (yn == 0 || xn < half_gcd_threshold()) return lehmer_gcd(g, x0, xn, y0, yn);
    nat x(x0, x0 + xn), y(y0, y0 + yn);
    // x >= y. Half gcds while x is long: each on the top half of the wide
    // limbs, which it reduces by about a quarter.
    while (!y.empty() && x.size() >= half_gcd_threshold()) {
        const std::size_t p = split_point(x.size());
        nat b = high_words(y, p);
        if (!b.empty()) {
            const reduction r = half_gcd(high_words(x, p), b, false);
            if (!is_identity(r.M)) {
                std::pair<nat, nat> xy = lift(r.M, r.x, r.y, x, y, p);
                x = std::move(xy.first);
                y = std::move(xy.second);
                continue;
            }
        }
        std::pair<nat, nat> rq = remainder_and_quotient(x, y);
        x = std::move(y);
        y = std::move(rq.first);
    }
    return lehmer_gcd(g, x.data(), x.size(), y.data(), y.size());
}

bool invert(wlimb* z, const wlimb* x0, std::size_t xn, const wlimb* m0, std::size_t mn) {
    nat m(m0, m0 + significant(m0, mn)), x(x0, x0 + significant(x0, xn));
    assert(order(m, x) > 0 && order(m, nat{1}) > 0);
    if (m.size() < half_gcd_threshold()) {
        // Lehmer's steps with x's cofactor c beside them: 1 == c x (mod m).
        bool negative = false;
        std::pair<nat, nat> gc = lehmer_cofactor(m.data(), m.size(), x.data(), x.size(), negative);
        if (gc.first != nat{1}) return false;
        nat& y = gc.second;
        if (order(y, m) >= 0) y = difference(y, m);
        if (negative && !y.empty()) y = difference(m, y);
        std::fill(std::copy(y.begin(), y.end(), z), z + mn, 0);
        return true;
    }
    // Euclid's remainders of (m, x) with the matrix of their steps,
    // (m; x) = M (g; 0).
    reduction s = euclid(m, x, false, 1);
    if (s.x != nat{1}) return false;
    // 1 = g = (m11 m - m01 x) / det with det = m00 m11 - m01 m10 = +-1, so
    // x * (-det m01) == 1 (mod m); 0 < m01 <= m00 = m.
    nat y = std::move(s.M.m[0][1]);
    if (order(y, m) >= 0) y = difference(y, m);
    if (s.M.det > 0 && !y.empty()) y = difference(m, y);
    std::fill(std::copy(y.begin(), y.end(), z), z + mn, 0);
    return true;
}

std::size_t gcd_cofactor(wlimb* g, wlimb* u, std::size_t& un, bool& negative, const wlimb* x0,
                         std::size_t xn, const wlimb* y0, std::size_t yn) {
    nat x(x0, x0 + significant(x0, xn)), y(y0, y0 + significant(y0, yn));
    assert(order(x, y) > 0 && !y.empty());
    if (x.size() < half_gcd_threshold()) {
        std::pair<nat, nat> gc = lehmer_cofactor(x.data(), x.size(), y.data(), y.size(), negative);
        std::copy(gc.first.begin(), gc.first.end(), g);
        std::copy(gc.second.begin(), gc.second.end(), u);
        un = gc.second.size();
        return gc.first.size();
    }
    // (x; y) = M (g; 0), so g = det (m11 x - m01 y): y's cofactor is
    // -det m01.
    reduction s = euclid(x, y, false, 1);
    std::copy(s.x.begin(), s.x.end(), g);
    const nat& t = s.M.m[0][1];
    std::copy(t.begin(), t.end(), u);
    un = t.size();
    negative = s.M.det > 0;
    return s.x.size();
}

int jacobi(const wlimb* y, std::size_t yn, const wlimb* x, std::size_t xn) {
    xn = significant(x, xn);
    yn = significant(y, yn);
    assert(xn > yn || (xn == yn && compare(x, y, xn) > 0));
    assert((x[0] & 1) != 0);
    if (yn == 0) return xn == 1 && x[0] == 1 ? 1 : 0;
    const unsigned x8 = static_cast<unsigned>(x[0] & 7), y8 = static_cast<unsigned>(y[0] & 7);
    std::vector<unsigned char> q;
    if (xn < half_gcd_threshold()) {
        // Lehmer's steps on the runs themselves, no matrix.
        const std::unique_ptr<wlimb[]> g(new wlimb[xn]);
        const std::size_t gn = lehmer_gcd(g.get(), x, xn, y, yn, &q);
        return gn == 1 && g[0] == 1 ? symbol_from_quotients(x8, y8, q) : 0;
    }
    const reduction s = euclid(nat(x, x + xn), nat(y, y + yn), true, 0);
    return s.x == nat{1} ? symbol_from_quotients(x8, y8, s.q) : 0;
}

}  // namespace wide
