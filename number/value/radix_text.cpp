// Text in bases 2 to 36: to_string, from_chars and parse.
#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/form/characters.h"
#include "number/magnitude/magnitude.h"
#include "number/value/radix_digits.h"
#include "number/wide/digits.h"
#include "number/wide/radix.h"

namespace {

// k when base is 2^k (base 2..32), else 0.
unsigned power_of_two_bits(int base) {
    switch (base) {
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        case 16:
            return 4;
        case 32:
            return 5;
        default:
            return 0;
    }
}

// The digits of a non-zero magnitude m[0..n) of `bits` bits in base 2^k,
// written backwards ending just before `end`; returns the first. Digit j is
// bits jk..jk+k-1.
char* power_of_two_digits(const uint16_t* m, std::size_t n, std::size_t bits, unsigned k,
                          char* end) {
    const uint32_t mask = (1u << k) - 1;
    char* p = end;
    for (std::size_t at = 0; at < bits; at += k) {
        const std::size_t i = at / 16;
        uint32_t pair = m[i];
        if (i + 1 < n) pair |= static_cast<uint32_t>(m[i + 1]) << 16;
        *--p = wide::digit_chars[(pair >> (at % 16)) & mask];
    }
    return p;
}

// The message of parse's error: the text quoted, cut after 40 bytes.
std::string quoted(std::string_view text) {
    constexpr std::size_t shown = 40;
    std::string q = "\"";
    q.append(text.substr(0, shown));
    q += '"';
    if (text.size() > shown) q += "...";
    return q;
}

}  // namespace

namespace radix_digits {

void check_base(int base, const char* who) {
    if (base < 2 || base > 36)
        throw std::invalid_argument(std::string(who) + ": base " + std::to_string(base) +
                                    " is outside 2..36");
}

arbitrary from_digits(const char* first, const char* last, int base, bool negative) {
    assert(base >= 2 && base <= 36 && first < last);
    while (first != last && *first == '0')
        ++first;  // leading zeros add nothing and take no pass
    if (const unsigned k = power_of_two_bits(base)) {
        // From the last digit back, k bits each, a limb out per 16 bits.
        std::vector<uint16_t> limbs;
        limbs.reserve((static_cast<std::size_t>(last - first) * k + 15) / 16);
        uint32_t bits = 0;  // below 2^(held), held < 16 between digits
        unsigned held = 0;
        for (const char* p = last; p != first;) {
            bits |= wide::digit_value(*--p) << held;
            held += k;
            if (held >= 16) {
                limbs.push_back(static_cast<uint16_t>(bits));
                bits >>= 16;
                held -= 16;
            }
        }
        if (held != 0) limbs.push_back(static_cast<uint16_t>(bits));
        return magnitude::to_number(std::move(limbs), negative);
    }
    // Any other base: by divide and conquer on 64-bit words (number/wide/radix.h).
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (count == 0) return arbitrary(0);
    const unsigned b = static_cast<unsigned>(base);
    // The wide limbs of short text on the stack: the result's limbs are then
    // the one allocation.
    const std::size_t words = wide::words_for_digits(count, b);
    wide::wlimb short_words[32];
    std::vector<wide::wlimb> long_words;
    wide::wlimb* w = short_words;
    if (words > sizeof short_words / sizeof short_words[0]) {
        long_words.resize(words);
        w = long_words.data();
    }
    const std::size_t n = wide::from_digits(w, first, count, b);
    return magnitude::from_words(w, n, negative);
}

}  // namespace radix_digits

std::string to_string(const arbitrary& x) {
    if (x.limbs.empty()) return std::to_string(x.small_value);
    return to_string(x, 10);
}

std::string to_string(const arbitrary& x, int base) {
    radix_digits::check_base(base, "arbitrary: to_string");
    const magnitude::view m(x);
    if (m.size() == 0) return "0";
    const unsigned b = static_cast<unsigned>(base);
    if (const unsigned k = power_of_two_bits(base)) {
        // Digits: at most bits / k + 1, and a sign.
        const std::size_t bits = x.bit_length();
        std::string buffer(bits / k + 2, '0');
        char* const end = &buffer[0] + buffer.size();
        char* first = power_of_two_digits(m.data(), m.size(), bits, k, end);
        if (m.negative()) *--first = '-';
        return std::string(first, end);
    }
    // Any other base: by divide and conquer on 64-bit words (number/wide/radix.h),
    // written at the end of the string that is returned, then moved to its
    // front; the words of a short number on the stack.
    const std::size_t n = (m.size() + 3) / 4;
    std::vector<wide::wlimb> long_words;
    wide::wlimb short_words[16] = {};
    wide::wlimb* w = short_words;
    if (n > 16) {
        long_words = magnitude::to_words(m.data(), m.size());
        w = long_words.data();
    } else {
        for (std::size_t i = 0; i < m.size(); ++i)
            w[i / 4] |= static_cast<wide::wlimb>(m.data()[i]) << (16 * (i % 4));
    }
    std::string text(wide::digits_for_words(n, b) + 1, '0');
    char* const end = &text[0] + text.size();
    char* first = wide::to_digits(end, w, n, b);
    if (m.negative()) *--first = '-';
    text.erase(0, static_cast<std::size_t>(first - &text[0]));
    return text;
}

std::from_chars_result from_chars(const char* first, const char* last, arbitrary& value, int base) {
    radix_digits::check_base(base, "arbitrary: from_chars");
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    const char* const end = radix_digits::digits_end(p, last, base);
    if (end == p) return {first, std::errc::invalid_argument};
    value = radix_digits::from_digits(p, end, base, negative);
    return {end, std::errc{}};
}

arbitrary arbitrary::parse(std::string_view text, int base) {
    if (base != 0) radix_digits::check_base(base, "arbitrary::parse");
    const char* p = text.data();
    const char* const last = p + text.size();
    while (p != last && characters::is_blank(*p))
        ++p;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    bool refused = false;
    int read_base = base;
    if (base == 0) {
        // As Python's int(text, 0): the prefix names the base; decimal has no
        // leading zero but in a zero.
        const char letter = last - p >= 2 && p[0] == '0' ? p[1] : 0;
        read_base = letter == 'x' || letter == 'X'   ? 16
                    : letter == 'o' || letter == 'O' ? 8
                    : letter == 'b' || letter == 'B' ? 2
                                                     : 10;
        if (read_base != 10) p += 2;
    }
    const char* const digits = p;
    p = radix_digits::digits_end(p, last, read_base);
    const char* const digits_last = p;
    if (base == 0 && read_base == 10 && digits != digits_last && *digits == '0')
        refused = std::find_if(digits, digits_last, [](char c) { return c != '0'; }) != digits_last;
    while (p != last && characters::is_blank(*p))
        ++p;
    if (digits == digits_last || p != last || refused)
        throw std::invalid_argument("arbitrary::parse: not an integer in base " +
                                    std::to_string(base) + ": " + quoted(text));
    return radix_digits::from_digits(digits, digits_last, read_base, negative);
}
