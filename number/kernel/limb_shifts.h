// Internal to the library: the shifts by less than a limb of the kernel tier
// (see kernel.h for its conventions), which serve the shift operators and
// the conversion from floating point. Neither allocates.
#ifndef ARBITRARY_NUMBER_KERNEL_LIMB_SHIFTS_H
#define ARBITRARY_NUMBER_KERNEL_LIMB_SHIFTS_H

#include <cstddef>

#include "number/kernel/kernel.h"

namespace kernel {

// r[0..n) := (a[0..n) * 2^s) mod 65536^n; returns floor(a * 2^s / 65536^n),
// the bits shifted out of the top. Precondition: s < 16. r may be a or lie
// above it (the limbs are written from the top down).
limb shift_left(limb* r, const limb* a, std::size_t n, unsigned s);

// r[0..n) := floor(a[0..n) / 2^s); returns (a mod 2^s) * 2^(16 - s) mod
// 65536, the bits shifted out of the bottom. Precondition: s < 16. r may be a
// or lie below it (the limbs are written from the bottom up).
limb shift_right(limb* r, const limb* a, std::size_t n, unsigned s);

}  // namespace kernel

#endif
