// Products of word runs.
#include "number/word/mul.h"

#include <cassert>

namespace words {

// Schoolbook: xn*yn word products.
void mul(word64* z, const word64* x, std::size_t xn, const word64* y, std::size_t yn) {
    assert(xn >= yn && yn >= 1);
    assert(z + xn + yn <= x || x + xn <= z);
    assert(z + xn + yn <= y || y + yn <= z);
    // The first row stores rather than adds, so z needs no clearing.
    z[xn] = mul_1(z, x, xn, y[0]);
    // Row j's carry goes to z[xn + j], which no earlier row has written, so it is assigned, not
    // added.
    for (std::size_t j = 1; j < yn; ++j)
        z[xn + j] = addmul_1(z + j, x, xn, y[j]);
}

void sqr(word64* z, const word64* x, std::size_t n) {
    mul(z, x, n, x, n);
}

}  // namespace words
