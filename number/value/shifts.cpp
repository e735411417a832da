// Shifts by a bit count: x * 2^count and floor(x / 2^count).
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "number/arbitrary.h"
#include "number/kernel/kernel.h"
#include "number/kernel/limb_shifts.h"
#include "number/magnitude/magnitude.h"

arbitrary arbitrary_detail::shift_left(const arbitrary& x, uint64_t count) {
    const magnitude::view m(x);
    if (m.size() == 0) return arbitrary(0);  // whatever the count
    if (count > magnitude::storable_bits() - x.bit_length())
        throw std::length_error("arbitrary: a shift whose result cannot be stored");
    const std::size_t whole = static_cast<std::size_t>(count / 16);
    const unsigned bits = static_cast<unsigned>(count % 16);
    // Limbs below `whole` are zero; one more limb takes the bits pushed out.
    std::vector<uint16_t> r(whole + m.size() + 1, 0);
    r[whole + m.size()] = kernel::shift_left(r.data() + whole, m.data(), m.size(), bits);
    return magnitude::to_number(std::move(r), m.negative());
}

arbitrary arbitrary_detail::shift_right(const arbitrary& x, uint64_t count) {
    const magnitude::view m(x);
    if (count / 16 >= m.size()) return arbitrary(m.negative() ? -1 : 0);  // all bits dropped
    const std::size_t whole = static_cast<std::size_t>(count / 16);
    const unsigned bits = static_cast<unsigned>(count % 16);
    // floor of a negative quotient: -ceil(|x| / 2^count), one more than the
    // truncated magnitude when any dropped bit is set.
    std::vector<uint16_t> r(m.size() - whole + 1, 0);
    const uint16_t dropped =
        kernel::shift_right(r.data(), m.data() + whole, m.size() - whole, bits);
    if (m.negative() && (dropped != 0 || kernel::significant(m.data(), whole) != 0))
        kernel::add_limb(r.data(), r.size(), 1);  // the top limb absorbs any carry
    return magnitude::to_number(std::move(r), m.negative());
}
