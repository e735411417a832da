// Moves and swap: the limbs change owner, never get copied.
#include <utility>

#include "number/arbitrary.h"

arbitrary& arbitrary::operator=(arbitrary&& source) noexcept {
    // A small source has no limbs to take: copy assignment only empties the
    // receiver's limbs, which cannot throw.
    if (&source == this || source.limbs.empty()) return *this = std::as_const(source);
    small_value = 0;
    limbs = std::move(source.limbs);
    source.limbs.clear();  // a moved-from vector is only "valid"; make it empty
    non_negative = source.non_negative;
    return *this;
}

void arbitrary::swap(arbitrary& other) noexcept {
    std::swap(small_value, other.small_value);
    limbs.swap(other.limbs);
    std::swap(non_negative, other.non_negative);
}
