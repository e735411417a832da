// fmt::formatter<arbitrary> ("number/fmt.h"): every option string of the
// grammar on values that fit a long long gives what {fmt} gives for the long
// long, under the classic locale and under locales that group digits; beyond
// a long long, the digits GMP writes, padded as {fmt} pads a string.
#include <fmt/format.h>
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "number/fmt.h"
#include "tests/support/grouping_punct.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::value_of;

// The grouping strings follow the std::numpunct rule: the first byte is the size of the lowest
// group and the last byte repeats. With "\1\2", 1234567 becomes 12.34.56.7. A CHAR_MAX or zero
// byte ends the grouping, so "\2" then CHAR_MAX gives 12345'67. The explicit length 2 keeps the
// zero byte, which a plain literal would lose.
std::vector<std::locale> locales() {
    const std::locale c = std::locale::classic();
    return {c,
            shapes::grouping_locale("\3", ','),
            shapes::grouping_locale("\1\2", '.'),
            shapes::grouping_locale(std::string("\2") + char(CHAR_MAX), '\''),
            shapes::grouping_locale(std::string("\1\0", 2), ' '),
            shapes::grouping_locale("", ',')};
}

// Every option string of the grammar from these parts.
std::vector<std::string> all_option_strings() {
    // In "0>" the zero is a fill character, which is not the same option as the zero flag below.
    const char* aligns[] = {"", "<", ">", "^", "*<", "*>", "*^", "0>"};
    const char* signs[] = {"", "+", "-", " "};
    const char* alternates[] = {"", "#"};
    const char* zeros[] = {"", "0"};
    const char* widths[] = {"", "1", "7", "24"};
    const char* locals[] = {"", "L"};
    const char* types[] = {"", "d", "x", "X", "o", "b", "B"};
    std::vector<std::string> out;
    // The nesting follows the order the grammar demands, giving strings such as "{:*<+#07Lx}",
    // 7168 in all.
    for (const char* a : aligns)
        for (const char* s : signs)
            for (const char* h : alternates)
                for (const char* z : zeros)
                    for (const char* w : widths)
                        for (const char* l : locals)
                            for (const char* t : types)
                                out.push_back(std::string("{:") + a + s + h + z + w + l + t + "}");
    return out;
}

TEST(FmtFormatter, AsFmtFormatsALongLong) {
    std::mt19937_64 gen(0xF0A7001u);
    std::vector<long long> values = {
        0,        1,         -1,        7,         -8,        999,       1000,
        -1234567, 123456789, INT32_MIN, INT32_MAX, LLONG_MIN, LLONG_MAX, LLONG_MIN + 1};
    // The arithmetic shift keeps the sign and spreads the magnitudes: a shift by 63 leaves only 0
    // or -1, a shift by 0 all 64 bits.
    for (int i = 0; i < 6; ++i)
        values.push_back(static_cast<long long>(gen()) >> (gen() % 64));
    const std::vector<std::string> option_strings = all_option_strings();
    for (const std::locale& loc : locales()) {
        for (const long long v : values) {
            const std::vector<arbitrary> shapes = shapes::every_shape(shapes::mpz_of(v));
            for (const std::string& opts : option_strings) {
                // {fmt}'s own text for the long long is the oracle, so no expected string is
                // written by hand. fmt::runtime is needed because the option string is not known
                // at compile time.
                const std::string want = fmt::format(loc, fmt::runtime(opts), v);
                for (const arbitrary& x : shapes) {
                    ASSERT_EQ(fmt::format(loc, fmt::runtime(opts), x), want)
                        << opts << " of " << v << " as " << describe(x);
                }
            }
        }
    }
}

// The model beyond a long long: sign, prefix and GMP's digits (grouped by
// threes under the locale below), then zeros after the prefix or {fmt}'s
// padding of the whole text as a string aligned to the right by default.
std::string model(const mpz_class& v, bool plus, bool alternate, bool zero, const char* align,
                  int width, bool localized, char type) {
    const int base = type == 'x' || type == 'X' ? 16 : type == 'o' ? 8 : type == 'b' ? 2 : 10;
    // GMP writes upper-case digits for a negative base. The absolute value keeps the minus out of
    // the digits, since it belongs in the prefix, before any 0x.
    std::string digits = mpz_class(abs(v)).get_str(type == 'X' ? -16 : base);
    if (localized && base == 10) {
        // Works from the right, so earlier insertions never move the next position: 1234567
        // becomes 1234,567 and then 1,234,567. Stopping at three digits avoids a leading comma.
        for (std::size_t at = digits.size(); at > 3; at -= 3)
            digits.insert(at - 3, ",");
    }
    std::string prefix = v < 0 ? "-" : plus ? "+" : "";
    if (alternate && base == 16) prefix += type == 'X' ? "0X" : "0x";
    if (alternate && base == 2) prefix += "0b";
    // Octal zero already reads "0", so it gets no further prefix.
    if (alternate && base == 8 && v != 0) prefix += "0";
    const std::string text = prefix + digits;
    // {fmt} 9's ways with '0' (the formatter asks {fmt} the same).
    const bool zeros_before_sign = fmt::format("{:+03L}", 1) == "0+1";
    // A result of "100" means the flag replaces the fill '*' but keeps the left alignment;
    // otherwise the fill stays as written.
    const bool zero_fills_aligned = fmt::format("{:*<03}", 1) == "100";
    if (zero && *align == 0) {
        const std::size_t n = static_cast<std::size_t>(width);
        // The comparison comes first because the subtraction is unsigned and would wrap for a text
        // wider than the width. Prefix characters count towards the width: "-0xff" in 8 gets three
        // zeros, "-0x000ff".
        const std::string zeros(n > text.size() ? n - text.size() : 0, '0');
        if (zeros_before_sign && localized && base == 10) return zeros + text;
        return prefix + zeros + digits;
    }
    std::string how = *align ? align : ">";
    // Only the last character, the alignment itself, is kept, so this also works for a fill of
    // more than one byte.
    if (zero && zero_fills_aligned) how = "0" + how.substr(how.size() - 1);
    return fmt::format(fmt::runtime("{:" + how + "{}}"), text, width);
}

TEST(FmtFormatter, BeyondALongLong) {
    const std::locale grouped = shapes::grouping_locale("\3", ',');
    shapes::generator gen(0xF0A7002u);
    const char* aligns[] = {"", "<", ">", "^", "_^", "\xc3\xa9>"};
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        const arbitrary x = gen.any(gen.pick(8) == 0 ? 60 : 10);
        const mpz_class v = value_of(x);
        const bool plus = gen.pick(2), alternate = gen.pick(2), zero = gen.pick(2),
                   localized = gen.pick(2);
        const char* align = aligns[gen.pick(6)];
        // A width of 0 is written out too. Without the zero flag its digit is read as that flag,
        // which pads nothing when no width follows, so the model still holds.
        const int width = static_cast<int>(gen.pick(3) == 0 ? gen.pick(400) : gen.pick(30));
        const char type = "dxXob"[gen.pick(5)];
        const std::string opts = std::string("{:") + align + (plus ? "+" : "") +
                                 (alternate ? "#" : "") + (zero ? "0" : "") +
                                 std::to_string(width) + (localized ? "L" : "") + type + "}";
        EXPECT_EQ(fmt::format(grouped, fmt::runtime(opts), x),
                  model(v, plus, alternate, zero, align, width, localized, type))
            << opts << " of " << describe(x);
    }
}

TEST(FmtFormatter, CompileTimeFormatStrings) {
    const arbitrary x = arbitrary::parse("-123456789012345678901234567890");
    EXPECT_EQ(fmt::format("{}", x), "-123456789012345678901234567890");
    EXPECT_EQ(fmt::format("{:#x}", arbitrary(255)), "0xff");
    EXPECT_EQ(fmt::format("[{:^9}]", arbitrary(-42)), "[   -42   ]");
    // The zeros go between the sign and the digits, and the sign counts towards the eight columns.
    EXPECT_EQ(fmt::format("{:+08}", arbitrary(42)), "+0000042");
    EXPECT_EQ(fmt::to_string(x), to_string(x));
}

TEST(FmtFormatter, RefusedOptionStrings) {
    // The spare argument 3 gives "{:{}}" a value for its nested width, so that its refusal cannot
    // come from a missing argument.
    for (const char* opts : {"{:.3}", "{:c}", "{:s}", "{:{}}", "{:e}", "{:d ", "{:x5}"}) {
        EXPECT_THROW((void)fmt::format(fmt::runtime(opts), arbitrary(5), 3), fmt::format_error)
            << opts;
    }
}

}  // namespace
