// Exact division of wide limb runs from the bottom up.
#include "number/wide/exact.h"

#include <algorithm>
#include <memory>

#include "number/bits/bits.h"
#include "number/wide/div.h"

namespace wide {

namespace {

// x[i..n) -= b, the borrow running only as far as it goes.
void borrow_from(wlimb* x, std::size_t i, std::size_t n, wlimb b) {
    for (; b != 0 && i < n; ++i) {
        const wlimb xi = x[i];
        x[i] = xi - b;
        b = xi < b;
    }
}

}  // namespace

wlimb inverse_mod_word(wlimb d) {
    assert((d & 1) != 0);
    // d is its own inverse modulo 8; each Newton step x := x(2 - dx)
    // doubles the bits that are right.
    wlimb x = d;
    for (unsigned bits = 3; bits < 64; bits *= 2)
        x *= 2 - d * x;
    return x;
}

// From bench/tune_div.cpp (arbitrary_tune_div, its last table) on an AMD
// EPYC, 2n-word multiples by n words: from the bottom up 3.0 us against the
// division's 3.8 at 64 words, 6.6 against 8.0 at 96, level at 128 (11.5 and
// 11.7), behind from 192 (25.7 against 24.3; 45.0 against 36.9 at 256).
std::size_t& exact_division_threshold() {
    static std::size_t threshold = 128;
    return threshold;
}

void divexact(wlimb* q, const wlimb* a, std::size_t an, const wlimb* d, std::size_t dn) {
    assert(an >= dn && dn >= 1 && d[dn - 1] != 0);
    const std::size_t qn = an - dn + 1;
    if (std::min(qn, dn) >= exact_division_threshold()) {
        const std::unique_ptr<wlimb[]> r(new wlimb[dn]);
        divrem(q, r.get(), a, an, d, dn);
        return;
    }
    // Both shifted right by d's trailing zero bits (which a shares): the
    // quotient is the same, and the divisor odd. Only the low qn wide limbs
    // of the dividend and the divisor take part.
    std::size_t zero_words = 0;
    while (d[zero_words] == 0)
        ++zero_words;
    const unsigned shift = bits::trailing_zeros(d[zero_words]);
    const std::size_t dm = std::min(dn - zero_words, qn);  // the divisor's wide limbs read
    const std::size_t rn = qn;
    const std::unique_ptr<wlimb[]> block(new wlimb[rn + (shift != 0 ? dm : 0)]);
    wlimb* const r = block.get();
    const wlimb* dv = d + zero_words;
    const wlimb* av = a + zero_words;
    const std::size_t avail = an - zero_words;  // >= qn
    if (shift == 0) {
        std::copy(av, av + rn, r);
    } else {
        wlimb* const ds = r + rn;
        for (std::size_t i = 0; i < dm; ++i) {
            const wlimb next = zero_words + i + 1 < dn ? dv[i + 1] : 0;
            ds[i] = (dv[i] >> shift) | (next << (64 - shift));
        }
        for (std::size_t i = 0; i < rn; ++i) {
            const wlimb next = i + 1 < avail ? av[i + 1] : 0;
            r[i] = (av[i] >> shift) | (next << (64 - shift));
        }
        dv = ds;
    }
    const wlimb inverse = inverse_mod_word(dv[0]);
    for (std::size_t i = 0; i < qn; ++i) {
        const wlimb qi = r[i] * inverse;
        q[i] = qi;
        const std::size_t len = std::min(dm, qn - i);
        const wlimb borrow = submul_1(r + i, dv, len, qi);
        borrow_from(r, i + len, rn, borrow);
    }
}

}  // namespace wide
