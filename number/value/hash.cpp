// std::hash of a number: a function of the value alone.
#include "number/arbitrary.h"
#include "number/kernel/kernel.h"
#include "number/magnitude/magnitude.h"

namespace {

// A bijective 64-bit mix (the finalizer of splitmix64): every input bit
// reaches every output bit.
uint64_t mix(uint64_t z) {
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9u;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBu;
    z ^= z >> 31;
    return z;
}

}  // namespace

std::size_t std::hash<arbitrary>::operator()(const arbitrary& x) const noexcept {
    // The significant limbs of |x| in words of four, the sign and the word
    // count: the same for every shape of one value, since the view reads
    // every shape alike (zero gives no word and no sign).
    const magnitude::view m(x);
    const std::size_t n = m.size();
    uint64_t h = m.negative() ? 0x243F6A8885A308D3u : 0x13198A2E03707344u;
    std::size_t words = 0;
    for (std::size_t i = 0; i < n; i += 4) {
        h = mix(h ^ kernel::low_value(m.data() + i, n - i < 4 ? n - i : 4));
        ++words;
    }
    return static_cast<std::size_t>(mix(h + words));
}
