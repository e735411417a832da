// `<<` and `>>` in the stream's base. Output: every value, in every shape,
// under every combination of base, showbase, uppercase, showpos, adjustment
// and width, against a text built from GMP's digits; that text is itself
// checked to be what the built-in integers write wherever they hold the value
// (decimal: int64_t; hex and oct: the magnitude as uint64_t, with '-' put
// before it). Input: texts read in every base field beside long long
// extraction (state, value, what is left in the stream), and numbers beyond
// any int against GMP.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ios>
#include <sstream>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::every_shape;
using shapes::z;

// One set of output conditions. The flags replace a stream's whole flag set in written(), so they
// must name the base themselves, while expected_text() takes anything that is neither hex nor oct
// as decimal.
struct format {
    std::ios_base::fmtflags flags;
    std::streamsize width;
};

// Each call uses a fresh stream, so no width or flag carries over from one case to the next. The
// template lets arbitrary and the built-in integers be written under identical conditions, which
// is what makes their texts comparable.
template <class T>
std::string written(const T& v, const format& f) {
    std::ostringstream out;
    out.flags(f.flags);
    // A visible fill shows where the padding landed. expected_text() pads with the same character,
    // so the two must change together.
    out.fill('*');
    out.width(f.width);
    out << v;
    return out.str();
}

// What `<<` writes for v: in hex and oct '-' for a negative value, the prefix
// (showbase, not for a zero), the digits of |v|; in decimal the sign ('+'
// under showpos) and the digits; then the fill to the width, after the sign
// and "0x" under internal.
std::string expected_text(const mpz_class& v, const format& f) {
    const std::ios_base::fmtflags base = f.flags & std::ios_base::basefield;
    const bool hex = base == std::ios_base::hex, oct = base == std::ios_base::oct;
    const bool upper = (f.flags & std::ios_base::uppercase) != 0;
    // The digits are those of the magnitude, so -255 in hex gives "ff" and the sign is added
    // separately below. GMP writes lower-case letters for these bases, hence the conversion that
    // follows.
    std::string digits = mpz_class(abs(v)).get_str(hex ? 16 : oct ? 8 : 10);
    if (upper)
        for (char& c : digits)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string prefix = v < 0 ? "-" : "";
    // Zero counts as non-negative here, so showpos turns a decimal 0 into "+0".
    if (!hex && !oct && v >= 0 && (f.flags & std::ios_base::showpos)) prefix = "+";
    std::string inner;  // after the internal fill
    // The two prefixes go to different sides of the internal fill. At width 7 with showbase and
    // internal, -255 in hex is "-0x**ff", while 8 in octal is "****010" because its leading 0
    // belongs to the inner part.
    if ((f.flags & std::ios_base::showbase) && v != 0) {
        if (hex) prefix += upper ? "0X" : "0x";
        if (oct) inner = "0";
    }
    inner += digits;
    const std::size_t length = prefix.size() + inner.size();
    // The comparison has to come before the subtraction, which is done unsigned: width 1 with a
    // text of length 4 would otherwise wrap round to a huge count. For "0xff" at width 7 the fill
    // is three characters.
    const std::string fill(
        f.width > 0 && static_cast<std::size_t>(f.width) > length ? f.width - length : 0, '*');
    // With no adjustment flag set, neither test matches and the text is right-aligned, the same as
    // under an explicit right.
    const std::ios_base::fmtflags adjust = f.flags & std::ios_base::adjustfield;
    if (adjust == std::ios_base::left) return prefix + inner + fill;
    if (adjust == std::ios_base::internal) return prefix + fill + inner;
    return fill + prefix + inner;
}

// The full product of 3 bases, 4 adjustments, 8 flag combinations and 4 widths: 384 formats. Each
// one carries a base flag, as written() needs.
std::vector<format> every_format() {
    std::vector<format> out;
    const std::ios_base::fmtflags bases[] = {std::ios_base::dec, std::ios_base::hex,
                                             std::ios_base::oct};
    const std::ios_base::fmtflags adjusts[] = {std::ios_base::fmtflags{}, std::ios_base::left,
                                               std::ios_base::right, std::ios_base::internal};
    for (const auto base : bases)
        for (const auto adjust : adjusts)
            for (int extra = 0; extra < 8; ++extra) {
                std::ios_base::fmtflags f = base | adjust;
                // Each bit of extra switches one flag, so 5 means showbase and showpos without
                // uppercase.
                if (extra & 1) f |= std::ios_base::showbase;
                if (extra & 2) f |= std::ios_base::uppercase;
                if (extra & 4) f |= std::ios_base::showpos;
                // Widths 0 and 1 can never pad, since the shortest text has one character. Width 7
                // pads the short values, and 30 pads many of the long ones but is still exceeded
                // by the longest.
                for (const std::streamsize width : {0, 1, 7, 30})
                    out.push_back({f, width});
            }
    return out;
}

// WrittenTextReadsBack compares these strings directly with to_string(), so entries must stay in
// plain decimal form, without a '+' or leading zeros.
const char* const output_values[] = {"0",
                                     "1",
                                     "-1",
                                     "7",
                                     "-8",
                                     "255",
                                     "-255",
                                     "65535",
                                     "-65536",
                                     "2147483647",
                                     "-2147483648",
                                     "4294967295",
                                     "-9223372036854775807",
                                     "9223372036854775807",
                                     "18446744073709551615",
                                     "-18446744073709551615",
                                     "1267650600228229401496703205379",
                                     "-1267650600228229401496703205379",
                                     "-340282366920938463463374607431768211455"};

// The oracle text is what the built-in integers write, where they hold the
// value: so every rule above (no '+' in hex, no prefix on 0, the fill after
// "0x" but before an octal "0") is the int insertion's.
TEST(StreamBase, OracleTextIsTheBuiltInIntegersText) {
    for (const char* text : output_values) {
        const mpz_class v = z(text);
        for (const format& f : every_format()) {
            const std::ios_base::fmtflags base = f.flags & std::ios_base::basefield;
            // The range check must precede get_si(), which keeps only the low bits of a value that
            // does not fit.
            if (base == std::ios_base::dec && v.fits_slong_p()) {
                EXPECT_EQ(expected_text(v, f), written(static_cast<int64_t>(v.get_si()), f))
                    << text << " flags " << f.flags << " width " << f.width;
            } else if (base != std::ios_base::dec && abs(v) <= shapes::from_u64(UINT64_MAX)) {
                // Built-in signed integers print negative values in hex and octal as two's
                // complement, so the comparison uses the unsigned magnitude instead.
                const mpz_class m = abs(v);
                const uint64_t u = shapes::from_u64(UINT64_MAX) == m
                                       ? UINT64_MAX
                                       : static_cast<uint64_t>(std::stoull(m.get_str()));
                if (v >= 0) {
                    EXPECT_EQ(expected_text(v, f), written(u, f)) << text << " flags " << f.flags;
                } else if ((f.flags & std::ios_base::adjustfield) != std::ios_base::internal) {
                    // The sign is one more byte of the text, before the rest.
                    format narrow = f;
                    // Padding would spoil the comparison: at width 7, -255 in hex is "****-ff",
                    // but a minus put before the padded magnitude gives "-*****ff", one character
                    // too long. At width 0 both are "-ff".
                    narrow.width = 0;
                    const std::string whole = expected_text(v, narrow);
                    EXPECT_EQ(whole, "-" + written(u, narrow)) << text << " flags " << f.flags;
                }
            }
        }
    }
}

TEST(StreamBase, EveryValueInEveryShapeUnderEveryFormat) {
    for (const char* text : output_values) {
        const mpz_class v = z(text);
        // The expected text depends on the value alone, so two shapes of the same number that
        // print differently cannot both pass.
        for (const arbitrary& x : every_shape(v)) {
            for (const format& f : every_format()) {
                ASSERT_EQ(written(x, f), expected_text(v, f))
                    << describe(x) << " flags " << std::hex << f.flags << std::dec << " width "
                    << f.width;
            }
        }
    }
}

TEST(StreamBase, WidthIsResetAndTheRestOfTheLineKeepsItsFormat) {
    std::ostringstream out;
    out << std::hex << std::showbase;
    // "-0xff" has five characters, so three spaces precede it. Were the width not reset, the '|'
    // after it would be padded to eight as well; the final int shows that hex and showbase are
    // still in force.
    out.width(8);
    out << arbitrary(-255) << '|' << arbitrary(255) << '|' << 255;
    EXPECT_EQ(out.str(), "   -0xff|0xff|0xff");
}

// ---- input ----

struct read_result {
    bool fail, eof;
    std::string value;  // when not failed
    std::string rest;   // what the stream still holds
};

read_result read_number(const std::string& text, std::ios_base::fmtflags basefield) {
    std::istringstream in(text);
    // The mask clears the other base bits first. An empty basefield makes the stream choose the
    // base from the prefix, so "017" reads as 15 there, 17 in decimal and 23 in hex.
    in.setf(basefield, std::ios_base::basefield);
    arbitrary x(-777);
    in >> x;
    // The state must be captured before clear(), which erases it, and clear() must come before
    // getline(), which extracts nothing from a failed stream.
    read_result r{in.fail(), in.eof(), in.fail() ? "" : to_string(x), ""};
    in.clear();
    // The texts contain no NUL, so this delimiter takes everything left, newlines included.
    std::getline(in, r.rest, '\0');
    return r;
}

// Mirrors read_number() step by step, because the results are compared field by field. A failed
// read reports an empty value on both sides, as a long long is overwritten on failure.
read_result read_long_long(const std::string& text, std::ios_base::fmtflags basefield) {
    std::istringstream in(text);
    in.setf(basefield, std::ios_base::basefield);
    long long v = 0;
    in >> v;
    read_result r{in.fail(), in.eof(), in.fail() ? "" : std::to_string(v), ""};
    in.clear();
    std::getline(in, r.rest, '\0');
    return r;
}

TEST(StreamBase, ReadsAsLongLongInEveryBaseField) {
    // In hex, "7fffffffffffffff" and "-8000000000000000" are the exact limits of a 64-bit long
    // long; a text beyond them would make the reference read overflow and fail.
    const char* const texts[] = {"ff",
                                 "FF",
                                 "0x1f",
                                 "0X1F",
                                 "-0x1f",
                                 "+0x1f",
                                 "017",
                                 "-017",
                                 "0",
                                 "-0",
                                 "0x",
                                 "0xg",
                                 "0x-1",
                                 "08",
                                 "09",
                                 "00x1",
                                 "0x0x1",
                                 "12abc",
                                 "z",
                                 "-",
                                 "+",
                                 "",
                                 "  0x10 ",
                                 " \t-077 9",
                                 "778",
                                 "1e5",
                                 "0b101",
                                 "0xffffffff",
                                 "-0",
                                 "0019",
                                 "7fffffffffffffff",
                                 "-8000000000000000",
                                 "x1",
                                 "0xA",
                                 "-x"};
    const std::ios_base::fmtflags fields[] = {std::ios_base::dec, std::ios_base::hex,
                                              std::ios_base::oct, std::ios_base::fmtflags{}};
    for (const char* text : texts) {
        for (const auto field : fields) {
            // The same text can stop at different places: "12abc" in decimal gives 12 and leaves
            // "abc", while in hex it gives 76476 and reaches the end.
            const read_result a = read_number(text, field), b = read_long_long(text, field);
            EXPECT_TRUE(a.fail == b.fail && a.eof == b.eof && a.value == b.value &&
                        a.rest == b.rest)
                << "\"" << text << "\" basefield " << field << ": read " << a.value << " fail "
                << a.fail << " eof " << a.eof << " rest \"" << a.rest << "\"; long long " << b.value
                << " fail " << b.fail << " eof " << b.eof << " rest \"" << b.rest << "\"";
        }
    }
}

TEST(StreamBase, NoDigitLeavesTheNumberUnchanged) {
    for (const char* text : {"0x", "0xg", "-", "g"}) {
        std::istringstream in(text);
        in >> std::hex;
        // The comparison with long long cannot show this, since a failed read reports no value
        // there. A 30-digit start value makes a partial overwrite visible.
        arbitrary x = shapes::limbs_of(z("123456789012345678901234567890"));
        in >> x;
        EXPECT_TRUE(in.fail()) << text;
        EXPECT_EQ(to_string(x), "123456789012345678901234567890") << text;
    }
}

TEST(StreamBase, ReadsNumbersBeyondAnyIntInEveryBase) {
    const mpz_class v = z("-123456789012345678901234567890123456789012345678901234567890");
    struct row {
        std::ios_base::fmtflags field;
        std::string text;
    };
    // Negating first yields bare digits, so the rows can put the minus before the prefix, as in
    // "-0x".
    const std::string hex = mpz_class(-v).get_str(16), oct = mpz_class(-v).get_str(8);
    const row rows[] = {
        {std::ios_base::hex, "-" + hex},         {std::ios_base::hex, "-0x" + hex},
        {std::ios_base::oct, "-" + oct},         {std::ios_base::fmtflags{}, "-0X" + hex},
        {std::ios_base::fmtflags{}, "-0" + oct}, {std::ios_base::fmtflags{}, v.get_str()}};
    for (const row& r : rows) {
        // The rest must come back with its leading space, so extraction has to stop at the
        // separator without consuming it.
        const read_result got = read_number(r.text + " tail", r.field);
        EXPECT_FALSE(got.fail) << r.text;
        EXPECT_EQ(got.value, v.get_str()) << r.text;
        EXPECT_EQ(got.rest, " tail") << r.text;
    }
}

TEST(StreamBase, WrittenTextReadsBack) {
    for (const char* text : output_values) {
        for (const auto field : {std::ios_base::hex, std::ios_base::oct}) {
            std::stringstream io;
            io.setf(field, std::ios_base::basefield);
            io << std::showbase << arbitrary(z(text).get_str().c_str());
            arbitrary back;
            // Clearing the base makes the read depend on the prefix that showbase wrote: -8 in
            // octal goes out as "-010" and must return as -8. Zero has no prefix, but "0" reads as
            // 0 in any base.
            io.setf(std::ios_base::fmtflags{}, std::ios_base::basefield);  // from the prefix
            io >> back;
            EXPECT_EQ(to_string(back), text) << io.str();
        }
    }
}

}  // namespace
