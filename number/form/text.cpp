// Construction from decimal text.
#include <cstring>

#include "number/arbitrary.h"
#include "number/form/characters.h"

namespace {

bool is_decimal_digit(char c) {
    return c >= '0' && c <= '9';
}

// atol for a text of at most eight bytes: |value| <= 99999999, so the
// accumulation cannot overflow.
int32_t short_text_value(const char* p) {
    while (characters::is_blank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int32_t value = 0;
    for (; is_decimal_digit(*p); ++p)
        value = value * 10 + (*p - '0');
    return negative ? -value : value;
}

}  // namespace

arbitrary::arbitrary(const char* text) : small_value(0), non_negative(true) {
    if (text == nullptr) return;
    const std::size_t length = std::strlen(text);
    if (length <= 8) {
        small_value = short_text_value(text);
        return;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        if (!is_decimal_digit(*p)) continue;  // every other byte is skipped
        *this *= 10;
        *this += static_cast<int32_t>(*p - '0');
    }
    if (text[0] == '-') negate();
}
