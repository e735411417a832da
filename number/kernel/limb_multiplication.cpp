// Kernels: products of limb runs by a limb and by a word.
#include "number/kernel/kernel.h"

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
        const uint64_t w = low_value(x + i, 4);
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

word mul_word(limb* z, const limb* x, std::size_t n, word w) {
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

}  // namespace kernel
