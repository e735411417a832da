// The value the text constructor gives a text, computed on GMP: texts of up to
// eight bytes are read like atol in the "C" locale (leading blanks, one sign,
// digits up to the first non-digit); longer texts take every decimal digit in
// order and are negative when their first byte is '-'.
#ifndef ARBITRARY_TESTS_SUPPORT_TEXT_ORACLE_H
#define ARBITRARY_TESTS_SUPPORT_TEXT_ORACLE_H

#include <gmpxx.h>

#include <cstring>

namespace oracle {

inline mpz_class text_value(const char* text) {
    const std::size_t length = std::strlen(text);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    mpz_class v = 0;
    if (length <= 8) {
        const char* p = text;
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;
        bool negative = false;
        if (*p == '+' || *p == '-') negative = *p++ == '-';
        for (; digit(*p); ++p)
            v = v * 10 + (*p - '0');
        return negative ? mpz_class(-v) : v;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        if (digit(*p)) v = v * 10 + (*p - '0');
    }
    return text[0] == '-' ? mpz_class(-v) : v;
}

}  // namespace oracle

#endif
