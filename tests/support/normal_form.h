// Test support: the shape of a normalized number, which `normalize` would not
// change.
#ifndef ARBITRARY_TESTS_SUPPORT_NORMAL_FORM_H
#define ARBITRARY_TESTS_SUPPORT_NORMAL_FORM_H

#include "number/arbitrary.h"

namespace shapes {

// Small form (any value), or limb form with at least two limbs and a
// non-zero top limb (so no limb-form zero).
inline bool normalized(const arbitrary& x) {
    return x.limbs.empty() || (x.limbs.size() >= 2 && x.limbs.back() != 0);
}

}  // namespace shapes

#endif
