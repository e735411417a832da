// Multiplication: signed operators over magnitude kernels.
#include "number/arbitrary.h"
#include "number/limb_words.h"
#include "number/vector_kernels.h"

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
    // carry + limb*m <= 0xFFFF + 0xFFFF*0xFFFF = 0xFFFF0000: the carry out of a
    // limb stays below 2^16. The limbs are widened before they multiply
    // (16-bit operands promote to int, whose product could overflow).
    //
    // Four limbs per step as a 64-bit word w, in two 32-bit halves: the word's
    // product plus the carry, (w*m + carry), has the same low 64 bits and the
    // same carry out (floor of it over 2^64, below 2^16) as four limb steps.
    uint16_t* const p = limbs.data();
    const std::size_t n = limbs.size();
    uint64_t carry = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint64_t w = limb_words::load_four(p + i);
        const uint64_t low = (w & 0xFFFFFFFFu) * m + carry;  // < 2^48 + 2^16
        const uint64_t high = (w >> 32) * m + (low >> 32);   // < 2^48 + 2^17
        limb_words::store_four(p + i, (high << 32) | (low & 0xFFFFFFFFu));
        carry = high >> 32;
    }
    for (; i < n; ++i) {
        carry += static_cast<uint64_t>(p[i]) * m;
        p[i] = static_cast<uint16_t>(carry);
        carry >>= 16;
    }
    if (carry != 0) limbs.push_back(static_cast<uint16_t>(carry));
}

void arbitrary::mul_magnitude(const arbitrary& x) {
    const std::size_t a = limbs.size();
    const std::size_t n = x.limbs.size();
    if (n > 1) limbs.resize(a + n - 1, 0);
    // The kernel reads both factors before it writes a limb of the product,
    // so the receiver's limbs serve as its first factor, and as both when x
    // is *this.
    const uint16_t* const y = (&x == this) ? limbs.data() : x.limbs.data();
    const uint16_t carry = kernel::mul_columns(limbs.data(), limbs.data(), a, y, n);
    if (carry != 0) limbs.push_back(carry);
}
