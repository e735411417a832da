// Test support: numbers of every representation shape, built directly
// through the public fields, and their values as GMP integers.
#ifndef ARBITRARY_TESTS_SUPPORT_NUMBER_SHAPES_H
#define ARBITRARY_TESTS_SUPPORT_NUMBER_SHAPES_H

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "number/arbitrary.h"

namespace shapes {

// A limb-form number with the given limbs (least significant first).
inline arbitrary limb_form(std::initializer_list<uint16_t> limbs, bool non_negative = true) {
    arbitrary x;
    x.limbs.assign(limbs.begin(), limbs.end());
    x.non_negative = non_negative;
    return x;
}

// A limb-form number of the value v, with `zero_tops` zero limbs above its
// top limb (at least one limb in all, so 0 is one zero limb).
inline arbitrary limbs_of(const mpz_class& v, std::size_t zero_tops = 0) {
    arbitrary x;
    mpz_class m = abs(v);
    while (m != 0) {
        x.limbs.push_back(static_cast<uint16_t>(mpz_class(m & 0xFFFF).get_ui()));
        m >>= 16;
    }
    if (x.limbs.empty()) x.limbs.push_back(0);
    x.limbs.insert(x.limbs.end(), zero_tops, 0);
    x.non_negative = v >= 0;
    return x;
}

// A small-form number holding v, with the given (meaningless) flag.
inline arbitrary small_form(int32_t v, bool non_negative = true) {
    arbitrary x(v);
    x.non_negative = non_negative;
    return x;
}

inline arbitrary negated(arbitrary x) {
    x.negate();
    return x;
}

// The number as operator<< writes it.
inline std::string text(const arbitrary& x) {
    std::ostringstream s;
    s << x;
    return s.str();
}

// The magnitude a run of limbs (least significant first) holds.
inline mpz_class value_of_run(const std::vector<uint16_t>& limbs) {
    mpz_class m = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) {
        m <<= 16;
        m += static_cast<unsigned long>(limbs[i]);
    }
    return m;
}

// The value a number holds, read from its fields.
inline mpz_class value_of(const arbitrary& x) {
    if (x.limbs.empty()) return mpz_class(static_cast<long>(x.small_value));
    const mpz_class m = value_of_run(x.limbs);
    return x.non_negative ? m : mpz_class(-m);
}

// The form and fields of a number, for failure messages:
// "small -5" or "limbs[0x0005 0x0000] -".
inline std::string describe(const arbitrary& x) {
    std::ostringstream s;
    if (x.limbs.empty()) {
        s << "small " << x.small_value;
        return s.str();
    }
    s << "limbs[";
    for (std::size_t i = 0; i < x.limbs.size(); ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%04X", x.limbs[i]);
        s << (i ? " " : "") << buf;
    }
    s << "] " << (x.non_negative ? "+" : "-");
    return s.str();
}

// Random numbers of every shape the representation allows, and random ints,
// from a seeded generator.
class generator {
public:
    explicit generator(uint64_t seed) : rng_(seed) {}

    // An int32_t weighted to the edges: 0, +-1, the widening bands of addition
    // (0x3FFFFFFE.., -0x40000000..) and multiplication (0x7FFF, -0x8000..),
    // one-limb edges (0xFFFF, 0x10000), INT32_MIN and INT32_MAX, and uniform.
    int32_t any_int() {
        static const int64_t edges[] = {
            0,           1,          -1,          2,          10,          0x7FFF,
            0x8000,      -0x8000,    -0x8001,     0xFFFF,     0x10000,     -0xFFFF,
            -0x10000,    0x3FFFFFFE, 0x3FFFFFFF,  0x40000000, -0x3FFFFFFF, -0x40000000,
            -0x40000001, 0x7FFFFFFF, -0x7FFFFFFF, INT32_MIN,  0x7FFFFFFE,  0x4FFFF};
        switch (pick(4)) {
            case 0: {
                const int64_t e = edges[pick(sizeof edges / sizeof edges[0])];
                const int64_t v = e + static_cast<int64_t>(pick(5)) - 2;
                if (v < INT32_MIN || v > INT32_MAX) return static_cast<int32_t>(e);
                return static_cast<int32_t>(v);
            }
            case 1:
                return static_cast<int32_t>(static_cast<int64_t>(pick(0x20001)) - 0x10000);
            default:
                return static_cast<int32_t>(static_cast<uint32_t>(rng_()));
        }
    }

    // A number in small form, with a random (meaningless) flag.
    arbitrary small() {
        arbitrary x(any_int());
        x.non_negative = pick(2) == 0;
        return x;
    }

    // A number in limb form of 1 to max_limbs limbs: random limbs with runs of
    // 0x0000 and 0xFFFF, sometimes zero limbs at the top, sometimes all zero;
    // either flag.
    arbitrary limbs(std::size_t max_limbs = 40) {
        arbitrary x;
        const std::size_t n = 1 + pick(max_limbs);
        x.limbs.resize(n);
        const unsigned style = pick(4);
        for (std::size_t i = 0; i < n;) {
            const std::size_t run = 1 + pick(4);
            const unsigned kind = style == 0 ? pick(3) : 2;
            for (std::size_t k = 0; k < run && i < n; ++k, ++i) {
                x.limbs[i] = kind == 0   ? 0x0000
                             : kind == 1 ? 0xFFFF
                                         : static_cast<uint16_t>(rng_());
            }
        }
        switch (pick(8)) {
            case 0:  // zero limbs at the top
                for (std::size_t k = std::min<std::size_t>(1 + pick(3), n - 1); k > 0; --k)
                    x.limbs[n - k] = 0;
                break;
            case 1:  // a limb-form zero
                if (pick(3) == 0) std::fill(x.limbs.begin(), x.limbs.end(), 0);
                break;
            case 2:  // a small magnitude in two limbs, as promotion leaves it
                x.limbs.resize(2);
                if (pick(2) == 0) x.limbs[1] = 0;
                break;
            default:
                break;
        }
        x.non_negative = pick(2) == 0;
        return x;
    }

    // A number of any shape: small or limb form.
    arbitrary any(std::size_t max_limbs = 40) { return pick(3) == 0 ? small() : limbs(max_limbs); }

    // A value in [0, n).
    unsigned pick(std::size_t n) { return static_cast<unsigned>(rng_() % n); }

    std::mt19937_64& engine() { return rng_; }

private:
    std::mt19937_64 rng_;
};

}  // namespace shapes

#endif
