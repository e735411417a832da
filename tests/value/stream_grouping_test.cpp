// Decimal `<<` under locales that group digits: every shape of a value that
// fits a long long writes what the long long writes, with every width, fill,
// adjustment and showpos; longer values give GMP's digits grouped as the
// locale says.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ios>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/grouping_punct.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::value_of;

struct grouping_locale {
    const char* name;
    std::string grouping;
    char separator;
};

// Threes; one then twos; two, then no more groups (CHAR_MAX); four, five,
// six; three then a NUL (the three repeated, as in C); a NUL first (no
// grouping at all); an empty grouping.
const grouping_locale grouping_locales[] = {
    {"threes", "\3", ','},
    {"one then twos", "\1\2", '.'},
    {"two then none", std::string("\2") + char(CHAR_MAX), '\''},
    {"four, five, six", "\4\5\6", '_'},
    {"three, NUL", std::string("\3\0", 2), ' '},
    {"zero", std::string(1, '\0'), ','},
    {"empty", "", ','},
};

std::locale make(const grouping_locale& g) {
    return shapes::grouping_locale(g.grouping, g.separator);
}

template <class T>
std::string written(const T& v, const std::locale& loc, std::ios_base::fmtflags flags,
                    std::streamsize width, char fill) {
    std::ostringstream os;
    os.imbue(loc);
    os.flags(flags);
    os.fill(fill);
    os.width(width);
    os << v;
    return os.str();
}

TEST(StreamGrouping, AsALongLongUnderEveryLocaleAndFlags) {
    std::mt19937_64 gen(0x6A0F001u);
    std::vector<long long> values = {0,         1,      -1,     12,        -123,
                                     1234,      -12345, 999999, 1000000,   INT32_MIN,
                                     INT32_MAX, 65535,  65536,  LLONG_MIN, LLONG_MAX};
    for (int i = 0; i < 20; ++i)
        values.push_back(static_cast<long long>(gen()) >> (gen() % 64));
    const std::ios_base::fmtflags adjusts[] = {std::ios_base::fmtflags{}, std::ios_base::left,
                                               std::ios_base::right, std::ios_base::internal};
    for (const grouping_locale& g : grouping_locales) {
        const std::locale loc = make(g);
        for (const long long v : values) {
            const std::vector<arbitrary> shapes = shapes::every_shape(shapes::mpz_of(v));
            for (const auto adjust : adjusts) {
                for (const bool showpos : {false, true}) {
                    const auto flags =
                        adjust | (showpos ? std::ios_base::showpos : std::ios_base::fmtflags{});
                    for (const std::streamsize width : {0, 6, 40}) {
                        const std::string want = written(v, loc, flags, width, '*');
                        for (const arbitrary& x : shapes) {
                            ASSERT_EQ(written(x, loc, flags, width, '*'), want)
                                << g.name << ": " << v << " as " << describe(x) << " width "
                                << width;
                        }
                    }
                }
            }
        }
    }
}

// GMP's digits grouped from the right by the locale's sizes up to a NUL
// (C's grouping string), the last repeated, up to a size below 0 or CHAR_MAX.
std::string grouped_digits(const std::string& digits, const grouping_locale& g) {
    std::vector<std::string> groups;
    std::string rest = digits;
    const std::string sizes = g.grouping.substr(0, g.grouping.find('\0'));
    for (std::size_t k = 0; !sizes.empty(); ++k) {
        const char size = sizes[std::min(k, sizes.size() - 1)];
        if (size <= 0 || size == CHAR_MAX || rest.size() <= static_cast<std::size_t>(size)) break;
        groups.insert(groups.begin(), rest.substr(rest.size() - static_cast<std::size_t>(size)));
        rest.erase(rest.size() - static_cast<std::size_t>(size));
    }
    for (const std::string& group : groups)
        rest += g.separator + group;
    return rest;
}

TEST(StreamGrouping, LongValuesAreGmpsDigitsGrouped) {
    shapes::generator gen(0x6A0F002u);
    for (int i = 0; i < 600 && !HasFailure(); ++i) {
        const arbitrary x = gen.limbs(gen.pick(6) == 0 ? 300 : 20);
        const mpz_class v = value_of(x);
        const grouping_locale& g = grouping_locales[gen.pick(7)];
        const std::string digits = grouped_digits(mpz_class(abs(v)).get_str(), g);
        const std::string sign = v < 0 ? "-" : "+";
        const std::string text = sign + digits;
        const std::size_t width = text.size() + gen.pick(3) * 4;
        const std::string pad(width - text.size(), '#');
        const std::locale loc = make(g);
        const auto showpos = std::ios_base::showpos;
        EXPECT_EQ(written(x, loc, showpos | std::ios_base::right,
                          static_cast<std::streamsize>(width), '#'),
                  pad + text)
            << g.name << " " << describe(x);
        EXPECT_EQ(written(x, loc, showpos | std::ios_base::internal,
                          static_cast<std::streamsize>(width), '#'),
                  sign + pad + digits)
            << g.name << " " << describe(x);
        EXPECT_EQ(written(x, loc, std::ios_base::left, 0, '#'), v < 0 ? text : digits)
            << g.name << " " << describe(x);
    }
}

}  // namespace
