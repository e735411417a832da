// The Jacobi and Kronecker symbols.
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/bits/bits.h"
#include "number/magnitude/magnitude.h"
#include "number/wide/gcd.h"

namespace {

// (a/n) for an odd n and 0 <= a < n, on words: the binary algorithm, the
// factors of 2 by (2/n), the swaps by reciprocity.
int word_jacobi(uint64_t a, uint64_t n) {
    int sign = 1;
    while (a != 0) {
        const unsigned zeros = bits::trailing_zeros(a);
        a >>= zeros;
        if ((zeros & 1) != 0 && ((n & 7) == 3 || (n & 7) == 5)) sign = -sign;
        if (a < n) {
            std::swap(a, n);
            if ((a & 3) == 3 && (n & 3) == 3) sign = -sign;
        }
        a -= n;
    }
    return n == 1 ? sign : 0;
}

}  // namespace

int jacobi(const arbitrary& a, const arbitrary& n) {
    if (n.sign() <= 0 || !n.test_bit(0))
        throw std::domain_error("arbitrary: jacobi needs an odd positive n");
    const arbitrary r = floor_mod(a, n);
    uint64_t u = 0, v = 0;
    if (n.magnitude_u64(v)) {
        r.magnitude_u64(u);
        return word_jacobi(u, v);
    }
    // On words (number/wide/gcd.h): Euclid's quotients modulo 8.
    const magnitude::view mr(r);
    const magnitude::view mn(n);
    const std::vector<wide::wlimb> rw = magnitude::to_words(mr.data(), mr.size());
    const std::vector<wide::wlimb> nw = magnitude::to_words(mn.data(), mn.size());
    return wide::jacobi(rw.data(), rw.size(), nw.data(), nw.size());
}

int kronecker(const arbitrary& a, const arbitrary& n) {
    const int sn = n.sign();
    if (sn == 0) return abs(a) == 1 ? 1 : 0;
    int sign = 1;
    // (a/-1) is -1 for a negative a.
    if (sn < 0 && a.sign() < 0) sign = -sign;
    const std::size_t twos = n.countr_zero();
    if (twos > 0) {
        if (!a.test_bit(0)) return 0;
        // (a/2) is 1 for a == +-1 (mod 8), -1 for a == +-3.
        const uint64_t a8 = static_cast<uint64_t>(floor_mod(a, 8));
        if ((twos & 1) != 0 && (a8 == 3 || a8 == 5)) sign = -sign;
    }
    const arbitrary m = abs(n) >> twos;
    return sign * jacobi(a, m);
}
