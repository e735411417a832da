// Span kernels for radix conversion, shifts and bitwise operations.
#include "number/limb_spans.h"

#include <cassert>
#include <utility>

namespace limb_spans {

// Kernels on runs of 16-bit limbs or machine words, lowest first, each walking in the direction
// its carry moves: multiplication, increment and decrement upward, division down from the top.
// Those four work in place and return what leaves the run. magnitude_view lends a number of either
// form as a trimmed span, and from_magnitude turns limbs back into a number.
std::size_t trimmed(const uint16_t* a, std::size_t n) {
    while (n > 0 && a[n - 1] == 0)
        --n;
    return n;
}

word mul_add_words(word* w, std::size_t n, word m, word a) {
    // w[i]*m + carry <= (2^b - 1)^2 + (2^b - 1) < 2^(2b): the carry stays a word.
    word carry = a;
    for (std::size_t i = 0; i < n; ++i) {
        const double_word t = static_cast<double_word>(w[i]) * m + carry;
        w[i] = static_cast<word>(t);
        carry = static_cast<word>(t >> word_bits);
    }
    return carry;
}

uint32_t div_word(uint16_t* r, std::size_t n, uint32_t d) {
    assert(d != 0);
    // The remainder stays below d < 2^32, so remainder*65536 + limb < 2^48
    // and each quotient limb fits in 16 bits.
    uint64_t rest = 0;
    for (std::size_t i = n; i-- > 0;) {
        // Long division in base 65536: for d = 7 and limbs {5, 1} (65541), the top limb gives 0
        // rest 1, then 65541 / 7 gives 9363 rest 0.
        rest = rest << 16 | r[i];
        r[i] = static_cast<uint16_t>(rest / d);
        rest %= d;
    }
    return static_cast<uint32_t>(rest);
}

uint16_t increment(uint16_t* r, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (++r[i] != 0) return 0;
    }
    return 1;
}

uint16_t decrement(uint16_t* r, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // The test reads the limb before the decrement: one that was 0 wraps to 0xFFFF and borrows
        // from the next.
        if (r[i]-- != 0) return 0;
    }
    return 1;
}

magnitude_view::magnitude_view(const arbitrary& x) {
    if (x.limbs.empty()) {
        const uint32_t m = arbitrary::int_magnitude(x.small_value);
        word_[0] = static_cast<uint16_t>(m);
        word_[1] = static_cast<uint16_t>(m >> 16);
        data_ = word_;
        size_ = trimmed(word_, 2);
        negative_ = x.small_value < 0;
    } else {
        data_ = x.limbs.data();
        size_ = trimmed(data_, x.limbs.size());
        negative_ = !x.non_negative && size_ != 0;
    }
}

arbitrary from_magnitude(std::vector<uint16_t> limbs, bool negative) {
    arbitrary x;
    if (limbs.empty()) return x;
    x.limbs = std::move(limbs);
    x.non_negative = !negative;
    x.normalize();
    return x;
}

}  // namespace limb_spans
