// Internal to the library: radix conversion of runs of wide limbs, digits
// of a base 2..36 to wide limbs and back, by divide and conquer over the powers
// B^(2^i) of the chunk B = base^k, the largest power of the base in a wide limb
// (k = 19 in decimal).
//
// Reading: the digits are cut into chunks of k from the last one back, each
// chunk one wide limb; 2^L blocks of `leaf` to 2 `leaf` + 1 chunks are joined
// linearly (one mul_1 pass a chunk), then pairs of blocks bottom up as
// hi*B^(2^i) + lo, the top pair balanced, so the cost is
// that of the products: O(M(n) log n) with M the wide limb product.
// Writing: x is split by the power nearest half its length into a quotient
// and a remainder, the remainder written as exactly as many digits as the
// power has zeros, down to blocks of `leaf` wide limbs, which take k digits a
// pass of a division by B: O(D(n) log n), D the wide limb division. Where the
// power is long (to_digits_fraction_words()), the remainder is written by the
// scaled remainder tree instead: one division gives the quotient and the
// remainder's fraction r / P, whose halves are then split by products alone
// (the middle of a product by the power), O(M(n) log n), the leaves taking a
// chunk a mul_1 by B; a text whose fraction it cannot decide (a run of zeros
// or of the top digit across a split) it gives back to the divisions.
#ifndef ARBITRARY_NUMBER_WIDE_RADIX_H
#define ARBITRARY_NUMBER_WIDE_RADIX_H

#include <cstddef>

#include "number/wide/wide.h"

namespace wide {

// The most digits of `base` that any wide limb holds, and base^digits.
struct radix_chunk {
    unsigned digits;
    wlimb power;
};
radix_chunk chunk_of(unsigned base);

// Wide limbs enough for the value of `count` digits of `base`.
std::size_t words_for_digits(std::size_t count, unsigned base);

// z[0..return) = the value of the digits [first, first + count) in `base`,
// most significant first, trimmed (returns 0 for a run of zeros); z holds
// words_for_digits(count, base) wide limbs. Precondition: 2 <= base <= 36,
// count >= 1, every byte '0'..'9' or a letter of either case, each a digit
// below base. Throws std::bad_alloc (its scratch, sized up front, or a
// product's) before it writes z.
std::size_t from_digits(wlimb* z, const char* first, std::size_t count, unsigned base);

// Digits enough for a value of n wide limbs in `base` (no sign).
std::size_t digits_for_words(std::size_t n, unsigned base);

// The digits of x[0..n) in `base`, lowercase, no leading zero (none at all
// for zero), written backwards to end just before `end`; returns the first.
// [end - digits_for_words(n, base), end) is room. Precondition:
// 2 <= base <= 36. x is not written. Throws std::bad_alloc from its scratch
// or the power table's squares before it writes a digit, and from a
// division's scratch possibly after: the room is then partly written,
// nothing else.
char* to_digits(char* end, const wlimb* x, std::size_t n, unsigned base);

// The least chunks per block joined linearly when reading (blocks of that
// to twice that and one, 2^L of them; a text of up to two is read
// linearly); blocks of fewer wide limbs written a chunk per division pass. Settable so that tests
// can force either algorithm at any size (1 and SIZE_MAX are the extremes); the defaults come from
// the benchmark that chose them (see radix.cpp).
std::size_t& from_digits_leaf_chunks();
std::size_t& to_digits_leaf_words();
// Chunks in a leaf of the scaled remainder tree (see radix.cpp): its text is
// written by products where a level above its leaves fits, else by the
// division tree (SIZE_MAX: never).
std::size_t& to_digits_fraction_chunks();
// The wide limbs of a power (its nonzero ones) from which the split by it
// writes the remainder by the scaled remainder tree (0: always where the
// tree has a level above its leaves).
std::size_t& to_digits_fraction_words();

// How many times so far the scaled remainder tree gave a text up to the
// division tree (a fraction it could not decide), in all threads: for the
// tests, which tell both ways of writing apart by it.
std::size_t to_digits_fraction_fallbacks();

}  // namespace wide

#endif
