// Internal to the library: Montgomery multiplication modulo an odd number,
// on spans of machine words (least significant first), for modular powers.
#ifndef ARBITRARY_NUMBER_MONTGOMERY_H
#define ARBITRARY_NUMBER_MONTGOMERY_H

#include <cstddef>

#include "number/word/kernel_words.h"

namespace montgomery {

using kernel::word;

// -m0^(-1) mod 2^word_bits. Precondition: m0 odd.
word negated_inverse(word m0);

// r[0..n) := a*b / 2^(word_bits*n) mod m, in [0, m). Preconditions: m odd,
// a, b < m, m_inv = negated_inverse(m[0]), `scratch` has n + 2 words not
// overlapping the others; r may be a or b.
void multiply(word* r, const word* a, const word* b, const word* m, std::size_t n, word m_inv,
              word* scratch);

}  // namespace montgomery

#endif
