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
// may be a or b: they are written last. The one result asked for may take
// the limb storage *storage (a's own, when a is given up) instead of
// allocating.
void divide_untraced(const arbitrary& a, const arbitrary& b, arbitrary* quotient,
                     arbitrary* remainder, std::vector<uint16_t>* storage = nullptr) {
    const magnitude::view u(a);
    const magnitude::view v(b);
    if (v.size() == 0) throw std::domain_error(errors::division_by_zero);
    const bool q_negative = u.negative() != v.negative();
    const bool r_negative = u.negative();
    arbitrary q;
    arbitrary r;

    if (u.size() < v.size()) {
        // |a| < |b|: quotient 0, remainder a.
        if (remainder != nullptr)
            r = magnitude::to_number(std::vector<uint16_t>(u.data(), u.data() + u.size()),
                                     r_negative);
    } else if (u.size() <= 4) {
        const uint64_t x = kernel::low_value(u.data(), u.size());
        const uint64_t y = kernel::low_value(v.data(), v.size());
        // Only the results asked for: a quotient of more than 32 bits has
        // limbs to allocate.
        if (quotient != nullptr) q.load_integer(q_negative, x / y);
        if (remainder != nullptr) r.load_integer(r_negative, x % y);
    } else if (v.size() <= 4 && u.size() <= 16) {
        // By one wide limb, a dividend of up to four: wide::div_1 (the
        // divisor's reciprocal from the processor's 128-by-64 division) on
        // wide limbs read straight from the limbs, on the stack.
        wide::wlimb w[4], wq[4];
        const std::size_t n = (u.size() + 3) / 4;
        for (std::size_t i = 0; i < n; ++i)
            w[i] = kernel::low_value(u.data() + 4 * i, std::min<std::size_t>(4, u.size() - 4 * i));
        const wide::wlimb rest = wide::div_1(wq, w, n, kernel::low_value(v.data(), v.size()));
        // The one result asked for may take the storage, a and b being read.
        if (quotient != nullptr)
            q = magnitude::from_wide_limbs(wq, n, q_negative,
                                           remainder == nullptr ? storage : nullptr);
        if (remainder != nullptr && rest >> 31 == 0) {
            r.load_integer(r_negative, rest);  // small form: nothing to allocate
        } else if (remainder != nullptr) {
            r = magnitude::from_wide_limbs(&rest, 1, r_negative,
                                           quotient == nullptr ? storage : nullptr);
        }
    } else {
        // On 64-bit words: a division by one word, the schoolbook division,
        // the recursive one or Newton's (wide::divrem chooses by the
        // divisor's length), straight into the outputs.
        magnitude::divide(u.data(), u.size(), v.data(), v.size(), q_negative, r_negative, quotient,
                          remainder, storage);
        return;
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

// A temporary dividend gives its limbs to the result.
arbitrary operator/(arbitrary&& a, const arbitrary& b) {
    divide_untraced(a, b, &a, nullptr, &a.limbs);
    return std::move(a);
}

arbitrary operator%(arbitrary&& a, const arbitrary& b) {
    divide_untraced(a, b, nullptr, &a, &a.limbs);
    return std::move(a);
}

std::pair<arbitrary, arbitrary> divrem(const arbitrary& a, const arbitrary& b) {
    std::pair<arbitrary, arbitrary> result;
    divide_untraced(a, b, &result.first, &result.second);
    return result;
}

arbitrary& arbitrary::operator/=(const arbitrary& d) {
    divide_untraced(*this, d, this, nullptr, &limbs);
    return *this;
}

arbitrary& arbitrary::operator%=(const arbitrary& d) {
    divide_untraced(*this, d, nullptr, this, &limbs);
    return *this;
}
