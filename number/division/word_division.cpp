// Division by a single word: a limb by the limb kernels, a wider word by the
// traced long division.
#include <cassert>
#include <stdexcept>

#include "number/arbitrary.h"
#include "number/division/long_division.h"
#include "number/form/errors.h"
#include "number/kernel/kernel.h"
#include "number/kernel/vector_kernels.h"

uint16_t arbitrary::div_limb(uint16_t d) {
    if (d == 0) throw std::domain_error(errors::division_by_zero);
    assert(!limbs.empty());
    uint16_t remainder;
    if (d == 10) {
        // Decimal output divides by 10 once per digit.
        const std::size_t n = limbs.size();
        remainder = kernel::div_limbs_by_ten(limbs.data(), n);
        // A quotient of two or more limbs with a non-zero top is already
        // normalized; skip the trimming pass (the common case, per digit).
        if (n >= 2 && limbs[n - 1] != 0) return remainder;
    } else {
        remainder = kernel::div_limb(limbs.data(), limbs.data(), limbs.size(), d);
    }
    normalize();
    return remainder;
}

namespace long_division {

uint32_t div_word(arbitrary& x, uint32_t w, const division_trace* trace) {
    assert(!x.limbs.empty() && w != 0);
    if (w <= 0xFFFFu) return x.div_limb(static_cast<uint16_t>(w));
    // A two-limb divisor: traced long division.
    arbitrary divisor(0);
    divisor.load_word(w);
    // Trimming first changes the shape, not the value.
    const std::size_t n = x.significant_limbs();
    x.limbs.resize(n == 0 ? 1 : n);
    if (x.magnitude_less(divisor)) {
        // The magnitude is below w, so it is a word and the quotient is 0.
        const uint32_t r = x.magnitude_word();
        x.limbs.assign(1, 0);
        x.normalize();
        return r;
    }
    arbitrary rest(0);
    div_magnitude(x, divisor, rest, trace);
    return rest.magnitude_word();
}

}  // namespace long_division

uint32_t arbitrary::div_word(uint32_t w) {
    if (w == 0) throw std::domain_error(errors::division_by_zero);
    return long_division::div_word(*this, w, &long_division_trace());
}

uint32_t arbitrary::divmod(uint32_t w) {
    if (w == 0) throw std::domain_error(errors::division_by_zero);
    if (limbs.size() > 2) {
        // The flag follows w read as a signed int: a word from 0x80000000 up
        // inverts it. Set before dividing so a demoted quotient gets the sign;
        // put back if the division throws (a key wait of the trace).
        const bool was_non_negative = non_negative;
        non_negative = (static_cast<int32_t>(w) >= 0) == non_negative;
        try {
            return div_word(w);
        } catch (...) {
            non_negative = was_non_negative;
            throw;
        }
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
