// Internal to the library: runs of digits of bases 2 to 36 (their values are
// number/wide/digits.h's) and the conversion of a run to a number, shared by
// the text and stream input.
#ifndef ARBITRARY_NUMBER_RADIX_DIGITS_H
#define ARBITRARY_NUMBER_RADIX_DIGITS_H

#include <cstdint>

#include "number/arbitrary.h"
#include "number/wide/digits.h"

namespace radix_digits {

// The end of the run of digits of `base` that starts at first. In decimal 8
// bytes a step on one 64-bit word while they are all digits: each byte's
// top nibble 3, and its low nibble plus 6 carrying nothing into it (at most
// 9); the step that meets another byte, and the last few bytes, one at a
// time.
inline const char* digits_end(const char* first, const char* last, int base) {
    if (base == 10) {
        constexpr uint64_t nibbles = 0xF0F0F0F0F0F0F0F0u, threes = 0x3030303030303030u;
        for (; last - first >= 8; first += 8) {
            const uint64_t v = wide::text_word(first);
            if ((v & nibbles) != threes || ((v + 0x0606060606060606u) & nibbles) != threes) break;
        }
    }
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
