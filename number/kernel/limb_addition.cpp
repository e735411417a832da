// Kernels: addition and subtraction of limb runs.
#include "number/kernel/kernel.h"

namespace kernel {

// Four limbs per step as 64-bit words where the run allows: a word sum
// carries out exactly when the limb-by-limb columns pass a carry out of the
// word's top limb, so the limbs and the carry are those of the columns; a word
// difference likewise borrows exactly when the columns do.

limb add_runs(limb* z, const limb* x, const limb* y, std::size_t n) {
    uint64_t carry = 0;  // 0 or 1 between limbs and words
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint64_t u = low_value(x + i, 4);
        const uint64_t s = u + low_value(y + i, 4);
        const uint64_t t = s + carry;
        carry = static_cast<uint64_t>(s < u) | static_cast<uint64_t>(t < s);
        store_four(z + i, t);
    }
    for (; i < n; ++i) {
        carry += static_cast<uint64_t>(x[i]) + y[i];  // widened: 0x1FFFF at most
        z[i] = static_cast<limb>(carry);
        carry >>= 16;
    }
    return static_cast<limb>(carry);
}

limb sub_runs(limb* z, const limb* x, const limb* y, std::size_t n) {
    uint64_t borrow = 0;  // 0 or 1 between limbs and words
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint64_t u = low_value(x + i, 4);
        const uint64_t v = low_value(y + i, 4);
        const uint64_t d = u - v;
        store_four(z + i, d - borrow);
        borrow = static_cast<uint64_t>(u < v) | static_cast<uint64_t>(d < borrow);
    }
    for (; i < n; ++i) {
        // Biased by 0x10000 so the column is never negative: bit 16 is set
        // exactly when no borrow leaves it.
        const uint32_t column = 0x10000u + x[i] - y[i] - static_cast<uint32_t>(borrow);
        z[i] = static_cast<limb>(column);
        borrow = 1u - (column >> 16);
    }
    return static_cast<limb>(borrow);
}

limb add_limb(limb* x, std::size_t n, limb v) {
    uint32_t carry = v;
    for (std::size_t i = 0; i < n && carry != 0; ++i) {
        carry += x[i];
        x[i] = static_cast<limb>(carry);
        carry >>= 16;
    }
    return static_cast<limb>(carry);
}

limb sub_limb(limb* x, std::size_t n, limb v) {
    uint32_t borrow = v;
    for (std::size_t i = 0; i < n && borrow != 0; ++i) {
        const uint32_t column = 0x10000u + x[i] - borrow;
        x[i] = static_cast<limb>(column);
        borrow = 1u - (column >> 16);
    }
    return static_cast<limb>(borrow);
}

limb add_word(limb* x, std::size_t n, word w) {
    assert(n >= 2);
    uint32_t carry = x[0] + (w & 0xFFFFu);
    x[0] = static_cast<limb>(carry);
    carry = (carry >> 16) + x[1] + (w >> 16);  // below 2^17
    x[1] = static_cast<limb>(carry);
    return add_limb(x + 2, n - 2, static_cast<limb>(carry >> 16));
}

limb sub_word(limb* x, std::size_t n, word w) {
    assert(n >= 2);
    uint32_t column = 0x10000u + x[0] - (w & 0xFFFFu);
    x[0] = static_cast<limb>(column);
    column = 0x10000u + x[1] - (w >> 16) - (1u - (column >> 16));
    x[1] = static_cast<limb>(column);
    return sub_limb(x + 2, n - 2, static_cast<limb>(1u - (column >> 16)));
}

void negate_run(limb* x, std::size_t n) {
    // 65536^n - x = (65536^n - 1 - x) + 1: the complement of every limb, plus
    // one. For x != 0 the complement is below 65536^n - 1, so the one never
    // carries out; for x == 0 it wraps to 0.
    for (std::size_t i = 0; i < n; ++i)
        x[i] = static_cast<limb>(0xFFFFu - x[i]);
    add_limb(x, n, 1);
}

}  // namespace kernel
