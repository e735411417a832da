// Stream extraction in the stream's base, as for an int.
#include <cstddef>
#include <istream>
#include <string>

#include "number/arbitrary.h"
#include "number/value/radix_digits.h"
#include "number/value/stream_state.h"
#include "number/wide/digits.h"

namespace {

// The digits read, in order: on the stack for short text, so that reading a
// short number allocates only its limbs; in a string past that.
class digit_buffer {
public:
    void push_back(char c) {
        if (size_ < sizeof short_) {
            short_[size_++] = c;
            return;
        }
        if (size_ == sizeof short_) long_.assign(short_, size_);
        long_.push_back(c);
        ++size_;
    }
    bool empty() const { return size_ == 0; }
    const char* begin() const { return size_ <= sizeof short_ ? short_ : long_.data(); }
    const char* end() const { return begin() + size_; }

private:
    char short_[128];
    std::size_t size_ = 0;
    std::string long_;
};

}  // namespace

std::istream& operator>>(std::istream& s, arbitrary& x) {
    // The sentry skips leading white space when skipws is set, and sets
    // failbit (with eofbit at the end of input) when nothing is left to read.
    const std::istream::sentry guard(s);
    if (!guard) return s;
    using traits = std::istream::traits_type;
    std::ios_base::iostate state = std::ios_base::goodbit;
    try {
        std::streambuf* in = s.rdbuf();
        // The digits are gathered first, then converted at once.
        digit_buffer digits;
        traits::int_type c = in->sgetc();
        const auto at_eof = [&] { return traits::eq_int_type(c, traits::eof()); };
        bool negative = false;
        if (c == traits::to_int_type('+') || c == traits::to_int_type('-')) {
            negative = c == traits::to_int_type('-');
            c = in->snextc();
        }
        // The base as std::num_get takes it for an int: the base field, or
        // with the field cleared, "0x" or "0X" for hex, a leading 0 for
        // octal, else decimal. In hex a "0x" prefix is also taken; a "0"
        // read on the way counts as a digit unless an 'x' follows it.
        const std::ios_base::fmtflags basefield = s.flags() & std::ios_base::basefield;
        int base = basefield == std::ios_base::oct ? 8 : basefield == std::ios_base::hex ? 16 : 10;
        bool leading_zero = false;
        if (base != 10 || basefield == 0) {
            if (!at_eof() && c == traits::to_int_type('0')) {
                leading_zero = true;
                if (basefield == 0) base = 8;
                c = in->snextc();
                if (!at_eof() && base != 10 &&
                    (c == traits::to_int_type('x') || c == traits::to_int_type('X'))) {
                    if (basefield == 0) base = 16;
                    if (base == 16) {
                        leading_zero = false;  // "0x" alone is no number
                        c = in->snextc();
                    }
                }
            }
        }
        while (!at_eof() &&
               wide::digit_value(traits::to_char_type(c)) < static_cast<unsigned>(base)) {
            digits.push_back(traits::to_char_type(c));
            c = in->snextc();
        }
        if (at_eof()) state |= std::ios_base::eofbit;
        if (digits.empty() && leading_zero) digits.push_back('0');
        if (digits.empty()) {
            state |= std::ios_base::failbit;
        } else {
            x = radix_digits::from_digits(digits.begin(), digits.end(), base, negative);
        }
    } catch (...) {
        // As the standard extractors.
        stream_state::set_badbit_or_rethrow(s);
        return s;
    }
    s.setstate(state);
    return s;
}
