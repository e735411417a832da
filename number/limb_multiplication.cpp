// Kernels: products of limb runs.
#include <algorithm>

#include "number/kernel.h"

namespace kernel {

limb mul_limb(limb* z, const limb* x, std::size_t n, limb m) {
    // carry + limb*m <= 0xFFFF + 0xFFFF*0xFFFF = 0xFFFF0000: the carry out of a
    // limb stays below 2^16. The limbs are widened before they multiply
    // (16-bit operands promote to int, whose product could overflow).
    //
    // Four limbs per step as a 64-bit word w, in two 32-bit halves: the word's
    // product plus the carry, (w*m + carry), has the same low 64 bits and the
    // same carry out (floor of it over 2^64, below 2^16) as four limb steps.
    uint64_t carry = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint64_t w = load_four(x + i);
        const uint64_t low = (w & 0xFFFFFFFFu) * m + carry;  // < 2^48 + 2^16
        const uint64_t high = (w >> 32) * m + (low >> 32);   // < 2^48 + 2^17
        store_four(z + i, (high << 32) | (low & 0xFFFFFFFFu));
        carry = high >> 32;
    }
    for (; i < n; ++i) {
        carry += static_cast<uint64_t>(x[i]) * m;
        z[i] = static_cast<limb>(carry);
        carry >>= 16;
    }
    return static_cast<limb>(carry);
}

uint32_t mul_word(limb* z, const limb* x, std::size_t n, uint32_t w) {
    // carry + limb*w < 2^32 + 0xFFFF * (2^32 - 1) < 2^48: the carry out of a
    // limb stays below 2^32.
    uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        carry += static_cast<uint64_t>(x[i]) * w;
        z[i] = static_cast<limb>(carry);
        carry >>= 16;
    }
    return static_cast<uint32_t>(carry);
}

limb mul_runs(limb* z, const limb* x, std::size_t a, const limb* y, std::size_t n, limb* scratch) {
    assert(a >= 1 && n >= 1);
    // Both factors are read from the scratch: a copy of x, c, then y in
    // reverse order, each followed by `pad` zero limbs. With y reversed, the
    // pairs (j, i - j) of column i are two forward runs, c[j..] and
    // y_reversed[n - 1 - i + j..], a dot product the compiler can vectorise.
    // Each run is read on to a multiple of 8 pairs: every pair past the
    // column's last has j >= a or i - j < 0, so one of its limbs is a zero of
    // the padding and it adds nothing; the vector loop then covers the whole
    // column, with no scalar remainder.
    constexpr std::size_t pad = 7;
    static_assert(2 * pad == 14, "mul_runs_scratch counts the padding");
    limb* const c = scratch;
    limb* const y_reversed = c + a + pad;
    std::copy(x, x + a, c);
    std::fill(c + a, y_reversed, limb{0});
    std::reverse_copy(y, y + n, y_reversed);
    std::fill(y_reversed + n, y_reversed + n + pad, limb{0});

    const std::size_t columns = a + n - 1;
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
        const limb* const p = c + j_begin;
        const limb* const q = y_reversed + (n - 1 - i + j_begin);
        const std::size_t length = (j_end - j_begin + pad) & ~pad;  // pad + 1 is 8
        uint64_t column = 0;
        for (std::size_t k = 0; k < length; ++k) {
            column += static_cast<uint32_t>(p[k]) * q[k];  // widened: no int overflow
        }
        acc += column;
        z[i] = static_cast<limb>(acc);
        acc >>= 16;
    }
    return static_cast<limb>(acc);  // below 0x10000: the product has a + n limbs
}

}  // namespace kernel
