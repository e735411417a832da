// Test support: the six comparisons (and under C++20 `<=>`) of two operands
// against the order they have.
#ifndef ARBITRARY_TESTS_SUPPORT_COMPARISONS_H
#define ARBITRARY_TESTS_SUPPORT_COMPARISONS_H

#include <string>
#include <type_traits>

#include "number/arbitrary.h"

namespace shapes {

// a op b for all six, against the order that a has to b (-1, 0, 1).
template <class A, class B>
std::string six_comparisons(const A& a, const B& b, int order) {
    std::string wrong;
    if ((a == b) != (order == 0)) wrong += " ==";
    if ((a != b) != (order != 0)) wrong += " !=";
    if ((a < b) != (order < 0)) wrong += " <";
    if ((a > b) != (order > 0)) wrong += " >";
    if ((a <= b) != (order <= 0)) wrong += " <=";
    if ((a >= b) != (order >= 0)) wrong += " >=";
#ifdef ARBITRARY_THREE_WAY
    static_assert(std::is_same<decltype(a <=> b), std::strong_ordering>::value,
                  "<=> gives std::strong_ordering");
    const std::strong_ordering want = order < 0   ? std::strong_ordering::less
                                      : order > 0 ? std::strong_ordering::greater
                                                  : std::strong_ordering::equal;
    if ((a <=> b) != want) wrong += " <=>";
#endif
    return wrong;
}

}  // namespace shapes

#endif
