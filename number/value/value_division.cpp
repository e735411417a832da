// `/`, `%`, `/=`, `%=` and divrem: signed division truncated toward zero, by
// the division of the wide tier. Nothing here traces or waits.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/form/errors.h"
#include "number/kernel/kernel.h"
#include "number/magnitude/magnitude.h"
#include "number/wide/div.h"

namespace {

// Bits e to e+127 of the magnitude a[0..n) as hi<<64 | lo (bits past n limbs
// read as zeros; bits from e+128 on dropped).
void bits_at(const uint16_t* a, std::size_t n, std::size_t e, uint64_t& hi, uint64_t& lo) {
    hi = lo = 0;
    for (std::size_t i = e / 16; i < n && 16 * i < e + 128; ++i) {
        const uint64_t x = a[i];
        if (16 * i < e) {
            lo |= x >> (e - 16 * i);  // a shift of 1 to 15
            continue;
        }
        const std::size_t p = 16 * i - e;
        if (p < 64) {
            lo |= x << p;
            if (p > 48) hi |= x >> (64 - p);
        } else {
            hi |= x << (p - 64);
        }
    }
}

// floor(|a| / |b|) from the top bits alone, when |b| has at least 64 bits and
// |a| at most 63 more: with e = bits(b) - 64, B = floor(|b| / 2^e) (its top bit
// set) and A = floor(|a| / 2^e) < 2^127, the estimate q = floor(A / B) with
// R = A - q*B gives |a| - q|b| > (R - q) 2^e, so q is the quotient when R >= q
// (and never too small: |a| - (q+1)|b| < (R + 1 - B) 2^e <= 0). Returns false,
// writing nothing, where the operands do not fit or R < q (the rest of the
// dividend decides: the full division then). One pass over no limb but the
// top ones: the spigot's quotients of one digit by divisors of thousands of
// limbs skip the division's copies and its row of products. A zero u has no
// bits: the full division's path.
bool quotient_from_top(const magnitude::view& u, const magnitude::view& v, bool negative,
                       arbitrary& quotient) {
    const std::size_t ub = u.bit_length(), vb = v.bit_length();
    if (vb < 64 || ub < vb || ub - vb > 63) return false;
    const std::size_t e = vb - 64;
    uint64_t a_hi, a_lo, b_hi, b_lo;
    bits_at(u.data(), u.size(), e, a_hi, a_lo);
    bits_at(v.data(), v.size(), e, b_hi, b_lo);
    assert(b_hi == 0 && b_lo >> 63 == 1 && a_hi < b_lo);
    uint64_t rest;
    const uint64_t q = wide::div_2by1(rest, a_hi, a_lo, b_lo, wide::reciprocal(b_lo));
    if (rest < q) return false;
    quotient.load_integer(negative, q);
    return true;
}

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
    if (remainder == nullptr && quotient != nullptr &&
        quotient_from_top(u, v, q_negative, *quotient))
        return;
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
