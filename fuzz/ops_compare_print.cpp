// Fuzz operations: the comparisons with numbers, ints and integers of every
// width on either side, and stream output with the stream's format flags.
#include <cstddef>
#include <cstdint>
#include <ios>
#include <sstream>
#include <string>

#include "fuzz/fuzz_program.h"

namespace fuzz {

void program::compare() {
    const arbitrary& x = x_[a_];
    const arbitrary& y = x_[b_];
    const int32_t v = in_.any_int();
    note_int("n", v);
    const int xy = cmp(m_[a_], m_[b_]);
    const int xv = cmp(m_[a_], of_int(v));
    expect((x > y) == (xy > 0), "x > y", a_);
    expect((x < y) == (xy < 0), "x < y", a_);
    expect((x >= y) == (xy >= 0), "x >= y", a_);
    expect((x <= y) == (xy <= 0), "x <= y", a_);
    expect((x == y) == (xy == 0), "x == y", a_);
    expect((x != y) == (xy != 0), "x != y", a_);
    expect((x > v) == (xv > 0), "x > n", a_);
    expect((x < v) == (xv < 0), "x < n", a_);
    expect((x == v) == (xv == 0), "x == n", a_);
    expect((x != v) == (xv != 0), "x != n", a_);
    expect(x.is_negative() == (sgn(m_[a_]) < 0), "is_negative", a_);
    // Comparisons only read.
    for (std::size_t i = 0; i < kSlots; ++i) {
        expect(same_fields(x_[i], before_[i]), "a comparison changed a number", i);
    }
}

// Every comparison of the receiver with an integer, on either side.
void program::compare_int() {
    const arbitrary& x = x_[a_];
    with_integer(in_.byte(), [&](auto v, const mpz_class& n) {
        const int c = cmp(m_[a_], n);
        expect((x == v) == (c == 0), "x == n", a_);
        expect((x != v) == (c != 0), "x != n", a_);
        expect((x < v) == (c < 0), "x < n", a_);
        expect((x > v) == (c > 0), "x > n", a_);
        expect((x <= v) == (c <= 0), "x <= n", a_);
        expect((x >= v) == (c >= 0), "x >= n", a_);
        expect((v == x) == (c == 0), "n == x", a_);
        expect((v != x) == (c != 0), "n != x", a_);
        expect((v < x) == (c > 0), "n < x", a_);
        expect((v > x) == (c < 0), "n > x", a_);
        expect((v <= x) == (c >= 0), "n <= x", a_);
        expect((v >= x) == (c <= 0), "n >= x", a_);
    });
    expect_unchanged("a comparison changed a number");
}

void program::print() {
    const uint8_t format = in_.byte();
    const bool showpos = format & 1;
    static const std::ios_base::fmtflags adjustments[] = {std::ios_base::fmtflags(),
                                                          std::ios_base::left, std::ios_base::right,
                                                          std::ios_base::internal};
    const std::ios_base::fmtflags adjust = adjustments[(format >> 1) & 3];
    const std::size_t width = (format >> 3) & 7 ? in_.byte() % 64 : 0;
    const char fill = (format & 0x80) ? '*' : ' ';
    note_int("width", static_cast<int64_t>(width));
    note_int("format", format);

    // Bit 6 asks for hexadecimal: every value, in either form, is written as
    // a sign and the magnitude's hex digits, with no '+' under showpos (as
    // for an int in hex).
    const bool hex = format & 0x40;
    const auto configure = [&](std::ostream& o) {
        if (showpos) o << std::showpos;
        if (hex) o << std::hex;
        o.setf(adjust, std::ios_base::adjustfield);
        o.fill(fill);
        o.width(static_cast<std::streamsize>(width));
    };
    std::ostringstream s;
    configure(s);
    s << x_[a_] << '|';

    // As the stream's int insertion would write the same value.
    const std::string digits = mpz_class(abs(m_[a_])).get_str(hex ? 16 : 10);
    const std::string sign = sgn(m_[a_]) < 0 ? "-" : showpos && !hex ? "+" : "";
    const std::size_t length = sign.size() + digits.size();
    const std::string pad(width > length ? width - length : 0, fill);
    std::string want;
    if (adjust == std::ios_base::left) {
        want = sign + digits + pad;
    } else if (adjust == std::ios_base::internal) {
        want = sign + pad + digits;
    } else {
        want = pad + sign + digits;
    }
    want += '|';  // the width applies to the number alone
    if (s.str() != want) {
        detail_ += "wrote \"" + s.str() + "\" want \"" + want + "\"";
        fail("stream output", a_);
    }
    expect(same_fields(x_[a_], before_[a_]), "printing changed the number", a_);
}

}  // namespace fuzz
