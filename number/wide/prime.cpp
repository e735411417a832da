// The strong probable-prime tests of Baillie-PSW on Montgomery residues.
#include "number/wide/prime.h"

#include <algorithm>
#include <memory>

#include "number/bits/bits.h"
#include "number/wide/div.h"
#include "number/wide/montgomery.h"
#include "number/wide/mul.h"

namespace wide {

namespace {

using bits::leading_zeros;
using bits::trailing_zeros;

bool bit(const wlimb* x, std::size_t i) {
    return (x[i / 64] >> (i % 64) & 1) != 0;
}

// Residues modulo an odd m of n wide limbs in Montgomery's representation
// x*R mod m, R = 2^(64n). Every operation writes r last, so r may be an
// operand. Scratch: the product's 2n wide limbs, -1/m for the reduction by
// products, the quotient of R's reduction, then one of the products', the
// reduction's or the division's own.
class ring {
public:
    static std::size_t scratch_words(std::size_t n) {
        const std::size_t own =
            std::max({mul_scratch(n, n), sqr_scratch(n), montgomery::product_reduction_scratch(n),
                      divrem_scratch(n + 1, n)});
        return 2 * n + n + (n + 2) + own;
    }

    ring(const wlimb* m, std::size_t n, wlimb* scratch)
        : m_(m),
          n_(n),
          by_products_(n >= montgomery::product_reduction_threshold()),
          m_inv_(montgomery::negated_inverse(m[0])),
          shift_(leading_zeros(m[n - 1])),
          top_((m[n - 1] << shift_) | (shift_ != 0 && n > 1 ? m[n - 2] >> (64 - shift_) : 0)),
          top_inverse_(reciprocal(top_)),
          t_(scratch),
          m_neg_(t_ + 2 * n),
          q_(m_neg_ + n),
          own_(q_ + n + 2) {
        assert((m[0] & 1) != 0 && m[n - 1] != 0);
        if (by_products_) montgomery::negated_inverse(m_neg_, m, n, m_inv_, own_);
    }

    std::size_t size() const { return n_; }

    // r = R mod m, the representation of 1.
    void one(wlimb* r) {
        std::fill(t_, t_ + n_, 0);
        t_[n_] = 1;
        divrem(q_, r, t_, n_ + 1, m_, n_, own_);
    }

    void mul(wlimb* r, const wlimb* x, const wlimb* y) {
        if (x == y)
            sqr(t_, x, n_, own_);
        else
            wide::mul(t_, x, n_, y, n_, own_);
        reduce(r);
    }

    void add(wlimb* r, const wlimb* x, const wlimb* y) {
        const wlimb carry = add_n(r, x, y, n_);
        if (carry != 0 || compare(r, m_, n_) >= 0) sub_n(r, r, m_, n_);
    }

    void sub(wlimb* r, const wlimb* x, const wlimb* y) {
        if (sub_n(r, x, y, n_) != 0) add_n(r, r, m_, n_);
    }

    void negate(wlimb* r, const wlimb* x) {
        if (is_zero(x)) {
            std::copy(x, x + n_, r);
        } else {
            sub_n(r, m_, x, n_);
        }
    }

    // r = x/2: x or x + m, whichever is even, halved.
    void half(wlimb* r, const wlimb* x) {
        wlimb carry = 0;
        if ((x[0] & 1) != 0) {
            carry = add_n(r, x, m_, n_);
        } else {
            std::copy(x, x + n_, r);
        }
        rshift(r, r, n_, 1);
        r[n_ - 1] |= carry << 63;
    }

    // r = x*c for 0 <= c < 2^62 (signed through `negative`): one
    // multiply-add, then one quotient wide limb from the top two wide limbs
    // by m's normalized top one (at most two above the true quotient), and
    // m added back for each.
    void mul_small(wlimb* r, const wlimb* x, wlimb c, bool negative) {
        assert(c < wlimb{1} << 62);
        const wlimb high = mul_1(r, x, n_, c);
        const unsigned s = shift_;
        const wlimb r1 = r[n_ - 1], r2 = n_ > 1 ? r[n_ - 2] : 0;
        const wlimb u1 = s == 0 ? high : (high << s) | (r1 >> (64 - s));
        const wlimb u0 = s == 0 ? r1 : (r1 << s) | (r2 >> (64 - s));
        assert(u1 < top_);
        wlimb rest;
        const wlimb q = div_2by1(rest, u1, u0, top_, top_inverse_);
        wlimb top = high - submul_1(r, m_, n_, q);
        while (top != 0)
            top += add_n(r, r, m_, n_);
        if (negative) negate(r, r);
    }

    bool is_zero(const wlimb* x) const { return significant(x, n_) == 0; }
    bool equal(const wlimb* x, const wlimb* y) const { return compare(x, y, n_) == 0; }

private:
    void reduce(wlimb* r) {
        if (by_products_)
            montgomery::reduce_by_products(r, t_, m_, m_neg_, n_, own_);
        else
            montgomery::reduce(r, t_, m_, n_, m_inv_);
    }

    const wlimb* m_;
    std::size_t n_;
    bool by_products_;
    wlimb m_inv_;
    unsigned shift_;
    wlimb top_, top_inverse_;  // m's top wide limb normalized, its reciprocal
    wlimb* t_;
    wlimb* m_neg_;
    wlimb* q_;
    wlimb* own_;
};

// The number of bits of x[0..n), n >= 1 with x[n-1] != 0.
std::size_t bit_length(const wlimb* x, std::size_t n) {
    return 64 * n - leading_zeros(x[n - 1]);
}

}  // namespace

wlimb mod_1(const wlimb* a, std::size_t n, wlimb m) {
    assert(m != 0);
    const unsigned s = leading_zeros(m);
    const wlimb d = m << s, v = reciprocal(d);
    // a * 2^s mod d, its wide limbs shifted on the way, then / 2^s.
    wlimb r = 0;
    if (n == 0) return 0;
    if (s != 0) r = a[n - 1] >> (64 - s);
    for (std::size_t i = n; i-- > 0;) {
        const wlimb u = s == 0 ? a[i] : (a[i] << s) | (i > 0 ? a[i - 1] >> (64 - s) : 0);
        div_2by1(r, r, u, d, v);
    }
    return r >> s;
}

bool strong_probable_prime_base2(const wlimb* n, std::size_t nn) {
    assert(nn >= 1 && n[nn - 1] != 0 && (n[0] & 1) != 0);
    const std::unique_ptr<wlimb[]> block(new wlimb[3 * nn + ring::scratch_words(nn)]);
    wlimb* const x = block.get();
    wlimb* const one = x + nn;
    wlimb* const minus_one = one + nn;
    ring z(n, nn, minus_one + nn);
    z.one(one);
    z.negate(minus_one, one);
    // n - 1 = d 2^s: d's bits are those of n - 1 from bit s up, and n - 1
    // differs from n in bit 0 alone.
    std::size_t s = 0;
    {
        std::size_t w = 0;
        wlimb low = n[0] & ~wlimb{1};
        while (low == 0)
            low = n[++w];
        s = 64 * w + trailing_zeros(low);
    }
    const std::size_t bits = bit_length(n, nn);
    // 2^d: from its top bit (2), a square a bit and a doubling for each one.
    z.add(x, one, one);
    for (std::size_t i = bits - 1; i-- > s;) {
        z.mul(x, x, x);
        if (bit(n, i)) z.add(x, x, x);
    }
    if (z.equal(x, one) || z.equal(x, minus_one)) return true;
    for (std::size_t r = 1; r < s; ++r) {
        z.mul(x, x, x);
        if (z.equal(x, minus_one)) return true;
        if (z.equal(x, one)) return false;  // a root of 1 other than +-1
    }
    return false;
}

bool strong_lucas_probable_prime(const wlimb* n, std::size_t nn, std::int64_t d) {
    assert(nn >= 1 && n[nn - 1] != 0 && (n[0] & 1) != 0 && (d - 1) % 4 == 0);
    const std::int64_t q = (1 - d) / 4;
    const wlimb d_abs = static_cast<wlimb>(d < 0 ? -d : d);
    const wlimb q_abs = static_cast<wlimb>(q < 0 ? -q : q);
    const std::unique_ptr<wlimb[]> block(new wlimb[6 * nn + 1 + ring::scratch_words(nn)]);
    wlimb* const u = block.get();
    wlimb* const v = u + nn;
    wlimb* const qk = v + nn;
    wlimb* const q_one = qk + nn;
    wlimb* const t = q_one + nn;
    wlimb* const k = t + nn;  // n + 1, nn + 1 wide limbs
    ring z(n, nn, k + nn + 1);
    k[nn] = add_1(k, n, nn, 1);
    const std::size_t kn = nn + (k[nn] != 0 ? 1 : 0);
    std::size_t s = 0;
    {
        std::size_t w = 0;
        while (k[w] == 0)
            ++w;
        s = 64 * w + trailing_zeros(k[w]);
    }
    const std::size_t bits = bit_length(k, kn);
    // U_1 = 1, V_1 = P = 1, Q^1.
    z.one(u);
    std::copy(u, u + nn, v);
    z.mul_small(q_one, u, q_abs, q < 0);
    std::copy(q_one, q_one + nn, qk);
    for (std::size_t i = bits - 1; i-- > s;) {
        z.mul(u, u, v);  // U_2j = U_j V_j
        z.mul(v, v, v);  // V_2j = V_j^2 - 2 Q^j
        z.sub(v, v, qk);
        z.sub(v, v, qk);
        z.mul(qk, qk, qk);
        if (bit(k, i)) {
            // U_(j+1) = (U_j + V_j)/2, V_(j+1) = (d U_j + V_j)/2, Q^(j+1).
            z.mul_small(t, u, d_abs, d < 0);
            z.add(u, u, v);
            z.half(u, u);
            z.add(v, t, v);
            z.half(v, v);
            z.mul_small(qk, qk, q_abs, q < 0);
        }
    }
    if (z.is_zero(u) || z.is_zero(v)) return true;
    for (std::size_t r = 1; r < s; ++r) {
        z.mul(v, v, v);  // V_(2j) = V_j^2 - 2 Q^j
        z.sub(v, v, qk);
        z.sub(v, v, qk);
        if (z.is_zero(v)) return true;
        if (r + 1 < s) z.mul(qk, qk, qk);
    }
    return false;
}

}  // namespace wide
