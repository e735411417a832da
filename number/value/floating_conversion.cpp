// Doubles in (exact, truncated toward zero) and out (rounded to nearest, ties
// to even).
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "number/arbitrary.h"
#include "number/kernel/kernel.h"
#include "number/kernel/limb_shifts.h"
#include "number/magnitude/magnitude.h"

namespace {

// Whether any bit of the magnitude in limbs[] below bit `at` is set.
// Precondition: limbs[at / 16] exists.
bool any_bit_below(const uint16_t* limbs, std::size_t at) {
    const std::size_t k = at / 16;
    const unsigned offset = static_cast<unsigned>(at % 16);
    return (offset != 0 && (limbs[k] & ((1u << offset) - 1)) != 0) ||
           kernel::significant(limbs, k) != 0;
}

}  // namespace

arbitrary::arbitrary(double v) : small_value(0), non_negative(true) {
    if (!std::isfinite(v)) throw std::domain_error("arbitrary: not a finite number");
    const double t = std::fabs(std::trunc(v));
    if (t < 9223372036854775808.0) {  // 2^63: the conversion to an integer is exact
        load_integer(v < 0, static_cast<uint64_t>(t));
        return;
    }
    // t = f * 2^e with 0.5 <= f < 1 and e >= 64, so t = mantissa * 2^(e - 53)
    // with a 53-bit integer mantissa; both steps are exact.
    int e = 0;
    const double f = std::frexp(t, &e);
    const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(f, 53));
    const std::size_t shift = static_cast<std::size_t>(e - 53);
    const std::size_t k = shift / 16;
    // k zero limbs, the mantissa's four limbs, one limb for the bits shifted out.
    limbs.assign(k + 5, 0);
    for (std::size_t i = 0; i < 4; ++i)
        limbs[k + i] = static_cast<uint16_t>(mantissa >> (16 * i));
    limbs[k + 4] = kernel::shift_left(&limbs[k], &limbs[k], 4, static_cast<unsigned>(shift % 16));
    limbs.resize(kernel::significant(limbs.data(), limbs.size()));
    non_negative = v > 0;
}

namespace {

// The value rounded to the nearest F, ties to even, from its top bits: the
// P = digits of F bits for the mantissa, the one below for the rounding, and
// the rest only as "some bit set". Throws std::range_error with `beyond` when
// the rounding is past F's greatest finite value.
template <class F>
F nearest(const arbitrary& x, const char* beyond) {
    constexpr int p = std::numeric_limits<F>::digits;
    static_assert(p <= 64, "a mantissa within a 64-bit word");
    uint64_t m = 0;
    const std::size_t bits = x.bit_length();
    if (bits <= static_cast<std::size_t>(p)) {
        x.magnitude_u64(m);  // within the mantissa: exact
        const F f = static_cast<F>(m);
        return x.sign() < 0 ? -f : f;
    }
    const magnitude::view v(x);  // either form: a float's 24 bits fit a small one
    const uint16_t* limbs = v.data();
    const std::size_t n = v.size();
    const std::size_t at = bits - p;  // |value| ~ mantissa * 2^at
    uint64_t mantissa = magnitude::bits_at(limbs, n, at);
    if (p < 64) mantissa &= (uint64_t{1} << (p % 64)) - 1;
    const bool half = (magnitude::bits_at(limbs, n, at - 1) & 1) != 0;
    const bool below = any_bit_below(limbs, at - 1);
    std::size_t exponent = at;
    if (half && (below || (mantissa & 1) != 0)) {  // to nearest, ties to even
        ++mantissa;
        // 2^p: one bit more, so half of it at the next exponent (for p = 64
        // the word wrapped to 0).
        if (mantissa == 0 || (p < 64 && mantissa == uint64_t{1} << (p % 64))) {
            mantissa = uint64_t{1} << (p - 1);
            ++exponent;
        }
    }
    // mantissa in [2^(p-1), 2^p): the greatest finite F is (2^p - 1) * 2^(max_exponent - p).
    if (exponent > static_cast<std::size_t>(std::numeric_limits<F>::max_exponent - p))
        throw std::range_error(beyond);
    const F f = std::ldexp(static_cast<F>(mantissa), static_cast<int>(exponent));
    return x.sign() < 0 ? -f : f;
}

}  // namespace

arbitrary::operator double() const {
    return nearest<double>(*this, "arbitrary: the value is beyond every double");
}

arbitrary::operator float() const {
    return nearest<float>(*this, "arbitrary: the value is beyond every float");
}

arbitrary::operator long double() const {
    return nearest<long double>(*this, "arbitrary: the value is beyond every long double");
}
