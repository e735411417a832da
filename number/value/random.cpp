// Random numbers: the generator's bits are drawn by the templates in the
// header; here they become a number.
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/magnitude/magnitude.h"

arbitrary arbitrary_detail::number_of_limbs(std::vector<uint16_t>&& limbs) {
    return magnitude::to_number(std::move(limbs), false);
}
