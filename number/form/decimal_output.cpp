// Decimal output: one digit per division by 10.
#include <algorithm>
#include <cassert>
#include <climits>
#include <locale>
#include <ostream>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "number/form/decimal_digits.h"
#include "number/kernel/vector_kernels.h"

void decimal_digits::write_padded(std::ostream& s, const char* text, std::size_t length,
                                  std::size_t sign_length) {
    std::ostream::sentry guard(s);
    if (!guard) return;
    const std::streamsize width = s.width();
    s.width(0);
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
        put(text, length);
        ok = ok && put_fill();
    } else if (adjust == std::ios_base::internal) {
        put(text, sign_length);
        ok = ok && put_fill();
        put(text + sign_length, length - sign_length);
    } else {
        ok = put_fill();
        put(text, length);
    }
    if (!ok) s.setstate(std::ios_base::badbit);
}

std::string decimal_digits::grouped(const char* digits, std::size_t n, const std::string& grouping,
                                    char separator) {
    // The sizes end at a NUL, as a C grouping string does: the size before it
    // serves for the rest.
    const std::string sizes(grouping.c_str());
    const auto size_at = [&](std::size_t k) {
        return sizes[k < sizes.size() ? k : sizes.size() - 1];
    };
    std::size_t groups = 0;
    for (std::size_t left = n; !sizes.empty(); ++groups) {
        const char size = size_at(groups);
        if (size <= 0 || size == CHAR_MAX || static_cast<std::size_t>(size) >= left) break;
        left -= static_cast<std::size_t>(size);
    }
    // Backwards: digits from the right, a separator after each full group.
    std::string out(n + groups, separator);
    std::size_t at = out.size(), from = n;
    for (std::size_t k = 0; k < groups; ++k) {
        for (auto i = static_cast<std::size_t>(size_at(k)); i > 0; --i)
            out[--at] = digits[--from];
        --at;  // the separator
    }
    while (from > 0)
        out[--at] = digits[--from];
    return out;
}

char* decimal_digits::write_magnitude_backwards(const arbitrary& x, char* end) {
    assert(!x.limbs.empty());
    // One digit per division by 10, least significant first. The digits are
    // divided out of a copy of the limbs padded with zeros (the passes need
    // them), with a length of its own: no resizing or trimming per digit.
    const std::size_t n = x.limbs.size();
    std::vector<uint16_t> heap;
    uint16_t local[256];
    uint16_t* limb = local;
    const std::size_t padded = kernel::padded_length(n);
    if (padded > sizeof local / sizeof local[0]) {
        heap.resize(padded);
        limb = heap.data();
    }
    std::copy(x.limbs.begin(), x.limbs.end(), limb);
    std::fill(limb + n, limb + padded, uint16_t{0});
    return write_backwards(limb, n, end, [](uint16_t* l, std::size_t length) {
        return kernel::div_padded_by_ten(l, length);
    });
}

std::ostream& decimal_digits::write(std::ostream& s, const arbitrary& x) {
    if (x.limbs.empty()) return s << x.small_value;

    std::string buffer(decimal_digits::capacity(x.limbs.size()), '0');
    char* const end = &buffer[0] + buffer.size();
    char* first = decimal_digits::write_magnitude_backwards(x, end);

    // The flag is read as it came: a zero is written without a sign, whatever
    // its flag.
    const bool zero = end - first == 1 && *first == '0';
    char sign = 0;
    if (!x.non_negative && !zero) {
        sign = '-';
    } else if (s.flags() & std::ios_base::showpos) {
        sign = '+';
    }
    // The locale's digit grouping, applied to the digits once they are all
    // written, as the int insertion applies it.
    const std::numpunct<char>& punct = std::use_facet<std::numpunct<char>>(s.getloc());
    const std::string grouping = punct.grouping();
    if (!grouping.empty() && grouping[0] > 0 && grouping[0] != CHAR_MAX) {
        std::string text =
            grouped(first, static_cast<std::size_t>(end - first), grouping, punct.thousands_sep());
        if (sign != 0) text.insert(text.begin(), sign);
        write_padded(s, text.data(), text.size(), sign != 0 ? 1 : 0);
        return s;
    }
    if (sign != 0) *--first = sign;
    write_padded(s, first, static_cast<std::size_t>(end - first), sign != 0 ? 1 : 0);
    return s;
}
