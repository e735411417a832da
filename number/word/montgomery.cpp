// Montgomery reduction, word by word.
#include "number/word/montgomery.h"

#include <cassert>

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

}  // namespace montgomery
