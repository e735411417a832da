// Kernels: division of a limb run by one limb or one word.
#include "number/kernel.h"

namespace kernel {

limb div_limb(limb* z, const limb* x, std::size_t n, limb d) {
    assert(d != 0);
    // r < d <= 0xFFFF before each step, so r*65536 + limb < 2^32 and each
    // quotient limb fits in 16 bits.
    uint32_t r = 0;
    for (std::size_t i = n; i-- > 0;) {
        r = (r << 16) | x[i];
        z[i] = static_cast<limb>(r / d);
        r %= d;
    }
    return static_cast<limb>(r);
}

uint32_t div_word(limb* z, const limb* x, std::size_t n, uint32_t d) {
    assert(d != 0);
    // r < d < 2^32 before each step, so r*65536 + limb < 2^48 and each
    // quotient limb fits in 16 bits.
    uint64_t r = 0;
    for (std::size_t i = n; i-- > 0;) {
        r = (r << 16) | x[i];
        z[i] = static_cast<limb>(r / d);
        r %= d;
    }
    return static_cast<uint32_t>(r);
}

}  // namespace kernel
