// Internal to the library: the bit counts of one unsigned value of 16, 32 or
// 64 bits, for every tier (it includes nothing of the project). Each is
// defined at 0, as C++20's <bit> defines them: leading_zeros(0) and
// trailing_zeros(0) are the width, bit_width(0) and ones(0) are 0. Behind the
// zero counts are GCC's and Clang's builtins, which are constexpr and leave
// only 0 undefined; the library builds with those two compilers alone
// (number/wide/wide.h requires their 128-bit type).
#ifndef ARBITRARY_NUMBER_BITS_BITS_H
#define ARBITRARY_NUMBER_BITS_BITS_H

#include <limits>
#include <type_traits>

namespace bits {

namespace detail {

template <class T>
constexpr bool is_counted =
    std::is_unsigned<T>::value && !std::is_same<T, bool>::value &&
    (std::numeric_limits<T>::digits == 16 || std::numeric_limits<T>::digits == 32 ||
     std::numeric_limits<T>::digits == 64);

static_assert(std::numeric_limits<unsigned>::digits == 32, "__builtin_clz counts 32 bits");
static_assert(std::numeric_limits<unsigned long long>::digits == 64,
              "__builtin_clzll counts 64 bits");

}  // namespace detail

// The width of T in bits: 16, 32 or 64.
template <class T>
constexpr unsigned width = static_cast<unsigned>(std::numeric_limits<T>::digits);

// The number of zero bits above the highest one bit of x; width<T> for 0.
template <class T>
constexpr unsigned leading_zeros(T x) noexcept {
    static_assert(detail::is_counted<T>, "an unsigned type of 16, 32 or 64 bits");
    if (x == 0) return width<T>;
    if constexpr (width<T> == 64) {
        return static_cast<unsigned>(__builtin_clzll(static_cast<unsigned long long>(x)));
    } else {
        // A 16-bit value counts within 32 bits, less the 16 zeros above it.
        return static_cast<unsigned>(__builtin_clz(static_cast<unsigned>(x))) - (32 - width<T>);
    }
}

// The number of zero bits below the lowest one bit of x; width<T> for 0.
template <class T>
constexpr unsigned trailing_zeros(T x) noexcept {
    static_assert(detail::is_counted<T>, "an unsigned type of 16, 32 or 64 bits");
    if (x == 0) return width<T>;
    if constexpr (width<T> == 64) {
        return static_cast<unsigned>(__builtin_ctzll(static_cast<unsigned long long>(x)));
    } else {
        return static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(x)));
    }
}

// The number of bits of x: one more than the index of its highest one bit, 0
// for 0.
template <class T>
constexpr unsigned bit_width(T x) noexcept {
    return width<T> - leading_zeros(x);
}

// The number of one bits of x, by halves in parallel: bit pairs, nibbles,
// bytes, then the bytes summed by one product. Not the builtin: the portable
// build has no population-count instruction, where the builtin is a call per
// value, and this vectorizes in a loop over a run.
template <class T>
constexpr unsigned ones(T x) noexcept {
    static_assert(detail::is_counted<T>, "an unsigned type of 16, 32 or 64 bits");
    unsigned long long w = x;
    w -= (w >> 1) & 0x5555555555555555u;
    w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<unsigned>((w * 0x0101010101010101u) >> 56);
}

}  // namespace bits

#endif
