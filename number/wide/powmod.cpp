// Modular powers of wide limb runs.
#include "number/wide/powmod.h"

#include <algorithm>
#include <memory>

#include "number/bits/bits.h"
#include "number/wide/div.h"
#include "number/wide/montgomery.h"
#include "number/wide/mul.h"

namespace wide {

namespace {

// The window width for an exponent of `bits` bits: w costs 2^(w-1) products
// for the table and about bits/(w+1) on the way, and these bounds are where
// one more bit starts to cost fewer.
unsigned window_width(std::size_t bits) {
    const std::size_t bounds[] = {8, 24, 80, 240, 672};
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

}  // namespace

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
    const std::size_t odd_powers = std::size_t{1} << (w - 1);
    // table[k] = b^(2k+1), x the running power, square = b^2.
    const std::size_t n = mn;
    const std::unique_ptr<wlimb[]> block(
        new wlimb[(odd_powers + 2) * n + residues::scratch_words(n)]);
    wlimb* const table = block.get();
    wlimb* const x = table + odd_powers * n;
    wlimb* const square = x + n;
    residues z(m, n, square + n);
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
    z.leave(r, x);
}

}  // namespace wide
