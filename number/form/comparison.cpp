// Ordering and equality: signs first, then magnitudes. Only reads; equal
// values give false for the orderings.
//
// Values are compared, not shapes: zero limbs at the top are looked past, and
// a limb-form zero counts as zero whatever its flag.
#include "number/arbitrary.h"
#include "number/kernel/kernel.h"
#include "number/magnitude/magnitude.h"

namespace {

// -1, 0 or 1 as |x| is below, equal to or above |y|, whatever the forms.
int compare_magnitudes(const arbitrary& x, const arbitrary& y) {
    const magnitude::view mx(x), my(y);
    return kernel::compare_runs(mx.data(), mx.size(), my.data(), my.size());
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
    const int order = kernel::compare_runs(limbs.data(), nx, y.limbs.data(), ny);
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
    return compare_magnitudes(*this, y) > 0;
}

bool arbitrary::magnitude_less(const arbitrary& y) const {
    return compare_magnitudes(*this, y) < 0;
}

bool arbitrary::magnitude_greater_word(uint32_t w) const {
    const magnitude::view m(*this);
    return m.size() > 2 || kernel::low_word(m.data(), m.size()) > w;
}

bool arbitrary::magnitude_less_word(uint32_t w) const {
    const magnitude::view m(*this);
    return m.size() <= 2 && kernel::low_word(m.data(), m.size()) < w;
}

bool arbitrary::magnitude_equals_word(uint32_t w) const {
    const magnitude::view m(*this);
    return m.size() <= 2 && kernel::low_word(m.data(), m.size()) == w;
}

// ---- equality with an int ----

bool arbitrary::operator==(int32_t v) const {
    if (limbs.empty()) return small_value == v;
    if (significant_limbs() == 0) return v == 0;  // a zero of either flag
    if ((v >= 0) != non_negative) return false;
    return magnitude_equals_word(int_magnitude(v));
}

// ---- three-way ----

int arbitrary::compare(const arbitrary& y) const noexcept {
    if (limbs.empty() && y.limbs.empty())
        return small_value < y.small_value ? -1 : (small_value > y.small_value ? 1 : 0);
    const int sx = sign(), sy = y.sign();
    if (sx != sy) return sx < sy ? -1 : 1;
    const int order = compare_magnitudes(*this, y);
    return sx < 0 ? -order : order;
}
