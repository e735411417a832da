// Montgomery reduction, word by word.
#include "number/word/montgomery.h"

#include <algorithm>
#include <cassert>

#include "number/word/mul.h"

namespace montgomery {

word64 negated_inverse(word64 m0) {
    assert((m0 & 1) != 0);
    // x = m0 is an inverse modulo 8 (every odd square is 1 mod 8); each
    // Newton step x := x*(2 - m0*x) doubles the bits that are right.
    word64 x = m0;
    for (unsigned bits = 3; bits < 64; bits *= 2)
        x *= 2 - m0 * x;
    return 0 - x;
}

void reduce(word64* r, word64* t, const word64* m, std::size_t n, word64 m_inv) {
    assert(n >= 1 && (m[0] & 1) != 0 && m_inv * m[0] == ~word64{0});
    // Round i adds u*m*2^(64i), u = t[i]*m_inv, which clears word i; the
    // round's carry belongs at word i + n, which no later round's u reads, so
    // it waits in the cleared word i and all n carries are added at the end.
    for (std::size_t i = 0; i < n; ++i) {
        const word64 u = t[i] * m_inv;
        t[i] = words::addmul_1(t + i, m, n, u);
    }
    // t[n..2n) + carries < 2m: one subtraction of m at most.
    const word64 carry = words::add_n(r, t + n, t, n);
    if (carry != 0 || words::compare(r, m, n) >= 0) words::sub_n(r, r, m, n);
}

void negated_inverse(word64* x, const word64* m, std::size_t n, word64 m_inv, word64* t) {
    assert(n >= 1 && (m[0] & 1) != 0 && m_inv * m[0] == ~word64{0});
    // t = 1 + m*x so far, modulo 2^(64n): word i of x makes word i of t zero.
    t[0] = 1;
    for (std::size_t i = 1; i < n; ++i)
        t[i] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = t[i] * m_inv;
        words::addmul_1(t + i, m, n - i, x[i]);
        assert(t[i] == 0);
    }
}

std::size_t product_reduction_scratch(std::size_t n) {
    return 4 * n + words::mul_scratch(n, n);
}

void reduce_by_products(word64* r, const word64* t, const word64* m, const word64* m_neg,
                        std::size_t n, word64* s) {
    word64* const p = s;           // t_low * m_neg: 2n words
    word64* const um = p + 2 * n;  // u * m: 2n words
    word64* const scratch = um + 2 * n;
    words::mul(p, t, n, m_neg, n, scratch);
    // u = p mod 2^(64n), so t + u*m is a multiple of 2^(64n) below 2m*2^(64n).
    words::mul(um, p, n, m, n, scratch);
    word64 carry = words::add_n(um, um, t, 2 * n);
    assert(words::significant(um, n) == 0);
    for (std::size_t i = 0; i < n; ++i)
        r[i] = um[n + i];
    if (carry != 0 || words::compare(r, m, n) >= 0) carry -= words::sub_n(r, r, m, n);
    assert(carry == 0);
    (void)carry;
}

namespace {

// From this modulus length the two products cost less than the n^2 word
// products of the reduction word by word. bench/tune_div.cpp
// (arbitrary_tune_div), a powmod with a 128-bit exponent: word by word ahead
// at 256 words (8.6 ms against 9.1), the products at 520 (28.0 against 33.0).
std::size_t product_threshold = 400;

}  // namespace

std::size_t& product_reduction_threshold() {
    return product_threshold;
}

}  // namespace montgomery
