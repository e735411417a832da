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
#include <cstddef>
#include <cstdint>

namespace kernel {

using limb = uint16_t;

// ---- words of limbs ----

// Four consecutive limbs as one 64-bit word, the lowest limb in the lowest
// bits. On a little-endian machine the compilers turn these into one load and
// one store (unaligned accesses are fine there).
inline uint64_t load_four(const limb* p) {
    return static_cast<uint64_t>(p[0]) | (static_cast<uint64_t>(p[1]) << 16) |
           (static_cast<uint64_t>(p[2]) << 32) | (static_cast<uint64_t>(p[3]) << 48);
}

inline void store_four(limb* p, uint64_t w) {
    p[0] = static_cast<limb>(w);
    p[1] = static_cast<limb>(w >> 16);
    p[2] = static_cast<limb>(w >> 32);
    p[3] = static_cast<limb>(w >> 48);
}

// x[0..n) read as a word. Precondition: n <= 2.
inline uint32_t low_word(const limb* x, std::size_t n) {
    assert(n <= 2);
    const uint32_t high = n > 1 ? x[1] : 0u;
    const uint32_t low = n > 0 ? x[0] : 0u;
    return (high << 16) + low;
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
// x[0..n) - b*65536^n = x[0..n) - v, in place; returns the borrow b, 0 or 1
// (1 when n == 0 and v != 0).
limb sub_limb(limb* x, std::size_t n, limb v);
// x[0..n) + c*65536^n = x[0..n) + w, in place; returns c, 0 or 1.
// Precondition: n >= 2.
limb add_word(limb* x, std::size_t n, uint32_t w);
// x[0..n) - b*65536^n = x[0..n) - w, in place; returns the borrow b, 0 or 1.
// Precondition: n >= 2.
limb sub_word(limb* x, std::size_t n, uint32_t w);
// x[0..n) := 65536^n - x[0..n) (the two's complement), in place; x == 0
// stays 0. Turns the limbs of a subtraction that borrowed out of the top,
// 65536^n - d, into d.
void negate_run(limb* x, std::size_t n);

// ---- multiplication ----

// z[0..n) + c*65536^n = x[0..n) * m; returns c, below 65536. z may be x.
limb mul_limb(limb* z, const limb* x, std::size_t n, limb m);
// z[0..n) + c*65536^n = x[0..n) * w; returns c, below 2^32. z may be x.
uint32_t mul_word(limb* z, const limb* x, std::size_t n, uint32_t w);

// Limbs of scratch that `mul_runs` needs for factors of a and n limbs.
inline std::size_t mul_runs_scratch(std::size_t a, std::size_t n) {
    return a + n + 14;
}
// z[0..a+n-1) + c*65536^(a+n-1) = x[0..a) * y[0..n), column by column with a
// 64-bit accumulator; returns c, below 65536. z may be x or y (both factors
// are read from the scratch, filled before z is written); x may be y.
// Preconditions: a >= 1, n >= 1, fewer than 2^32 - 2^16 pairs in a column;
// scratch has mul_runs_scratch(a, n) limbs and overlaps nothing.
limb mul_runs(limb* z, const limb* x, std::size_t a, const limb* y, std::size_t n, limb* scratch);

// ---- division ----

// z[0..n) = floor(x[0..n) / d); returns x mod d. z may be x.
// Precondition: d != 0.
limb div_limb(limb* z, const limb* x, std::size_t n, limb d);

// With 2^64 = D*K + C (K = floor(2^64 / D), C = 2^64 mod D) and a word x of
// four limbs written x = D*xq + xm (xm < D), one step of the division is
//     r*2^64 + x = D*(r*K + xq) + t,   t = C*r + xm < D*D,
// so the quotient word is xq + (r*K + t / D) (below 2^64, as r < D) and the
// new remainder is t mod D. The part that depends on r is looked up by
// 16*r + xm: the chain of dependent steps through the running remainder is
// one addition and one table read per four limbs, and xq, xm (a
// multiplication by the reciprocal of D) do not wait for it.
template <uint32_t D>
struct division_steps {
    static constexpr uint64_t K = UINT64_MAX / D;  // floor(2^64 / D) when D is no power of 2
    static constexpr uint32_t C = static_cast<uint32_t>(0 - D * K);
    static_assert(D >= 3 && D <= 15 && C < D, "a small divisor, 2^64 = D*K + C");

    uint64_t quotient[16 * D];  // at 16*r + xm: r*K + t / D
    uint8_t next[16 * D];       // at 16*r + xm: 16 * (t mod D), the next row
    constexpr division_steps() : quotient(), next() {
        for (uint32_t r = 0; r < D; ++r) {
            for (uint32_t xm = 0; xm < D; ++xm) {
                const uint32_t t = C * r + xm;
                quotient[16 * r + xm] = r * K + t / D;
                next[16 * r + xm] = static_cast<uint8_t>(16 * (t % D));
            }
        }
    }
};

template <uint32_t D>
constexpr division_steps<D> division_steps_table{};

// x[0..n) := floor(x[0..n) / D), in place; returns x mod D. D is a small
// compile-time constant; the same quotient limbs and remainder as `div_limb`,
// four limbs (a word) per step. Inline: it is the digit loop's whole pass.
template <uint32_t D>
inline limb div_limbs_by_constant(limb* x, std::size_t n) {
    const division_steps<D>& steps = division_steps_table<D>;

    // The n mod 4 limbs at the top, taken as one word with r = 0.
    uint32_t row = 0;  // 16 * r
    const std::size_t top = n % 4;
    std::size_t i = n - top;
    if (top != 0) {
        uint64_t w = x[i];
        if (top > 1) w |= static_cast<uint64_t>(x[i + 1]) << 16;
        if (top > 2) w |= static_cast<uint64_t>(x[i + 2]) << 32;
        const uint64_t q = w / D;
        row = 16 * static_cast<uint32_t>(w - q * D);
        x[i] = static_cast<limb>(q);
        if (top > 1) x[i + 1] = static_cast<limb>(q >> 16);
        if (top > 2) x[i + 2] = static_cast<limb>(q >> 32);
    }
    for (; i != 0; i -= 4) {
        const uint64_t w = load_four(x + i - 4);
        const uint64_t wq = w / D;
        const uint32_t at = row + static_cast<uint32_t>(w - wq * D);
        store_four(x + i - 4, wq + steps.quotient[at]);
        row = steps.next[at];
    }
    return static_cast<limb>(row / 16);
}

}  // namespace kernel

#endif
