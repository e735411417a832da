// Division by a single word, and equality with an int.
#include <stdexcept>

#include "number/arbitrary.h"
#include "number/vector_kernels.h"

uint16_t arbitrary::div_limb(uint16_t d) {
    uint16_t remainder;
    if (d == 10) {
        // Decimal output divides by 10 once per digit.
        const std::size_t n = limbs.size();
        remainder = kernel::div_limbs_by_ten(limbs.data(), n);
        // A quotient of two or more limbs with a non-zero top is already
        // normalized; skip the trimming pass (the common case, per digit).
        if (n >= 2 && limbs[n - 1] != 0) return remainder;
    } else {
        // r < d <= 0xFFFF before each step, so r*65536 + limb < 2^32 and each
        // quotient limb fits in 16 bits.
        uint32_t r = 0;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            r = (r << 16) | limbs[i];
            limbs[i] = static_cast<uint16_t>(r / d);
            r %= d;
        }
        remainder = static_cast<uint16_t>(r);
    }
    normalize();
    return remainder;
}

uint32_t arbitrary::div_word(uint32_t w) {
    if (w <= 0xFFFFu) return div_limb(static_cast<uint16_t>(w));
    // A two-limb divisor: traced long division.
    arbitrary divisor(0);
    divisor.load_word(w);
    arbitrary rest(0);
    limbs.resize(significant_limbs() == 0 ? 1 : significant_limbs());
    if (magnitude_less(divisor)) {
        // The magnitude is below w, so it is a word and the quotient is 0.
        const uint32_t r = magnitude_word();
        limbs.assign(1, 0);
        normalize();
        return r;
    }
    div_magnitude(divisor, rest);
    return rest.magnitude_word();
}

uint32_t arbitrary::divmod(uint32_t w) {
    if (w == 0) throw std::domain_error("arbitrary: division by zero");
    if (limbs.size() > 2) {
        // The flag follows w read as a signed int: a word from 0x80000000 up
        // inverts it. Set before dividing so a demoted quotient gets the sign.
        non_negative = (static_cast<int32_t>(w) >= 0) == non_negative;
        return div_word(w);
    }
    const uint32_t m = magnitude_word();
    const uint32_t q = m / w;
    if (q > 0x7FFFFFFFu) {
        load_word(q);  // only w == 1 with m >= 2^31 gets here
    } else {
        *this = static_cast<int32_t>(q);
    }
    return m % w;
}

bool arbitrary::magnitude_equals_word(uint32_t w) const {
    const std::size_t n = significant_limbs();
    if (n > 2) return false;
    const uint32_t high = n > 1 ? limbs[1] : 0u;
    const uint32_t low = n > 0 ? limbs[0] : 0u;
    return (high << 16) + low == w;
}

bool arbitrary::operator==(int32_t v) const {
    if (limbs.empty()) return small_value == v;
    if (significant_limbs() == 0) return v == 0;  // a zero of either flag
    if ((v >= 0) != non_negative) return false;
    return magnitude_equals_word(int_magnitude(v));
}
