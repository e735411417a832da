// Kernels: the shifts of a limb run by less than a limb.
#include "number/kernel/limb_shifts.h"

#include <cassert>
#include <cstring>

#include "number/kernel/kernel.h"

namespace kernel {

limb shift_left(limb* r, const limb* a, std::size_t n, unsigned s) {
    assert(s < 16);
    // Besides r at or above a, a destination lying wholly below a is accepted, since disjoint runs
    // can't clobber each other.
    assert(r >= a || r + n <= a);
    if (n == 0) return 0;
    if (s == 0) {
        if (r != a) std::memmove(r, a, n * sizeof *a);
        return 0;
    }
    // Taken before the loop, which overwrites a[n - 1] when r == a. With s = 4, a top limb 0xABCD
    // gives out = 0xA.
    const uint16_t out = static_cast<uint16_t>(a[n - 1] >> (16 - s));
    // Going down, a write to r[i] can only hit limbs of a at index i or above, which are already
    // read.
    for (std::size_t i = n - 1; i > 0; --i) {
        r[i] = static_cast<uint16_t>((static_cast<uint32_t>(a[i]) << s) | (a[i - 1] >> (16 - s)));
    }
    r[0] = static_cast<uint16_t>(static_cast<uint32_t>(a[0]) << s);
    return out;
}

limb shift_right(limb* r, const limb* a, std::size_t n, unsigned s) {
    assert(s < 16);
    assert(r <= a || a + n <= r);
    if (n == 0) return 0;
    if (s == 0) {
        if (r != a) std::memmove(r, a, n * sizeof *a);
        return 0;
    }
    // The lost bits come back at the top of the limb: with s = 4, a[0] = 0xABCD gives 0xD000.
    const uint16_t out = static_cast<uint16_t>(static_cast<uint32_t>(a[0]) << (16 - s));
    // Mirror of the left shift: going up, a[i + 1] is still intact when r[i] is written.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        r[i] = static_cast<uint16_t>((a[i] >> s) | (static_cast<uint32_t>(a[i + 1]) << (16 - s)));
    }
    r[n - 1] = static_cast<uint16_t>(a[n - 1] >> s);
    return out;
}

}  // namespace kernel
