// Text into a caller's buffer (to_chars) and the integer format
// option string of std::format and {fmt}.
#include <cstring>
#include <string>
#include <system_error>

#include "number/arbitrary.h"
#include "number/form/decimal_digits.h"
#include "number/value/radix_digits.h"
#include "number/wide/digits.h"

// Both functions take their digits from to_string. to_chars copies the whole text without a
// terminator, or leaves the buffer untouched and returns last with value_too_large. format_text
// builds digits and prefix separately, then places the padding around or between them.
std::to_chars_result to_chars(char* first, char* last, const arbitrary& x, int base) {
    radix_digits::check_base(base, "arbitrary: to_chars");
    const std::string text = to_string(x, base);
    if (text.size() > static_cast<std::size_t>(last - first))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

std::string arbitrary_detail::format_text(const arbitrary& x, const format_options& opts,
                                          const std::string& grouping, char separator) {
    const char type = opts.type;
    const int base = type == 'x' || type == 'X'   ? 16
                     : type == 'o'                ? 8
                     : type == 'b' || type == 'B' ? 2
                                                  : 10;
    // The sign is dropped here and goes into the prefix, so that zeros can later stand between it
    // and the digits.
    std::string digits = to_string(abs(x), base);
    if (type == 'X') wide::uppercase_digits(&digits[0], &digits[0] + digits.size());
    // Grouping comes before the length is taken, so separators count toward the width; padding
    // zeros are not grouped.
    if (opts.localized && base == 10 && separator != 0 && !grouping.empty())
        digits = decimal_digits::grouped(digits.data(), digits.size(), grouping, separator);

    std::string prefix;
    if (x.sign() < 0) {
        prefix = "-";
    } else if (opts.sign != '-') {
        prefix = opts.sign;
    }
    if (opts.alternate) {
        if (base == 16) prefix += type == 'X' ? "0X" : "0x";
        if (base == 2) prefix += type == 'B' ? "0B" : "0b";
        // Zero already reads as "0" in octal, so a prefix would double it.
        if (base == 8 && x.sign() != 0) prefix += '0';
    }
    const std::size_t length = prefix.size() + digits.size();
    // The comparison keeps the unsigned subtraction from wrapping when the text exceeds the width.
    const std::size_t pad = opts.width > length ? opts.width - length : 0;
    // Zero padding overrides align: -42 at width 8 gives -0000042, or 00000-42 with the zeros
    // before the sign.
    if (opts.zero) {
        if (opts.zeros_before_sign && opts.localized && base == 10)
            return std::string(pad, '0') + prefix + digits;
        return prefix + std::string(pad, '0') + digits;
    }
    // The fill's characters: `count` of them.
    const auto fill = [&](std::size_t count) {
        std::string f;
        f.reserve(count * opts.fill_size);
        for (std::size_t i = 0; i < count; ++i)
            f.append(opts.fill, opts.fill_size);
        return f;
    };
    if (opts.align == '<') return prefix + digits + fill(pad);
    // An odd pad puts the extra fill on the right: 5 splits into 2 and 3.
    if (opts.align == '^') return fill(pad / 2) + prefix + digits + fill(pad - pad / 2);
    return fill(pad) + prefix + digits;
}
