// The fuzz target's input and the values it is checked against: the reader
// of the input bytes, the built-in integer types the value steps pick by a
// tag byte, and the value operators beside their GMP mirrors.
#ifndef ARBITRARY_FUZZ_FUZZ_INPUT_H
#define ARBITRARY_FUZZ_FUZZ_INPUT_H

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

#include "number/arbitrary.h"
#include "tests/support/value_shapes.h"

namespace fuzz {

// The input as a stream of bytes; past its end every read gives 0.
class reader {
public:
    reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t limb() {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | (static_cast<uint16_t>(byte()) << 8));
    }
    uint32_t word() {
        const uint32_t low = limb();
        return low | (static_cast<uint32_t>(limb()) << 16);
    }
    // An int: a tag below 0x80 picks one of the edge values of the widening
    // bands and limb boundaries, any other tag is followed by four bytes.
    int32_t any_int() {
        static const int32_t edges[] = {
            0,           1,           -1,          2,           -2,          9,
            10,          0x7FFF,      0x8000,      -0x8000,     -0x8001,     0xFFFF,
            0x10000,     -0xFFFF,     -0x10000,    0x10001,     0x3FFFFFFE,  0x3FFFFFFF,
            0x40000000,  -0x3FFFFFFF, -0x40000000, -0x40000001, 0x7FFFFFFF,  0x7FFFFFFE,
            -0x7FFFFFFF, INT32_MIN,   0x4FFFF,     0x50000,     32768 * 10,  100000,
            -70000,      0x1FFFF,     0x20000,     0x12345678,  -0x12345678, 0x11234};
        const uint8_t tag = byte();
        if (tag < 0x80) return edges[tag % (sizeof edges / sizeof edges[0])];
        return static_cast<int32_t>(word());
    }
    // An integer of type T: a tag below 0x80 picks T's least or greatest
    // value or one of the edges of 8, 16, 32 and 64 bits (cast to T), any
    // other tag is followed by eight bytes (cast to T).
    template <class T>
    T any_integer() {
        static const uint64_t edges[] = {0,
                                         1,
                                         ~uint64_t{0},
                                         2,
                                         10,
                                         0x7F,
                                         0x80,
                                         0xFF,
                                         0x7FFF,
                                         0x8000,
                                         0xFFFF,
                                         0x10000,
                                         0x7FFFFFFF,
                                         0x80000000,
                                         0xFFFFFFFF,
                                         0x100000000,
                                         0u - uint64_t{0x80000000},
                                         0u - uint64_t{0x80000001},
                                         0u - uint64_t{0x10000},
                                         0x0001000000000000,
                                         0x7FFFFFFFFFFFFFFF,
                                         0x8000000000000000,
                                         0xFFFFFFFFFFFFFFFE};
        constexpr std::size_t count = sizeof edges / sizeof edges[0];
        const uint8_t tag = byte();
        if (tag >= 0x80) {
            const uint64_t low = word();
            return static_cast<T>(low | static_cast<uint64_t>(word()) << 32);
        }
        const std::size_t k = tag % (count + 2);
        if (k == count) return std::numeric_limits<T>::min();
        if (k == count + 1) return std::numeric_limits<T>::max();
        return static_cast<T>(edges[k]);
    }

#ifdef ARBITRARY_HAS_INT128
    // A 128-bit word: a tag below 0x80 picks 2^k, 2^k - 1 or 2^k + 1 for a
    // k at an edge of the limb counts or of the types (31, 63, 64, 127, ...),
    // negated (mod 2^128) when bit 6 is set; any other tag is followed by
    // sixteen bytes.
    arbitrary_detail::uint128 any_u128() {
        using arbitrary_detail::uint128;
        const uint8_t tag = byte();
        uint128 v = 0;
        if (tag >= 0x80) {
            for (int i = 0; i < 4; ++i)
                v = v << 32 | word();
            return v;
        }
        static const unsigned bits[] = {0, 1, 15, 16, 31, 32, 48, 63, 64, 65, 100, 112, 126, 127};
        constexpr unsigned count = sizeof bits / sizeof bits[0];
        v = uint128{1} << bits[tag % count];
        const unsigned nudge = (tag / count) % 3;
        if (nudge == 1) v -= 1;
        if (nudge == 2) v += 1;
        return (tag & 0x40) ? 0 - v : v;
    }
#endif

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

inline mpz_class of_int(int64_t v) {
    return mpz_class(static_cast<long>(v));
}

// The built-in integer types the value operations take, by a tag byte: f is
// called with a zero of the type.
constexpr std::size_t kIntegerTypes = 11;
inline const char* const integer_type_names[kIntegerTypes] = {
    "int8_t",   "uint8_t", "int16_t",  "uint16_t",           "int32_t",
    "uint32_t", "int64_t", "uint64_t", "unsigned long long", "long long",
    "char"};

using integer_types = std::tuple<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                                 uint64_t, unsigned long long, long long, char>;
static_assert(std::tuple_size<integer_types>::value == kIntegerTypes, "one name a type");

template <std::size_t I = 0, class F>
void with_integer_type(uint8_t tag, F&& f) {
    if constexpr (I < kIntegerTypes) {
        if (tag % kIntegerTypes == I) return f(std::tuple_element_t<I, integer_types>{});
        with_integer_type<I + 1>(tag, std::forward<F>(f));
    }
}

template <class T>
mpz_class integer_value(T v) {
    if constexpr (std::is_signed<T>::value) {
        return shapes::from_i64(static_cast<int64_t>(v));
    } else {
        return shapes::from_u64(static_cast<uint64_t>(v));
    }
}

// l op r for the operator index of a value step: + - * / %.
template <class L, class R>
arbitrary binary_op(unsigned which, L&& l, R&& r) {
    switch (which) {
        case 0:
            return std::forward<L>(l) + std::forward<R>(r);
        case 1:
            return std::forward<L>(l) - std::forward<R>(r);
        case 2:
            return std::forward<L>(l) * std::forward<R>(r);
        case 3:
            return std::forward<L>(l) / std::forward<R>(r);
        default:
            return std::forward<L>(l) % std::forward<R>(r);
    }
}

inline mpz_class binary_mirror(unsigned which, const mpz_class& l, const mpz_class& r) {
    switch (which) {
        case 0:
            return l + r;
        case 1:
            return l - r;
        case 2:
            return l * r;
        case 3:
            return shapes::quotient_of(l, r);
        default:
            return shapes::remainder_of(l, r);
    }
}

inline const char* const binary_names[5] = {"+", "-", "*", "/", "%"};

}  // namespace fuzz

#endif  // ARBITRARY_FUZZ_FUZZ_INPUT_H
