// Internal to the library: runs of digits of bases 2 to 36 (their values are
// number/wide/digits.h's) and the conversion of a run to a number, shared by
// the text and stream input.
#ifndef ARBITRARY_NUMBER_RADIX_DIGITS_H
#define ARBITRARY_NUMBER_RADIX_DIGITS_H

#include "number/arbitrary.h"
#include "number/wide/digits.h"

namespace radix_digits {

// The end of the run of digits of `base` that starts at first.
inline const char* digits_end(const char* first, const char* last, int base) {
    while (first != last && wide::digit_value(*first) < static_cast<unsigned>(base))
        ++first;
    return first;
}

// Throws std::invalid_argument naming `who` unless 2 <= base <= 36.
void check_base(int base, const char* who);

// The value of the digits [first, last) in `base`, negated when `negative`;
// normalized. Bits regrouped for a power-of-two base; any other by divide
// and conquer on 64-bit words (number/wide/radix.h).
// Precondition: 2 <= base <= 36, first < last, every byte a digit of base.
arbitrary from_digits(const char* first, const char* last, int base, bool negative);

}  // namespace radix_digits

#endif
