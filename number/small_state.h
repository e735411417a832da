// Internal to the library: what a small-form receiver was, for the signed
// operators that work in the receiver's own storage and must give the value
// back when a step below them throws.
#ifndef ARBITRARY_NUMBER_SMALL_STATE_H
#define ARBITRARY_NUMBER_SMALL_STATE_H

#include <cstdint>

#include "number/arbitrary.h"

struct small_state {
    int32_t value;
    bool non_negative;

    // Precondition: x in small form.
    static small_state of(const arbitrary& x) { return {x.small_value, x.non_negative}; }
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
