// Internal to the library: kernels on spans of 16-bit limbs (least significant
// first) for radix conversion, shifts and bitwise operations (the shifts by
// less than a limb are those of the quiet division); a read-only view of the
// magnitude of a number of either form; and the way back from a magnitude to
// a normalized number.
#ifndef ARBITRARY_NUMBER_LIMB_SPANS_H
#define ARBITRARY_NUMBER_LIMB_SPANS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "number/arbitrary.h"

namespace limb_spans {

// n without the zero limbs at the top of a[0..n).
std::size_t trimmed(const uint16_t* a, std::size_t n);

// A machine word for the kernels that take one per step, and its double
// width for their products: 64 bits where the compiler has a 128-bit type.
#if defined(__SIZEOF_INT128__)
using word = uint64_t;
__extension__ typedef unsigned __int128 double_word;
#else
using word = uint32_t;
using double_word = uint64_t;
#endif
constexpr unsigned word_bits = 8 * sizeof(word);

// w[0..n) := (w*m + a) mod 2^(word_bits*n); returns the word carried out,
// floor((w*m + a) / 2^(word_bits*n)). In place.
word mul_add_words(word* w, std::size_t n, word m, word a);

// r[0..n) := floor(r / d); returns r mod d. Precondition: d != 0. In place.
uint32_t div_word(uint16_t* r, std::size_t n, uint32_t d);

// r[0..n) := (r + 1) mod 65536^n; returns the carry out of the top (0 or 1).
// In place.
uint16_t increment(uint16_t* r, std::size_t n);
// r[0..n) := (r - 1) mod 65536^n; returns the borrow out of the top (0 or 1).
// In place.
uint16_t decrement(uint16_t* r, std::size_t n);

// The magnitude of a number of either form as a span with no zero limb at the
// top (size 0 for every zero), and its sign. A small value is held in the
// view itself, so a view is neither copied nor moved, and lives no longer
// than the number it reads.
class magnitude_view {
public:
    explicit magnitude_view(const arbitrary& x);
    magnitude_view(const magnitude_view&) = delete;
    magnitude_view& operator=(const magnitude_view&) = delete;

    const uint16_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    // value < 0 (a zero of either flag is not negative).
    bool negative() const { return negative_; }

private:
    uint16_t word_[2];
    const uint16_t* data_;
    std::size_t size_;
    bool negative_;
};

// The number with magnitude `limbs` (zero top limbs allowed, empty for 0),
// negated when `negative`; normalized.
arbitrary from_magnitude(std::vector<uint16_t> limbs, bool negative);

}  // namespace limb_spans

#endif
