// Internal to the library: products of runs of 64-bit words, the value type's
// `*`, squares and the products inside the algorithms built on them.
#ifndef ARBITRARY_NUMBER_WORD_MUL_H
#define ARBITRARY_NUMBER_WORD_MUL_H

#include <cstddef>

#include "number/word/words.h"

namespace words {

// z[0..xn+yn) = x[0..xn) * y[0..yn); xn >= yn >= 1; z disjoint from x and y.
void mul(word64* z, const word64* x, std::size_t xn, const word64* y, std::size_t yn);

// z[0..2n) = x[0..n)^2; n >= 1; z disjoint from x.
void sqr(word64* z, const word64* x, std::size_t n);

}  // namespace words

#endif
