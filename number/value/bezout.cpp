// The extended gcd: Bezout's coefficients in the range GMP's mpz_gcdext
// gives them.
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/magnitude/magnitude.h"
#include "number/wide/gcd.h"

namespace {

// gcd(x, y) and y's cofactor t (gcd == s*x + t*y) for x > y >= 1, both
// below 2^63: the cofactors stay within [-x, x], so int64_t holds them.
std::pair<uint64_t, int64_t> word_cofactor(uint64_t x, uint64_t y) {
    int64_t r0 = static_cast<int64_t>(x), r1 = static_cast<int64_t>(y);
    int64_t t0 = 0, t1 = 1;
    while (r1 != 0) {
        const int64_t q = r0 / r1;
        r0 = std::exchange(r1, r0 - q * r1);
        t0 = std::exchange(t1, t0 - q * t1);
    }
    return {static_cast<uint64_t>(r0), t0};
}

// gcd(x, y) and y's cofactor for x > y >= 1.
std::pair<arbitrary, arbitrary> gcd_and_cofactor(const arbitrary& x, const arbitrary& y) {
    uint64_t u = 0, v = 0;
    const uint64_t word_bound = uint64_t{1} << 63;
    if (x.magnitude_u64(u) && u < word_bound && y.magnitude_u64(v)) {
        const std::pair<uint64_t, int64_t> gt = word_cofactor(u, v);
        return {arbitrary(gt.first), arbitrary(gt.second)};
    }
    // On words (number/wide/gcd.h): Euclid's steps with their matrix.
    const magnitude::view mx(x);
    const magnitude::view my(y);
    const std::vector<wide::wlimb> xw = magnitude::to_words(mx.data(), mx.size());
    const std::vector<wide::wlimb> yw = magnitude::to_words(my.data(), my.size());
    std::vector<wide::wlimb> g(xw.size()), t(xw.size());
    std::size_t tn = 0;
    bool negative = false;
    const std::size_t gn = wide::gcd_cofactor(g.data(), t.data(), tn, negative, xw.data(),
                                              xw.size(), yw.data(), yw.size());
    return {magnitude::from_words(g.data(), gn, false),
            magnitude::from_words(t.data(), tn, negative)};
}

}  // namespace

std::tuple<arbitrary, arbitrary, arbitrary> gcdext(const arbitrary& a, const arbitrary& b) {
    const int sa = a.sign(), sb = b.sign();
    if (sb == 0) return {abs(a), arbitrary(sa), arbitrary(0)};
    if (sa == 0) return {abs(b), arbitrary(0), arbitrary(sb)};
    const arbitrary ma = abs(a), mb = abs(b);
    const int order = ma.compare(mb);
    if (order == 0) return {ma, arbitrary(0), arbitrary(sb)};
    // y is the shorter operand, x the other: g == c*y (mod x) from Euclid's
    // steps on (|x|, |y|), c signed for y itself.
    const bool b_shorter = order > 0;
    const arbitrary& x = b_shorter ? a : b;
    const arbitrary& y = b_shorter ? b : a;
    std::pair<arbitrary, arbitrary> gc = gcd_and_cofactor(b_shorter ? ma : mb, b_shorter ? mb : ma);
    arbitrary& g = gc.first;
    arbitrary c = y.sign() < 0 ? -gc.second : std::move(gc.second);
    // Every cofactor of y is c + k*K for K = |x|/g; GMP's is the one with
    // |c| < K/2, and sgn(y) for K == 2 (where +-1 are both at that bound).
    const arbitrary k = divexact(abs(x), g);
    if (k == 2) {
        c = arbitrary(y.sign());
    } else {
        c = floor_mod(c, k);
        if (c * 2 > k) c = c - k;
    }
    arbitrary other = divexact(g - c * y, x);
    if (b_shorter) return {std::move(g), std::move(other), std::move(c)};
    return {std::move(g), std::move(c), std::move(other)};
}
