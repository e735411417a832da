// `/`, `%`, `/=`, `%=` and divrem: signed division truncated toward zero, by
// the division of the wide tier. Nothing here traces or waits.
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/form/errors.h"
#include "number/kernel/kernel.h"
#include "number/magnitude/magnitude.h"
#include "number/wide/div.h"

namespace {

// quotient := a / b and remainder := a % b (either may be null, then not
// computed), truncated toward zero, the remainder with a's sign; normalized.
// Throws std::domain_error for b == 0 before writing anything. The outputs
// may be a or b: they are written last. The one result asked for goes into
// its number's own limbs when they hold it (a given-up dividend's, the
// receiver's) instead of allocating.
void divide_untraced(const arbitrary& a, const arbitrary& b, arbitrary* quotient,
                     arbitrary* remainder) {
    const magnitude::view u(a);
    const magnitude::view v(b);
    if (v.size() == 0) throw std::domain_error(errors::division_by_zero);
    const bool q_negative = u.negative() != v.negative();
    const bool r_negative = u.negative();
    if (u.size() > 4 && u.size() >= v.size()) {
        // On 64-bit words: the short division (by one wide limb, or by a few
        // with no scratch), the schoolbook division, the recursive one or
        // Newton's, straight into the outputs.
        magnitude::divide(u.data(), u.size(), v.data(), v.size(), q_negative, r_negative, quotient,
                          remainder);
        return;
    }
    arbitrary q;
    arbitrary r;
    if (u.size() < v.size()) {
        // |a| < |b|: quotient 0, remainder a.
        if (remainder != nullptr)
            r = magnitude::to_number(std::vector<uint16_t>(u.data(), u.data() + u.size()),
                                     r_negative);
    } else {
        const uint64_t x = kernel::low_value(u.data(), u.size());
        const uint64_t y = kernel::low_value(v.data(), v.size());
        // Only the results asked for: a quotient of more than 32 bits has
        // limbs to allocate.
        if (quotient != nullptr) q.load_integer(q_negative, x / y);
        if (remainder != nullptr) r.load_integer(r_negative, x % y);
    }
    if (quotient != nullptr) *quotient = std::move(q);
    if (remainder != nullptr) *remainder = std::move(r);
}

}  // namespace

arbitrary operator/(const arbitrary& a, const arbitrary& b) {
    arbitrary q;
    divide_untraced(a, b, &q, nullptr);
    return q;
}

arbitrary operator%(const arbitrary& a, const arbitrary& b) {
    arbitrary r;
    divide_untraced(a, b, nullptr, &r);
    return r;
}

// A temporary dividend gives its limbs to the result: the result is
// written into it.
arbitrary operator/(arbitrary&& a, const arbitrary& b) {
    divide_untraced(a, b, &a, nullptr);
    return std::move(a);
}

arbitrary operator%(arbitrary&& a, const arbitrary& b) {
    // Both in limb form with nonzero top limbs, the dividend of more than
    // four limbs and at least as long: their views would be the limbs as
    // they are, so straight to the wide tier, the remainder into a's limbs.
    const std::size_t an = a.limbs.size(), bn = b.limbs.size();
    if (bn != 0 && an > 4 && an >= bn && a.limbs[an - 1] != 0 && b.limbs[bn - 1] != 0) {
        magnitude::divide(a.limbs.data(), an, b.limbs.data(), bn, a.non_negative != b.non_negative,
                          !a.non_negative, nullptr, &a);
        return std::move(a);
    }
    divide_untraced(a, b, nullptr, &a);
    return std::move(a);
}

std::pair<arbitrary, arbitrary> divrem(const arbitrary& a, const arbitrary& b) {
    std::pair<arbitrary, arbitrary> result;
    divide_untraced(a, b, &result.first, &result.second);
    return result;
}

arbitrary& arbitrary::operator/=(const arbitrary& d) {
    divide_untraced(*this, d, this, nullptr);
    return *this;
}

arbitrary& arbitrary::operator%=(const arbitrary& d) {
    divide_untraced(*this, d, nullptr, this);
    return *this;
}
