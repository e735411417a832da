// Internal to the library: how the members keep a number's value when a step
// throws. Storage is obtained before a kernel writes a limb; a small-form
// receiver that an operation moves to limb form is given back its value.
#ifndef ARBITRARY_NUMBER_STRONG_GUARANTEE_H
#define ARBITRARY_NUMBER_STRONG_GUARANTEE_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "number/arbitrary.h"

// Capacity for at least n limbs, before any is written. Grows geometrically,
// as push_back and resize would, so that a number growing limb by limb is not
// reallocated at every step.
inline void reserve_limbs(std::vector<uint16_t>& limbs, std::size_t n) {
    if (n <= limbs.capacity()) return;
    const std::size_t doubled = 2 * limbs.capacity();
    limbs.reserve(n > doubled ? n : doubled);
}

struct small_state {
    int32_t value;
    bool non_negative;

    // Precondition: x in small form.
    static small_state of(const arbitrary& x) {
        assert(x.limbs.empty());
        return {x.small_value, x.non_negative};
    }
    // x := the small number it was; keeps x's storage, never throws.
    void restore(arbitrary& x) const noexcept {
        x.limbs.clear();
        x.small_value = value;
        x.non_negative = non_negative;
    }
    // Runs step(), which works on x; if it throws, x is restored first.
    template <typename Step>
    void or_restore(arbitrary& x, Step step) const {
        try {
            step();
        } catch (...) {
            restore(x);
            throw;
        }
    }
};

#endif
