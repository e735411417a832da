// Bitwise and, or, exclusive or and complement on two's-complement values of
// unbounded width.
#include <algorithm>
#include <vector>

#include "number/arbitrary.h"
#include "number/kernel/kernel.h"
#include "number/magnitude/magnitude.h"

namespace {

// Limbs of m, fed from the bottom, come out as the limbs of -m mod 65536^k
// when `negate` (~limb, plus the 1 carried up while the complemented limbs
// overflow), unchanged otherwise. It maps a magnitude to the two's complement
// of a negative value and back.
class negation {
public:
    explicit negation(bool negate) : carry_(negate ? 1u : 0u), flip_(negate ? 0xFFFFu : 0u) {}

    uint16_t operator()(uint32_t limb) {
        const uint32_t t = (limb ^ flip_) + carry_;
        carry_ = t >> 16;
        return static_cast<uint16_t>(t);
    }

private:
    uint32_t carry_;
    uint32_t flip_;
};

// op applied limb by limb to the two's complements of a and b. Above its
// magnitude a value's limbs repeat its extension (0xFFFF when negative, 0
// otherwise), so one limb more than the longer magnitude holds op of both
// extensions, the result's own: it gives the sign, and there a negative
// result's limb is 0xFFFF, so turning it back into a magnitude (negating
// again) carries nothing out of the top.
template <typename Op>
arbitrary bitwise(const arbitrary& a, const arbitrary& b, Op op) {
    const magnitude::view ma(a);
    const magnitude::view mb(b);
    const uint16_t ea = ma.negative() ? 0xFFFFu : 0u;
    const uint16_t eb = mb.negative() ? 0xFFFFu : 0u;
    const bool negative = op(ea, eb) != 0;
    negation ta(ma.negative());
    negation tb(mb.negative());
    negation back(negative);
    const std::size_t n = std::max(ma.size(), mb.size()) + 1;
    std::vector<uint16_t> r(n);
    for (std::size_t i = 0; i < n; ++i) {
        const uint16_t x = ta(i < ma.size() ? ma.data()[i] : 0u);
        const uint16_t y = tb(i < mb.size() ? mb.data()[i] : 0u);
        r[i] = back(op(x, y));
    }
    return magnitude::to_number(std::move(r), negative);
}

struct and_limbs {
    uint16_t operator()(uint16_t x, uint16_t y) const { return x & y; }
};
struct or_limbs {
    uint16_t operator()(uint16_t x, uint16_t y) const { return x | y; }
};
struct xor_limbs {
    uint16_t operator()(uint16_t x, uint16_t y) const { return x ^ y; }
};

}  // namespace

arbitrary operator&(const arbitrary& a, const arbitrary& b) {
    return bitwise(a, b, and_limbs{});
}

arbitrary operator|(const arbitrary& a, const arbitrary& b) {
    return bitwise(a, b, or_limbs{});
}

arbitrary operator^(const arbitrary& a, const arbitrary& b) {
    return bitwise(a, b, xor_limbs{});
}

arbitrary operator~(const arbitrary& x) {
    // -x - 1: -(|x| + 1) for x >= 0, |x| - 1 for x < 0. One limb more takes
    // the carry of the increment.
    const magnitude::view m(x);
    std::vector<uint16_t> r(m.data(), m.data() + m.size());
    r.push_back(0);
    if (m.negative()) {
        kernel::sub_limb(r.data(), r.size(), 1);  // |x| >= 1: no borrow out
    } else {
        kernel::add_limb(r.data(), r.size(), 1);  // the top limb takes the carry
    }
    return magnitude::to_number(std::move(r), !m.negative());
}

arbitrary& arbitrary::operator&=(const arbitrary& x) {
    return *this = *this & x;
}

arbitrary& arbitrary::operator|=(const arbitrary& x) {
    return *this = *this | x;
}

arbitrary& arbitrary::operator^=(const arbitrary& x) {
    return *this = *this ^ x;
}
