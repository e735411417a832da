// Fuzz operations: the comparisons with numbers, ints and integers of every
// width on either side, and stream output with the stream's format flags.
#include <cctype>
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

namespace fuzz {

// The receiver under std::hex or std::oct (a format byte: the base, then
// showbase, uppercase, showpos and the adjustment; a width byte): a sign for
// a negative value, "0x" ("0X") or "0" under showbase for a value not zero,
// the magnitude's digits, the fill after the sign and "0x" under internal;
// then the value with its prefix, read back into the remainder slot in
// that base (variant bit 0) or with the base field cleared, so that the
// prefix picks the base.
void program::print_base() {
    const uint8_t format = in_.byte();
    const std::size_t width = in_.byte() % 48;
    const bool hex = (format & 1) == 0;
    const bool showbase = format & 2, upper = format & 4, showpos = format & 8;
    static const std::ios_base::fmtflags adjustments[] = {std::ios_base::fmtflags(),
                                                          std::ios_base::left, std::ios_base::right,
                                                          std::ios_base::internal};
    const std::ios_base::fmtflags adjust = adjustments[(format >> 4) & 3];
    note_int("format", format);
    note_int("width", static_cast<int64_t>(width));
    const std::ios_base::fmtflags flags =
        (hex ? std::ios_base::hex : std::ios_base::oct) | adjust |
        (showbase ? std::ios_base::showbase : std::ios_base::fmtflags()) |
        (upper ? std::ios_base::uppercase : std::ios_base::fmtflags()) |
        (showpos ? std::ios_base::showpos : std::ios_base::fmtflags());
    const mpz_class& m = m_[a_];
    std::string digits = mpz_class(abs(m)).get_str(hex ? 16 : 8);
    if (upper) {
        for (char& c : digits)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string prefix = sgn(m) < 0 ? "-" : "";
    std::string inner;
    if (showbase && m != 0) {
        if (hex) prefix += upper ? "0X" : "0x";
        if (!hex) inner = "0";
    }
    inner += digits;
    const std::size_t length = prefix.size() + inner.size();
    const std::string pad(width > length ? width - length : 0, '*');
    const std::string want = adjust == std::ios_base::left       ? prefix + inner + pad
                             : adjust == std::ios_base::internal ? prefix + pad + inner
                                                                 : pad + prefix + inner;
    std::ostringstream s;
    s.flags(flags);
    s.fill('*');
    s.width(static_cast<std::streamsize>(width));
    s << x_[a_] << '|';
    if (s.str() != want + "|") {
        detail_ += "wrote \"" + s.str() + "\" want \"" + want + "|\"";
        fail("stream output in a base", a_);
    }
    expect_unchanged("printing changed a number");

    const bool same_base = variant_ & 1;
    std::string prefixed = sgn(m) < 0 ? "-" : "";
    if (m != 0) prefixed += hex ? (upper ? "0X" : "0x") : "0";
    prefixed += digits;
    std::istringstream in(prefixed + " ");
    in.setf(same_base ? (hex ? std::ios_base::hex : std::ios_base::oct) : std::ios_base::fmtflags(),
            std::ios_base::basefield);
    in >> x_[c_];
    detail_ += "read \"" + prefixed + "\" ";
    expect(!in.fail() && in.get() == ' ', "the text written reads back up to its end", c_);
    expect(shapes::normalized(x_[c_]), "a number read is normalized", c_);
    expect_unchanged("reading changed another number", c_);
    m_[c_] = m;
}

}  // namespace fuzz
