// Multiplication: signed operators over magnitude kernels.
#include <cassert>

#include "number/arbitrary.h"
#include "number/form/strong_guarantee.h"
#include "number/kernel/kernel.h"
#include "number/kernel/vector_kernels.h"

// ---- signed operators ----

arbitrary& arbitrary::operator*=(arbitrary& x) {
    widen_for_mul();
    x.widen_for_mul();
    if (limbs.empty() && x.limbs.empty()) {
        small_value *= x.small_value;  // both in -0x8000..0x7FFF: |product| <= 2^30
    } else if (x.limbs.empty()) {
        *this *= x.small_value;
    } else if (limbs.empty()) {
        // b * x == x * b, in the receiver's own storage.
        const small_state before = small_state::of(*this);
        *this = x;
        before.or_restore(*this, [&] { *this *= before.value; });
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
        const small_state before = small_state::of(*this);
        small_value = f;
        before.or_restore(*this, [&] { *this *= b; });
    } else {
        // -0x8000 <= f <= b <= 0x7FFF: the product fits in 32 bits.
        small_value = b * f;
    }
    return *this;
}

// ---- kernels ----
//
// Each obtains the storage of its product before a kernel writes a limb, so a
// failure to get memory leaves the limbs as they were. With t the top limb of
// a factor, the part of the product above the columns is below
// (t_x + 1) * (t_y + 1) / 65536, so a carry limb (or its second limb for a
// word) is asked for only where that bound reaches it.

void arbitrary::mul_word(uint32_t w) {
    assert(!limbs.empty());
    if (w <= 0xFFFFu) {
        mul_limb(static_cast<uint16_t>(w));
        return;
    }
    // As the product with a two-limb magnitude: a + 1 columns, and a carry
    // limb when the word above them is not below 65536.
    const std::size_t a = limbs.size();
    const uint64_t bound = (static_cast<uint64_t>(limbs[a - 1]) + 1) * w;  // > the carry * 65536
    reserve_limbs(limbs, bound > (uint64_t{1} << 32) ? a + 2 : a + 1);
    const uint32_t carry = kernel::mul_word(limbs.data(), limbs.data(), a, w);
    limbs.push_back(static_cast<uint16_t>(carry));
    if ((carry >> 16) != 0) limbs.push_back(static_cast<uint16_t>(carry >> 16));
}

void arbitrary::mul_limb(uint16_t m) {
    assert(!limbs.empty());
    const std::size_t n = limbs.size();
    if ((static_cast<uint32_t>(limbs[n - 1]) + 1) * m > 0x10000u) reserve_limbs(limbs, n + 1);
    const uint16_t carry = kernel::mul_limb(limbs.data(), limbs.data(), n, m);
    if (carry != 0) limbs.push_back(carry);
}

void arbitrary::mul_magnitude(const arbitrary& x) {
    assert(!limbs.empty() && !x.limbs.empty());
    const std::size_t a = limbs.size();
    const std::size_t n = x.limbs.size();
    if (n == 1) {
        // One column per limb: the product by a limb, with the same shape.
        mul_limb(x.limbs[0]);
        return;
    }
    const uint64_t bound = (limbs[a - 1] + uint64_t{1}) * (x.limbs[n - 1] + uint64_t{1});
    reserve_limbs(limbs, bound > 0x10000u ? a + n : a + n - 1);
    // The kernel reads both factors before it writes the receiver's limbs,
    // so x may be *this; growing the receiver keeps its limbs in place.
    limbs.resize(a + n - 1, 0);
    const uint16_t* const y = (&x == this) ? limbs.data() : x.limbs.data();
    const uint16_t carry = kernel::mul_columns(limbs.data(), limbs.data(), a, y, n);
    if (carry != 0) limbs.push_back(carry);
}
