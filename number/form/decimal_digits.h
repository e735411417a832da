// Internal to the library (and its benchmarks): the digit loop of decimal
// output, with the pass that divides by 10 as a parameter.
#ifndef ARBITRARY_NUMBER_DECIMAL_DIGITS_H
#define ARBITRARY_NUMBER_DECIMAL_DIGITS_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

class arbitrary;

namespace decimal_digits {

// Room for the digits of a magnitude of n limbs: at most
// floor(16 * n * log10(2)) + 1 < 5 * n + 1, and one byte for a sign.
inline std::size_t capacity(std::size_t n) {
    return 5 * n + 2;
}

// Writes the decimal digits of the magnitude limb[0..n) backwards, ending
// just before `end`, and returns the first; the limbs are divided down on the
// way (their values are lost). One digit per division by 10: while more than
// two limbs are significant, a digit is `divide_by_ten(limb, length)`, a pass
// over them in place (limb[0..length) := limb / 10, returning limb mod 10);
// after it only the top limb is checked, since a quotient by 10 of a number
// with a non-zero top limb is at most one limb shorter. From two limbs down
// each digit is one 32-bit division of the magnitude word.
// Precondition: `end` has capacity(n) bytes before it.
template <typename DivideByTen>
char* write_backwards(uint16_t* limb, std::size_t n, char* end, DivideByTen divide_by_ten) {
    while (n > 0 && limb[n - 1] == 0)
        --n;
    char* first = end;
    while (n > 2) {
        *--first = static_cast<char>('0' + divide_by_ten(limb, n));
        if (limb[n - 1] == 0) --n;  // a branch: the next pass need not wait for the load
    }
    uint32_t m = n == 0 ? 0u : limb[0];
    if (n == 2) m |= static_cast<uint32_t>(limb[1]) << 16;
    do {
        *--first = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    return first;
}

// Writes the decimal digits of |x| backwards, ending just before `end`, and
// returns the first: the digit loop above on a zero-padded copy of x's limbs,
// with the library's pass by 10. x is only read. Precondition: x in limb
// form; `end` has capacity(x.limbs.size()) bytes before it.
char* write_magnitude_backwards(const arbitrary& x, char* end);

// Writes text[0..length) with the stream's width, fill and adjustment, as the
// stream's int insertion would (internal adjustment puts the fill after the
// first `prefix_length` bytes: the sign, and a base prefix "0x"), and resets
// the width; a failed write sets badbit.
void write_padded(std::ostream& s, const char* text, std::size_t length, std::size_t prefix_length);

// digits[0..n) with `separator` between the groups that `grouping` gives,
// read as the stream's int insertion reads std::numpunct::grouping (C's
// grouping string): from the right, the group sizes in order up to the
// first NUL, the last repeated; a size below 0 or CHAR_MAX leaves the
// digits to its left in one group. An empty grouping, or a NUL first, gives
// the digits alone.
std::string grouped(const char* digits, std::size_t n, const std::string& grouping, char separator);

// `<<` in decimal: a small-form x through the stream's int insertion, a
// limb-form one as a sign (showpos giving '+') and its digits, padded as by
// `write_padded`; a limb-form zero is written as 0. x is only read.
std::ostream& write(std::ostream& s, const arbitrary& x);

}  // namespace decimal_digits

#endif
