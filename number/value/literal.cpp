// The value of an integer literal with the _n suffix.
#include <stdexcept>
#include <string>

#include "number/arbitrary.h"

// Refuses malformed text first, then takes the base from the prefix and passes from_chars the
// digits without their ' separators.
arbitrary arbitrary_detail::from_literal(const char* t, std::size_t n) {
    if (!is_integer_literal(t, n))
        throw std::invalid_argument("arbitrary: not an integer literal: " + std::string(t, n));
    int base = 10;
    std::size_t i = 0;
    // 0x1F reads 1F in base 16, 017 reads 17 in base 8; a lone 0 stays decimal, keeping its digit.
    if (n >= 2 && t[0] == '0') {
        const char p = t[1];
        base = p == 'x' || p == 'X' ? 16 : p == 'b' || p == 'B' ? 2 : 8;
        i = base == 8 ? 1 : 2;
    }
    std::string digits;
    digits.reserve(n - i);
    for (; i < n; ++i)
        if (t[i] != '\'') digits += t[i];
    arbitrary x;
    from_chars(digits.data(), digits.data() + digits.size(), x, base);
    return x;
}
