// Internal to the library: digits of bases 2 to 36 and the conversion of a
// run of them to a number, shared by the text and stream input.
#ifndef ARBITRARY_NUMBER_RADIX_DIGITS_H
#define ARBITRARY_NUMBER_RADIX_DIGITS_H

#include "number/arbitrary.h"

namespace radix_digits {

// The value of each byte as a digit: '0'..'9' are 0..9, letters of either
// case 10..35; any other byte 36, which is no digit of any base. A table, so
// that a text of mixed digits and letters takes no branch per byte.
struct digit_table {
    unsigned char value[256];
    constexpr digit_table() : value() {
        for (int c = 0; c < 256; ++c)
            value[c] = 36;
        for (int d = 0; d < 10; ++d)
            value['0' + d] = static_cast<unsigned char>(d);
        for (int d = 0; d < 26; ++d) {
            value['a' + d] = static_cast<unsigned char>(10 + d);
            value['A' + d] = static_cast<unsigned char>(10 + d);
        }
    }
};
inline constexpr digit_table digits{};

inline unsigned digit_value(char c) {
    return digits.value[static_cast<unsigned char>(c)];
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
// normalized. Bits regrouped for a power-of-two base; any other by divide
// and conquer on 64-bit words (number/wide/radix.h).
// Precondition: 2 <= base <= 36, first < last, every byte a digit of base.
arbitrary from_digits(const char* first, const char* last, int base, bool negative);

}  // namespace radix_digits

#endif
