// Internal to the library: modular powers of runs of wide limbs, the value
// type's powmod.
//
// A sliding window over the exponent (odd powers of the base up to 2^w - 1,
// w from the exponent's length), each step a square or a product by the wide limb
// tier's mul and sqr, then a reduction: Montgomery's for an odd modulus (wide limb
// by wide limb, or by two products for a long one), the division for an even one.
// An odd modulus of 1 to 11 wide limbs takes montgomery.h's kernels of a fixed
// length instead, product and reduction unrolled, everything on the stack.
#ifndef ARBITRARY_NUMBER_WIDE_POWMOD_H
#define ARBITRARY_NUMBER_WIDE_POWMOD_H

#include <cstddef>

#include "number/wide/wide.h"

namespace wide {

// r[0..mn) = b^e mod m; b[0..mn) < m; e[0..en) (en = 0 or zero wide limbs: e = 0);
// m[0..mn) > 1 with m[mn-1] != 0; r disjoint from the rest. Its scratch is one
// block sized up front; a std::bad_alloc from it or from a product leaves the
// operands as they were and r undefined.
void powmod(wlimb* r, const wlimb* b, const wlimb* e, std::size_t en, const wlimb* m,
            std::size_t mn);

// The longest odd modulus, in wide limbs (at most 11), whose powers take the
// kernels of a length known when compiling (montgomery.h's fixed kernels)
// rather than the run-time ones; settable so that tests can force either.
std::size_t& fixed_length_limit();

}  // namespace wide

#endif
