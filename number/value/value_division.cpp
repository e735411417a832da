// `/`, `%`, `/=`, `%=` and divrem: signed division truncated toward zero, by
// the quiet long division of the limb kernels. Nothing here traces or waits.
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/kernel/kernel.h"
#include "number/magnitude/magnitude.h"
#include "number/kernel/quiet_division.h"

namespace {

// x := ±(the magnitude in `limbs`), normalized: small form when it fits in
// int32_t, else limb form with no zero top limb.
void load_magnitude(arbitrary& x, bool negative, std::vector<uint16_t>&& limbs) {
    const std::size_t n = kernel::significant(limbs.data(), limbs.size());
    if (n <= 2) {
        x.load_integer(negative, kernel::low_word(limbs.data(), n));
        return;
    }
    limbs.resize(n);
    x.small_value = 0;
    x.limbs = std::move(limbs);
    x.non_negative = !negative;
}

// quotient := a / b and remainder := a % b (either may be null, then not
// computed), truncated toward zero, the remainder with a's sign; normalized.
// Throws std::domain_error for b == 0 before writing anything. The outputs
// may be a or b: they are written last.
void divide_quietly(const arbitrary& a, const arbitrary& b, arbitrary* quotient,
                    arbitrary* remainder) {
    const magnitude::view u(a);
    const magnitude::view v(b);
    if (v.size() == 0) throw std::domain_error("arbitrary: division by zero");
    const bool q_negative = u.negative() != v.negative();
    const bool r_negative = u.negative();
    arbitrary q;
    arbitrary r;

    if (u.size() < v.size()) {
        // |a| < |b|: quotient 0, remainder a.
        if (remainder != nullptr)
            load_magnitude(r, r_negative, std::vector<uint16_t>(u.data(), u.data() + u.size()));
    } else if (u.size() <= 4) {
        const uint64_t x = magnitude::low_value(u.data(), u.size());
        const uint64_t y = magnitude::low_value(v.data(), v.size());
        q.load_integer(q_negative, x / y);
        r.load_integer(r_negative, x % y);
    } else if (v.size() <= 2) {
        std::vector<uint16_t> digits(u.size());
        const uint32_t rest = kernel::div_word(digits.data(), u.data(), u.size(),
                                               kernel::low_word(v.data(), v.size()));
        load_magnitude(q, q_negative, std::move(digits));
        r.load_integer(r_negative, rest);
    } else {
        // Normalize: shift both so that the divisor's top limb has its high
        // bit set, and for a divisor of an odd limb count put one zero limb
        // below both, so that the words of the division end at the top limb.
        // The quotient is unchanged; the remainder comes out shifted.
        const unsigned s = 16 - magnitude::bit_width(v.data()[v.size() - 1]);
        const std::size_t pad = v.size() % 2;
        const std::size_t n = v.size() + pad;
        // The dividend's limbs and the pad and the limb its shift carries out
        // (below 2^s), with a zero limb above when needed for whole words:
        // the top word u[m+1]*65536 + u[m] is then below 2^(16+s) <= 2^31,
        // so below v's top word.
        const std::size_t m = (u.size() + pad) / 2 * 2;
        std::vector<uint16_t> scratch(m + 2 + n, 0);
        uint16_t* const un = scratch.data();
        uint16_t* const vn = un + m + 2;
        un[u.size() + pad] = kernel::shift_left(un + pad, u.data(), u.size(), s);
        kernel::shift_left(vn + pad, v.data(), v.size(), s);
        std::vector<uint16_t> digits(quotient != nullptr ? m - n + 2 : 0);
        kernel::divide_limbs(quotient != nullptr ? digits.data() : nullptr, un, m, vn, n);
        if (quotient != nullptr) load_magnitude(q, q_negative, std::move(digits));
        if (remainder != nullptr) {
            std::vector<uint16_t> rest(v.size());
            kernel::shift_right(rest.data(), un + pad, v.size(), s);
            load_magnitude(r, r_negative, std::move(rest));
        }
    }
    if (quotient != nullptr) *quotient = std::move(q);
    if (remainder != nullptr) *remainder = std::move(r);
}

}  // namespace

arbitrary operator/(const arbitrary& a, const arbitrary& b) {
    arbitrary q;
    divide_quietly(a, b, &q, nullptr);
    return q;
}

arbitrary operator%(const arbitrary& a, const arbitrary& b) {
    arbitrary r;
    divide_quietly(a, b, nullptr, &r);
    return r;
}

std::pair<arbitrary, arbitrary> divrem(const arbitrary& a, const arbitrary& b) {
    std::pair<arbitrary, arbitrary> result;
    divide_quietly(a, b, &result.first, &result.second);
    return result;
}

arbitrary& arbitrary::operator/=(const arbitrary& d) {
    divide_quietly(*this, d, this, nullptr);
    return *this;
}

arbitrary& arbitrary::operator%=(const arbitrary& d) {
    divide_quietly(*this, d, nullptr, this);
    return *this;
}
