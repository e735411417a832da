// Internal to the library: the kernel tier. Free functions on runs of 16-bit
// limbs, a pointer and a length, least significant limb first; they know
// nothing of signs, forms or storage and return what leaves the run (a carry,
// a borrow, a remainder). The members of `arbitrary` size the storage, call
// these and append what comes back.
//
// Each kernel's comment gives its equation, its precondition and its aliasing
// rule. "z may be x" means the output may be the same run as that input
// (exactly, not a shifted overlap); where nothing is said the runs are
// disjoint. Preconditions are asserted (on in Debug and sanitizer builds).
#ifndef ARBITRARY_NUMBER_KERNEL_H
#define ARBITRARY_NUMBER_KERNEL_H

#include <cassert>
#include <cstddef>  // IWYU pragma: keep
#include <cstdint>
#include <cstring>

namespace kernel {

using limb = uint16_t;
// Two limbs: the operand of `add_word`, `sub_word`, `mul_word` and
// `div_word`. The 64-bit unit of the wide tier is the wide limb,
// `wide::wlimb`.
using word = uint32_t;

// ---- limbs read as an integer ----
//
// One reader per width, the lowest limb in the lowest bits. With a constant
// count of two or four the compilers make each one load on a little-endian
// machine (unaligned accesses are fine there).

// x[0..n) read as a word. Precondition: n <= 2.
inline word low_word(const limb* x, std::size_t n) {
    assert(n <= 2);
    const word high = n > 1 ? x[1] : 0u;
    const word low = n > 0 ? x[0] : 0u;
    return (high << 16) | low;
}

// x[0..n) read as a 64-bit integer. Precondition: n <= 4.
inline uint64_t low_value(const limb* x, std::size_t n) {
    assert(n <= 4);
    uint64_t v = 0;
    switch (n) {
        case 4:
            v |= static_cast<uint64_t>(x[3]) << 48;
            [[fallthrough]];
        case 3:
            v |= static_cast<uint64_t>(x[2]) << 32;
            [[fallthrough]];
        case 2:
            v |= static_cast<uint64_t>(x[1]) << 16;
            [[fallthrough]];
        case 1:
            v |= x[0];
            break;
        default:
            break;
    }
    return v;
}

// p[0..4) := w, the lowest limb from the lowest bits (one store).
inline void store_four(limb* p, uint64_t w) {
    p[0] = static_cast<limb>(w);
    p[1] = static_cast<limb>(w >> 16);
    p[2] = static_cast<limb>(w >> 32);
    p[3] = static_cast<limb>(w >> 48);
}

// ---- four limbs as one 64-bit word ----
//
// On a little-endian machine the four limbs x[0..4) are, byte for byte, the
// 64-bit word whose lowest 16 bits are x[0]: the run kernels step a word at a
// time through load_four and store_four_limbs (a copy, so no aliasing rule is
// broken; one unaligned move each) and finish the last n mod 4 limbs one by
// one. Elsewhere word_steps is false and the kernels take the limb loops.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool word_steps = true;
#else
constexpr bool word_steps = false;
#endif

// x[0..4) as a 64-bit word, the lowest limb in the lowest bits.
inline uint64_t load_four(const limb* x) {
    if (!word_steps) return low_value(x, 4);
    uint64_t w;
    std::memcpy(&w, x, sizeof w);
    return w;
}

// p[0..4) := w, the lowest limb from the lowest bits.
inline void store_four_limbs(limb* p, uint64_t w) {
    if (!word_steps) return store_four(p, w);
    std::memcpy(p, &w, sizeof w);
}

// The aliasing rule "z may be x": z[0..n) is x[0..n) itself or shares no
// limb with it. For the kernels' assertions.
inline bool same_or_disjoint(const limb* z, const limb* x, std::size_t n) {
    const auto zi = reinterpret_cast<std::uintptr_t>(z);
    const auto xi = reinterpret_cast<std::uintptr_t>(x);
    return zi == xi || zi + n * sizeof(limb) <= xi || xi + n * sizeof(limb) <= zi;
}

// ---- lengths and order ----

// The length of x[0..n) without its zero top limbs (0 for a zero run).
inline std::size_t significant(const limb* x, std::size_t n) {
    while (n > 0 && x[n - 1] == 0)
        --n;
    return n;
}

// -1, 0 or 1 as x[0..n) is below, equal to or above y[0..m).
// Precondition: neither has a zero top limb (x[n-1], y[m-1]).
inline int compare_runs(const limb* x, std::size_t n, const limb* y, std::size_t m) {
    assert(n == 0 || x[n - 1] != 0);
    assert(m == 0 || y[m - 1] != 0);
    if (n != m) return n < m ? -1 : 1;
    for (std::size_t i = n; i-- > 0;) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

// ---- addition and subtraction ----

// z[0..n) + c*65536^n = x[0..n) + y[0..n); returns c, 0 or 1. z may be x or y.
limb add_runs(limb* z, const limb* x, const limb* y, std::size_t n);
// z[0..n) - b*65536^n = x[0..n) - y[0..n); returns the borrow b, 0 or 1.
// z may be x or y.
limb sub_runs(limb* z, const limb* x, const limb* y, std::size_t n);
// x[0..n) + c*65536^n = x[0..n) + v, in place; returns c, 0 or 1 (c is v
// itself when n == 0). Stops at the first limb that takes no carry.
limb add_limb(limb* x, std::size_t n, limb v);

// The longest addend, in limbs, that add_into sums inline (4 wide limbs):
// past it add_runs' blocks of words, out of line, are ahead.
constexpr std::size_t short_addend_limbs = 16;

// x[0..n) + c*65536^n = x[0..n) + y[0..yn), n >= yn >= 1; returns c, 0 or 1
// (add_runs on the low yn limbs, then add_limb of its carry above them).
// Addends of up to short_addend_limbs inline, a 64-bit word of four limbs a
// step, then the last yn mod 4 limbs, then the carry up x until it stops (a
// word a step while four limbs are left):
// for them the calls and set-up of the run kernels cost more than the sum
// (callgrind: a 4-limb addend on 8 limbs 95 -> 25 instructions). x may be y.
inline limb add_into(limb* x, std::size_t n, const limb* y, std::size_t yn) {
    assert(n >= yn && yn >= 1);
    assert(same_or_disjoint(x, y, yn));
    if (yn > short_addend_limbs) return add_limb(x + yn, n - yn, add_runs(x, x, y, yn));
    std::size_t i = 0;
    unsigned carry = 0;
    for (; i + 4 <= yn; i += 4) {
        const uint64_t a = load_four(x + i);
        const uint64_t s = a + load_four(y + i);
        const uint64_t t = s + carry;
        carry = static_cast<unsigned>(s < a) | static_cast<unsigned>(t < s);
        store_four_limbs(x + i, t);
    }
    for (; i < yn; ++i) {
        const uint32_t column = carry + static_cast<uint32_t>(x[i]) + y[i];  // 0x1FFFF at most
        x[i] = static_cast<limb>(column);
        carry = column >> 16;
    }
    // The carry up whole words too: a limb's store under a word's load that
    // follows (the next operation's) would stall the load's forwarding.
    for (; carry != 0 && i + 4 <= n; i += 4) {
        const uint64_t a = load_four(x + i) + 1;
        store_four_limbs(x + i, a);
        carry = a == 0 ? 1u : 0u;
    }
    for (; carry != 0 && i < n; ++i) {
        x[i] = static_cast<limb>(x[i] + 1u);
        carry = x[i] == 0 ? 1u : 0u;
    }
    return static_cast<limb>(carry);
}
// x[0..n) - b*65536^n = x[0..n) - v, in place; returns the borrow b, 0 or 1
// (b is v itself when n == 0). Stops at the first limb that takes no borrow.
limb sub_limb(limb* x, std::size_t n, limb v);
// x[0..n) + c*65536^n = x[0..n) + w, in place; returns c, 0 or 1.
// Precondition: n >= 2.
limb add_word(limb* x, std::size_t n, word w);
// x[0..n) - b*65536^n = x[0..n) - w, in place; returns the borrow b, 0 or 1.
// Precondition: n >= 2.
limb sub_word(limb* x, std::size_t n, word w);
// x[0..n) := 65536^n - x[0..n) (the two's complement), in place; x == 0
// stays 0. Turns the limbs of a subtraction that borrowed out of the top,
// 65536^n - d, into d.
void negate_run(limb* x, std::size_t n);

// ---- multiplication ----

// z[0..n) + c*65536^n = x[0..n) * m; returns c, below 65536. z may be x.
limb mul_limb(limb* z, const limb* x, std::size_t n, limb m);
// z[0..n) + c*65536^n = x[0..n) * w; returns c, below 2^32. z may be x.
word mul_word(limb* z, const limb* x, std::size_t n, word w);

// The column-wise product, `mul_columns`, is in vector_kernels.h with its
// variants.

// ---- division ----

// z[0..n) = floor(x[0..n) / d); returns x mod d. z may be x.
// Precondition: d != 0.
limb div_limb(limb* z, const limb* x, std::size_t n, limb d);
// z[0..n) = floor(x[0..n) / d); returns x mod d. z may be x.
// Precondition: d != 0.
word div_word(limb* z, const limb* x, std::size_t n, word d);

// The shifts by less than a limb, `shift_left` and `shift_right`, are in
// limb_shifts.h. The long division of one run by another is the class's
// traced `divide` on limbs (number/division/) and, untraced, the wide tier's
// `wide::divrem` on wide limbs (number/wide/div.h).

// The pass by 10 of decimal output, `div_limbs_by_ten`, is in
// vector_kernels.h with its variants.

// Runs of 64-bit wide limbs (`wide::wlimb`) are the wide tier's, in
// number/wide/wide.h.

}  // namespace kernel

#endif
