// Fuzz operations: text in every base both ways (to_string, from_chars,
// parse, operator>>), checked against GMP's reading of the same digits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "fuzz/fuzz_program.h"

namespace fuzz {

namespace {

// The value of a digit in bases up to 36 (letters of either case), 36 for
// any other byte.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 36;
}

// The "C" locale's white space.
bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// From text[p] on: one optional '+' or '-', then the digits of `base`; p
// ends past them. The '-' and the digits are appended to `digits` (GMP's
// form of the number); returns the count of digits.
std::size_t sign_and_digits(const std::string& text, std::size_t& p, int base,
                            std::string& digits) {
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        if (text[p] == '-') digits += '-';
        ++p;
    }
    const std::size_t start = p;
    while (p < text.size() && digit_value(text[p]) < base)
        digits.push_back(text[p++]);
    return p - start;
}

// GMP's value of an optional '-' and digits of the base.
mpz_class digits_value(const std::string& digits, int base) {
    mpz_class v;
    const int status = mpz_set_str(v.get_mpz_t(), digits.c_str(), base);
    if (status != 0) std::abort();  // the oracle's own text is malformed
    return v;
}

}  // namespace

// A byte's base: 2..36, or from 0xF0 up one outside that range.
int program::any_base() {
    static const int outside[] = {0, 1, 37, -1, -10, 64, 100, std::numeric_limits<int>::min()};
    const uint8_t b = in_.byte();
    const int base = b >= 0xF0 ? outside[b & 7] : 2 + b % 35;
    note_int("base", base);
    return base;
}

// A text for the readers: a mode byte (bit 0: a two-byte length, up to
// kMaxText; bit 1: raw bytes; bit 2: digits of `base` only), the length,
// then one byte a character: below 0xB0 a digit (upper case from 0x58),
// else white space, a sign or another symbol.
std::string program::reader_text(int base) {
    static const char symbols[] = " \t\n\v\f\r+-_.x0Z@";
    static const char lower[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static const char upper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const uint8_t mode = in_.byte();
    std::size_t length = in_.byte();
    if (mode & 1) length += in_.byte();
    length = std::min(length, kMaxText);
    const int digits = valid_base(base) && (mode & 4) ? base : 36;
    std::string text;
    while (text.size() < length) {
        const uint8_t b = in_.byte();
        if (mode & 2) {
            text.push_back(static_cast<char>(b));
        } else if (b < 0xB0) {
            text.push_back((b < 0x58 ? lower : upper)[b % digits]);
        } else {
            text.push_back(symbols[b % (sizeof symbols - 1)]);
        }
    }
    std::string shown;
    for (const char c : text)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    detail_ += "text=\"" + shown + "\" ";
    return text;
}

// to_string in the base a byte picks (variant 1: decimal by the one-
// argument overload too); a base outside 2..36 throws.
void program::to_text() {
    const int base = any_base();
    const arbitrary& x = x_[a_];
    if (!valid_base(base)) {
        expect_throws<std::invalid_argument>([&] { to_string(x, base); },
                                             "to_string in a base outside 2..36 throws");
        return;
    }
    const std::string got = to_string(x, base);
    const std::string want = m_[a_].get_str(base);
    if (got != want) {
        detail_ += "wrote \"" + got + "\" want \"" + want + "\"";
        fail("to_string", a_);
    }
    if (variant_ & 1) expect(to_string(x) == m_[a_].get_str(), "to_string in decimal", a_);
    expect_unchanged("to_string changed a number");
}

// from_chars into the receiver: an optional '-', digits of the base,
// nothing else; with no digit an error, the receiver unchanged.
void program::read_chars() {
    const int base = any_base();
    const std::string text = reader_text(base);
    const char* const first = text.data();
    const char* const last = first + text.size();
    arbitrary& x = x_[a_];
    if (!valid_base(base)) {
        expect_throws<std::invalid_argument>([&] { from_chars(first, last, x, base); },
                                             "from_chars in a base outside 2..36 throws");
        return;
    }
    std::size_t digits = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const std::size_t start = digits;
    while (digits < text.size() && digit_value(text[digits]) < base)
        ++digits;
    const std::from_chars_result got = from_chars(first, last, x, base);
    if (digits == start) {
        expect(got.ec == std::errc::invalid_argument, "from_chars with no digit fails", a_);
        expect(got.ptr == first, "from_chars with no digit points at the start", a_);
        expect_unchanged("from_chars with no digit changed a number");
        return;
    }
    expect(got.ec == std::errc{}, "from_chars reads digits", a_);
    expect(got.ptr == first + digits, "from_chars stops after the last digit", a_);
    expect(shapes::normalized(x), "from_chars leaves the number normalized", a_);
    expect_unchanged("from_chars changed another number", a_);
    m_[a_] = digits_value(text.substr(0, digits), base);
}

// parse: white space, one optional sign, digits, white space, nothing
// else; anything else throws std::invalid_argument quoting the text.
// parse with base 0, as Python's int(text, 0): blanks, a sign, a prefix
// 0x 0o 0b (either case) naming the base or none for decimal, its digits
// (a decimal one with a leading zero only when all are zeros), blanks.
void program::parse_prefixed(const std::string& text) {
    std::size_t p = 0;
    while (p < text.size() && is_blank(text[p]))
        ++p;
    std::string digits;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        if (text[p] == '-') digits += '-';
        ++p;
    }
    int base = 10;
    if (p + 1 < text.size() && text[p] == '0') {
        const char letter = static_cast<char>(text[p + 1] | 0x20);
        base = letter == 'x' ? 16 : letter == 'o' ? 8 : letter == 'b' ? 2 : 10;
        if (base != 10) p += 2;
    }
    std::string ignored;
    const std::size_t first = p;
    const bool some =
        sign_and_digits(text, p, base, ignored) != 0 && text[first] != '+' && text[first] != '-';
    digits += text.substr(first, p - first);
    const bool leading_zero =
        base == 10 && some && text[first] == '0' && text.find_first_not_of('0', first) < p;
    while (p < text.size() && is_blank(text[p]))
        ++p;
    if (!some || leading_zero || p != text.size()) {
        expect_throws<std::invalid_argument>([&] { arbitrary::parse(text, 0); },
                                             "parse with base 0 of a malformed text throws");
        return;
    }
    put(a_, arbitrary::parse(text, 0), digits_value(digits, base));
}

void program::parse() {
    const int base = any_base();
    const std::string text = reader_text(base);
    const std::string_view view(text);
    if (base == 0) {
        parse_prefixed(text);
        return;
    }
    if (!valid_base(base)) {
        expect_throws<std::invalid_argument>([&] { arbitrary::parse(view, base); },
                                             "parse in a base outside 2..36 throws");
        return;
    }
    std::size_t p = 0;
    while (p < text.size() && is_blank(text[p]))
        ++p;
    std::string digits;
    const bool some = sign_and_digits(text, p, base, digits) != 0;
    while (p < text.size() && is_blank(text[p]))
        ++p;
    if (!some || p != text.size()) {
        std::string message;
        try {
            arbitrary::parse(view, base);
            fail("parse of a malformed text throws", a_);
        } catch (const std::invalid_argument& e) {
            message = e.what();
        }
        // The message quotes the first 40 bytes (what() ends at a NUL).
        const std::string quote = text.substr(0, std::min<std::size_t>(40, text.find('\0')));
        const std::size_t at = message.find(quote);
        expect(at != std::string::npos, "parse quotes the text", a_);
        if (text.size() > 40 && quote.size() == 40) {
            expect(message.find("...", at + quote.size()) != std::string::npos,
                   "parse marks a cut quote", a_);
        }
        expect_unchanged("a failed parse changed a number");
        return;
    }
    arbitrary x = arbitrary::parse(view, base);
    put(a_, std::move(x), digits_value(digits, base));
}

// operator>> from a string stream, skipping white space unless variant
// bit 0 is set: a sign, decimal digits; the byte after them stays in the
// stream, the end of input sets eofbit, no digit sets failbit.
void program::read_stream() {
    const std::string text = reader_text(10);
    const bool skip = (variant_ & 1) == 0;
    std::istringstream s(text);
    if (!skip) s >> std::noskipws;
    std::size_t p = 0;
    while (skip && p < text.size() && is_blank(text[p]))
        ++p;
    std::string digits;
    const bool some = sign_and_digits(text, p, 10, digits) != 0;
    arbitrary& x = x_[a_];
    s >> x;
    if (!some) {
        expect(s.fail(), "reading no digit sets failbit", a_);
        expect_unchanged("reading no digit changed a number");
        return;
    }
    expect(!s.fail(), "reading digits succeeds", a_);
    expect(s.eof() == (p == text.size()), "eofbit is set at the end of input", a_);
    if (p < text.size()) {
        expect(s.get() == static_cast<unsigned char>(text[p]),
               "the byte after the digits stays in the stream", a_);
    }
    expect(shapes::normalized(x), "a number read is normalized", a_);
    expect_unchanged("reading changed another number", a_);
    m_[a_] = digits_value(digits, 10);
}

}  // namespace fuzz
