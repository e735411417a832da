// Views of a number's magnitude, and numbers from magnitudes.
#include "number/magnitude.h"

#include <utility>

#include "number/kernel.h"

namespace magnitude {

// Reduces both forms of a number, small_value when limbs is empty or else limbs with a sign flag,
// to a trimmed span and a sign; to_number goes back from limbs through normalize.
view::view(const arbitrary& x) {
    if (x.limbs.empty()) {
        const uint32_t m = arbitrary::int_magnitude(x.small_value);
        word_[0] = static_cast<uint16_t>(m);
        word_[1] = static_cast<uint16_t>(m >> 16);
        data_ = word_;
        size_ = kernel::significant(word_, 2);
        negative_ = x.small_value < 0;
    } else {
        data_ = x.limbs.data();
        size_ = kernel::significant(data_, x.limbs.size());
        // Limbs that are all zero give size 0, so a cleared non_negative flag does not make zero
        // negative.
        negative_ = !x.non_negative && size_ != 0;
    }
}

arbitrary to_number(std::vector<uint16_t> limbs, bool negative) {
    arbitrary x;
    if (limbs.empty()) return x;
    x.limbs = std::move(limbs);
    x.non_negative = !negative;
    x.normalize();
    return x;
}

}  // namespace magnitude
