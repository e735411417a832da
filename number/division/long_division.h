// Internal to the library: long division of a number by a number, with the
// trace it writes as a parameter. A null trace writes no line and waits for
// no key; the members pass `&long_division_trace()`.
#ifndef ARBITRARY_NUMBER_LONG_DIVISION_H
#define ARBITRARY_NUMBER_LONG_DIVISION_H

#include <cstdint>

#include "number/arbitrary.h"

namespace long_division {

// As `arbitrary::divide`, x the receiver, writing to `trace`.
void divide(arbitrary& x, const arbitrary& divisor, arbitrary& remainder,
            const division_trace* trace);
// As `arbitrary::div_magnitude`, x the receiver, writing to `trace`.
void div_magnitude(arbitrary& x, const arbitrary& divisor, arbitrary& remainder,
                   const division_trace* trace);
// As `arbitrary::div_word`, x the receiver, writing to `trace`.
uint32_t div_word(arbitrary& x, uint32_t w, const division_trace* trace);

}  // namespace long_division

#endif
