// Division by a single word, and equality with an int.
#include <stdexcept>

#include "number/arbitrary.h"
#include "number/limb_words.h"

namespace {

// With 2^64 = D*K + C (K = floor(2^64 / D), C = 2^64 mod D) and a word x of
// four limbs written x = D*xq + xm (xm < D), one step of the division is
//     r*2^64 + x = D*(r*K + xq) + t,   t = C*r + xm < D*D,
// so the quotient word is xq + (r*K + t / D) (below 2^64, as r < D) and the
// new remainder is t mod D. The part that depends on r is looked up by
// 16*r + xm: the chain of dependent steps through the running remainder is
// one addition and one table read per four limbs, and xq, xm (a
// multiplication by the reciprocal of D) do not wait for it.
template <uint32_t D>
struct division_steps {
    static constexpr uint64_t K = UINT64_MAX / D;  // floor(2^64 / D) when D is no power of 2
    static constexpr uint32_t C = static_cast<uint32_t>(0 - D * K);
    static_assert(D >= 3 && D <= 15 && C < D, "a small divisor, 2^64 = D*K + C");

    uint64_t quotient[16 * D];  // at 16*r + xm: r*K + t / D
    uint8_t next[16 * D];       // at 16*r + xm: 16 * (t mod D), the next row
    constexpr division_steps() : quotient(), next() {
        for (uint32_t r = 0; r < D; ++r) {
            for (uint32_t xm = 0; xm < D; ++xm) {
                const uint32_t t = C * r + xm;
                quotient[16 * r + xm] = r * K + t / D;
                next[16 * r + xm] = static_cast<uint8_t>(16 * (t % D));
            }
        }
    }
};

template <uint32_t D>
constexpr division_steps<D> division_steps_table{};

// limbs[0..n) := limbs / D, returns limbs mod D, with D a small compile-time
// constant. Gives the same quotient limbs and remainder as the limb-by-limb
// steps r = r*65536 + limb, but takes four limbs (a word) per step.
template <uint32_t D>
uint16_t div_limbs_by_constant(uint16_t* limb, std::size_t n) {
    const division_steps<D>& steps = division_steps_table<D>;

    // The n mod 4 limbs at the top, taken as one word with r = 0.
    uint32_t row = 0;  // 16 * r
    const std::size_t top = n % 4;
    std::size_t i = n - top;
    if (top != 0) {
        uint64_t x = limb[i];
        if (top > 1) x |= static_cast<uint64_t>(limb[i + 1]) << 16;
        if (top > 2) x |= static_cast<uint64_t>(limb[i + 2]) << 32;
        const uint64_t q = x / D;
        row = 16 * static_cast<uint32_t>(x - q * D);
        limb[i] = static_cast<uint16_t>(q);
        if (top > 1) limb[i + 1] = static_cast<uint16_t>(q >> 16);
        if (top > 2) limb[i + 2] = static_cast<uint16_t>(q >> 32);
    }
    for (; i != 0; i -= 4) {
        const uint64_t x = limb_words::load_four(limb + i - 4);
        const uint64_t xq = x / D;
        const uint32_t at = row + static_cast<uint32_t>(x - xq * D);
        limb_words::store_four(limb + i - 4, xq + steps.quotient[at]);
        row = steps.next[at];
    }
    return static_cast<uint16_t>(row / 16);
}

}  // namespace

uint16_t arbitrary::div_limb(uint16_t d) {
    uint16_t remainder;
    if (d == 10) {
        // Decimal output divides by 10 once per digit.
        const std::size_t n = limbs.size();
        remainder = div_limbs_by_constant<10>(limbs.data(), n);
        // A quotient of two or more limbs with a non-zero top is already
        // normalized; skip the trimming pass (the common case, per digit).
        if (n >= 2 && limbs[n - 1] != 0) return remainder;
    } else {
        // r < d <= 0xFFFF before each step, so r*65536 + limb < 2^32 and each
        // quotient limb fits in 16 bits.
        uint32_t r = 0;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            r = (r << 16) | limbs[i];
            limbs[i] = static_cast<uint16_t>(r / d);
            r %= d;
        }
        remainder = static_cast<uint16_t>(r);
    }
    normalize();
    return remainder;
}

uint32_t arbitrary::div_word(uint32_t w) {
    if (w <= 0xFFFFu) return div_limb(static_cast<uint16_t>(w));
    // A two-limb divisor: traced long division.
    arbitrary divisor(0);
    divisor.load_word(w);
    arbitrary rest(0);
    limbs.resize(significant_limbs() == 0 ? 1 : significant_limbs());
    if (magnitude_less(divisor)) {
        // The magnitude is below w, so it is a word and the quotient is 0.
        const uint32_t r = magnitude_word();
        limbs.assign(1, 0);
        normalize();
        return r;
    }
    div_magnitude(divisor, rest);
    return rest.magnitude_word();
}

uint32_t arbitrary::divmod(uint32_t w) {
    if (w == 0) throw std::domain_error("arbitrary: division by zero");
    if (limbs.size() > 2) {
        // The flag follows w read as a signed int: a word from 0x80000000 up
        // inverts it. Set before dividing so a demoted quotient gets the sign.
        non_negative = (static_cast<int32_t>(w) >= 0) == non_negative;
        return div_word(w);
    }
    const uint32_t m = magnitude_word();
    const uint32_t q = m / w;
    if (q > 0x7FFFFFFFu) {
        load_word(q);  // only w == 1 with m >= 2^31 gets here
    } else {
        *this = static_cast<int32_t>(q);
    }
    return m % w;
}

bool arbitrary::magnitude_equals_word(uint32_t w) const {
    const std::size_t n = significant_limbs();
    if (n > 2) return false;
    const uint32_t high = n > 1 ? limbs[1] : 0u;
    const uint32_t low = n > 0 ? limbs[0] : 0u;
    return (high << 16) + low == w;
}

bool arbitrary::operator==(int32_t v) const {
    if (limbs.empty()) return small_value == v;
    if (significant_limbs() == 0) return v == 0;  // a zero of either flag
    if ((v >= 0) != non_negative) return false;
    return magnitude_equals_word(int_magnitude(v));
}
