// Montgomery multiplication: the product and the reduction interleaved word
// by word (coarsely integrated operand scanning).
#include "number/word/montgomery.h"

#include <cassert>
#include <cstring>

namespace montgomery {

using kernel::double_word;
using kernel::word_bits;

word negated_inverse(word m0) {
    assert((m0 & 1) != 0);
    // x = m0 is an inverse modulo 8 (every odd square is 1 mod 8); each
    // Newton step x := x*(2 - m0*x) doubles the bits that are right.
    word x = m0;
    for (unsigned bits = 3; bits < word_bits; bits *= 2)
        x *= 2 - m0 * x;
    return 0 - x;
}

void multiply(word* r, const word* a, const word* b, const word* m, std::size_t n, word m_inv,
              word* scratch) {
    assert(n >= 1 && (m[0] & 1) != 0 && m_inv * m[0] == static_cast<word>(0) - 1);
    assert(scratch + n + 2 <= r || r + n <= scratch);
    // t < 2m between rounds (n + 1 words, and a top bit in t[n + 1] while a
    // round adds): each round adds a*b[i] and the multiple u*m of m that
    // makes the lowest word zero, then drops that word.
    word* const t = scratch;
    std::memset(t, 0, (n + 2) * sizeof *t);
    for (std::size_t i = 0; i < n; ++i) {
        word carry = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double_word p = static_cast<double_word>(a[j]) * b[i] + t[j] + carry;
            t[j] = static_cast<word>(p);
            carry = static_cast<word>(p >> word_bits);
        }
        double_word top = static_cast<double_word>(t[n]) + carry;
        t[n] = static_cast<word>(top);
        t[n + 1] = static_cast<word>(top >> word_bits);

        const word u = t[0] * m_inv;  // t + u*m is a multiple of 2^word_bits
        double_word p = static_cast<double_word>(u) * m[0] + t[0];
        carry = static_cast<word>(p >> word_bits);
        for (std::size_t j = 1; j < n; ++j) {
            p = static_cast<double_word>(u) * m[j] + t[j] + carry;
            t[j - 1] = static_cast<word>(p);
            carry = static_cast<word>(p >> word_bits);
        }
        top = static_cast<double_word>(t[n]) + carry;
        t[n - 1] = static_cast<word>(top);
        t[n] = t[n + 1] + static_cast<word>(top >> word_bits);
    }
    // t < 2m: one subtraction of m at most.
    bool at_least_m = t[n] != 0;
    if (!at_least_m) {
        at_least_m = true;  // equal counts as at least
        for (std::size_t j = n; j-- > 0;) {
            if (t[j] != m[j]) {
                at_least_m = t[j] > m[j];
                break;
            }
        }
    }
    if (at_least_m) {
        word borrow = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const word d = t[j] - m[j];
            const word next = static_cast<word>(t[j] < m[j]) | static_cast<word>(d < borrow);
            r[j] = d - borrow;
            borrow = next;
        }
    } else {
        std::memcpy(r, t, n * sizeof *r);
    }
}

}  // namespace montgomery
