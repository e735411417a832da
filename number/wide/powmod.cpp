// Modular powers of wide limb runs.
#include "number/wide/powmod.h"

#include <algorithm>
#include <memory>

#include "number/bits/bits.h"
#include "number/wide/div.h"
#include "number/wide/div_short.h"
#include "number/wide/montgomery.h"
#include "number/wide/mul.h"

namespace wide {

namespace {

// The longest odd modulus (in wide limbs) that takes the fixed-length kernels:
// all of them, 1 to 11. bench/scaling.py --ops powmod, core 8 of the AMD EPYC,
// against the run-time kernels in one run: 2 wide limbs 4.03 us to 1.36 (GMP
// 1.31), 3 8.01 to 2.89 (2.81), 4 13.2 to 6.20 (6.57), 100 digits (6) 27.3 to
// 15.2 (16.7); at 7 and 8 (135 and 150 digits, by hand) 27 and 36 us, GMP 29
// and 38. By hand from 9 (pm harness, best of 15): 9 wide limbs (160 digits)
// 68 us on the run-time kernels, 48 fixed (GMP 47), 11 (212 digits) 121
// against 102 (87); at 12 (225 digits) the fixed ones fall behind, 146
// against 141 (106), at 16 352 against 295.
constexpr std::size_t max_fixed_length = 11;
std::size_t fixed_limit = max_fixed_length;

// The window width for an exponent of `bits` bits: w costs 2^(w-1) products
// for the table and about bits/(w+1) on the way, and these bounds are where
// one more bit starts to cost fewer.
constexpr unsigned max_window = 8;
unsigned window_width(std::size_t bits) {
    // 2^(w-1) (w+1)(w+2) from w = 2 on: 1,792 and 4,608 bits for 7 and 8
    // (at 10^4 digits 3,819 products in all where 6 took 4,778).
    const std::size_t bounds[] = {8, 24, 80, 240, 672, 1792, 4608};  // max_window - 1 of them
    unsigned w = 1;
    for (const std::size_t bound : bounds)
        if (bits > bound) ++w;
    return w;
}

// Products modulo m in the representation the reduction keeps: x*R mod m for
// an odd m (R = 2^(64n), Montgomery), x mod m itself for an even m. Scratch:
// the product's 2n wide limbs, the division's quotient, then the division's own
// scratch or the product's, one at a time.
class residues {
public:
    residues(const wlimb* m, std::size_t n, wlimb* scratch)
        : m_(m),
          n_(n),
          odd_((m[0] & 1) != 0),
          by_products_(odd_ && n >= montgomery::product_reduction_threshold()),
          m_inv_(odd_ ? montgomery::negated_inverse(m[0]) : 0),
          t_(scratch),
          q_(t_ + 2 * n),
          m_neg_(q_ + n + 1),
          division_(m_neg_ + n) {
        if (by_products_) montgomery::negated_inverse(m_neg_, m, n, m_inv_, division_);
    }

    // The scratch wide limbs for a modulus of n wide limbs: the product, the
    // division's quotient, -1/m for the reduction by products, then one of
    // the division's, a product's, the reduction's own.
    static std::size_t scratch_words(std::size_t n) {
        const std::size_t own =
            std::max({divrem_scratch(2 * n, n), mul_scratch(n, n), sqr_scratch(n),
                      montgomery::product_reduction_scratch(n)});
        return 2 * n + (n + 1) + n + own;
    }

    // r = x*y (represented); r may be x or y.
    void multiply(wlimb* r, const wlimb* x, const wlimb* y) {
        if (x == y)
            sqr(t_, x, n_, division_);
        else
            mul(t_, x, n_, y, n_, division_);
        reduce(r);
    }

    // r = the representation of x < m.
    void enter(wlimb* r, const wlimb* x) {
        if (!odd_) {
            std::copy(x, x + n_, r);
            return;
        }
        // x * R mod m: x in the top half of 2n wide limbs.
        for (std::size_t i = 0; i < n_; ++i) {
            t_[i] = 0;
            t_[n_ + i] = x[i];
        }
        divrem(q_, r, t_, 2 * n_, m_, n_, division_);
    }

    // r = the value that x represents.
    void leave(wlimb* r, const wlimb* x) {
        if (!odd_) {
            std::copy(x, x + n_, r);
            return;
        }
        std::copy(x, x + n_, t_);
        for (std::size_t i = n_; i < 2 * n_; ++i)
            t_[i] = 0;
        montgomery::reduce(r, t_, m_, n_, m_inv_);
    }

private:
    // r = t_ reduced: t_ / R mod m, or t_ mod m.
    void reduce(wlimb* r) {
        if (by_products_)
            montgomery::reduce_by_products(r, t_, m_, m_neg_, n_, division_);
        else if (odd_)
            montgomery::reduce(r, t_, m_, n_, m_inv_);
        else
            divrem(q_, r, t_, 2 * n_, m_, n_, division_);
    }

    const wlimb* m_;
    std::size_t n_;
    bool odd_;
    bool by_products_;  // Montgomery's reduction by two products
    wlimb m_inv_;
    wlimb* t_;
    wlimb* q_;
    wlimb* m_neg_;
    wlimb* division_;
};

// Montgomery's representation modulo an odd m of N wide limbs, N known when
// compiling (montgomery.h's fixed kernels), everything on the stack: x*R mod m
// up to a multiple of m, below R = 2^(64N) (reduce_fixed's lazy subtraction).
template <std::size_t N>
class fixed_residues {
public:
    explicit fixed_residues(const wlimb* m) : m_(m), m_inv_(montgomery::negated_inverse(m[0])) {}

    // r = x*y (represented); r may be x or y.
    void multiply(wlimb* r, const wlimb* x, const wlimb* y) {
        if (N <= inlined_length)
            step(r, x, y, m_, m_inv_);
        else
            outlined_step(r, x, y, m_, m_inv_);
    }

    // r = x * R mod m for x < m, by the short division (no scratch).
    void enter(wlimb* r, const wlimb* x) {
        wlimb t[2 * N], q[N + 1];
        for (std::size_t i = 0; i < N; ++i) {
            t[i] = 0;
            t[N + i] = x[i];
        }
        if (N == 1)
            r[0] = div_1(q, t, 2, m_[0]);
        else
            divrem_short(q, r, t, 2 * N, m_, N);
    }

    // r = x / R mod m in [0, m), the value that x < R represents: REDC of
    // x < R is at most m, and m exactly when x is a nonzero multiple of m.
    void leave(wlimb* r, const wlimb* x) {
        wlimb t[2 * N];
        for (std::size_t i = 0; i < N; ++i) {
            t[i] = x[i];
            t[N + i] = 0;
        }
        montgomery::reduce_fixed<N>(r, t, m_, m_inv_);
        if (compare(r, m_, N) >= 0) sub_n(r, r, m_, N);
    }

private:
    // Up to 4 wide limbs the step is inlined at each of the window's call
    // sites (calling one copy took 3 wide limbs from 3.7 us to 4.7); from 5,
    // inlined so, the unrolled kernels outgrow the instruction cache (at 8,
    // 150 digits, 45.4 us against 36.2 called), and every step calls one copy.
    // By hand on core 8 of the AMD EPYC.
    static constexpr std::size_t inlined_length = 4;

    static void step(wlimb* r, const wlimb* x, const wlimb* y, const wlimb* m, wlimb m_inv) {
        wlimb t[2 * N];
        if (x == y)
            montgomery::sqr_fixed<N>(t, x);
        else
            montgomery::mul_fixed<N>(t, x, y);
        montgomery::reduce_fixed<N>(r, t, m, m_inv);
    }
    __attribute__((noinline)) static void outlined_step(wlimb* r, const wlimb* x, const wlimb* y,
                                                        const wlimb* m, wlimb m_inv) {
        step(r, x, y, m, m_inv);
    }

    const wlimb* m_;
    wlimb m_inv_;
};

// x = b^e in z's representation, e of `bits` bits (bits >= 1, its top bit
// set), by the sliding window of width w: table[0..2^(w-1) n) takes the odd
// powers b, b^3, ..., square n wide limbs for b^2; b < m, in plain form.
template <class Residues>
void window_power(Residues& z, wlimb* x, wlimb* table, wlimb* square, const wlimb* b,
                  const wlimb* e, std::size_t bits, unsigned w, std::size_t n) {
    const std::size_t odd_powers = std::size_t{1} << (w - 1);
    z.enter(table, b);
    if (odd_powers > 1) {
        z.multiply(square, table, table);
        for (std::size_t k = 1; k < odd_powers; ++k)
            z.multiply(table + k * n, table + (k - 1) * n, square);
    }
    // Left to right: a zero bit is a square; from a one bit, the longest
    // window of at most w bits that ends in a one bit is that many squares
    // and one product by its odd power from the table.
    const auto bit = [e](std::size_t i) { return (e[i / 64] >> (i % 64) & 1) != 0; };
    bool started = false;
    std::size_t i = bits;  // bits i-1 and below remain
    while (i > 0) {
        if (!bit(i - 1)) {
            z.multiply(x, x, x);
            --i;
            continue;
        }
        std::size_t low = i > w ? i - w : 0;
        while (!bit(low))
            ++low;
        std::size_t value = 0;
        for (std::size_t j = i; j-- > low;)
            value = value << 1 | static_cast<std::size_t>(bit(j));
        if (started) {
            for (std::size_t j = low; j < i; ++j)
                z.multiply(x, x, x);
            z.multiply(x, x, table + (value / 2) * n);
        } else {
            std::copy(table + (value / 2) * n, table + (value / 2 + 1) * n, x);
            started = true;
        }
        i = low;
    }
}

// r = b^e mod m for an odd m of N wide limbs, all on the stack.
template <std::size_t N>
void fixed_power(wlimb* r, const wlimb* b, const wlimb* e, std::size_t bits, unsigned w,
                 const wlimb* m) {
    wlimb table[(std::size_t{1} << (max_window - 1)) * N], x[N] = {}, square[N];
    fixed_residues<N> z(m);
    window_power(z, x, table, square, b, e, bits, w, N);
    z.leave(r, x);
}

}  // namespace

std::size_t& fixed_length_limit() {
    return fixed_limit;
}

void powmod(wlimb* r, const wlimb* b, const wlimb* e, std::size_t en, const wlimb* m,
            std::size_t mn) {
    assert(mn >= 1 && m[mn - 1] != 0 && (mn > 1 || m[0] > 1));
    assert(compare(b, m, mn) < 0);
    en = significant(e, en);
    if (en == 0) {
        // b^0 = 1, and m > 1.
        r[0] = 1;
        for (std::size_t i = 1; i < mn; ++i)
            r[i] = 0;
        return;
    }
    const std::size_t bits = wlimb_bits * en - bits::leading_zeros(e[en - 1]);
    const unsigned w = window_width(bits);
    using fixed = void (*)(wlimb*, const wlimb*, const wlimb*, std::size_t, unsigned, const wlimb*);
    static constexpr fixed fixed_powers[] = {fixed_power<1>,  fixed_power<2>, fixed_power<3>,
                                             fixed_power<4>,  fixed_power<5>, fixed_power<6>,
                                             fixed_power<7>,  fixed_power<8>, fixed_power<9>,
                                             fixed_power<10>, fixed_power<11>};
    static_assert(sizeof fixed_powers / sizeof fixed_powers[0] == max_fixed_length, "1 to 11");
    if ((m[0] & 1) != 0 && mn <= std::min(fixed_limit, max_fixed_length))
        return fixed_powers[mn - 1](r, b, e, bits, w, m);
    const std::size_t odd_powers = std::size_t{1} << (w - 1);
    // table[k] = b^(2k+1), x the running power, square = b^2.
    const std::size_t n = mn;
    const std::unique_ptr<wlimb[]> block(
        new wlimb[(odd_powers + 2) * n + residues::scratch_words(n)]);
    wlimb* const table = block.get();
    wlimb* const x = table + odd_powers * n;
    wlimb* const square = x + n;
    residues z(m, n, square + n);
    window_power(z, x, table, square, b, e, bits, w, n);
    z.leave(r, x);
}

}  // namespace wide
