// Multiplication: signed operators over magnitude kernels.
#include <algorithm>

#include "number/arbitrary.h"
#include "number/limb_words.h"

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
    // The receiver's limbs are overwritten column by column, so both factors
    // are read from one scratch array filled on entry: a copy of the
    // receiver's limbs c, then x's limbs in reverse order (read from the copy
    // when x is *this), each followed by `pad` zero limbs. With y reversed,
    // the pairs (j, i - j) of column i are two forward runs, c[j..] and
    // y_reversed[n - 1 - i + j..], a dot product the compiler can vectorise.
    // Each run is read on to a multiple of 8 pairs: every pair past the
    // column's last has j >= a or i - j < 0, so one of its limbs is a zero of
    // the padding and it adds nothing; the vector loop then covers the whole
    // column, with no scalar remainder.
    constexpr std::size_t pad = 7;
    const std::size_t a = limbs.size();
    const std::size_t n = x.limbs.size();
    const std::size_t scratch = a + n + 2 * pad;
    // Small products keep the scratch on the stack: no allocation.
    uint16_t local[160];
    std::vector<uint16_t> heap;
    if (scratch > sizeof local / sizeof local[0]) heap.resize(scratch);
    uint16_t* const c = heap.empty() ? local : heap.data();
    uint16_t* const y_reversed = c + a + pad;
    std::copy(limbs.begin(), limbs.end(), c);
    std::fill(c + a, y_reversed, uint16_t{0});
    const uint16_t* const y = (&x == this) ? c : x.limbs.data();
    std::reverse_copy(y, y + n, y_reversed);
    std::fill(y_reversed + n, y_reversed + n + pad, uint16_t{0});

    if (n > 1) limbs.resize(a + n - 1, 0);
    uint16_t* const r = limbs.data();
    const std::size_t columns = limbs.size();
    // acc holds the column sum plus the carry from the columns below (below
    // 2^48 after the shift). A column adds at most min(a, n) products below
    // 2^32, so acc < 2^64 for columns of fewer than 2^32 - 2^16 pairs; the
    // column's own sum is gathered first, which changes no bit of acc.
    uint64_t acc = 0;
    for (std::size_t i = 0; i < columns; ++i) {
        // Pairs (j, k) with j + k = i, 0 <= j < a, 0 <= k < n, j ascending;
        // y[k] is y_reversed[n - 1 - k].
        const std::size_t j_begin = i < n ? 0 : i - n + 1;
        const std::size_t j_end = std::min(a, i + 1);
        const uint16_t* const p = c + j_begin;
        const uint16_t* const q = y_reversed + (n - 1 - i + j_begin);
        const std::size_t length = (j_end - j_begin + pad) & ~pad;  // pad + 1 is 8
        uint64_t column = 0;
        for (std::size_t k = 0; k < length; ++k) {
            column += static_cast<uint32_t>(p[k]) * q[k];  // widened: no int overflow
        }
        acc += column;
        r[i] = static_cast<uint16_t>(acc);
        acc >>= 16;
    }
    if (acc != 0) limbs.push_back(static_cast<uint16_t>(acc));  // then below 0x10000
}
