// Internal to the library: the kernel tier on runs of machine words rather
// than limbs, for the loops that gain from a wider step (radix conversion,
// Montgomery products). A word is 64 bits where the compiler has a 128-bit
// type for the double width of a product, else 32 bits; word runs are least
// significant first, as limb runs are.
#ifndef ARBITRARY_NUMBER_KERNEL_WORDS_H
#define ARBITRARY_NUMBER_KERNEL_WORDS_H

#include <cstddef>
#include <cstdint>

namespace kernel {

#if defined(__SIZEOF_INT128__)
using word = uint64_t;
__extension__ typedef unsigned __int128 double_word;
#else
using word = uint32_t;
using double_word = uint64_t;
#endif
constexpr unsigned word_bits = 8 * sizeof(word);

// w[0..n) + c*2^(word_bits*n) = w[0..n) * m + a, in place; returns c, a word.
// n may be 0 (returns a).
word mul_add_words(word* w, std::size_t n, word m, word a);

}  // namespace kernel

#endif
