// Kernels: division of a limb run by one limb or one word.
#include "number/kernel/kernel.h"

namespace {

// z[0..n) = floor(x[0..n) / d); returns x mod d. The running remainder r < d
// takes 16 bits more than d (Wide), so r*65536 + limb fits and each quotient
// limb fits in 16 bits; a narrower Wide keeps the limb divisor's steps in
// 32-bit divisions.
template <typename Wide, typename Divisor>
Divisor divide_run(kernel::limb* z, const kernel::limb* x, std::size_t n, Divisor d) {
    assert(d != 0);
    assert(kernel::same_or_disjoint(z, x, n));
    Wide r = 0;
    for (std::size_t i = n; i-- > 0;) {
        r = (r << 16) | x[i];
        z[i] = static_cast<kernel::limb>(r / d);
        r %= d;
    }
    return static_cast<Divisor>(r);
}

}  // namespace

namespace kernel {

limb div_limb(limb* z, const limb* x, std::size_t n, limb d) {
    return divide_run<uint32_t>(z, x, n, d);
}

word div_word(limb* z, const limb* x, std::size_t n, word d) {
    return divide_run<uint64_t>(z, x, n, d);
}

}  // namespace kernel
