// Internal to the library (and its benchmarks): the digit loop of decimal
// output, with the pass that divides by 10 as a parameter.
#ifndef ARBITRARY_NUMBER_DECIMAL_DIGITS_H
#define ARBITRARY_NUMBER_DECIMAL_DIGITS_H

#include <cstddef>
#include <cstdint>

#include "number/arbitrary.h"

namespace decimal_digits {

// Room for the digits of a magnitude of n limbs: at most
// floor(16 * n * log10(2)) + 1 < 5 * n + 1, and one byte for a sign.
inline std::size_t capacity(std::size_t n) {
    return 5 * n + 2;
}

// Writes the decimal digits of |x| backwards, ending just before `end`, and
// returns the first. One digit per division by 10: while x has more than two
// limbs a digit is `divide_by_ten(x)`, a pass over all of them that leaves x
// normalized (so a limb-form x is not 0 and x's flag is untouched); from two
// limbs down each digit is one 32-bit division of the magnitude word.
// Precondition: x in limb form; `end` has capacity(x.limbs.size()) bytes
// before it.
template <typename DivideByTen>
char* write_backwards(arbitrary& x, char* end, DivideByTen divide_by_ten) {
    char* first = end;
    while (x.limbs.size() > 2) {
        *--first = static_cast<char>('0' + divide_by_ten(x));
        if (x.limbs.empty() && x.small_value == 0) return first;
    }
    uint32_t m = x.magnitude_word();
    do {
        *--first = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    return first;
}

}  // namespace decimal_digits

#endif
