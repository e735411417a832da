// Internal to the library: the greatest common divisor of runs of 64-bit
// wide limbs.
//
// Lehmer's algorithm on double wide limbs: the Euclidean steps that the top 128
// bits of both numbers decide (Jebelean's condition on the remainders and
// cofactors) run on those bits alone, then apply to the whole numbers as two
// linear combinations with cofactors below 2^64; about 62 bits a pass of
// four products by a wide limb, O(n^2) in all. From a threshold, half gcds
// first: the steps that the top half decides, found recursively on
// the top half of that (and again on the top of what it leaves) and gathered
// in a matrix of products, so a reduction by half costs O(M(n) log n) with M
// the wide limb product, and the gcd O(M(n) log^2 n).
#ifndef ARBITRARY_NUMBER_WIDE_GCD_H
#define ARBITRARY_NUMBER_WIDE_GCD_H

#include <cstddef>

#include "number/wide/wide.h"

namespace wide {

// g[0..return) = gcd(x[0..xn), y[0..yn)), trimmed (no wide limbs for gcd(0, 0));
// g holds max(xn, yn) wide limbs (at least 1) and may be neither x nor y; x and
// y are not written. Throws std::bad_alloc before it writes g.
std::size_t gcd(wlimb* g, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn);

// z[0..mn) = the inverse of x modulo m (x*z == 1 mod m, z < m) and true,
// or false with z unwritten when gcd(x, m) != 1. Precondition: x < m and
// m > 1; z holds mn wide limbs and is neither x nor m. Euclid's steps as gcd
// takes them: below the half gcd's threshold Lehmer's steps on the runs with
// x's cofactor beside them, from it half gcds with the matrix of their steps.
// Throws std::bad_alloc before it writes z.
bool invert(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* m, std::size_t mn);

// g[0..return) = gcd(x, y) and u[0..un) with g == s*x + t*y for an integer s
// and t = -u (`negative`) or u: y's cofactor from Euclid's steps, u <= x/g.
// Precondition: x[0..xn) > y[0..yn) >= 1; g and u hold xn wide limbs each
// and are neither x nor y. Euclid's steps as invert takes them. Throws
// std::bad_alloc before it writes g or u.
std::size_t gcd_cofactor(wlimb* g, wlimb* u, std::size_t& un, bool& negative, const wlimb* x,
                         std::size_t xn, const wlimb* y, std::size_t yn);

// The Jacobi symbol (y/x), -1, 0 or 1, for an odd x[0..xn) > y[0..yn) >= 0.
// Euclid's steps on (x, y) as gcd takes them (half gcds from the threshold),
// their quotients modulo 8 kept on the way; the symbol follows from those and
// the two numbers modulo 8 (see gcd.cpp). Throws std::bad_alloc.
int jacobi(const wlimb* y, std::size_t yn, const wlimb* x, std::size_t xn);

// The thresholds, in wide limbs of the larger operand: gcd reduces by half gcds
// from `half_gcd_threshold` wide limbs, and a half gcd recurses on its top half
// from `half_gcd_base_threshold` wide limbs (below, it takes Lehmer steps alone).
// Settable so that tests can force each algorithm (SIZE_MAX: Lehmer alone;
// a few wide limbs: the recursion down to its base); the defaults come from the
// benchmark that chose them (see gcd.cpp).
std::size_t& half_gcd_threshold();
std::size_t& half_gcd_base_threshold();

}  // namespace wide

#endif
