// Single bits of the two's-complement value, tested and changed in place, and
// the counts of one bits and of trailing zero bits of the magnitude.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "number/arbitrary.h"
#include "number/bits/bits.h"
#include "number/kernel/kernel.h"
#include "number/magnitude/magnitude.h"

namespace {

constexpr std::size_t limb_bits = 16;

// Bit n of the magnitude m[0..size), 0 past its top.
bool magnitude_bit(const uint16_t* m, std::size_t size, std::size_t n) {
    const std::size_t i = n / limb_bits;
    return i < size && (m[i] >> (n % limb_bits) & 1u) != 0;
}

// Bit n of the two's complement of ±m[0..size): -m is ~(m - 1), and m - 1
// differs from m only at and below m's lowest one bit, so for a negative
// value bit n is m's bit n inverted exactly when a one bit of m lies below n.
bool value_bit(const uint16_t* m, std::size_t size, bool negative, std::size_t n) {
    const bool bit = magnitude_bit(m, size, n);
    if (!negative) return bit;
    const std::size_t i = n / limb_bits;
    bool below = kernel::significant(m, i < size ? i : size) != 0;
    if (!below && i < size) below = (m[i] & ((1u << (n % limb_bits)) - 1u)) != 0;
    return bit != below;
}

// x as a limb-form number of exactly four limbs (its value, 0 for 0), built
// aside so that a failure to get memory leaves x as it was.
arbitrary four_limbs(const arbitrary& x) {
    const magnitude::view m(x);
    arbitrary w;
    w.limbs.assign(4, 0);
    std::copy(m.data(), m.data() + m.size(), w.limbs.begin());
    w.non_negative = !m.negative();
    return w;
}

// Sets bit n of the two's-complement value to `one`. A bit that changes
// from 0 to 1 adds 2^n to the value, one from 1 to 0 subtracts it, and
// neither changes the sign (a negative value keeps its infinite ones at the
// top, a non-negative one its zeros). So for x >= 0 the magnitude's bit n
// flips; for x < 0 the magnitude m loses 2^n (setting: m > 2^n, since a zero
// bit of x lies below m's top) or gains it (clearing: the carry may run past
// the top, so one limb more is made first).
arbitrary& put_bit(arbitrary& x, std::size_t n, bool one) {
    if (x.limbs.empty()) {
        // A small value: in 64 bits when the result is one, else through four
        // limbs built aside.
        const int64_t v = x.small_value;
        if (n < 62) {
            const int64_t bit = int64_t{1} << n;
            const int64_t r = one ? (v | bit) : (v & ~bit);
            if (r >= INT32_MIN && r <= INT32_MAX) {
                x.small_value = static_cast<int32_t>(r);
                return x;
            }
        }
        arbitrary w = four_limbs(x);
        put_bit(w, n, one);
        x.take(w);
        return x;
    }
    const std::size_t size = x.significant_limbs();
    const bool negative = !x.non_negative && size != 0;
    if (value_bit(x.limbs.data(), size, negative, n) == one) {
        x.normalize();
        return x;
    }
    // A change at n >= storable_bits() lies above the top (a set bit of
    // x >= 0, a cleared one of x < 0) and makes n + 1 bits.
    if (n >= magnitude::storable_bits())
        throw std::length_error("arbitrary: a bit change whose result cannot be stored");
    const std::size_t i = n / limb_bits;
    const uint16_t bit = static_cast<uint16_t>(1u << (n % limb_bits));
    if (!negative) {
        if (one && i >= x.limbs.size()) x.limbs.resize(i + 1, 0);  // before any write
        x.limbs[i] ^= bit;
        x.non_negative = true;  // a limb-form zero of either flag is 0
    } else if (one) {
        assert(i < size);
        const uint16_t borrow = kernel::sub_limb(x.limbs.data() + i, size - i, bit);
        assert(borrow == 0);
        (void)borrow;
    } else {
        const std::size_t wanted = (i < size ? size : i + 1) + 1;
        if (x.limbs.size() < wanted) x.limbs.resize(wanted, 0);  // before any write
        const uint16_t carry = kernel::add_limb(x.limbs.data() + i, x.limbs.size() - i, bit);
        assert(carry == 0);
        (void)carry;
    }
    x.normalize();
    return x;
}

}  // namespace

bool arbitrary::test_bit(std::size_t n) const noexcept {
    const magnitude::view m(*this);
    return value_bit(m.data(), m.size(), m.negative(), n);
}

arbitrary& arbitrary::set_bit(std::size_t n) {
    return put_bit(*this, n, true);
}

arbitrary& arbitrary::clear_bit(std::size_t n) {
    return put_bit(*this, n, false);
}

arbitrary& arbitrary::flip_bit(std::size_t n) {
    return put_bit(*this, n, !test_bit(n));
}

std::size_t arbitrary::popcount() const noexcept {
    const magnitude::view m(*this);
    // Four limbs to a 64-bit word (the order of the bytes in a word does not
    // change how many bits are set), each counted by bits::ones, which
    // vectorizes in this loop.
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 4 <= m.size(); i += 4) {
        uint64_t w = 0;
        std::memcpy(&w, m.data() + i, sizeof w);
        count += bits::ones(w);
    }
    uint64_t rest = 0;
    std::memcpy(&rest, m.data() + i, 2 * (m.size() - i));
    return count + bits::ones(rest);
}

std::size_t arbitrary::countr_zero() const {
    const magnitude::view m(*this);
    if (m.size() == 0) throw std::domain_error("arbitrary: countr_zero of 0");
    std::size_t i = 0;
    while (m.data()[i] == 0)
        ++i;  // the top limb is nonzero
    return limb_bits * i + std::size_t{bits::trailing_zeros(m.data()[i])};
}
