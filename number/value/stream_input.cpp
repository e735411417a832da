// Stream extraction of a decimal number, as for an int.
#include <istream>
#include <string>

#include "number/arbitrary.h"
#include "number/value/radix_digits.h"

std::istream& operator>>(std::istream& s, arbitrary& x) {
    // The sentry skips leading white space when skipws is set, and sets
    // failbit (with eofbit at the end of input) when nothing is left to read.
    const std::istream::sentry guard(s);
    if (!guard) return s;
    using traits = std::istream::traits_type;
    std::ios_base::iostate state = std::ios_base::goodbit;
    try {
        std::streambuf* in = s.rdbuf();
        // The digits are gathered first, then converted several per pass.
        std::string digits;
        traits::int_type c = in->sgetc();
        bool negative = false;
        if (c == traits::to_int_type('+') || c == traits::to_int_type('-')) {
            negative = c == traits::to_int_type('-');
            c = in->snextc();
        }
        while (!traits::eq_int_type(c, traits::eof()) && c >= '0' && c <= '9') {
            digits.push_back(traits::to_char_type(c));
            c = in->snextc();
        }
        if (traits::eq_int_type(c, traits::eof())) state |= std::ios_base::eofbit;
        if (digits.empty()) {
            state |= std::ios_base::failbit;
        } else {
            x = radix_digits::from_digits(digits.data(), digits.data() + digits.size(), 10,
                                          negative);
        }
    } catch (...) {
        // As the standard extractors: badbit, and the exception itself only
        // when the stream asks for badbit exceptions.
        try {
            s.setstate(std::ios_base::badbit);
        } catch (const std::ios_base::failure&) {
        }
        if (s.exceptions() & std::ios_base::badbit) throw;
        return s;
    }
    s.setstate(state);
    return s;
}
