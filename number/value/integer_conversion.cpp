// Integers of up to 64 bits (and 128 where the compiler has them) in and
// out, exact; the sign and the bit length.
#include "number/arbitrary.h"
#include "number/magnitude/magnitude.h"

namespace {

// x := ±magnitude, for a magnitude of 2^31 or more: the limbs up to its top
// non-zero one. Their storage comes first (reserve changes nothing when it
// throws); then nothing below allocates, so a failure leaves x as it was.
template <class M>
void load_limbs(arbitrary& x, bool negative, M magnitude) {
    std::size_t count = 0;
    for (M rest = magnitude; rest != 0; rest >>= 16)
        ++count;
    x.limbs.reserve(count);
    x.small_value = 0;
    x.limbs.clear();
    for (; magnitude != 0; magnitude >>= 16)
        x.limbs.push_back(static_cast<uint16_t>(magnitude));
    x.non_negative = !negative;
}

// |x| into m when it has at most as many limbs as M holds.
template <class M>
bool low_magnitude(const arbitrary& x, M& m) {
    const magnitude::view v(x);
    if (v.size() > sizeof(M) / 2) return false;
    M value = 0;
    for (std::size_t i = v.size(); i-- > 0;)
        value = value << 16 | v.data()[i];
    m = value;
    return true;
}

// -1, 0 or 1 as x is below, equal to or above ±magnitude.
template <class M>
int compare_with(const arbitrary& x, bool negative, M magnitude) {
    if (magnitude == 0) negative = false;
    const int s = x.sign();
    const int t = negative ? -1 : (magnitude != 0 ? 1 : 0);
    if (s != t) return s < t ? -1 : 1;
    M m = 0;
    // Same sign: order the magnitudes, reversed for negative values.
    const int order = !low_magnitude(x, m) ? 1 : (m < magnitude ? -1 : (m > magnitude ? 1 : 0));
    return negative ? -order : order;
}

}  // namespace

void arbitrary::load_integer(bool negative, uint64_t magnitude) {
    if (magnitude == 0) negative = false;
    if (negative ? magnitude <= 0x80000000u : magnitude <= 0x7FFFFFFFu) {
        // In int64_t, where -2^31 is no overflow.
        const int64_t value =
            negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
        *this = static_cast<int32_t>(value);
        return;
    }
    load_limbs(*this, negative, magnitude);  // two to four limbs
}

bool arbitrary::magnitude_u64(uint64_t& m) const noexcept {
    return low_magnitude(*this, m);
}

int arbitrary::compare_integer(bool negative, uint64_t magnitude) const noexcept {
    return compare_with(*this, negative, magnitude);
}

#ifdef ARBITRARY_HAS_INT128
void arbitrary::load_integer128(bool negative, arbitrary_detail::uint128 magnitude) {
    if (magnitude <= UINT64_MAX) {
        load_integer(negative, static_cast<uint64_t>(magnitude));
    } else {
        load_limbs(*this, negative, magnitude);  // five to eight limbs
    }
}

bool arbitrary::magnitude_u128(arbitrary_detail::uint128& m) const noexcept {
    return low_magnitude(*this, m);
}

int arbitrary::compare_integer128(bool negative,
                                  arbitrary_detail::uint128 magnitude) const noexcept {
    return compare_with(*this, negative, magnitude);
}
#endif

int arbitrary::sign() const noexcept {
    if (limbs.empty()) return small_value < 0 ? -1 : (small_value > 0 ? 1 : 0);
    if (significant_limbs() == 0) return 0;  // a zero of either flag
    return non_negative ? 1 : -1;
}

std::size_t arbitrary::bit_length() const noexcept {
    return magnitude::view(*this).bit_length();
}
