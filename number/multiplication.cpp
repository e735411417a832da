// Multiplication: signed operators over magnitude kernels.
#include <algorithm>

#include "number/arbitrary.h"

// ---- signed operators ----

arbitrary& arbitrary::operator*=(arbitrary& x) {
    widen_for_mul();
    x.widen_for_mul();
    if (limbs.empty() && x.limbs.empty()) {
        small_value *= x.small_value;  // both in -0x8000..0x7FFF: |product| <= 2^30
    } else if (x.limbs.empty()) {
        *this *= x.small_value;
    } else if (limbs.empty()) {
        const int32_t b = small_value;
        *this = x;
        *this *= b;
    } else {
        const bool same_sign = non_negative == x.non_negative;  // true when x is *this
        mul_magnitude(x);
        non_negative = same_sign;
    }
    return *this;
}

arbitrary& arbitrary::operator*=(const arbitrary& x) {
    arbitrary copy(x);
    return *this *= copy;
}

arbitrary& arbitrary::operator*=(int32_t f) {
    widen_for_mul();
    if (!limbs.empty()) {
        mul_word(int_magnitude(f));
        non_negative = (f >= 0) == non_negative;
        return *this;
    }
    const int32_t b = small_value;  // in -0x8000..0x7FFF
    if (f > b || f < -0x8000) {
        // Let the larger factor be the receiver: outside the band the nested
        // call promotes it and multiplies by b (one limb); inside, b <= f.
        small_value = f;
        *this *= b;
    } else {
        // -0x8000 <= f <= b <= 0x7FFF: the product fits in 32 bits.
        small_value = b * f;
    }
    return *this;
}

// ---- kernels ----

void arbitrary::mul_word(uint32_t w) {
    if (w > 0xFFFFu) {
        arbitrary factor;
        factor.load_word(w);
        mul_magnitude(factor);
    } else {
        mul_limb(static_cast<uint16_t>(w));
    }
}

void arbitrary::mul_limb(uint16_t m) {
    // carry + limb*m <= 0xFFFF + 0xFFFF*0xFFFF = 0xFFFF0000: fits in 32 bits.
    // The limbs are widened before they multiply (16-bit operands promote to
    // int, whose product could overflow).
    uint32_t carry = 0;
    for (uint16_t& limb : limbs) {
        carry += static_cast<uint32_t>(limb) * m;
        limb = static_cast<uint16_t>(carry);
        carry >>= 16;
    }
    if (carry != 0) limbs.push_back(static_cast<uint16_t>(carry));
}

void arbitrary::mul_magnitude(const arbitrary& x) {
    // The receiver's limbs are overwritten column by column, so both factors
    // are read from a copy taken on entry (also x's, when x is *this).
    const std::vector<uint16_t> c = limbs;
    const std::vector<uint16_t>& y = (&x == this) ? c : x.limbs;
    const std::size_t a = c.size();
    const std::size_t n = y.size();
    if (n > 1) limbs.resize(a + n - 1, 0);
    const uint16_t* cp = c.data();
    const uint16_t* yp = y.data();
    uint16_t* r = limbs.data();
    const std::size_t columns = limbs.size();
    // acc holds the column sum plus the carry from the columns below. A column
    // adds at most min(a, n) products below 2^32, so acc < 2^64 for columns of
    // fewer than 2^32 pairs.
    uint64_t acc = 0;
    for (std::size_t i = 0; i < columns; ++i) {
        // Pairs (j, k) with j + k = i, 0 <= j < a, 0 <= k < n, j ascending.
        const std::size_t j_begin = i < n ? 0 : i - n + 1;
        const std::size_t j_end = std::min(a, i + 1);
        for (std::size_t j = j_begin; j < j_end; ++j) {
            acc += static_cast<uint64_t>(static_cast<uint32_t>(cp[j]) * yp[i - j]);
        }
        r[i] = static_cast<uint16_t>(acc);
        acc >>= 16;
    }
    if (acc != 0) limbs.push_back(static_cast<uint16_t>(acc));  // then below 0x10000
}
