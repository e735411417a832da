// fmt::formatter<arbitrary>, for users of {fmt}: include this header
// instead of (or after) "number/arbitrary.h".
//
//     fmt::print("{:>+12} {:#x} {:L}\n", x, x, x);
//
// The integer format options [[fill]align][sign][#][0][width][L][type]
// with the types d x X o b B, as {fmt} reads it for a long long and with the
// same text for every value that fits one (arbitrary_detail::format_text in
// "number/arbitrary.h" says how each part acts); 'L' groups decimal digits
// as the format call's locale (the global one when none is given) says. A
// width from an argument ("{:{}}"), a precision and the type c are refused
// with fmt::format_error, at compile time where {fmt} checks the format
// string then.
#ifndef ARBITRARY_NUMBER_FMT_H
#define ARBITRARY_NUMBER_FMT_H

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <locale>
#include <string>

#include "number/arbitrary.h"

template <>
struct fmt::formatter<arbitrary> {
    arbitrary_detail::format_options opts;

    constexpr auto parse(fmt::format_parse_context& ctx) -> decltype(ctx.begin()) {
        const char* p = ctx.begin();
        if (const char* error = arbitrary_detail::parse_format_options(p, ctx.end(), opts))
            throw fmt::format_error(error);
        return p;
    }

    template <class FormatContext>
    auto format(const arbitrary& x, FormatContext& ctx) const -> decltype(ctx.out()) {
        // Where {fmt} departs from std::format, as the {fmt} at hand writes a
        // long long (asked once): {fmt} 9 puts the zeros of "{:0L}" before
        // the sign, and takes '0' after an alignment as a fill of zeros
        // (std::format ignores it there).
        static const bool zeros_before_sign = fmt::format("{:+03L}", 1) == "0+1";
        static const bool zero_fills_aligned = fmt::format("{:*<03}", 1) == "100";
        arbitrary_detail::format_options as_fmt = opts;
        as_fmt.zeros_before_sign = zeros_before_sign;
        if (opts.zero_flag && opts.align != 0 && zero_fills_aligned) {
            as_fmt.fill[0] = '0';
            as_fmt.fill_size = 1;
        }
        std::string grouping;
        char separator = 0;
        if (opts.localized) {
            const auto& punct =
                std::use_facet<std::numpunct<char>>(ctx.locale().template get<std::locale>());
            grouping = punct.grouping();
            separator = punct.thousands_sep();
            // {fmt} ends the grouping at a size of 0, where C repeats the size
            // before it.
            std::replace(grouping.begin(), grouping.end(), '\0', static_cast<char>(CHAR_MAX));
        }
        const std::string text = arbitrary_detail::format_text(x, as_fmt, grouping, separator);
        return std::copy(text.begin(), text.end(), ctx.out());
    }
};

#endif
