// Stream insertion: decimal as the number's own digit loop writes it, hex and
// octal as a sign and the magnitude.
#include <ostream>
#include <string>

#include "number/arbitrary.h"
#include "number/form/decimal_digits.h"
#include "number/value/stream_state.h"
#include "number/wide/digits.h"

namespace {

// x under std::hex or std::oct: '-' for a negative value, then with showbase
// "0x" ("0X" under uppercase) or "0" for a value that is not zero, then the
// digits of |x| (upper case letters under uppercase). As the stream's int
// insertion writes a non-negative value: showpos adds no sign in these bases,
// a zero has no prefix, and internal adjustment fills after the sign and "0x"
// (after the sign alone in octal, whose "0" is a digit).
void write_in_base(std::ostream& s, const arbitrary& x, int base) {
    std::string text = to_string(x, base);  // '-' for a negative value, then the digits
    const std::ios_base::fmtflags flags = s.flags();
    const std::size_t sign_length = text[0] == '-' ? 1 : 0;
    std::size_t prefix_length = sign_length;
    if ((flags & std::ios_base::showbase) && x.sign() != 0) {
        if (base == 16) {
            text.insert(sign_length, (flags & std::ios_base::uppercase) ? "0X" : "0x");
            prefix_length += 2;
        } else {
            text.insert(sign_length, "0");
        }
    }
    if (base == 16 && (flags & std::ios_base::uppercase))
        wide::uppercase_digits(&text[0] + prefix_length, &text[0] + text.size());
    decimal_digits::write_padded(s, text.data(), text.size(), prefix_length);
}

}  // namespace

std::ostream& operator<<(std::ostream& s, arbitrary x) {
    try {
        const std::ios_base::fmtflags basefield = s.flags() & std::ios_base::basefield;
        if (basefield == std::ios_base::hex) {
            write_in_base(s, x, 16);
        } else if (basefield == std::ios_base::oct) {
            write_in_base(s, x, 8);
        } else {
            // Decimal, and any other value of the base field, as the int insertion.
            decimal_digits::write(s, x);
        }
    } catch (...) {
        // As the standard inserters: a failure to get memory for the digits
        // among the causes.
        stream_state::set_badbit_or_rethrow(s);
    }
    return s;
}
