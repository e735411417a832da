// The inverse modulo a number, by the extended Euclidean algorithm.
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "number/arbitrary.h"

namespace {

// The inverse of a modulo n for 0 <= a < n < 2^63, or 0 when gcd(a, n) != 1
// (which the caller tells from n == 1, where 0 is the inverse). The
// cofactors stay within (-n, n], so int64_t holds them.
uint64_t word_inverse(uint64_t a, uint64_t n, bool& invertible) {
    int64_t r0 = static_cast<int64_t>(n), r1 = static_cast<int64_t>(a);
    int64_t u0 = 0, u1 = 1;  // r_i == u_i * a (mod n)
    while (r1 != 0) {
        const int64_t q = r0 / r1;
        r0 = std::exchange(r1, r0 - q * r1);
        u0 = std::exchange(u1, u0 - q * u1);
    }
    invertible = r0 == 1;
    return static_cast<uint64_t>(u0 < 0 ? u0 + static_cast<int64_t>(n) : u0);
}

}  // namespace

arbitrary invmod(const arbitrary& a, const arbitrary& m) {
    if (m.sign() == 0) throw std::domain_error("arbitrary: invmod with a modulus of 0");
    const arbitrary n = abs(m);
    arbitrary r1 = floor_mod(a, n);
    bool invertible = false;
    arbitrary y;
    uint64_t w = 0;
    if (n.magnitude_u64(w) && w < (uint64_t{1} << 63)) {
        uint64_t v = 0;
        r1.magnitude_u64(v);
        y = word_inverse(v, w, invertible);
    } else {
        // r_i == u_i * a (mod n), one quiet division per step; |u_i| <= n.
        arbitrary r0 = n, u0 = 0, u1 = 1;
        while (r1.sign() != 0) {
            std::pair<arbitrary, arbitrary> qr = divrem(r0, r1);
            r0 = std::exchange(r1, std::move(qr.second));
            arbitrary u = u0 - qr.first * u1;
            u0 = std::exchange(u1, std::move(u));
        }
        invertible = r0 == 1;
        y = floor_mod(u0, n);
    }
    if (!invertible) throw std::domain_error("arbitrary: invmod: no inverse (gcd(a, m) != 1)");
    if (m.sign() < 0 && y.sign() != 0) y = y - n;  // in (m, 0], as Python's
    return y;
}
