// Doubles in (exact, truncated toward zero) and out (rounded to nearest, ties
// to even).
#include <cassert>
#include <cmath>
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

arbitrary::operator double() const {
    uint64_t m = 0;
    const std::size_t bits = bit_length();
    if (bits <= 53) {
        magnitude_u64(m);  // below 2^53: exact as a double
        const double d = static_cast<double>(m);
        return sign() < 0 ? -d : d;
    }
    // 54 bits from the top: 53 for the mantissa and the rounding bit, the
    // bits below only as "some bit set".
    const uint16_t* p = limbs.data();  // limb form: more than 32 bits
    assert(!limbs.empty());
    const std::size_t at = bits - 54;
    const bool below = any_bit_below(p, at);
    const uint64_t window =
        magnitude::bits_at(p, significant_limbs(), at) & ((uint64_t{1} << 54) - 1);
    uint64_t mantissa = window >> 1;
    std::size_t exponent = at + 1;  // |value| ~ mantissa * 2^exponent
    const bool half = (window & 1) != 0;
    if (half && (below || (mantissa & 1) != 0)) ++mantissa;  // to nearest, ties to even
    if (mantissa == uint64_t{1} << 53) {
        mantissa >>= 1;
        ++exponent;
    }
    // mantissa in [2^52, 2^53): the largest finite double is (2^53 - 1) * 2^971.
    if (exponent > 971) throw std::range_error("arbitrary: the value is beyond every double");
    const double d = std::ldexp(static_cast<double>(mantissa), static_cast<int>(exponent));
    return non_negative ? d : -d;
}
