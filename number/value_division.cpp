// `/`, `%`, `/=`, `%=` and divrem: signed division truncated toward zero, by
// the quiet long division of the limb kernels. Nothing here traces or waits.
#include <cassert>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/quiet_division.h"

namespace {

// The significant limbs of |x| (none for zero), read in place in limb form
// and from `word` in small form.
struct magnitude_view {
    const uint16_t* limbs;
    std::size_t n;
    uint16_t word[2];

    explicit magnitude_view(const arbitrary& x) {
        if (x.limbs.empty()) {
            const uint32_t m = arbitrary::int_magnitude(x.small_value);
            word[0] = static_cast<uint16_t>(m);
            word[1] = static_cast<uint16_t>(m >> 16);
            limbs = word;
            n = word[1] != 0 ? 2 : (word[0] != 0 ? 1 : 0);
        } else {
            limbs = x.limbs.data();
            n = x.significant_limbs();
        }
    }
    magnitude_view(const magnitude_view&) = delete;  // `limbs` may point into it

    uint64_t value() const {  // Precondition: n <= 4.
        assert(n <= 4);
        uint64_t v = 0;
        for (std::size_t i = n; i-- > 0;)
            v = (v << 16) | limbs[i];
        return v;
    }
};

// x := ±(the magnitude in `limbs`), normalized: small form when it fits in
// int32_t, else limb form with no zero top limb.
void load_magnitude(arbitrary& x, bool negative, std::vector<uint16_t>&& limbs) {
    std::size_t n = limbs.size();
    while (n > 0 && limbs[n - 1] == 0)
        --n;
    if (n <= 2) {
        const uint32_t high = n == 2 ? limbs[1] : 0u;
        const uint32_t low = n >= 1 ? limbs[0] : 0u;
        x.load_integer(negative, (high << 16) | low);
        return;
    }
    limbs.resize(n);
    x.small_value = 0;
    x.limbs = std::move(limbs);
    x.non_negative = !negative;
}

// quotient := a / b and remainder := a % b (either may be null, then not
// computed), truncated toward zero, the remainder with a's sign; normalized.
// Throws std::domain_error for b == 0 before writing anything. The outputs
// may be a or b: they are written last.
void divide_quietly(const arbitrary& a, const arbitrary& b, arbitrary* quotient,
                    arbitrary* remainder) {
    const magnitude_view u(a);
    const magnitude_view v(b);
    if (v.n == 0) throw std::domain_error("arbitrary: division by zero");
    const bool q_negative = (a.sign() < 0) != (b.sign() < 0);
    const bool r_negative = a.sign() < 0;
    arbitrary q;
    arbitrary r;

    if (u.n < v.n) {
        // |a| < |b|: quotient 0, remainder a.
        if (remainder != nullptr)
            load_magnitude(r, r_negative, std::vector<uint16_t>(u.limbs, u.limbs + u.n));
    } else if (u.n <= 4) {
        const uint64_t x = u.value();
        const uint64_t y = v.value();
        q.load_integer(q_negative, x / y);
        r.load_integer(r_negative, x % y);
    } else if (v.n <= 2) {
        std::vector<uint16_t> digits(u.n);
        const uint32_t rest = quiet::divide_by_word(digits.data(), u.limbs, u.n, v.value());
        load_magnitude(q, q_negative, std::move(digits));
        r.load_integer(r_negative, rest);
    } else {
        // Normalize: shift both so that the divisor's top limb has its high
        // bit set, and for a divisor of an odd limb count put one zero limb
        // below both, so that the words of the division end at the top limb.
        // The quotient is unchanged; the remainder comes out shifted.
        unsigned s = 0;
        while (((static_cast<uint32_t>(v.limbs[v.n - 1]) << s) & 0x8000u) == 0)
            ++s;
        const std::size_t pad = v.n % 2;
        const std::size_t n = v.n + pad;
        // The dividend's u.n + pad limbs and the limb its shift carries out
        // (below 2^s), with a zero limb above when needed for whole words:
        // the top word u[m+1]*65536 + u[m] is then below 2^(16+s) <= 2^31,
        // so below v's top word.
        const std::size_t m = (u.n + pad) / 2 * 2;
        std::vector<uint16_t> scratch(m + 2 + n, 0);
        uint16_t* const un = scratch.data();
        uint16_t* const vn = un + m + 2;
        un[u.n + pad] = quiet::shift_left(un + pad, u.limbs, u.n, s);
        quiet::shift_left(vn + pad, v.limbs, v.n, s);
        std::vector<uint16_t> digits(quotient != nullptr ? m - n + 2 : 0);
        quiet::divide_limbs(quotient != nullptr ? digits.data() : nullptr, un, m, vn, n);
        if (quotient != nullptr) load_magnitude(q, q_negative, std::move(digits));
        if (remainder != nullptr) {
            std::vector<uint16_t> rest(v.n);
            quiet::shift_right(rest.data(), un + pad, v.n, s);
            load_magnitude(r, r_negative, std::move(rest));
        }
    }
    if (quotient != nullptr) *quotient = std::move(q);
    if (remainder != nullptr) *remainder = std::move(r);
}

}  // namespace

arbitrary operator/(const arbitrary& a, const arbitrary& b) {
    arbitrary q;
    divide_quietly(a, b, &q, nullptr);
    return q;
}

arbitrary operator%(const arbitrary& a, const arbitrary& b) {
    arbitrary r;
    divide_quietly(a, b, nullptr, &r);
    return r;
}

std::pair<arbitrary, arbitrary> divrem(const arbitrary& a, const arbitrary& b) {
    std::pair<arbitrary, arbitrary> result;
    divide_quietly(a, b, &result.first, &result.second);
    return result;
}

arbitrary& arbitrary::operator/=(const arbitrary& d) {
    divide_quietly(*this, d, this, nullptr);
    return *this;
}

arbitrary& arbitrary::operator%=(const arbitrary& d) {
    divide_quietly(*this, d, nullptr, this);
    return *this;
}
