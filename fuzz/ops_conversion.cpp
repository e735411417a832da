// Fuzz operations: conversions to every integer type, bool and double,
// construction from a double or a float, and hashing across shapes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

#include "fuzz/fuzz_program.h"
#include "tests/support/number_shapes.h"

namespace fuzz {

namespace {

// The double nearest to v, ties to the even significand, into `out`; false
// when that rounding reaches 2^1024 (|v| >= 2^1024 - 2^970). Exact: the two
// doubles around |v| are compared with it on GMP.
bool nearest_double(const mpz_class& v, double& out) {
    const mpz_class a = abs(v);
    const mpz_class limit = (mpz_class(1) << 1024) - (mpz_class(1) << 970);
    if (a >= limit) return false;
    // mpz_get_d truncates: the greatest double not above a, an integer.
    const double low = mpz_get_d(a.get_mpz_t());
    const double high = std::nextafter(low, HUGE_VAL);
    double pick = low;
    if (std::isfinite(high)) {
        const mpz_class below = a - mpz_class(low);
        const mpz_class above = mpz_class(high) - a;
        int exponent = 0;
        const double significand = std::ldexp(std::frexp(low, &exponent), 53);
        const bool low_even = std::fmod(significand, 2.0) == 0.0;
        if (above < below || (above == below && !low_even)) pick = high;
    }
    out = sgn(v) < 0 ? -pick : pick;
    return true;
}

}  // namespace

// The receiver's conversions: fits<T> and T for the type a byte picks,
// bool, double, sign, bit_length, magnitude_u64.
void program::convert() {
    const arbitrary& x = x_[a_];
    const mpz_class& m = m_[a_];
    const uint8_t tag = in_.byte();
    detail_ += integer_type_names[tag % kIntegerTypes];
    detail_ += ' ';
    with_integer_type(tag, [&](auto zero) {
        using T = decltype(zero);
        const bool in_range = m >= integer_value(std::numeric_limits<T>::min()) &&
                              m <= integer_value(std::numeric_limits<T>::max());
        expect(x.template fits<T>() == in_range, "fits<T>", a_);
        if (in_range) {
            expect(integer_value(static_cast<T>(x)) == m, "conversion to T", a_);
        } else {
            expect_throws<std::range_error>([&] { static_cast<void>(static_cast<T>(x)); },
                                            "conversion to a T it does not fit throws");
        }
    });
    expect(static_cast<bool>(x) == (m != 0), "conversion to bool", a_);
    expect(x.sign() == sgn(m), "sign", a_);
    const std::size_t bits = m == 0 ? 0 : mpz_sizeinbase(m.get_mpz_t(), 2);
    expect(x.bit_length() == bits, "bit_length", a_);
    uint64_t word = 0x5A5A5A5A5A5A5A5Au;
    const bool below = bits <= 64;
    expect(x.magnitude_u64(word) == below, "magnitude_u64 says whether |x| < 2^64", a_);
    expect(below ? shapes::from_u64(word) == abs(m) : word == 0x5A5A5A5A5A5A5A5Au, "magnitude_u64",
           a_);
    double want = 0;
    if (nearest_double(m, want)) {
        const double got = static_cast<double>(x);
        if (!(got == want && std::signbit(got) == std::signbit(want))) {
            char text[96];
            std::snprintf(text, sizeof text, "double %.17g want %.17g ", got, want);
            detail_ += text;
            fail("conversion to double", a_);
        }
    } else {
        expect_throws<std::range_error>([&] { static_cast<void>(static_cast<double>(x)); },
                                        "a double out of range throws");
    }
    expect_unchanged("a conversion changed a number");
}

// Construction from a double: variant 0 of eight raw bytes, 1 an int64_t
// times 2^(byte - 80), 2 the double nearest the operand moved by -2..2
// steps (ties of the rounding, and the integers beside them), 3 a float
// of four raw bytes.
void program::from_double() {
    double d = 0;
    if (variant_ == 0 || variant_ == 3) {
        const uint64_t low = in_.word();
        const uint64_t bits = variant_ == 3 ? low : low | static_cast<uint64_t>(in_.word()) << 32;
        if (variant_ == 3) {
            float f = 0;
            const uint32_t b32 = static_cast<uint32_t>(bits);
            std::memcpy(&f, &b32, sizeof f);
            d = f;
        } else {
            std::memcpy(&d, &bits, sizeof d);
        }
    } else if (variant_ == 1) {
        const int64_t mantissa = in_.any_integer<int64_t>();
        d = std::ldexp(static_cast<double>(mantissa), static_cast<int>(in_.byte()) - 80);
    } else {
        const int steps = static_cast<int>(in_.byte() % 5) - 2;
        if (!nearest_double(m_[b_], d)) d = std::numeric_limits<double>::max();
        for (int i = 0; i < std::abs(steps); ++i)
            d = std::nextafter(d, steps < 0 ? -HUGE_VAL : HUGE_VAL);
    }
    char text[48];
    std::snprintf(text, sizeof text, "d=%.17g ", d);
    detail_ += text;
    if (!std::isfinite(d)) {
        expect_throws<std::domain_error>(
            [&] {
                if (variant_ == 3) {
                    arbitrary(static_cast<float>(d));
                } else {
                    arbitrary{d};
                }
            },
            "a NaN or an infinity throws");
        return;
    }
    const mpz_class want(d);  // mpz_set_d truncates toward zero
    arbitrary x = variant_ == 3 ? arbitrary(static_cast<float>(d)) : arbitrary(d);
    expect(x.limbs.empty() == want.fits_sint_p(),
           "a double's value that fits in int32_t is held in small form", a_);
    put(a_, std::move(x), want);
}

// Equal values hash equal: the receiver against every shape of its
// value, and against the operand when the two are equal.
void program::hash() {
    const std::hash<arbitrary> h;
    const std::size_t want = h(x_[a_]);
    for (const arbitrary& shape : shapes::every_shape(m_[a_])) {
        if (h(shape) != want) {
            detail_ += "shape " + shapes::describe(shape);
            fail("hash of another shape of the value", a_);
        }
    }
    arbitrary normal = x_[a_];
    normal.normalize();
    expect(h(normal) == want, "hash of the normalized number", a_);
    if (m_[a_] == m_[b_]) expect(h(x_[b_]) == want, "hash of an equal number", b_);
    expect_unchanged("hashing changed a number");
}

}  // namespace fuzz
