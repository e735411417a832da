// Kernels: products of limb runs by a limb and by a word.
#include "number/kernel/kernel.h"

// The processor's add-with-carry on x86-64 (as limb_addition.cpp); not where
// ARBITRARY_PORTABLE_KERNELS is defined (the tests build the kernels so too).
#if defined(__x86_64__) && defined(__SIZEOF_INT128__) && !defined(ARBITRARY_PORTABLE_KERNELS)
#define ARBITRARY_CARRY_INSTRUCTIONS 1
#include <immintrin.h>
#else
#define ARBITRARY_CARRY_INSTRUCTIONS 0
#endif

namespace {

// The product of a run by a factor f below 2^32, four limbs per step as one
// 64-bit word u where the machine allows it (word_steps): the word's product
// plus the carry, u*f + carry, has the same low 64 bits and the same carry out
// (floor of it over 2^64, below f) as four limb steps, since both are the
// same sum of the same products. The last n mod 4 limbs take limb steps,
// carry + limb*f < f + 0xFFFF*f = 65536*f, whose carry stays below f.
template <typename Factor>
Factor multiply_run(kernel::limb* z, const kernel::limb* x, std::size_t n, Factor f) {
    assert(kernel::same_or_disjoint(z, x, n));
    uint64_t carry = 0;  // below f between steps
    std::size_t i = 0;
    if (kernel::word_steps) {
#if defined(__SIZEOF_INT128__) && !defined(ARBITRARY_PORTABLE_KERNELS)
        __extension__ typedef unsigned __int128 double_word;
#if ARBITRARY_CARRY_INSTRUCTIONS
        // Two words a step, their products independent of each other, word 1's
        // low half plus word 0's high half on the carry flag: word i of z is
        // lo(x_i f) + hi(x_(i-1) f) + the flag, the same sum as the steps
        // below, whose carry runs through each product's high half (two
        // additions a word on the chain, here three for two words). The flag
        // into the last high half cannot overflow it: hi(x f) + 1 <= f < 2^32.
        // spigot_pi of bench/programs.py --rounds 5 (runs of 5,000 limbs by
        // factors below 2^16): 18.4 ms against 21.5 by those steps, in one run
        // on core 5 of the shared AMD EPYC; four words a step were no faster
        // (registers spilled around mulq).
        for (; i + 8 <= n; i += 8) {
            const double_word p0 = static_cast<double_word>(kernel::load_four(x + i)) * f;
            const double_word p1 = static_cast<double_word>(kernel::load_four(x + i + 4)) * f;
            unsigned long long z0, z1;
            unsigned char c = _addcarry_u64(0, static_cast<uint64_t>(p0), carry, &z0);
            c = _addcarry_u64(c, static_cast<uint64_t>(p1), static_cast<uint64_t>(p0 >> 64), &z1);
            carry = static_cast<uint64_t>(p1 >> 64) + c;
            kernel::store_four_limbs(z + i, z0);
            kernel::store_four_limbs(z + i + 4, z1);
        }
#endif
        // The processor's 64-by-64 multiply; two words a step, so that the
        // second product overlaps the first one's carry.
        for (; i + 8 <= n; i += 8) {
            const double_word p0 = static_cast<double_word>(kernel::load_four(x + i)) * f + carry;
            const double_word p1 = static_cast<double_word>(kernel::load_four(x + i + 4)) * f +
                                   static_cast<uint64_t>(p0 >> 64);
            kernel::store_four_limbs(z + i, static_cast<uint64_t>(p0));
            kernel::store_four_limbs(z + i + 4, static_cast<uint64_t>(p1));
            carry = static_cast<uint64_t>(p1 >> 64);
        }
        for (; i + 4 <= n; i += 4) {
            const double_word p = static_cast<double_word>(kernel::load_four(x + i)) * f + carry;
            kernel::store_four_limbs(z + i, static_cast<uint64_t>(p));
            carry = static_cast<uint64_t>(p >> 64);
        }
#else
        // Without a 128-bit type (or with ARBITRARY_PORTABLE_KERNELS, as the
        // tests build it too): the word in two 32-bit halves, each
        // product at most (2^32 - 1)^2 plus a carry below 2^32, below 2^64.
        for (; i + 4 <= n; i += 4) {
            const uint64_t u = kernel::load_four(x + i);
            const uint64_t low = (u & 0xFFFFFFFFu) * f + carry;
            const uint64_t high = (u >> 32) * f + (low >> 32);
            kernel::store_four_limbs(z + i, (high << 32) | (low & 0xFFFFFFFFu));
            carry = high >> 32;
        }
#endif
    }
    for (; i < n; ++i) {
        carry += static_cast<uint64_t>(x[i]) * f;  // widened: no int overflow
        z[i] = static_cast<kernel::limb>(carry);
        carry >>= 16;
    }
    assert(carry < uint64_t{1} << (8 * sizeof(Factor)));
    return static_cast<Factor>(carry);
}

}  // namespace

namespace kernel {

limb mul_limb(limb* z, const limb* x, std::size_t n, limb m) {
    return multiply_run<limb>(z, x, n, m);
}

word mul_word(limb* z, const limb* x, std::size_t n, word w) {
    return multiply_run<word>(z, x, n, w);
}

}  // namespace kernel
