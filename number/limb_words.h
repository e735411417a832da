// Internal to the library: four consecutive limbs as one 64-bit word, the
// lowest limb in the lowest bits. The kernels that take a word per step use
// these; on a little-endian machine the compilers turn them into one load
// and one store (unaligned accesses are fine there).
#ifndef ARBITRARY_NUMBER_LIMB_WORDS_H
#define ARBITRARY_NUMBER_LIMB_WORDS_H

#include <cstdint>

namespace limb_words {

inline uint64_t load_four(const uint16_t* p) {
    return static_cast<uint64_t>(p[0]) | (static_cast<uint64_t>(p[1]) << 16) |
           (static_cast<uint64_t>(p[2]) << 32) | (static_cast<uint64_t>(p[3]) << 48);
}

inline void store_four(uint16_t* p, uint64_t w) {
    p[0] = static_cast<uint16_t>(w);
    p[1] = static_cast<uint16_t>(w >> 16);
    p[2] = static_cast<uint16_t>(w >> 32);
    p[3] = static_cast<uint16_t>(w >> 48);
}

}  // namespace limb_words

#endif
