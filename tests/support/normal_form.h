// Test support: the shape that only `normalize` gives.
#ifndef ARBITRARY_TESTS_SUPPORT_NORMAL_FORM_H
#define ARBITRARY_TESTS_SUPPORT_NORMAL_FORM_H

#include "number/arbitrary.h"

namespace shapes {

// Small within -0xFFFF..0xFFFF, or limb form with at least two limbs and a
// non-zero top limb.
inline bool normalized(const arbitrary& x) {
    if (x.limbs.empty()) return x.small_value >= -0xFFFF && x.small_value <= 0xFFFF;
    return x.limbs.size() >= 2 && x.limbs.back() != 0;
}

}  // namespace shapes

#endif
