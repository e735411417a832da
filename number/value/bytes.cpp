// Bytes: Python's to_bytes and from_bytes, and the word layouts of GMP's
// mpz_export and mpz_import.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/magnitude/magnitude.h"

namespace {

using byte_order = arbitrary::byte_order;
using byte_sign = arbitrary::byte_sign;

// The magnitude m[0..n) as bytes, least significant first, into
// out[0..length): cut there, or zeros past the top.
void little_endian_bytes(const uint16_t* m, std::size_t n, uint8_t* out, std::size_t length) {
    const std::size_t whole = n < length / 2 ? n : length / 2;
    for (std::size_t i = 0; i < whole; ++i) {
        out[2 * i] = static_cast<uint8_t>(m[i]);
        out[2 * i + 1] = static_cast<uint8_t>(m[i] >> 8);
    }
    if (whole < n && 2 * whole < length) out[2 * whole] = static_cast<uint8_t>(m[whole]);
    for (std::size_t i = 2 * whole + (whole < n ? 1 : 0); i < length; ++i)
        out[i] = 0;
}

// The bytes b[0..length), least significant first, as two's complement
// negation: ~b + 1, the bytes below the lowest nonzero one staying zero.
void negate_bytes(uint8_t* b, std::size_t length) {
    std::size_t i = 0;
    while (i < length && b[i] == 0)
        ++i;
    if (i == length) return;
    b[i] = static_cast<uint8_t>(0u - b[i]);
    for (++i; i < length; ++i)
        b[i] = static_cast<uint8_t>(~b[i]);
}

// The fewest bytes that hold the magnitude of `bits` bits.
std::size_t bytes_for_bits(std::size_t bits) {
    return bits / 8 + (bits % 8 != 0);
}

// The fewest bytes that hold the value in two's complement: x >= 0 needs
// bit_length(x) + 1 bits, x < 0 needs bit_length(|x| - 1) + 1, which is one
// less than bit_length(|x|) + 1 when |x| is a power of two; 0 needs none.
std::size_t twos_complement_bytes(const arbitrary& x) {
    const std::size_t bits = x.bit_length();
    if (bits == 0) return 0;
    const bool power_of_two = x.popcount() == 1;
    return x.sign() < 0 && power_of_two ? bytes_for_bits(bits) : bits / 8 + 1;
}

// The position in a run of `size` bytes of the byte whose significance is i,
// the run's bytes in `order`.
std::size_t position(std::size_t i, std::size_t size, byte_order order) {
    return order == byte_order::little ? i : size - 1 - i;
}

// The bytes of x as to_bytes writes them, length already checked: the
// magnitude's bytes, negated for a negative value, in the order asked.
std::vector<uint8_t> bytes_of(const arbitrary& x, std::size_t length, byte_order order) {
    const magnitude::view m(x);
    std::vector<uint8_t> out(length);
    little_endian_bytes(m.data(), m.size(), out.data(), length);
    if (m.negative()) negate_bytes(out.data(), length);
    if (order == byte_order::big) std::reverse(out.begin(), out.end());
    return out;
}

// The length to_bytes needs for x, with the error for a value it cannot write.
std::size_t needed_length(const arbitrary& x, byte_sign sign) {
    if (sign == byte_sign::twos_complement) return twos_complement_bytes(x);
    if (x.sign() < 0)
        throw std::overflow_error("arbitrary: to_bytes: a negative value has no unsigned bytes");
    return bytes_for_bits(x.bit_length());
}

void check_word_size(std::size_t word_size, const char* message) {
    if (word_size == 0) throw std::invalid_argument(message);
}

}  // namespace

std::vector<uint8_t> to_bytes(const arbitrary& x, std::size_t length, byte_order order,
                              byte_sign sign) {
    // As Python's to_bytes, -1 fits in no bytes (which read back as 0).
    const bool minus_one_in_none =
        length == 0 && sign == byte_sign::twos_complement && x.compare(-1) == 0;
    if (needed_length(x, sign) > length && !minus_one_in_none)
        throw std::overflow_error("arbitrary: to_bytes: the value does not fit the length");
    return bytes_of(x, length, order);
}

std::vector<uint8_t> to_bytes(const arbitrary& x, std::size_t length, byte_order order) {
    return to_bytes(x, length, order, byte_sign::unsigned_value);
}

std::vector<uint8_t> to_bytes(const arbitrary& x, byte_order order, byte_sign sign) {
    return bytes_of(x, needed_length(x, sign), order);
}

std::vector<uint8_t> to_bytes(const arbitrary& x, byte_order order) {
    return to_bytes(x, order, byte_sign::unsigned_value);
}

namespace {

// The magnitude of the byte run data[0..size) in `order`, as limbs.
std::vector<uint16_t> limbs_of_run(const uint8_t* data, std::size_t size, byte_order order) {
    std::vector<uint16_t> limbs(size / 2 + size % 2);
    const std::size_t whole = size / 2;
    if (order == byte_order::little) {
        for (std::size_t i = 0; i < whole; ++i)
            limbs[i] = static_cast<uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
        if (size % 2 != 0) limbs[whole] = data[size - 1];
    } else {
        const uint8_t* const end = data + size;
        for (std::size_t i = 0; i < whole; ++i)
            limbs[i] = static_cast<uint16_t>(end[-1 - 2 * static_cast<std::ptrdiff_t>(i)] |
                                             end[-2 - 2 * static_cast<std::ptrdiff_t>(i)] << 8);
        if (size % 2 != 0) limbs[whole] = data[0];
    }
    return limbs;
}

}  // namespace

arbitrary arbitrary::from_bytes(const uint8_t* data, std::size_t size, byte_order order,
                                byte_sign sign) {
    std::vector<uint16_t> limbs = limbs_of_run(data, size, order);
    const bool negative = sign == byte_sign::twos_complement && size != 0 &&
                          (data[position(size - 1, size, order)] & 0x80) != 0;
    if (negative) {
        // |value| = 2^(8 size) - bytes: ~bytes + 1 within the run's width (the
        // top limb's high byte, when size is odd, is outside it).
        unsigned carry = 1;
        for (uint16_t& l : limbs) {
            const unsigned v = static_cast<uint16_t>(~l) + carry;
            carry = v >> 16;
            l = static_cast<uint16_t>(v);
        }
        if (size % 2 != 0) limbs.back() &= 0xFF;
    }
    return magnitude::to_number(std::move(limbs), negative);
}

std::vector<uint8_t> export_words(const arbitrary& x, std::size_t word_size, byte_order word_order,
                                  byte_order byte_order_in_word) {
    check_word_size(word_size, "arbitrary: export_words: a word of no bytes");
    const magnitude::view m(x);
    const std::size_t bytes = bytes_for_bits(x.bit_length());
    const std::size_t count = bytes / word_size + (bytes % word_size != 0);
    std::vector<uint8_t> out(count * word_size);
    // Least significant first throughout, then the words' order and each
    // word's bytes turned where asked (turning the whole run turns both).
    little_endian_bytes(m.data(), m.size(), out.data(), out.size());
    if (word_order == byte_order::big) std::reverse(out.begin(), out.end());
    if (word_order != byte_order_in_word && word_size > 1) {
        for (auto word = out.begin(); word != out.end();
             word += static_cast<std::ptrdiff_t>(word_size))
            std::reverse(word, word + static_cast<std::ptrdiff_t>(word_size));
    }
    return out;
}

arbitrary arbitrary::import_words(const void* data, std::size_t count, std::size_t word_size,
                                  byte_order word_order, byte_order byte_order_in_word) {
    check_word_size(word_size, "arbitrary: import_words: a word of no bytes");
    if (count > std::numeric_limits<std::size_t>::max() / word_size)
        throw std::length_error("arbitrary: import_words: more bytes than memory holds");
    const auto* in = static_cast<const uint8_t*>(data);
    const std::size_t size = count * word_size;
    // Words and their bytes in the same order: one run of bytes in it.
    if (word_order == byte_order_in_word || word_size == 1)
        return magnitude::to_number(limbs_of_run(in, size, word_order), false);
    std::vector<uint16_t> limbs(size / 2 + size % 2);
    for (std::size_t w = 0; w < count; ++w) {
        const uint8_t* word = in + position(w, count, word_order) * word_size;
        for (std::size_t b = 0; b < word_size; ++b) {
            const std::size_t i = w * word_size + b;
            limbs[i / 2] |= static_cast<uint16_t>(word[position(b, word_size, byte_order_in_word)]
                                                  << (8 * (i % 2)));
        }
    }
    return magnitude::to_number(std::move(limbs), false);
}
