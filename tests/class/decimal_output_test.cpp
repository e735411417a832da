// Decimal output: the text of every shape, GMP's text for random limb-form
// numbers and for the digit-count boundaries, and the stream's formatting
// (width, fill, adjustment, showpos, base flags) giving the same text for a
// value in either form.
#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::limbs_of;
using shapes::text;
using shapes::value_of;

TEST(DecimalOutput, TextOfEveryShape) {
    struct row {
        const char* name;
        arbitrary x;
        const char* want;
    };
    const row rows[] = {
        {"small 0", arbitrary(0), "0"},
        {"small -5", arbitrary(-5), "-5"},
        {"small max", arbitrary(INT32_MAX), "2147483647"},
        {"small min", arbitrary(INT32_MIN), "-2147483648"},
        {"one limb", limb_form({0x0007}), "7"},
        {"one negative limb", limb_form({0xFFFF}, false), "-65535"},
        {"65536 in two limbs", limb_form({0x0000, 0x0001}), "65536"},
        {"2^32", limb_form({0x0000, 0x0000, 0x0001}), "4294967296"},
        {"-2^32", limb_form({0x0000, 0x0000, 0x0001}, false), "-4294967296"},
        {"-(2^32 - 1)", limb_form({0xFFFF, 0xFFFF}, false), "-4294967295"},
        {"-2^31 in limbs", limb_form({0x0000, 0x8000}, false), "-2147483648"},
        {"2^31 in limbs", limb_form({0x0000, 0x8000}), "2147483648"},
        {"5 under zero limbs", limb_form({0x0005, 0x0000, 0x0000}), "5"},
        {"-5 under zero limbs", limb_form({0x0005, 0x0000, 0x0000}, false), "-5"},
        {"-(2^40 + 7)", limb_form({0x0007, 0x0000, 0x0100}, false), "-1099511627783"},
        {"2^64 - 1", limb_form({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), "18446744073709551615"},
        {"2^64", limb_form({0, 0, 0, 0, 1}), "18446744073709551616"},
        // A zero is written 0, without a sign, whatever its flag and length.
        {"zero, flag true", limb_form({0x0000, 0x0000}), "0"},
        {"zero, flag false", limb_form({0x0000, 0x0000}, false), "0"},
        {"one zero limb, flag false", limb_form({0x0000}, false), "0"},
        {"long zero, flag false", limb_form({0, 0, 0, 0, 0, 0, 0}, false), "0"},
        {"10^10 (digits ending in zeros)", limbs_of(mpz_class("10000000000"), 2), "10000000000"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(text(r.x), r.want) << describe(r.x);
    }
}

TEST(DecimalOutput, PrintingLeavesTheNumberAsItWas) {
    for (const arbitrary& start :
         {arbitrary(-5), limb_form({0x0005, 0x0000, 0x0000}, false), limb_form({0, 0, 1}),
          limb_form({0, 0}, false), limb_form({1, 2, 3, 4, 5, 6, 7, 8, 9})}) {
        arbitrary x = start;
        text(x);
        EXPECT_EQ(describe(x), describe(start));
        EXPECT_EQ(x.non_negative, start.non_negative);
    }
}

// Random limb-form numbers of 1 to 40 limbs, of both flags, with runs of
// 0x0000 and 0xFFFF limbs, zero limbs at the top and limb-form zeros.
TEST(DecimalOutput, RandomLimbFormMatchesGmp) {
    shapes::generator gen(0xdec0de01);
    for (int i = 0; i < 20000; ++i) {
        const arbitrary x = gen.limbs(40);
        ASSERT_EQ(text(x), value_of(x).get_str()) << describe(x);
    }
}

// Every count of digits from 1 to 200, at 10^k - 1, 10^k and 10^k + 1, and
// every limb count at 65536^k - 1 and 65536^k, of both signs and with zero
// limbs on top.
TEST(DecimalOutput, DigitAndLimbBoundariesMatchGmp) {
    std::vector<mpz_class> values;
    mpz_class p = 1;
    for (int k = 0; k <= 200; ++k, p *= 10) {
        values.push_back(p - 1);
        values.push_back(p);
        values.push_back(p + 1);
    }
    p = 1;
    for (int k = 0; k <= 42; ++k, p <<= 16) {
        values.push_back(p - 1);
        values.push_back(p);
    }
    for (const mpz_class& v : values) {
        for (std::size_t zero_tops = 0; zero_tops < 3; ++zero_tops) {
            for (int sign : {1, -1}) {
                const arbitrary x = limbs_of(sign * v, zero_tops);
                ASSERT_EQ(text(x), mpz_class(sign * v).get_str()) << describe(x);
            }
        }
    }
}

// Numbers far longer than the random ones, every limb count from 41 to 64
// and a few of hundreds of limbs, against GMP.
TEST(DecimalOutput, LongNumbersMatchGmp) {
    shapes::generator gen(0xdec0de03);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 41; n <= 64; ++n)
        lengths.push_back(n);
    for (std::size_t n : {127, 128, 129, 500, 1001})
        lengths.push_back(n);
    for (std::size_t n : lengths) {
        arbitrary x;
        x.limbs.resize(n);
        for (uint16_t& limb : x.limbs)
            limb = static_cast<uint16_t>(gen.engine()());
        x.limbs.back() |= 1;
        x.non_negative = n % 2 == 0;
        ASSERT_EQ(text(x), value_of(x).get_str()) << n << " limbs: " << describe(x);
    }
}

// ---- stream formatting ----

struct format {
    std::streamsize width;
    char fill;
    std::ios_base::fmtflags adjust;  // 0: none set
    bool showpos;
};

// `x` written on a stream set to `f`, followed by "|" to show that the width
// was reset after the number.
template <typename T>
std::string formatted(const T& x, const format& f) {
    std::ostringstream s;
    s.fill(f.fill);
    if (f.adjust) s.setf(f.adjust, std::ios_base::adjustfield);
    if (f.showpos) s.setf(std::ios_base::showpos);
    s.width(f.width);
    s << x << "|";
    return s.str();
}

std::vector<format> every_format() {
    std::vector<format> formats;
    for (std::streamsize width : {0, 1, 2, 3, 10, 11, 12, 25}) {
        for (char fill : {' ', '*', '0'}) {
            for (std::ios_base::fmtflags adjust : {std::ios_base::fmtflags{}, std::ios_base::left,
                                                   std::ios_base::right, std::ios_base::internal}) {
                for (bool showpos : {false, true})
                    formats.push_back({width, fill, adjust, showpos});
            }
        }
    }
    return formats;
}

std::string describe_format(const format& f) {
    std::ostringstream s;
    s << "width " << f.width << " fill '" << f.fill << "' "
      << (f.adjust == std::ios_base::left       ? "left"
          : f.adjust == std::ios_base::right    ? "right"
          : f.adjust == std::ios_base::internal ? "internal"
                                                : "no adjustment")
      << (f.showpos ? " showpos" : "");
    return s.str();
}

// A small-form number and limb-form copies of the same value (two limbs as
// promotion leaves them, one limb where it fits, a zero limb on top) are
// written alike under every format, and as the int itself is.
TEST(DecimalOutput, FormattingIsTheSameInEitherForm) {
    const int32_t values[] = {0,      1,         -1,         7,         -7,         65535,    65536,
                              -65536, 123456789, -123456789, INT32_MAX, -INT32_MAX, INT32_MIN};
    const std::vector<format> formats = every_format();
    for (int32_t v : values) {
        std::vector<arbitrary> copies;
        arbitrary promoted(v);
        promoted.promote();
        copies.push_back(promoted);
        copies.push_back(limbs_of(mpz_class(v), 1));
        if (arbitrary::int_magnitude(v) <= 0xFFFF) copies.push_back(limbs_of(mpz_class(v)));
        if (v == 0) copies.push_back(limb_form({0, 0}, false));
        for (const format& f : formats) {
            const std::string want = formatted(v, f);
            ASSERT_EQ(formatted(arbitrary(v), f), want) << v << ", " << describe_format(f);
            for (const arbitrary& c : copies) {
                ASSERT_EQ(formatted(c, f), want) << describe(c) << ", " << describe_format(f);
            }
        }
    }
}

// Beyond 32 bits the text matches the stream's long long insertion, and
// beyond 64 bits GMP's text padded by the same rule.
TEST(DecimalOutput, FormattingOfLongNumbers) {
    const std::vector<format> formats = every_format();
    shapes::generator gen(0xdec0de02);
    for (int i = 0; i < 300; ++i) {
        const int64_t v = static_cast<int64_t>(gen.engine()()) >> gen.pick(40);
        const arbitrary x = limbs_of(mpz_class(std::to_string(v)), gen.pick(2));
        const format& f = formats[gen.pick(formats.size())];
        ASSERT_EQ(formatted(x, f), formatted(static_cast<long long>(v), f))
            << describe(x) << ", " << describe_format(f);
    }
    for (int i = 0; i < 300; ++i) {
        const arbitrary x = gen.limbs(12);
        const format f{static_cast<std::streamsize>(gen.pick(70)), '#',
                       formats[gen.pick(formats.size())].adjust, gen.pick(2) == 0};
        const mpz_class v = value_of(x);
        std::string sign = v < 0 ? "-" : f.showpos ? "+" : "";
        const std::string digits = mpz_class(abs(v)).get_str();
        const std::size_t length = sign.size() + digits.size();
        const std::string pad(f.width > static_cast<std::streamsize>(length)
                                  ? static_cast<std::size_t>(f.width) - length
                                  : 0,
                              '#');
        const std::string want = f.adjust == std::ios_base::left       ? sign + digits + pad
                                 : f.adjust == std::ios_base::internal ? sign + pad + digits
                                                                       : pad + sign + digits;
        ASSERT_EQ(formatted(x, f), want + "|") << describe(x) << ", " << describe_format(f);
    }
}

// The base flags reach every form alike: hex and octal are a sign and the
// magnitude (the full table is in stream_base_test.cpp).
TEST(DecimalOutput, BaseFlagsReachEveryForm) {
    const arbitrary two_limbs = limb_form({0x00FF, 0x0000});
    const arbitrary big = limb_form({0x0000, 0x0000, 0x0001}, false);
    struct row {
        std::ios_base::fmtflags base;
        const char* want;
    };
    for (const row& r : {row{std::ios_base::hex, "0xff -0x100000000 0xff -0xff"},
                         row{std::ios_base::oct, "0377 -040000000000 0377 -0377"}}) {
        std::ostringstream s;
        s.setf(r.base, std::ios_base::basefield);
        s.setf(std::ios_base::showbase);
        s << two_limbs << ' ' << big << ' ' << arbitrary(255) << ' ' << arbitrary(-255);
        EXPECT_EQ(s.str(), r.want);
    }
}

// A stream buffer that takes nothing.
class refusing_buffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(DecimalOutput, FailedStreamsAsForAnInt) {
    const arbitrary x = limb_form({0x0000, 0x0000, 0x0001}, false);
    {
        std::ostringstream s;
        s.setstate(std::ios_base::failbit);
        s << x;
        EXPECT_EQ(s.str(), "");
        EXPECT_TRUE(s.fail());
        EXPECT_FALSE(s.bad());
    }
    for (std::streamsize width : {0, 30}) {
        refusing_buffer buffer_for_number;
        refusing_buffer buffer_for_int;
        std::ostream to_number(&buffer_for_number);
        std::ostream to_int(&buffer_for_int);
        to_number.width(width);
        to_int.width(width);
        to_number << x;
        to_int << static_cast<long long>(-4294967296LL);
        EXPECT_EQ(to_number.rdstate(), to_int.rdstate()) << "width " << width;
        EXPECT_TRUE(to_number.bad()) << "width " << width;
        EXPECT_EQ(to_number.width(), to_int.width()) << "width " << width;
    }
}

}  // namespace
