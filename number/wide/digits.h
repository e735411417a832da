// Internal to the library: the digits of bases 2 to 36, both ways. The one
// table of digit values and the one string of digit characters, for the
// radix conversion of this tier and for the text readers and writers of the
// value vocabulary above it. Digits are the "C" locale's: '0'..'9', then the
// letters from 10, either case read, lowercase written.
#ifndef ARBITRARY_NUMBER_WIDE_DIGITS_H
#define ARBITRARY_NUMBER_WIDE_DIGITS_H

#include <cstdint>

namespace wide {

// The character of each digit value 0..35.
inline constexpr char digit_chars[] = "0123456789abcdefghijklmnopqrstuvwxyz";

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
inline constexpr digit_table digit_values{};

// The value of c as a digit, 36 when it is none.
inline unsigned digit_value(char c) {
    return digit_values.value[static_cast<unsigned char>(c)];
}

// [first, last) with its letter digits in uppercase, for the writers that
// offer it (std::ios_base::uppercase, the format type 'X'); other bytes, the
// sign and the digits 0..9 among them, as they are. The "C" locale's letters,
// whatever the program's locale.
inline void uppercase_digits(char* first, char* last) {
    for (; first != last; ++first)
        if (*first >= 'a' && *first <= 'z') *first = static_cast<char>(*first - 'a' + 'A');
}

// The 8 bytes at p as one 64-bit word, the first byte lowest, whatever the
// machine's byte order (GCC and Clang make it one load on a little-endian
// machine): 8 digits of text a step.
inline std::uint64_t text_word(const char* p) {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < 8; ++i)
        v |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    return v;
}

}  // namespace wide

#endif
