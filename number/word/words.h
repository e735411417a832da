// Internal to the library: the word tier. Free functions on runs of 64-bit
// words, a pointer and a length, least significant word first, with products
// through a 128-bit type. Like the limb kernels they know nothing of signs,
// forms or storage and return what leaves the run.
//
// "word64" is this tier's word; the 32-bit `kernel::word` of the limb tier is
// another quantity. Each kernel's comment gives its equation, precondition and
// aliasing rule; "z may be x" means exactly the same run, never a shifted
// overlap. Preconditions are asserted (on in Debug, sanitizer and fuzz builds).
#ifndef ARBITRARY_NUMBER_WORD_WORDS_H
#define ARBITRARY_NUMBER_WORD_WORDS_H

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace words {

using word64 = std::uint64_t;
constexpr unsigned word_bits = 64;

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 word128;

// hi<<64 + lo = x*y
inline word64 mul_wide(word64 x, word64 y, word64& lo) {
    const word128 p = static_cast<word128>(x) * y;
    lo = static_cast<word64>(p);
    return static_cast<word64>(p >> 64);
}
#else
// hi<<64 + lo = x*y, from four 32-bit products (each below 2^64).
inline word64 mul_wide(word64 x, word64 y, word64& lo) {
    const word64 x0 = x & 0xFFFFFFFFu, x1 = x >> 32, y0 = y & 0xFFFFFFFFu, y1 = y >> 32;
    const word64 p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
    const word64 mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
    return p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}
#endif

// ---- lengths and order ----

// The length of x[0..n) without its zero top words.
inline std::size_t significant(const word64* x, std::size_t n) {
    while (n > 0 && x[n - 1] == 0)
        --n;
    return n;
}

// -1, 0 or 1 as x[0..n) is below, equal to or above y[0..n) (same length).
inline int compare(const word64* x, const word64* y, std::size_t n) {
    while (n-- > 0)
        if (x[n] != y[n]) return x[n] < y[n] ? -1 : 1;
    return 0;
}

// ---- sums and differences ----

// z[0..n) + c<<(64n) = x[0..n) + y[0..n) + carry; z may be x or y; carry <= 1.
inline word64 add_n(word64* z, const word64* x, const word64* y, std::size_t n, word64 carry = 0) {
    assert(carry <= 1);
    for (std::size_t i = 0; i < n; ++i) {
        const word64 s = x[i] + carry;
        carry = s < carry;
        z[i] = s + y[i];
        carry += z[i] < s;
    }
    return carry;
}

// z[0..n) - b<<(64n) = x[0..n) - y[0..n) - borrow; z may be x or y; borrow <= 1.
inline word64 sub_n(word64* z, const word64* x, const word64* y, std::size_t n, word64 borrow = 0) {
    assert(borrow <= 1);
    for (std::size_t i = 0; i < n; ++i) {
        const word64 d = x[i] - borrow;
        borrow = x[i] < borrow;
        borrow += d < y[i];
        z[i] = d - y[i];
    }
    return borrow;
}

// z[0..n) + c<<(64n) = x[0..n) + a; z may be x. Returns the carry (0 or 1).
inline word64 add_1(word64* z, const word64* x, std::size_t n, word64 a) {
    for (std::size_t i = 0; i < n; ++i) {
        z[i] = x[i] + a;
        a = z[i] < a;
    }
    return a;
}

// z[0..n) - b<<(64n) = x[0..n) - a; z may be x. Returns the borrow (0 or 1).
inline word64 sub_1(word64* z, const word64* x, std::size_t n, word64 a) {
    for (std::size_t i = 0; i < n; ++i) {
        const word64 xi = x[i];
        z[i] = xi - a;
        a = xi < a;
    }
    return a;
}

// z[0..n) + c<<(64n) = x[0..n) + y[0..m) + carry; n >= m; z may be x or y.
inline word64 add(word64* z, const word64* x, std::size_t n, const word64* y, std::size_t m,
                  word64 carry = 0) {
    assert(n >= m);
    carry = add_n(z, x, y, m, carry);
    return add_1(z + m, x + m, n - m, carry);
}

// z[0..n) - b<<(64n) = x[0..n) - y[0..m) - borrow; n >= m; z may be x or y.
inline word64 sub(word64* z, const word64* x, std::size_t n, const word64* y, std::size_t m,
                  word64 borrow = 0) {
    assert(n >= m);
    borrow = sub_n(z, x, y, m, borrow);
    return sub_1(z + m, x + m, n - m, borrow);
}

// ---- products by one word ----

#if defined(__SIZEOF_INT128__)
// hi<<64 + lo = x*m + a + c, returned as lo with c := hi; never overflows:
// (2^64-1)^2 + 2(2^64-1) = 2^128 - 1.
inline word64 mul_add_add(word64 x, word64 m, word64 a, word64& c) {
    const word128 t = static_cast<word128>(x) * m + a + c;
    c = static_cast<word64>(t >> 64);
    return static_cast<word64>(t);
}

// z[0..n) + c<<(64n) = x[0..n) * m + a; z may be x. Four words a step, so
// that the compiler keeps the carry in a register and overlaps the products.
inline word64 mul_1(word64* z, const word64* x, std::size_t n, word64 m, word64 a = 0) {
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
inline word64 addmul_1(word64* z, const word64* x, std::size_t n, word64 m) {
    word64 carry = 0;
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
#else
// z[0..n) + c<<(64n) = x[0..n) * m + a; z may be x.
inline word64 mul_1(word64* z, const word64* x, std::size_t n, word64 m, word64 a = 0) {
    for (std::size_t i = 0; i < n; ++i) {
        word64 lo;
        const word64 hi = mul_wide(x[i], m, lo);
        lo += a;
        a = hi + (lo < a);
        z[i] = lo;
    }
    return a;
}

// z[0..n) + c<<(64n) = z[0..n) + x[0..n) * m; z and x disjoint or equal.
inline word64 addmul_1(word64* z, const word64* x, std::size_t n, word64 m) {
    word64 carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        word64 lo;
        word64 hi = mul_wide(x[i], m, lo);
        lo += carry;
        hi += lo < carry;
        const word64 s = z[i] + lo;
        hi += s < lo;
        z[i] = s;
        carry = hi;
    }
    return carry;
}
#endif

// z[0..n) - b<<(64n) = z[0..n) - x[0..n) * m; z and x disjoint or equal.
inline word64 submul_1(word64* z, const word64* x, std::size_t n, word64 m) {
    word64 borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        word64 lo;
        word64 hi = mul_wide(x[i], m, lo);
        lo += borrow;
        hi += lo < borrow;
        const word64 zi = z[i];
        z[i] = zi - lo;
        borrow = hi + (zi < lo);
    }
    return borrow;
}

// ---- shifts within a word ----

// z[0..n) + c<<(64n) = x[0..n) << s, c the bits shifted out; 0 < s < 64;
// z may be x or start above it (z >= x), the loop runs from the top.
inline word64 lshift(word64* z, const word64* x, std::size_t n, unsigned s) {
    assert(s > 0 && s < 64);
    if (n == 0) return 0;
    const word64 out = x[n - 1] >> (64 - s);
    for (std::size_t i = n - 1; i > 0; --i)
        z[i] = (x[i] << s) | (x[i - 1] >> (64 - s));
    z[0] = x[0] << s;
    return out;
}

// z[0..n) = x[0..n) >> s, returns the bits shifted out at the bottom (in the
// top of the word); 0 < s < 64; z may be x or start below it (z <= x).
inline word64 rshift(word64* z, const word64* x, std::size_t n, unsigned s) {
    assert(s > 0 && s < 64);
    if (n == 0) return 0;
    const word64 out = x[0] << (64 - s);
    for (std::size_t i = 0; i + 1 < n; ++i)
        z[i] = (x[i] >> s) | (x[i + 1] << (64 - s));
    z[n - 1] = x[n - 1] >> s;
    return out;
}

}  // namespace words

#endif
