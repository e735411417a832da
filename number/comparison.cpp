// Ordering: signs first, then magnitudes. Only reads; equal values give false.
//
// Values are compared, not shapes: zero limbs at the top are looked past, and
// a limb-form zero counts as zero whatever its flag.
#include "number/arbitrary.h"

namespace {

// -1, 0 or 1 as |x| (its first n limbs) is below, equal to or above |y| (its
// first m limbs). Precondition: neither has a zero limb at index n-1 or m-1.
int compare_limbs(const uint16_t* x, std::size_t n, const uint16_t* y, std::size_t m) {
    if (n != m) return n < m ? -1 : 1;
    for (std::size_t i = n; i-- > 0;) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

// The magnitude of a number of at most two significant limbs, as a word.
uint32_t low_word(const arbitrary& x, std::size_t n) {
    const uint32_t high = n > 1 ? x.limbs[1] : 0u;
    const uint32_t low = n > 0 ? x.limbs[0] : 0u;
    return (high << 16) + low;
}

}  // namespace

bool arbitrary::operator>(const arbitrary& y) const {
    if (limbs.empty() && y.limbs.empty()) return small_value > y.small_value;
    if (y.limbs.empty()) return *this > y.small_value;
    if (limbs.empty()) return y < small_value;
    // Both in limb form: each number's top is found once, for its sign (a
    // zero is not negative) and for the walk over the magnitudes.
    const std::size_t nx = significant_limbs();
    const std::size_t ny = y.significant_limbs();
    const bool x_negative = !non_negative && nx != 0;
    const bool y_negative = !y.non_negative && ny != 0;
    if (x_negative != y_negative) return y_negative;
    const int order = compare_limbs(limbs.data(), nx, y.limbs.data(), ny);
    return x_negative ? order < 0 : order > 0;
}

bool arbitrary::operator>(int32_t a) const {
    if (limbs.empty()) return small_value > a;
    const bool x_negative = is_negative();
    if (x_negative != (a < 0)) return !x_negative;
    return x_negative ? magnitude_less_word(int_magnitude(a))
                      : magnitude_greater_word(int_magnitude(a));
}

bool arbitrary::operator<(int32_t a) const {
    if (limbs.empty()) return small_value < a;
    const bool x_negative = is_negative();
    if (x_negative != (a < 0)) return x_negative;
    return x_negative ? magnitude_greater_word(int_magnitude(a))
                      : magnitude_less_word(int_magnitude(a));
}

bool arbitrary::magnitude_greater(const arbitrary& y) const {
    return compare_limbs(limbs.data(), significant_limbs(), y.limbs.data(), y.significant_limbs()) >
           0;
}

bool arbitrary::magnitude_less(const arbitrary& y) const {
    if (limbs.empty()) {
        // A small receiver: compare its magnitude as a word.
        const std::size_t m = y.significant_limbs();
        return m > 2 || int_magnitude(small_value) < low_word(y, m);
    }
    return compare_limbs(limbs.data(), significant_limbs(), y.limbs.data(), y.significant_limbs()) <
           0;
}

bool arbitrary::magnitude_greater_word(uint32_t w) const {
    const std::size_t n = significant_limbs();
    return n > 2 || low_word(*this, n) > w;
}

bool arbitrary::magnitude_less_word(uint32_t w) const {
    const std::size_t n = significant_limbs();
    return n <= 2 && low_word(*this, n) < w;
}
