// The two forms and the helpers that move a value between them.
#include <cassert>

#include "number/arbitrary.h"
#include "number/kernel/kernel.h"

arbitrary& arbitrary::operator=(const arbitrary& source) {
    if (&source == this) return *this;
    if (source.limbs.empty()) {
        small_value = source.small_value;
        limbs.clear();
        // non_negative is kept: it means nothing in small form.
    } else {
        limbs = source.limbs;  // first: a failure to copy changes nothing
        small_value = 0;
        non_negative = source.non_negative;
    }
    return *this;
}

void arbitrary::take(arbitrary& source) noexcept {
    if (&source == this) return;
    small_value = source.small_value;
    limbs.swap(source.limbs);
    non_negative = source.non_negative;
    source.small_value = 0;
    source.limbs.clear();
    source.non_negative = true;
}

arbitrary& arbitrary::operator=(int32_t v) {
    small_value = v;
    limbs.clear();
    return *this;
}

arbitrary& arbitrary::negate() {
    if (!limbs.empty()) {
        non_negative = !non_negative;
    } else if (small_value == INT32_MIN) {
        // 2^31 has no int32_t: hold it as limbs 0x0000, 0x8000.
        load_word(0x80000000u);
    } else {
        small_value = -small_value;
    }
    return *this;
}

uint32_t arbitrary::int_magnitude(int32_t x) {
    // Negate in unsigned arithmetic, where -2^31 is well defined.
    return x > 0 ? static_cast<uint32_t>(x) : 0u - static_cast<uint32_t>(x);
}

void arbitrary::promote() {
    assert(limbs.empty());
    const bool was_non_negative = small_value >= 0;
    load_word(int_magnitude(small_value));
    non_negative = was_non_negative;
}

void arbitrary::load_word(uint32_t w) {
    limbs.resize(2);  // first: a failure to get the limbs changes nothing
    small_value = 0;
    limbs[0] = static_cast<uint16_t>(w & 0xFFFFu);
    limbs[1] = static_cast<uint16_t>(w >> 16);
    non_negative = true;
}

uint32_t arbitrary::magnitude_word() const {
    if (limbs.empty()) return int_magnitude(small_value);
    assert(limbs.size() <= 2 || kernel::significant(limbs.data(), limbs.size()) <= 2);
    // Limbs from index 2 up are not read.
    return kernel::low_word(limbs.data(), limbs.size() < 2 ? limbs.size() : 2);
}

void arbitrary::widen_for_add() {
    if (limbs.empty() && (small_value >= 0x3FFFFFFF || small_value <= -0x40000000)) promote();
}

void arbitrary::widen_for_mul() {
    if (limbs.empty() && (small_value > 0x7FFF || small_value < -0x8000)) promote();
}

void arbitrary::normalize() {
    if (limbs.empty()) return;
    std::size_t n = limbs.size();
    while (n > 1 && limbs[n - 1] == 0)
        --n;
    limbs.resize(n);
    if (n == 1) {
        // One limb is at most 0xFFFF, so the negation cannot overflow.
        const int32_t magnitude = limbs[0];
        small_value = non_negative ? magnitude : -magnitude;
        limbs.clear();
    }
}

std::size_t arbitrary::significant_limbs() const {
    return kernel::significant(limbs.data(), limbs.size());
}

bool arbitrary::is_negative() const {
    if (limbs.empty()) return small_value < 0;
    return !non_negative && significant_limbs() != 0;
}
