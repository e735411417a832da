// Decimal output: one digit per division by 10.
#include <algorithm>
#include <ostream>
#include <string>

#include "number/arbitrary.h"

namespace {

// Writes text (an optional sign, then digits) with the stream's width, fill
// and adjustment, as the stream's int insertion would, and resets the width.
void write_padded(std::ostream& s, const std::string& text, std::size_t sign_length) {
    std::ostream::sentry guard(s);
    if (!guard) return;
    const std::streamsize width = s.width();
    s.width(0);
    const std::size_t length = text.size();
    const std::size_t pad = width > 0 && static_cast<std::size_t>(width) > length
                                ? static_cast<std::size_t>(width) - length
                                : 0;
    const std::ios_base::fmtflags adjust = s.flags() & std::ios_base::adjustfield;
    std::streambuf* out = s.rdbuf();
    const char fill = s.fill();
    auto put_fill = [&] {
        for (std::size_t i = 0; i < pad; ++i) {
            if (out->sputc(fill) == std::char_traits<char>::eof()) return false;
        }
        return true;
    };
    bool ok = true;
    auto put = [&](const char* p, std::size_t n) {
        if (ok && n != 0)
            ok = out->sputn(p, static_cast<std::streamsize>(n)) == static_cast<std::streamsize>(n);
    };
    if (adjust == std::ios_base::left) {
        put(text.data(), length);
        ok = ok && put_fill();
    } else if (adjust == std::ios_base::internal) {
        put(text.data(), sign_length);
        ok = ok && put_fill();
        put(text.data() + sign_length, length - sign_length);
    } else {
        ok = put_fill();
        put(text.data(), length);
    }
    if (!ok) s.setstate(std::ios_base::badbit);
}

}  // namespace

std::ostream& operator<<(std::ostream& s, arbitrary x) {
    if (x.limbs.empty()) return s << x.small_value;

    // Each digit costs one division of the whole magnitude; the number of
    // digits is at most ceil(16 * limbs * log10(2)) < 5 * limbs.
    std::string digits;
    digits.reserve(5 * x.limbs.size() + 2);
    do {
        const uint32_t c = x.divmod(10);
        digits.push_back(static_cast<char>('0' + c));
    } while (!(x == 0));
    std::reverse(digits.begin(), digits.end());

    // divmod by 10 keeps the flag, so it is the sign x had on entry. A zero
    // is written without a sign, whatever its flag.
    const bool zero = digits.size() == 1 && digits[0] == '0';
    std::string text;
    if (!x.non_negative && !zero) {
        text = "-";
    } else if (s.flags() & std::ios_base::showpos) {
        text = "+";
    }
    const std::size_t sign_length = text.size();
    text += digits;
    write_padded(s, text, sign_length);
    return s;
}
