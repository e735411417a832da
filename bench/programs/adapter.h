// The few words the whole programs need beyond the operators, for the
// implementation chosen when the file is compiled: PROGRAMS_ARBITRARY,
// PROGRAMS_GMP or PROGRAMS_BOOST. Everything else is written once, with the
// operators every implementation has.
#ifndef ARBITRARY_BENCH_PROGRAMS_ADAPTER_H
#define ARBITRARY_BENCH_PROGRAMS_ADAPTER_H

#include <cstddef>
#include <string>

#if defined(PROGRAMS_ARBITRARY)
#include "number/arbitrary.h"
using num = arbitrary;
constexpr const char* implementation_name = "arbitrary";
inline num from_text(const std::string& s) {
    return arbitrary::parse(s);
}
inline std::string to_text(const num& x) {
    return to_string(x);
}
inline long to_long(const num& x) {
    return static_cast<long>(x);
}
inline num powm(const num& b, const num& e, const num& m) {
    return powmod(b, e, m);
}
inline num inverse(const num& a, const num& m) {
    return invmod(a, m);
}
inline num square_root(const num& x) {
    return isqrt(x);
}
inline num pow10(std::size_t n) {
    return pow(num(10), n);
}

#elif defined(PROGRAMS_GMP)
#include <gmpxx.h>
using num = mpz_class;
constexpr const char* implementation_name = "gmp";
inline num from_text(const std::string& s) {
    // With no base given, GMP reads the prefix: a leading 0 means octal and 0x hexadecimal, so
    // decimal text must come without leading zeros ("010" would be 8).
    return num(s);
}
inline std::string to_text(const num& x) {
    return x.get_str();
}
inline long to_long(const num& x) {
    // Only the low bits survive when x does not fit a long, so callers keep to values in range.
    return x.get_si();
}
inline num powm(const num& b, const num& e, const num& m) {
    num r;
    mpz_powm(r.get_mpz_t(), b.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
    return r;
}
inline num inverse(const num& a, const num& m) {
    num r;
    // An inverse exists only when a and m are coprime; the call's zero return for the other case
    // is dropped here.
    mpz_invert(r.get_mpz_t(), a.get_mpz_t(), m.get_mpz_t());
    return r;
}
inline num square_root(const num& x) {
    return sqrt(x);
}
inline num pow10(std::size_t n) {
    num r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, n);
    return r;
}

#elif defined(PROGRAMS_BOOST)
#include <boost/multiprecision/cpp_int.hpp>
using num = boost::multiprecision::cpp_int;
constexpr const char* implementation_name = "cpp_int";
inline num from_text(const std::string& s) {
    return num(s);
}
inline std::string to_text(const num& x) {
    return x.str();
}
inline long to_long(const num& x) {
    return x.convert_to<long>();
}
inline num powm(const num& b, const num& e, const num& m) {
    return boost::multiprecision::powm(b, e, m);
}
// The inverse by the extended Euclidean algorithm (only the setup uses it).
inline num inverse(const num& a, const num& m) {
    // Each step keeps r0 = s0 * a and r1 = s1 * a modulo m. For a = 3, m = 7 the pair (r0, s0)
    // runs (7, 0), (3, 1), (1, -2), and the result is -2 + 7 = 5, as 3 * 5 = 15 = 2 * 7 + 1.
    num r0 = m, r1 = a % m, s0 = 0, s1 = 1;
    while (r1 != 0) {
        const num q = r0 / r1;
        // Held as a num, so the remainder is computed before r0 and r1 are overwritten.
        num t = r0 - q * r1;
        r0 = r1;
        r1 = t;
        t = s0 - q * s1;
        s0 = s1;
        s1 = t;
    }
    // r0 is now the gcd, and s0 is an inverse only if that is 1. A negative s0 lies above -m, so
    // one addition suffices.
    return s0 < 0 ? s0 + m : s0;
}
inline num square_root(const num& x) {
    return boost::multiprecision::sqrt(x);
}
inline num pow10(std::size_t n) {
    // Boost's integer power takes an unsigned exponent, so n must fit in one.
    return boost::multiprecision::pow(num(10), static_cast<unsigned>(n));
}

#else
#error "define PROGRAMS_ARBITRARY, PROGRAMS_GMP or PROGRAMS_BOOST"
#endif

#endif
