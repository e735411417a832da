// Benchmark operands: the same values as `arbitrary` and as GMP integers.
#ifndef ARBITRARY_BENCH_OPERANDS_H
#define ARBITRARY_BENCH_OPERANDS_H

#include <gmpxx.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>

#include "number/arbitrary.h"

namespace bench {

// A random magnitude of exactly `limbs` 16-bit limbs (top limb non-zero).
inline mpz_class random_magnitude(std::mt19937_64& rng, std::size_t limbs) {
    mpz_class m = 0;
    for (std::size_t i = 0; i < limbs; ++i) {
        uint16_t limb = static_cast<uint16_t>(rng());
        if (i == 0 && limb == 0) limb = 1;  // i == 0 is the top limb
        m <<= 16;
        m += static_cast<unsigned long>(limb);
    }
    return m;
}

// The same value in limb form, exactly as many limbs as it needs.
inline arbitrary to_arbitrary(const mpz_class& value) {
    arbitrary x;
    mpz_class m = abs(value);
    do {
        x.limbs.push_back(static_cast<uint16_t>(mpz_class(m & 0xFFFF).get_ui()));
        m >>= 16;
    } while (m != 0);
    x.non_negative = value >= 0;
    x.small_value = 0;
    return x;
}

// A random decimal text of `digits` digits, no leading zero.
inline std::string random_digits(std::mt19937_64& rng, std::size_t digits) {
    std::string text(digits, '0');
    for (char& c : text)
        c = static_cast<char>('0' + rng() % 10);
    if (text[0] == '0') text[0] = '1';
    return text;
}

// A stream buffer that counts what it is given and keeps nothing, so that
// output benchmarks time the formatting, not the storage.
class counting_buffer : public std::streambuf {
public:
    std::size_t count = 0;

protected:
    int_type overflow(int_type c) override {
        ++count;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        return n;
    }
};

}  // namespace bench

#endif
