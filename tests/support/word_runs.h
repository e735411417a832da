// Test support: runs of 64-bit words as the wide tier's tests print them.
#ifndef ARBITRARY_TESTS_SUPPORT_WORD_RUNS_H
#define ARBITRARY_TESTS_SUPPORT_WORD_RUNS_H

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "number/wide/wide.h"

namespace shapes {

using word_run = std::vector<std::uint64_t>;

// The words in hex from the top, "_" between them, for failure messages.
inline std::string hex(const word_run& x) {
    std::ostringstream s;
    s << std::hex;
    for (std::size_t i = x.size(); i-- > 0;)
        s << x[i] << (i ? "_" : "");
    return s.str();
}

// Operands on which the schoolbook division adds the divisor back: the
// divisor's top two wide limbs are (v1, v0) and `low` wide limbs of all ones
// lie below them; the dividend is q * (v1, v0) on top of `low` zero wide
// limbs. The top wide limbs give the estimate q exactly (the test on the next
// wide limb passes), while the divisor's low wide limbs make q times it
// exceed the dividend: the exact quotient is q - 1, the multiply-subtract
// borrows out of the window and the divisor is added back.
// Preconditions: v1 >= 2^63 (normalized, so that no shift changes the
// picture), 1 <= q < v1, low >= 1.
struct add_back_operands {
    word_run dividend, divisor;
};

inline add_back_operands add_back_case(std::uint64_t v1, std::uint64_t v0, std::uint64_t q,
                                       std::size_t low) {
    add_back_operands r;
    r.divisor.assign(low, ~std::uint64_t{0});
    r.divisor.push_back(v0);
    r.divisor.push_back(v1);
    r.dividend.assign(low + 3, 0);
    const std::uint64_t top[2] = {v0, v1};
    r.dividend[low + 2] = wide::mul_1(r.dividend.data() + low, top, 2, q);
    return r;
}

}  // namespace shapes

#endif
