// Internal to the library (and its tests and benchmarks): the kernels with
// vector variants, the pass that divides by 10 and the column-wise product,
// as free functions on limb spans (least significant limb first). Each has a
// portable word variant and, on x86-64, an SSE2 variant (the baseline of the
// architecture) and an AVX2 variant chosen at run time; all variants give the
// same limbs bit for bit. Not installed.
#ifndef ARBITRARY_NUMBER_VECTOR_KERNELS_H
#define ARBITRARY_NUMBER_VECTOR_KERNELS_H

#include <cstddef>

#include "number/kernel/kernel.h"

namespace kernel {

// The variants of a kernel: `word` is portable C++ on 64-bit words (on limb
// columns where the limbs are not a word's bytes), `sse2` and `avx2` use
// those instruction sets (x86-64 only).
enum class path { word, sse2, avx2 };

// Whether this build and this CPU can run the variants of `p`.
bool supports(path p);
// The path the dispatchers take: AVX2 where the CPU has it, otherwise SSE2
// on x86-64, otherwise word.
path best_path();

// z[0..n) := z / 10, returns z mod 10: the same quotient limbs and
// remainder as the limb-by-limb steps r = r*65536 + z[i] from the top.
// In place; n may be 0 (nothing changes, returns 0).
limb div_limbs_by_ten(limb* z, std::size_t n);
// The same through the variant of `p`, which takes every length it can run
// on (a vector variant needs a block, 8 or 16 limbs; below that the word
// variant runs). For tests and benchmarks. Precondition: supports(p).
limb div_limbs_by_ten(path p, limb* z, std::size_t n);

// As div_limbs_by_ten, for a number followed by zero limbs up to the next
// multiple of 16: z[n..padded_length(n)) must be there and zero, and stay
// zero. Faster over many passes on one buffer (as in the digit loop).
limb div_padded_by_ten(limb* z, std::size_t n);
// The same through the variant of `p`, at every length. For tests and
// benchmarks. Precondition: supports(p).
limb div_padded_by_ten(path p, limb* z, std::size_t n);
// n rounded up to a multiple of 16.
inline std::size_t padded_length(std::size_t n) {
    return (n + 15) / 16 * 16;
}

// r[0..a+n-1) := the low limbs of the columns of c[0..a) * y[0..n), returns
// the carry limb above them: column i adds c[j]*y[i-j] (all j) into a 64-bit
// accumulator carried from the column below, takes its low 16 bits and
// shifts it right by 16. So (r, carry) is the product, a+n limbs. Columns of
// fewer than 2^32 - 2^16 pairs never overflow the accumulator. The word
// variant sums four limb columns at once, as one column of 64-bit words
// into a 192-bit accumulator: the same limbs. The dispatcher takes it where
// limbs are a word's bytes and there is a 128-bit product, otherwise
// best_path(). The factors are first copied into scratch, on the stack for
// small products and allocated past that (std::bad_alloc then leaves r as
// it was).
// Preconditions: a >= 1, n >= 1; r may be c or y, or overlap either (both
// are read in full before r is written), r has room for a+n-1 limbs.
limb mul_columns(limb* r, const limb* c, std::size_t a, const limb* y, std::size_t n);
// The same through the variant of `p`, at every size. For tests and
// benchmarks. Precondition: supports(p).
limb mul_columns(path p, limb* r, const limb* c, std::size_t a, const limb* y, std::size_t n);

}  // namespace kernel

#endif
