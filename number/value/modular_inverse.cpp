// The inverse modulo a number, by the extended Euclidean algorithm.
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/magnitude/magnitude.h"
#include "number/wide/gcd.h"

namespace {

// The inverse of a modulo n for 0 <= a < n < 2^63, or 0 when gcd(a, n) != 1
// (which the caller tells from n == 1, where 0 is the inverse). The
// cofactors stay within (-n, n], so int64_t holds them.
uint64_t word_inverse(uint64_t a, uint64_t n, bool& invertible) {
    int64_t r0 = static_cast<int64_t>(n), residue = static_cast<int64_t>(a);
    int64_t u0 = 0, u1 = 1;  // r_i == u_i * a (mod n)
    while (residue != 0) {
        const int64_t q = r0 / residue;
        r0 = std::exchange(residue, r0 - q * residue);
        u0 = std::exchange(u1, u0 - q * u1);
    }
    invertible = r0 == 1;
    return static_cast<uint64_t>(u0 < 0 ? u0 + static_cast<int64_t>(n) : u0);
}

}  // namespace

arbitrary invmod(const arbitrary& a, const arbitrary& m) {
    if (m.sign() == 0) throw std::domain_error("arbitrary: invmod with a modulus of 0");
    const arbitrary n = abs(m);
    arbitrary residue = floor_mod(a, n);
    bool invertible = false;
    arbitrary y;
    uint64_t w = 0;
    if (n.magnitude_u64(w) && w < (uint64_t{1} << 63)) {
        uint64_t v = 0;
        residue.magnitude_u64(v);
        y = word_inverse(v, w, invertible);
    } else {
        // On words (number/wide/gcd.h): Euclid's steps with their matrix,
        // by half gcds and Lehmer's double-word steps.
        const magnitude::view mn(n);
        const magnitude::view mr(residue);
        const std::vector<wide::wlimb> nw = magnitude::to_words(mn.data(), mn.size());
        const std::vector<wide::wlimb> rw = magnitude::to_words(mr.data(), mr.size());
        std::vector<wide::wlimb> z(nw.size());
        invertible = wide::invert(z.data(), rw.data(), rw.size(), nw.data(), nw.size());
        if (invertible) y = magnitude::from_words(z.data(), z.size(), false);
    }
    if (!invertible) throw std::domain_error("arbitrary: invmod: no inverse (gcd(a, m) != 1)");
    if (m.sign() < 0 && y.sign() != 0) y = y - n;  // in (m, 0], as Python's
    return y;
}
