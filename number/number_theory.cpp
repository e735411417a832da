// Powers, integer square roots, greatest common divisors and modular powers.
#include "number/arbitrary.h"

arbitrary pow(const arbitrary& base, unsigned exponent) {
    arbitrary result(1);
    if (exponent == 0) return result;
    arbitrary b(base);
    b.normalize();
    // Left to right over the exponent's bits: square, then multiply by the
    // base where the bit is set. Each product is trimmed, since the compound
    // product keeps its width.
    unsigned top = ~(~0u >> 1);  // the highest bit
    while ((exponent & top) == 0)
        top >>= 1;
    result = b;
    for (top >>= 1; top != 0; top >>= 1) {
        result *= result;
        result.normalize();
        if (exponent & top) {
            result *= b;
            result.normalize();
        }
    }
    // A small product beyond one limb takes the limb form normalize gives.
    if (result.limbs.empty() && (result.small_value > 0xFFFF || result.small_value < -0xFFFF))
        result.promote();
    return result;
}
