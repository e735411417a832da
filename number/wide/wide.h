// Internal to the library: the wide tier. Free functions on runs of wide
// limbs (`wlimb`, 64 bits: four of the class's 16-bit limbs), a pointer and a
// length, least significant first, with products through a 128-bit type
// (`dwlimb`). Like the limb kernels they know nothing of signs, forms or
// storage and return what leaves the run.
//
// Three sizes, three names: a limb is 16 bits, a word (`kernel::word`, the
// class's `add_word`, `div_word`) is 32 bits, a wide limb is 64 bits. Each
// kernel's comment gives its equation, precondition and aliasing rule; "z may
// be x" means exactly the same run, never a shifted overlap. Preconditions and
// aliasing rules are asserted (on in Debug, sanitizer and fuzz builds).
#ifndef ARBITRARY_NUMBER_WIDE_WIDE_H
#define ARBITRARY_NUMBER_WIDE_WIDE_H

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace wide {

using wlimb = std::uint64_t;
constexpr unsigned wlimb_bits = 64;

#if !defined(__SIZEOF_INT128__)
#error "the wide tier needs unsigned __int128 (GCC or Clang on a 64-bit target)"
#endif
__extension__ typedef unsigned __int128 dwlimb;

// hi<<64 + lo = x*y
inline wlimb mul_wide(wlimb x, wlimb y, wlimb& lo) {
    const dwlimb p = static_cast<dwlimb>(x) * y;
    lo = static_cast<wlimb>(p);
    return static_cast<wlimb>(p >> 64);
}

// The aliasing rule "z may be x": z[0..n) is x[0..n) itself or shares no
// wide limb with it. For the kernels' assertions.
inline bool same_or_disjoint(const wlimb* z, const wlimb* x, std::size_t n) {
    return z == x || z + n <= x || x + n <= z;
}

// ---- lengths and order ----

// The length of x[0..n) without its zero top wide limbs.
inline std::size_t significant(const wlimb* x, std::size_t n) {
    while (n > 0 && x[n - 1] == 0)
        --n;
    return n;
}

// -1, 0 or 1 as x[0..n) is below, equal to or above y[0..n) (same length).
inline int compare(const wlimb* x, const wlimb* y, std::size_t n) {
    while (n-- > 0)
        if (x[n] != y[n]) return x[n] < y[n] ? -1 : 1;
    return 0;
}

// ---- sums and differences ----

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(ARBITRARY_NO_MULX)
#define ARBITRARY_WIDE_ADC 1
// add_n and sub_n on x86-64's add and subtract with carry, four wide limbs a
// step (number/wide/mulx.cpp): the same results, about a third of the time
// of the loops below, which keep the carry in a register. From 8 wide limbs.
wlimb add_n_adc(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb carry);
wlimb sub_n_sbb(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb borrow);
#endif

// z[0..n) + c<<(64n) = x[0..n) + y[0..n) + carry; z may be x or y; carry <= 1.
// The loop itself, on any processor.
inline wlimb add_n_portable(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n,
                            wlimb carry = 0) {
    assert(carry <= 1);
    assert(same_or_disjoint(z, x, n) && same_or_disjoint(z, y, n));
    for (std::size_t i = 0; i < n; ++i) {
        const wlimb s = x[i] + carry;
        carry = s < carry;
        z[i] = s + y[i];
        carry += z[i] < s;
    }
    return carry;
}

// z[0..n) + c<<(64n) = x[0..n) + y[0..n) + carry; z may be x or y; carry <= 1.
inline wlimb add_n(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb carry = 0) {
#if defined(ARBITRARY_WIDE_ADC)
    if (n >= 8) return add_n_adc(z, x, y, n, carry);
#endif
    return add_n_portable(z, x, y, n, carry);
}

// z[0..n) - b<<(64n) = x[0..n) - y[0..n) - borrow; z may be x or y; borrow <= 1.
// The loop itself, on any processor.
inline wlimb sub_n_portable(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n,
                            wlimb borrow = 0) {
    assert(borrow <= 1);
    assert(same_or_disjoint(z, x, n) && same_or_disjoint(z, y, n));
    for (std::size_t i = 0; i < n; ++i) {
        const wlimb d = x[i] - borrow;
        borrow = x[i] < borrow;
        borrow += d < y[i];
        z[i] = d - y[i];
    }
    return borrow;
}

// z[0..n) - b<<(64n) = x[0..n) - y[0..n) - borrow; z may be x or y; borrow <= 1.
inline wlimb sub_n(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb borrow = 0) {
#if defined(ARBITRARY_WIDE_ADC)
    if (n >= 8) return sub_n_sbb(z, x, y, n, borrow);
#endif
    return sub_n_portable(z, x, y, n, borrow);
}

// z[0..n) + c<<(64n) = x[0..n) + a; z may be x. Returns the carry c, 0 or 1
// (c is a itself when n == 0).
inline wlimb add_1(wlimb* z, const wlimb* x, std::size_t n, wlimb a) {
    assert(same_or_disjoint(z, x, n));
    for (std::size_t i = 0; i < n; ++i) {
        z[i] = x[i] + a;
        a = z[i] < a;
    }
    return a;
}

// z[0..n) - b<<(64n) = x[0..n) - a; z may be x. Returns the borrow b, 0 or 1
// (b is a itself when n == 0).
inline wlimb sub_1(wlimb* z, const wlimb* x, std::size_t n, wlimb a) {
    assert(same_or_disjoint(z, x, n));
    for (std::size_t i = 0; i < n; ++i) {
        const wlimb xi = x[i];
        z[i] = xi - a;
        a = xi < a;
    }
    return a;
}

// z[0..n) + c<<(64n) = x[0..n) + y[0..m) + carry; n >= m; z may be x or y.
inline wlimb add(wlimb* z, const wlimb* x, std::size_t n, const wlimb* y, std::size_t m,
                 wlimb carry = 0) {
    assert(n >= m);
    carry = add_n(z, x, y, m, carry);
    return add_1(z + m, x + m, n - m, carry);
}

// z[0..n) - b<<(64n) = x[0..n) - y[0..m) - borrow; n >= m; z may be x or y.
inline wlimb sub(wlimb* z, const wlimb* x, std::size_t n, const wlimb* y, std::size_t m,
                 wlimb borrow = 0) {
    assert(n >= m);
    borrow = sub_n(z, x, y, m, borrow);
    return sub_1(z + m, x + m, n - m, borrow);
}

// ---- products by one wide limb ----

// hi<<64 + lo = x*m + a + c, returned as lo with c := hi; never overflows:
// (2^64-1)^2 + 2(2^64-1) = 2^128 - 1.
inline wlimb mul_add_add(wlimb x, wlimb m, wlimb a, wlimb& c) {
    const dwlimb t = static_cast<dwlimb>(x) * m + a + c;
    c = static_cast<wlimb>(t >> 64);
    return static_cast<wlimb>(t);
}

// z[0..n) + c<<(64n) = x[0..n) * m + a; z may be x. Four wide limbs a step, so
// that the compiler keeps the carry in a register and overlaps the products.
inline wlimb mul_1(wlimb* z, const wlimb* x, std::size_t n, wlimb m, wlimb a = 0) {
    assert(same_or_disjoint(z, x, n));
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        z[i] = mul_add_add(x[i], m, 0, a);
        z[i + 1] = mul_add_add(x[i + 1], m, 0, a);
        z[i + 2] = mul_add_add(x[i + 2], m, 0, a);
        z[i + 3] = mul_add_add(x[i + 3], m, 0, a);
    }
    for (; i < n; ++i)
        z[i] = mul_add_add(x[i], m, 0, a);
    return a;
}

// z[0..n) + c<<(64n) = z[0..n) + x[0..n) * m; z and x disjoint or equal.
inline wlimb addmul_1(wlimb* z, const wlimb* x, std::size_t n, wlimb m) {
    assert(same_or_disjoint(z, x, n));
    wlimb carry = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        z[i] = mul_add_add(x[i], m, z[i], carry);
        z[i + 1] = mul_add_add(x[i + 1], m, z[i + 1], carry);
        z[i + 2] = mul_add_add(x[i + 2], m, z[i + 2], carry);
        z[i + 3] = mul_add_add(x[i + 3], m, z[i + 3], carry);
    }
    for (; i < n; ++i)
        z[i] = mul_add_add(x[i], m, z[i], carry);
    return carry;
}

// z[0..X+Y) = x[0..X) * y[0..Y), X, Y >= 1 known when compiling; z disjoint
// from x and y. X*Y products row by row; every loop runs a constant number
// of times, so the compiler unrolls it and keeps the carries in registers:
// for factors of a few wide limbs the run-time rows' calls, counts and
// carries through memory cost as much as the products.
template <std::size_t X, std::size_t Y>
inline void mul_fixed(wlimb* z, const wlimb* x, const wlimb* y) {
    static_assert(X >= 1 && Y >= 1, "factors of at least one wide limb");
    assert(z + X + Y <= x || x + X <= z);
    assert(z + X + Y <= y || y + Y <= z);
    wlimb c = 0;
    for (std::size_t i = 0; i < X; ++i)
        z[i] = mul_add_add(x[i], y[0], 0, c);
    z[X] = c;
    for (std::size_t j = 1; j < Y; ++j) {
        c = 0;
        for (std::size_t i = 0; i < X; ++i)
            z[i + j] = mul_add_add(x[i], y[j], z[i + j], c);
        z[X + j] = c;
    }
}

// z[0..n) - b<<(64n) = z[0..n) - x[0..n) * m; z and x disjoint or equal.
inline wlimb submul_1(wlimb* z, const wlimb* x, std::size_t n, wlimb m) {
    assert(same_or_disjoint(z, x, n));
    wlimb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        wlimb lo;
        wlimb hi = mul_wide(x[i], m, lo);
        lo += borrow;
        hi += lo < borrow;
        const wlimb zi = z[i];
        z[i] = zi - lo;
        borrow = hi + (zi < lo);
    }
    return borrow;
}

// ---- shifts within a wide limb ----

// z[0..n) + c<<(64n) = x[0..n) << s, c the bits shifted out; 0 < s < 64;
// z may be x or start above it (z >= x), the loop runs from the top; else
// disjoint.
inline wlimb lshift(wlimb* z, const wlimb* x, std::size_t n, unsigned s) {
    assert(s > 0 && s < 64);
    assert(z >= x || same_or_disjoint(z, x, n));
    if (n == 0) return 0;
    const wlimb out = x[n - 1] >> (64 - s);
    for (std::size_t i = n - 1; i > 0; --i)
        z[i] = (x[i] << s) | (x[i - 1] >> (64 - s));
    z[0] = x[0] << s;
    return out;
}

// z[0..n) = x[0..n) >> s, returns the bits shifted out at the bottom (in the
// top of the wide limb); 0 < s < 64; z may be x or start below it (z <= x),
// the loop runs from the bottom; else disjoint.
inline wlimb rshift(wlimb* z, const wlimb* x, std::size_t n, unsigned s) {
    assert(s > 0 && s < 64);
    assert(z <= x || same_or_disjoint(z, x, n));
    if (n == 0) return 0;
    const wlimb out = x[0] << (64 - s);
    for (std::size_t i = 0; i + 1 < n; ++i)
        z[i] = (x[i] >> s) | (x[i + 1] << (64 - s));
    z[n - 1] = x[n - 1] >> s;
    return out;
}

// ---- squares of a few wide limbs ----

// z[0..2n) + c<<(128n) = t[0..2n) + sum over i < n of x_i^2 << (128i): a
// square's diagonal added over its doubled cross products (the last step of
// the schoolbook square); returns c, 0 for a square. z may be t.
inline wlimb add_squares(wlimb* z, const wlimb* t, const wlimb* x, std::size_t n) {
    assert(z == t || z + 2 * n <= t || t + 2 * n <= z);
    wlimb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        wlimb lo;
        const wlimb hi = mul_wide(x[i], x[i], lo);
        dwlimb sum = static_cast<dwlimb>(t[2 * i]) + lo + carry;
        z[2 * i] = static_cast<wlimb>(sum);
        sum = static_cast<dwlimb>(t[2 * i + 1]) + hi + static_cast<wlimb>(sum >> 64);
        z[2 * i + 1] = static_cast<wlimb>(sum);
        carry = static_cast<wlimb>(sum >> 64);
    }
    return carry;
}

// z[0..2n) = 2 * sum over i < j < n of x_i x_j << (64(i + j)): a square's
// cross products as rows of mul_1 and addmul_1, doubled by one shift (the
// schoolbook square before its diagonal). n >= 2; z disjoint from x.
inline void doubled_cross_products(wlimb* z, const wlimb* x, std::size_t n) {
    assert(n >= 2);
    assert(z + 2 * n <= x || x + n <= z);
    z[0] = 0;
    z[n] = mul_1(z + 1, x + 1, n - 1, x[0]);
    for (std::size_t i = 1; i + 1 < n; ++i)
        z[n + i] = addmul_1(z + 2 * i + 1, x + i + 1, n - 1 - i, x[i]);
    z[2 * n - 1] = lshift(z + 1, z + 1, 2 * n - 2, 1);
}

// z[0..2N) = x[0..N)^2 for a length N >= 1 known when compiling, so that the
// rows unroll and the partial products stay in registers: the doubled cross
// products, then the diagonal. For the shortest squares of a chain (a power's),
// where a call, its dispatch and its loops' set-up cost more than the few
// products. z disjoint from x.
template <std::size_t N>
inline void sqr_fixed(wlimb* z, const wlimb* x) {
    static_assert(N >= 1, "a square of at least one wide limb");
    assert(z + 2 * N <= x || x + N <= z);
    if constexpr (N == 1) {
        z[1] = mul_wide(x[0], x[0], z[0]);
    } else {
        wlimb t[2 * N];
        doubled_cross_products(t, x, N);
        const wlimb carry = add_squares(z, t, x, N);
        assert(carry == 0);
        (void)carry;
    }
}

// z[0..2N) = x[0..N)^2 for a length N >= 1 known when compiling, column by
// column (Comba's order): column k's cross products x_i x_(k-i), i < k - i,
// summed in three wide limbs held in registers, doubled, x_(k/2)^2 and the
// carry from column k - 1 added, and the column's low wide limb stored once.
// The carry into a column stays below 2^128 (a column sums at most 2N - 1
// products below 2^128 and a carry below 2^128, so it is below 2^(128 + 64)
// for N <= 2^62 and its carry out below 2^128). Where the rows of sqr_fixed
// (montgomery's and this file's) write every partial sum to memory and read
// it back, here nothing but z is written: a 6 wide limb square (10^2 digits)
// took 40% of a*a's time by those rows (perf, bench/scaling.py, core 6 of
// the AMD EPYC). z disjoint from x.
template <std::size_t N>
inline void sqr_columns(wlimb* z, const wlimb* x) {
    static_assert(N >= 1, "a square of at least one wide limb");
    assert(z + 2 * N <= x || x + N <= z);
    dwlimb carry = 0;
#pragma GCC unroll 32
    for (std::size_t k = 0; k + 1 < 2 * N; ++k) {
        dwlimb sum = 0;
        wlimb top = 0;
#pragma GCC unroll 32
        for (std::size_t i = k < N ? 0 : k - N + 1; i < k - i; ++i) {
            const dwlimb p = static_cast<dwlimb>(x[i]) * x[k - i];
            sum += p;
            top += sum < p;
        }
        top = top << 1 | static_cast<wlimb>(sum >> 127);
        sum <<= 1;
        if (k % 2 == 0) {
            const dwlimb p = static_cast<dwlimb>(x[k / 2]) * x[k / 2];
            sum += p;
            top += sum < p;
        }
        sum += carry;
        top += sum < carry;
        z[k] = static_cast<wlimb>(sum);
        carry = static_cast<dwlimb>(top) << 64 | static_cast<wlimb>(sum >> 64);
    }
    // The top column has no products: the square is below 2^(128N).
    assert(carry >> 64 == 0);
    z[2 * N - 1] = static_cast<wlimb>(carry);
}

}  // namespace wide

#endif
