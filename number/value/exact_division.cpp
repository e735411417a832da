// Exact division and the divisibility test.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "number/arbitrary.h"
#include "number/form/errors.h"
#include "number/magnitude/magnitude.h"
#include "number/wide/exact.h"

// Both functions reject a zero divisor before anything else. divexact relies on the caller knowing
// that d divides a: it uses one machine division when both magnitudes fit 64 bits, and
// wide::divexact on word vectors otherwise. divisible tests that condition, comparing trailing
// zero bits before it pays for a full remainder.
arbitrary divexact(const arbitrary& a, const arbitrary& d) {
    const magnitude::view u(a);
    const magnitude::view v(d);
    if (v.size() == 0) throw std::domain_error(errors::division_by_zero);
    const bool negative = u.negative() != v.negative();
    if (u.size() < v.size()) return arbitrary(0);  // only 0 is a multiple below d
    uint64_t x = 0, y = 0;
    if (a.magnitude_u64(x) && d.magnitude_u64(y)) {
        arbitrary q;
        q.load_integer(negative, x / y);
        return q;
    }
    const std::vector<wide::wlimb> aw = magnitude::to_words(u.data(), u.size());
    const std::vector<wide::wlimb> dw = magnitude::to_words(v.data(), v.size());
    const std::size_t dn = wide::significant(dw.data(), dw.size());
    const std::size_t an = wide::significant(aw.data(), aw.size());
    if (an < dn) return arbitrary(0);
    // A quotient of an words by dn words needs at most an - dn + 1: 5 over 2 gives up to 4.
    std::vector<wide::wlimb> q(an - dn + 1);
    wide::divexact(q.data(), aw.data(), an, dw.data(), dn);
    return magnitude::from_words(q.data(), q.size(), negative);
}

bool divisible(const arbitrary& a, const arbitrary& d) {
    if (d.sign() == 0) throw std::domain_error(errors::division_by_zero);
    // Settled here because zero has no lowest set bit for the next test to compare.
    if (a.sign() == 0) return true;
    // A multiple has at least the divisor's trailing zero bits.
    if (a.countr_zero() < d.countr_zero()) return false;
    return (a % d).sign() == 0;
}
