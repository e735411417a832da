// Test support for the value operations: every shape one value can take, the
// normalized shape that new results must have, and the integer types.
#ifndef ARBITRARY_TESTS_SUPPORT_VALUE_SHAPES_H
#define ARBITRARY_TESTS_SUPPORT_VALUE_SHAPES_H

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"

namespace shapes {

// Every shape that holds v: small form with either flag (when v fits in
// int32_t), the limb form with no zero top limb and with one and three zero
// limbs on top; a limb-form zero of either flag (one limb and two); the
// one-limb limb form of a magnitude up to 0xFFFF; the promoted two-limb form.
inline std::vector<arbitrary> every_shape(const mpz_class& v) {
    std::vector<arbitrary> out;
    if (v.fits_sint_p()) {
        const int32_t s = static_cast<int32_t>(v.get_si());
        out.push_back(small_form(s, true));
        out.push_back(small_form(s, false));
    }
    out.push_back(limbs_of(v));
    out.push_back(limbs_of(v, 1));
    out.push_back(limbs_of(v, 3));
    if (v == 0) {
        out.push_back(limb_form({0}, false));
        out.push_back(limb_form({0, 0}, true));
        out.push_back(limb_form({0, 0}, false));
    }
    return out;
}

// A value from decimal text, for tables.
inline mpz_class z(const char* text) {
    return mpz_class(text, 10);
}

// C++ division of ints, which GMP's tdiv gives too: truncated toward zero, the
// remainder with the dividend's sign.
inline mpz_class quotient_of(const mpz_class& a, const mpz_class& b) {
    mpz_class q;
    mpz_tdiv_q(q.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return q;
}
inline mpz_class remainder_of(const mpz_class& a, const mpz_class& b) {
    mpz_class r;
    mpz_tdiv_r(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return r;
}

// An int64_t or uint64_t as a GMP integer, whatever the width of long.
inline mpz_class from_u64(uint64_t v) {
    mpz_class m = static_cast<unsigned long>(v >> 32);
    m <<= 32;
    m += static_cast<unsigned long>(v & 0xFFFFFFFFu);
    return m;
}
inline mpz_class from_i64(int64_t v) {
    return v < 0 ? mpz_class(-from_u64(0u - static_cast<uint64_t>(v)))
                 : from_u64(static_cast<uint64_t>(v));
}

// Any built-in integer of at most 64 bits as a GMP integer.
template <class T>
mpz_class mpz_of(T v) {
    return std::is_signed<T>::value ? from_i64(static_cast<int64_t>(v))
                                    : from_u64(static_cast<uint64_t>(v));
}

#ifdef ARBITRARY_HAS_INT128
// The 128-bit integers as GMP integers, through their 64-bit halves.
inline mpz_class from_u128(arbitrary_detail::uint128 v) {
    mpz_class m = from_u64(static_cast<uint64_t>(v >> 64));
    m <<= 64;
    m += from_u64(static_cast<uint64_t>(v));
    return m;
}
inline mpz_class from_i128(arbitrary_detail::int128 v) {
    const arbitrary_detail::uint128 u = static_cast<arbitrary_detail::uint128>(v);
    return v < 0 ? mpz_class(-from_u128(0u - u)) : from_u128(u);
}
#endif

}  // namespace shapes

#endif
