// Internal to the library: digits of bases 2 to 36 and the conversion of a
// run of them to a number, shared by the text and stream input.
#ifndef ARBITRARY_NUMBER_RADIX_DIGITS_H
#define ARBITRARY_NUMBER_RADIX_DIGITS_H

#include "number/arbitrary.h"

namespace radix_digits {

// The value of c as a digit: '0'..'9' are 0..9, letters of either case 10..35;
// any other byte gives 36, which is no digit of any base.
inline unsigned digit_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 10;
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A') + 10;
    return 36;
}

// The end of the run of digits of `base` that starts at first.
inline const char* digits_end(const char* first, const char* last, int base) {
    while (first != last && digit_value(*first) < static_cast<unsigned>(base))
        ++first;
    return first;
}

// Throws std::invalid_argument naming `who` unless 2 <= base <= 36.
void check_base(int base, const char* who);

// The value of the digits [first, last) in `base`, negated when `negative`;
// normalized. Several digits per pass over the limbs (as many as fit in a
// 32-bit word; nine in decimal), bits regrouped for a power-of-two base.
// Precondition: 2 <= base <= 36, first < last, every byte a digit of base.
arbitrary from_digits(const char* first, const char* last, int base, bool negative);

}  // namespace radix_digits

#endif
