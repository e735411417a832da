// Integers of up to 64 bits in and out, exact; the sign and the bit length.
#include "number/arbitrary.h"
#include "number/magnitude/magnitude.h"

void arbitrary::load_integer(bool negative, uint64_t magnitude) {
    if (magnitude == 0) negative = false;
    if (negative ? magnitude <= 0x80000000u : magnitude <= 0x7FFFFFFFu) {
        // In int64_t, where -2^31 is no overflow.
        const int64_t value =
            negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
        *this = static_cast<int32_t>(value);
        return;
    }
    // At least 2^31: two to four limbs, the top one non-zero. Their storage
    // comes first (reserve changes nothing when it throws); then nothing
    // below allocates, so a failure leaves the number as it was.
    std::size_t count = 0;
    for (uint64_t rest = magnitude; rest != 0; rest >>= 16)
        ++count;
    limbs.reserve(count);
    small_value = 0;
    limbs.clear();
    for (; magnitude != 0; magnitude >>= 16)
        limbs.push_back(static_cast<uint16_t>(magnitude));
    non_negative = !negative;
}

bool arbitrary::magnitude_u64(uint64_t& m) const noexcept {
    const magnitude::view v(*this);
    if (v.size() > 4) return false;
    m = magnitude::low_value(v.data(), v.size());
    return true;
}

int arbitrary::compare_integer(bool negative, uint64_t magnitude) const noexcept {
    if (magnitude == 0) negative = false;
    const int s = sign();
    const int t = negative ? -1 : (magnitude != 0 ? 1 : 0);
    if (s != t) return s < t ? -1 : 1;
    uint64_t m = 0;
    // Same sign: order the magnitudes, reversed for negative values.
    const int order = !magnitude_u64(m) ? 1 : (m < magnitude ? -1 : (m > magnitude ? 1 : 0));
    return negative ? -order : order;
}

int arbitrary::sign() const noexcept {
    if (limbs.empty()) return small_value < 0 ? -1 : (small_value > 0 ? 1 : 0);
    if (significant_limbs() == 0) return 0;  // a zero of either flag
    return non_negative ? 1 : -1;
}

std::size_t arbitrary::bit_length() const noexcept {
    const magnitude::view v(*this);
    if (v.size() == 0) return 0;
    return 16 * (v.size() - 1) + magnitude::bit_width(v.data()[v.size() - 1]);
}
