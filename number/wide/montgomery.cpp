// Montgomery reduction, wide limb by wide limb.
#include "number/wide/montgomery.h"

#include <cassert>

#include "number/wide/mul.h"
#include "number/wide/mulx.h"

namespace montgomery {

wlimb negated_inverse(wlimb m0) {
    assert((m0 & 1) != 0);
    // x = m0 is an inverse modulo 8 (every odd square is 1 mod 8); each
    // Newton step x := x*(2 - m0*x) doubles the bits that are right.
    wlimb x = m0;
    for (unsigned bits = 3; bits < 64; bits *= 2)
        x *= 2 - m0 * x;
    return 0 - x;
}

void reduce(wlimb* r, wlimb* t, const wlimb* m, std::size_t n, wlimb m_inv) {
    assert(n >= 1 && (m[0] & 1) != 0 && m_inv * m[0] == ~wlimb{0});
    // Round i adds u*m*2^(64i), u = t[i]*m_inv, which clears wide limb i; the
    // round's carry belongs at wide limb i + n, which no later round's u reads, so
    // it waits in the cleared wide limb i and all n carries are added at the end.
    if (wide::use_mulx()) {
        wide::addmul_rows_mulx(t, m, n, t, n, m_inv, 0);  // the same rows in one kernel
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const wlimb u = t[i] * m_inv;
            t[i] = wide::addmul_1(t + i, m, n, u);
        }
    }
    // t[n..2n) + carries < 2m: one subtraction of m at most.
    const wlimb carry = wide::add_n(r, t + n, t, n);
    if (carry != 0 || wide::compare(r, m, n) >= 0) wide::sub_n(r, r, m, n);
}

void negated_inverse(wlimb* x, const wlimb* m, std::size_t n, wlimb m_inv, wlimb* t) {
    assert(n >= 1 && (m[0] & 1) != 0 && m_inv * m[0] == ~wlimb{0});
    // t = 1 + m*x so far, modulo 2^(64n): wide limb i of x makes wide limb i of t zero.
    t[0] = 1;
    for (std::size_t i = 1; i < n; ++i)
        t[i] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = t[i] * m_inv;
        wide::addmul_1(t + i, m, n - i, x[i]);
        assert(t[i] == 0);
    }
}

std::size_t product_reduction_scratch(std::size_t n) {
    return 4 * n + wide::mul_scratch(n, n);
}

void reduce_by_products(wlimb* r, const wlimb* t, const wlimb* m, const wlimb* m_neg, std::size_t n,
                        wlimb* s) {
    wlimb* const p = s;           // t_low * m_neg: 2n wide limbs
    wlimb* const um = p + 2 * n;  // u * m: 2n wide limbs
    wlimb* const scratch = um + 2 * n;
    wide::mul(p, t, n, m_neg, n, scratch);
    // u = p mod 2^(64n), so t + u*m is a multiple of 2^(64n) below 2m*2^(64n).
    wide::mul(um, p, n, m, n, scratch);
    wlimb carry = wide::add_n(um, um, t, 2 * n);
    assert(wide::significant(um, n) == 0);
    for (std::size_t i = 0; i < n; ++i)
        r[i] = um[n + i];
    if (carry != 0 || wide::compare(r, m, n) >= 0) carry -= wide::sub_n(r, r, m, n);
    assert(carry == 0);
    (void)carry;
}

namespace {

// From this modulus length the two products cost less than the n^2 wide limb
// products of the reduction wide limb by wide limb. bench/tune_div.cpp
// (arbitrary_tune_div), a powmod with a 128-bit exponent: wide limb by wide limb ahead
// at 256 wide limbs (8.6 ms against 9.1), the products at 520 (28.0 against 33.0).
std::size_t product_threshold = 400;

}  // namespace

std::size_t& product_reduction_threshold() {
    return product_threshold;
}

}  // namespace montgomery
