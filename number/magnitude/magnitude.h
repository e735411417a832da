// Internal to the library: the magnitude tier, between the class and the
// kernels below it. A read-only view of the magnitude of a number of either
// form, to hand to the limb kernels as a run, and the way back from limbs or
// words to a normalized number.
#ifndef ARBITRARY_NUMBER_MAGNITUDE_H
#define ARBITRARY_NUMBER_MAGNITUDE_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/bits/bits.h"
#include "number/kernel/kernel.h"
#include "number/wide/wide.h"

namespace magnitude {

// The magnitude of a number of either form as a span with no zero limb at the
// top (size 0 for every zero), and its sign. A small value is held in the
// view itself, so a view is neither copied nor moved, and lives no longer
// than the number it reads.
class view {
public:
    // Inline: every value operation starts with one or two views.
    explicit view(const arbitrary& x) {
        if (x.limbs.empty()) {
            // |small_value| as arbitrary::int_magnitude gives it, -2^31 included.
            const uint32_t v = static_cast<uint32_t>(x.small_value);
            const uint32_t m = x.small_value < 0 ? 0u - v : v;
            word_[0] = static_cast<uint16_t>(m);
            word_[1] = static_cast<uint16_t>(m >> 16);
            data_ = word_;
            size_ = m == 0 ? 0 : m >> 16 == 0 ? 1 : 2;
            negative_ = x.small_value < 0;
        } else {
            data_ = x.limbs.data();
            size_ = kernel::significant(data_, x.limbs.size());
            negative_ = !x.non_negative && size_ != 0;
        }
    }
    view(const view&) = delete;
    view& operator=(const view&) = delete;

    const uint16_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    // The bits of the magnitude, 0 for a zero (which has no top limb).
    std::size_t bit_length() const {
        return size_ == 0 ? 0 : 16 * (size_ - 1) + bits::bit_width(data_[size_ - 1]);
    }
    // value < 0 (a zero of either flag is not negative).
    bool negative() const { return negative_; }

private:
    uint16_t word_[2];
    const uint16_t* data_;
    std::size_t size_;
    bool negative_;
};

// The most bits a number can have: its limbs within the limb vector's
// max_size and its bit length within std::size_t (2^64 - 1 on 64-bit
// machines). A result that would be longer cannot be stored, whatever the
// memory: std::length_error, before anything is allocated.
inline uint64_t storable_bits() {
    const std::size_t limbs = std::vector<uint16_t>().max_size();
    return limbs > SIZE_MAX / 16 ? SIZE_MAX : 16 * limbs;
}

// Bits [p, p + 64) of the magnitude m[0..n), limbs past n read as zero.
uint64_t bits_at(const uint16_t* m, std::size_t n, std::size_t p);

// The number with magnitude `limbs` (zero top limbs allowed, empty for 0),
// negated when `negative`; normalized, small whenever the value fits in
// int32_t (as construction from an integer gives it), else limb form with no
// zero top limb. The one way from limbs back to a number.
arbitrary to_number(std::vector<uint16_t> limbs, bool negative);

// The number with magnitude w[0..n) of wide limbs (zero top ones allowed),
// negated when `negative`; normalized as to_number. Its limbs are its one
// allocation (none in small form), with room for a carry limb.
arbitrary from_wide_limbs(const wide::wlimb* w, std::size_t n, bool negative);

// The number with magnitude w[0..n) << (64 * zero_words), w[0..n) not zero
// (zero top wide limbs allowed), negated when `negative`; normalized as
// to_number. Its limbs are its one allocation, the zero limbs below w's
// written once, with room for a carry limb (a power's shifted odd part).
arbitrary from_wide_limbs_above(const wide::wlimb* w, std::size_t n, std::size_t zero_words,
                                bool negative);

// The number with magnitude w[0..n) (unsigned words of 16, 32 or 64 bits,
// zero top words allowed), negated when `negative`; normalized as to_number.
template <class word>
arbitrary from_words(const word* w, std::size_t n, bool negative) {
    if constexpr (std::is_same<word, wide::wlimb>::value) {
        return from_wide_limbs(w, n, negative);
    } else {
        constexpr std::size_t per_word = sizeof(word) / sizeof(uint16_t);
        std::vector<uint16_t> limbs(n * per_word);
        for (std::size_t i = 0; i < limbs.size(); ++i)
            limbs[i] = static_cast<uint16_t>(w[i / per_word] >> (16 * (i % per_word)));
        return to_number(std::move(limbs), negative);
    }
}

// w[0..(n+3)/4) = m[0..n), the top wide limb padded with zero limbs; n >= 1;
// w disjoint from m.
void load_words(wide::wlimb* w, const uint16_t* m, std::size_t n);

// The magnitude m[0..n) as 64-bit wide limbs, four limbs to a wide limb, the
// top one padded with zero limbs; empty for n == 0.
std::vector<wide::wlimb> to_words(const uint16_t* m, std::size_t n);

// The number x[0..xn) * y[0..yn), negated when `negative`, normalized,
// through the wide tier: both read as wide limbs of four limbs. Factors of up
// to short_product_limbs limbs each (zero top limbs allowed, a zero factor
// gives 0) are read straight into wide limbs on the stack and their product
// written straight into the result's limbs. Longer ones: the factors' wide
// limbs, the product's and the product's scratch are on the stack up to
// stack_product_wlimbs of them, one allocated block past that; xn, yn >= 1.
// The result then allocates its own limbs (nothing in small form). x == y
// with xn == yn squares. A failure to get memory throws std::bad_alloc;
// nothing else changes.
arbitrary product(const uint16_t* x, std::size_t xn, const uint16_t* y, std::size_t yn,
                  bool negative);

// The longest factors, in limbs, of the short product (8 wide limbs): 10^2
// digits are 21 limbs.
constexpr std::size_t short_product_limbs = 32;

// The wide limbs of a product that stay on the stack (1 KiB): the factors,
// product and scratch of factors of up to about 30 wide limbs in all.
constexpr std::size_t stack_product_wlimbs = 128;

// *q := floor(a / b), negated when q_negative, and *r := a mod b, negated
// when r_negative (either null: not computed), normalized, for the
// magnitudes a[0..an) and b[0..bn), b's top limb nonzero and an >= bn >= 1,
// through the wide tier's divrem. The wide limbs of the operands, of the
// results and the division's scratch are on the stack up to
// stack_division_wlimbs of them, one allocated block past that. A single
// result asked for is written into the limbs *q or *r already has when they
// hold it (a temporary dividend's, a receiver's: nothing allocated), else
// into one allocation of its own; two results allocate their own limbs; a
// result in small form allocates nothing. A failure to get memory throws
// std::bad_alloc; *q and *r are then as they were. *q and *r may be the
// numbers that a and b view: they are written last, once a and b are read.
void divide(const uint16_t* a, std::size_t an, const uint16_t* b, std::size_t bn, bool q_negative,
            bool r_negative, arbitrary* q, arbitrary* r);

// The short division's longest operands, in limbs: a dividend of 16 wide
// limbs (10^2-digit operands' 2n-by-n division is 11 by 6) and a divisor
// of 8. Within them divide reads the limbs straight into wide limbs on the
// stack and takes no scratch; a divisor from two wide limbs then takes
// wide::divrem_short, except where the recursive division's threshold is
// set below it.
constexpr std::size_t short_dividend_limbs = 64;
constexpr std::size_t short_divisor_limbs = 32;

// The wide limbs of a division that stay on the stack (2 KiB): the operands,
// results and scratch of dividends of up to about 60 wide limbs.
constexpr std::size_t stack_division_wlimbs = 256;

}  // namespace magnitude

#endif
