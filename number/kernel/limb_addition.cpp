// Kernels: addition and subtraction of limb runs.
#include <cstddef>

#include "number/kernel/kernel.h"

// The processor's add-with-carry on x86-64; the portable carry compares
// elsewhere, and where ARBITRARY_PORTABLE_KERNELS is defined (the tests build
// the kernels so too).
#if defined(__x86_64__) && !defined(ARBITRARY_PORTABLE_KERNELS)
#define ARBITRARY_CARRY_INSTRUCTIONS 1
#include <immintrin.h>
#else
#define ARBITRARY_CARRY_INSTRUCTIONS 0
#endif

namespace {

// Four limbs per step as one 64-bit word where the machine allows it
// (word_steps): a word sum carries out exactly when the limb-by-limb columns
// pass a carry out of the word's top limb, so the limbs and the carry are
// those of the columns; a word difference likewise borrows exactly when the
// columns do. The last n mod 4 limbs take the limb columns.

// x + y + c = s + c'*2^64 with c, c' 0 or 1; returns s, c := c'. The
// processor's add-with-carry on x86-64, two compares elsewhere.
inline uint64_t add_carrying(uint64_t x, uint64_t y, unsigned char& c) {
#if ARBITRARY_CARRY_INSTRUCTIONS
    unsigned long long s;
    c = _addcarry_u64(c, x, y, &s);
    return s;
#else
    const uint64_t s = x + y;
    const uint64_t t = s + c;
    c = static_cast<unsigned char>((s < x) | (t < s));
    return t;
#endif
}

// x - y - b = d - b'*2^64 with b, b' 0 or 1; returns d, b := b'.
inline uint64_t sub_borrowing(uint64_t x, uint64_t y, unsigned char& b) {
#if ARBITRARY_CARRY_INSTRUCTIONS
    unsigned long long d;
    b = _subborrow_u64(b, x, y, &d);
    return d;
#else
    const uint64_t d = x - y;
    const uint64_t e = d - b;
    b = static_cast<unsigned char>((x < y) | (d < b));
    return e;
#endif
}

#if ARBITRARY_CARRY_INSTRUCTIONS && defined(__GNUC__)
// The word loops of add_runs and sub_runs on x86-64: z[0..16k) + c*65536^(16k)
// = x[0..16k) +- y[0..16k) - for sub, c the borrow - four 64-bit words a
// step, the carry kept in the flag from step to step. GCC 12 moves the
// carry out of the flag and back (setb, add) at each step of the intrinsic's
// loop and takes twice the time of this one (arbitrary_bench's add_n and
// sub_n rows, 1.00-1.15x mpn_add_n with this loop, 1.6-2.2x without, on an
// AMD EPYC). Precondition: k >= 1;
// z may be x or y (each word is read before the same word of z is written).
// clang-format off
#define ARBITRARY_WORD_BLOCKS_OF(name, op)                                \
inline unsigned char name(kernel::limb* z, const kernel::limb* x,         \
                          const kernel::limb* y, std::size_t k) {         \
    assert(k >= 1);                                                       \
    unsigned char c;                                                      \
    uint64_t t0, t1;                                                      \
    __asm__("clc\n"                                                       \
            "1:\n\t"                                                      \
            "movq (%[x]), %[t0]\n\t"                                      \
            "movq 8(%[x]), %[t1]\n\t"                                     \
            op " (%[y]), %[t0]\n\t"                                       \
            op " 8(%[y]), %[t1]\n\t"                                      \
            "movq %[t0], (%[z])\n\t"                                      \
            "movq %[t1], 8(%[z])\n\t"                                     \
            "movq 16(%[x]), %[t0]\n\t"                                    \
            "movq 24(%[x]), %[t1]\n\t"                                    \
            op " 16(%[y]), %[t0]\n\t"                                     \
            op " 24(%[y]), %[t1]\n\t"                                     \
            "movq %[t0], 16(%[z])\n\t"                                    \
            "movq %[t1], 24(%[z])\n\t"                                    \
            "leaq 32(%[x]), %[x]\n\t"                                     \
            "leaq 32(%[y]), %[y]\n\t"                                     \
            "leaq 32(%[z]), %[z]\n\t"                                     \
            "decq %[k]\n\t" /* leaves the carry flag alone */             \
            "jnz 1b\n\t"                                                  \
            "setc %[c]\n"                                                 \
            : [x] "+r"(x), [y] "+r"(y), [z] "+r"(z), [k] "+r"(k),         \
              [t0] "=&r"(t0), [t1] "=&r"(t1), [c] "=qm"(c)                \
            :                                                             \
            : "cc", "memory");                                            \
    return c;                                                             \
}
// clang-format on

ARBITRARY_WORD_BLOCKS_OF(add_word_blocks, "adcq")
ARBITRARY_WORD_BLOCKS_OF(sub_word_blocks, "sbbq")
#undef ARBITRARY_WORD_BLOCKS_OF
#else
// No block loop: the single word steps do the whole word part.
constexpr std::nullptr_t add_word_blocks = nullptr, sub_word_blocks = nullptr;
#endif

// The word steps of add_runs (sub_runs): z[0..i) + c*65536^i = x[0..i) + y[0..i)
// (minus, c the borrow) for i = n rounded down to a multiple of 4, or 0
// where word_steps is false; returns i, c in `carry` (0 on entry). Blocks of
// four words where there is a loop for them, then single words by `step`.
template <typename Blocks, typename Step>
std::size_t word_part(kernel::limb* z, const kernel::limb* x, const kernel::limb* y, std::size_t n,
                      unsigned char& carry, Blocks blocks, Step step) {
    assert(carry == 0);
    std::size_t i = 0;
    if (!kernel::word_steps) return i;
#if ARBITRARY_CARRY_INSTRUCTIONS && defined(__GNUC__)
    if (n >= 16) {
        carry = blocks(z, x, y, n / 16);
        i = n / 16 * 16;
    }
#else
    (void)blocks;
#endif
    for (; i + 4 <= n; i += 4)
        kernel::store_four_limbs(z + i,
                                 step(kernel::load_four(x + i), kernel::load_four(y + i), carry));
    return i;
}

}  // namespace

namespace kernel {

limb add_runs(limb* z, const limb* x, const limb* y, std::size_t n) {
    assert(same_or_disjoint(z, x, n) && same_or_disjoint(z, y, n));
    unsigned char carry = 0;  // 0 or 1 between limbs and words
    std::size_t i = word_part(z, x, y, n, carry, add_word_blocks, add_carrying);
    uint32_t column = carry;
    for (; i < n; ++i) {
        column += static_cast<uint32_t>(x[i]) + y[i];  // widened: 0x1FFFF at most
        z[i] = static_cast<limb>(column);
        column >>= 16;
    }
    return static_cast<limb>(column);
}

limb sub_runs(limb* z, const limb* x, const limb* y, std::size_t n) {
    assert(same_or_disjoint(z, x, n) && same_or_disjoint(z, y, n));
    unsigned char borrow = 0;  // 0 or 1 between limbs and words
    std::size_t i = word_part(z, x, y, n, borrow, sub_word_blocks, sub_borrowing);
    uint32_t pending = borrow;
    for (; i < n; ++i) {
        // Biased by 0x10000 so the column is never negative: bit 16 is set
        // exactly when no borrow leaves it.
        const uint32_t column = 0x10000u + x[i] - y[i] - pending;
        z[i] = static_cast<limb>(column);
        pending = 1u - (column >> 16);
    }
    return static_cast<limb>(pending);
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
