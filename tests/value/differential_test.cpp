// The value operations against GMP on random numbers of every shape (the
// generator of the support: small form across the bands, limb form with runs
// of 0x0000 and 0xFFFF, zero top limbs, zeros of either flag): the new
// operators, integers of every width on either side, conversions in and out,
// hashing across shapes. Fixed seeds; the first failing case of a test is
// printed with its operands and ends that test.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "number/arbitrary.h"
#include "number/wide/mul.h"
#include "number/wide/ntt.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_threshold.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::normalized;
using shapes::value_of;

// A failure message when r does not hold `want` in normalized shape, else "".
std::string mismatch(const char* what, const arbitrary& r, const mpz_class& want) {
    if (value_of(r) == want && normalized(r)) return "";
    return std::string(what) + " gives " + describe(r) + " (" + value_of(r).get_str() + "), want " +
           want.get_str();
}

// Whether all six comparisons of l with r agree with `order`, the sign of
// l - r.
template <class L, class R>
bool compares_as(const L& l, const R& r, int order) {
    return (l < r) == (order < 0) && (l > r) == (order > 0) && (l == r) == (order == 0) &&
           (l != r) == (order != 0) && (l <= r) == (order <= 0) && (l >= r) == (order >= 0);
}

// x of one shape, then the same value in other shapes (zero tops added,
// small form when it fits).
arbitrary reshaped(const arbitrary& x, unsigned how) {
    const mpz_class v = value_of(x);
    if (how == 1 && v.fits_sint_p()) return arbitrary(static_cast<int32_t>(v.get_si()));
    return shapes::limbs_of(v, how);
}

TEST(ValueDifferential, OperatorsOnEveryShape) {
    shapes::generator gen(31);
    for (int t = 0; t < 20000; ++t) {
        const std::size_t size = t % 10 == 0 ? 200 : 12;
        const arbitrary x = gen.any(size);
        const arbitrary y = gen.any(t % 3 == 0 ? 5 : size);
        const mpz_class a = value_of(x), b = value_of(y);
        std::string failure = mismatch("x + y", x + y, a + b);
        if (failure.empty()) failure = mismatch("x - y", x - y, a - b);
        if (failure.empty()) failure = mismatch("x * y", x * y, a * b);
        if (failure.empty()) failure = mismatch("-x", -x, -a);
        if (failure.empty()) failure = mismatch("abs(x)", abs(x), abs(a));
        if (failure.empty() && b != 0) {
            const mpz_class q = shapes::quotient_of(a, b), r = shapes::remainder_of(a, b);
            failure = mismatch("x / y", x / y, q);
            if (failure.empty()) failure = mismatch("x % y", x % y, r);
            const auto qr = divrem(x, y);
            if (failure.empty()) failure = mismatch("divrem first", qr.first, q);
            if (failure.empty()) failure = mismatch("divrem second", qr.second, r);
            arbitrary t1 = x;
            t1 /= y;
            if (failure.empty()) failure = mismatch("x /= y", t1, q);
            t1 = x;
            t1 %= y;
            if (failure.empty()) failure = mismatch("x %= y", t1, r);
        }
        const int order = cmp(a, b) < 0 ? -1 : (cmp(a, b) > 0 ? 1 : 0);
        if (failure.empty() && !compares_as(x, y, order)) failure = "a comparison";
        if (failure.empty() && value_of(x) != a) failure = "x changed";
        if (failure.empty() && value_of(y) != b) failure = "y changed";
        if (!failure.empty()) {
            FAIL() << failure << "; x = " << describe(x) << ", y = " << describe(y);
        }
    }
}

// Products and squares that take one transform over the whole product,
// which reads the limbs in place and writes the result's limbs directly:
// limb counts of every remainder mod 4 (the top wide limb read short), zero
// top limbs, both signs; the transform forced from 9 wide limbs and at its
// default threshold, on each of its paths.
TEST(ValueDifferential, ProductsByOneTransform) {
    shapes::generator gen(37);
    const wide::mul_thresholds d = wide::default_thresholds();
    std::vector<bool> paths = {false};
    if (wide::ntt_vectors_supported()) paths.push_back(true);
    for (const bool vector_path : paths) {
        const shapes::scoped_switch path(wide::ntt_vectors(), vector_path);
        for (const std::size_t from : {std::size_t{9}, d.ntt}) {
            const shapes::scoped_threshold ntt(wide::thresholds().ntt, from);
            const shapes::scoped_threshold sqr_ntt(wide::thresholds().sqr_ntt, from);
            for (int t = 0; t < 24; ++t) {
                const std::size_t limbs =
                    4 * from + static_cast<std::size_t>(t) % 4 + (t >= 12 ? 4 * from : 0);
                arbitrary x = gen.limbs(1), y = gen.limbs(1);
                x.limbs.resize(limbs);
                y.limbs.resize(t % 3 == 0 ? limbs - 5 : limbs);
                for (uint16_t& l : x.limbs)
                    l = static_cast<uint16_t>(gen.pick(0x10000));
                for (uint16_t& l : y.limbs)
                    l = t % 5 == 0 ? 0xFFFF : static_cast<uint16_t>(gen.pick(0x10000));
                if (t % 4 == 1) x.limbs.back() = 0;  // a zero top limb
                const mpz_class a = value_of(x), b = value_of(y);
                std::string failure = mismatch("x * y", x * y, a * b);
                if (failure.empty()) failure = mismatch("y * x", y * x, a * b);
                if (failure.empty()) failure = mismatch("x * x", x * x, a * a);
                if (!failure.empty())
                    FAIL() << failure << (vector_path ? " (AVX-512)" : " (portable)")
                           << ", transform from " << from << "; x = " << describe(x)
                           << ", y = " << describe(y);
            }
        }
    }
}

TEST(ValueDifferential, LongDivisionOfEveryLength) {
    // Dividends of up to 300 limbs by divisors of 1 to 120 limbs: odd and even
    // counts, divisors with runs of 0xFFFF and 0x0000 at their top.
    shapes::generator gen(32);
    for (int t = 0; t < 3000; ++t) {
        const arbitrary x = gen.limbs(300);
        arbitrary y = gen.limbs(1 + t % 120);
        if (y.significant_limbs() == 0) y.limbs[0] = 1;
        const mpz_class a = value_of(x), b = value_of(y);
        const auto qr = divrem(x, y);
        std::string failure = mismatch("quotient", qr.first, shapes::quotient_of(a, b));
        if (failure.empty()) failure = mismatch("remainder", qr.second, shapes::remainder_of(a, b));
        if (!failure.empty()) {
            FAIL() << failure << "; x = " << describe(x) << ", y = " << describe(y);
        }
    }
}

// One random value of T, weighted to its limits, to 0 and +-1, to the int32_t
// edges.
template <class T>
T any_of(std::mt19937_64& rng) {
    using limits = std::numeric_limits<T>;
    const uint64_t r = rng();
    switch (r % 6) {
        case 0:
            return limits::min() + static_cast<T>(rng() % 3);
        case 1:
            return limits::max() - static_cast<T>(rng() % 3);
        case 2:
            return static_cast<T>(static_cast<int>(rng() % 5) - 2);
        case 3:
            return static_cast<T>(static_cast<int64_t>(INT32_MIN) +
                                  static_cast<int64_t>(rng() % 3) - 1);
        case 4:
            return static_cast<T>(static_cast<int64_t>(INT32_MAX) +
                                  static_cast<int64_t>(rng() % 3));
        default:
            return static_cast<T>(rng());
    }
}

using shapes::mpz_of;

// x op v and v op x with an integer of type T on either side, the compound
// forms, assignment and the six comparisons, against GMP.
template <class T>
void integers_of_type(uint64_t seed) {
    SCOPED_TRACE(typeid(T).name());
    shapes::generator gen(seed);
    std::mt19937_64 rng(seed);
    for (int t = 0; t < 4000; ++t) {
        const arbitrary x = gen.any(8);
        const T v = any_of<T>(rng);
        const mpz_class a = value_of(x), b = mpz_of(v);
        std::string failure = mismatch("x + v", x + v, a + b);
        if (failure.empty()) failure = mismatch("v + x", v + x, b + a);
        if (failure.empty()) failure = mismatch("x - v", x - v, a - b);
        if (failure.empty()) failure = mismatch("v - x", v - x, b - a);
        if (failure.empty()) failure = mismatch("x * v", x * v, a * b);
        if (failure.empty()) failure = mismatch("v * x", v * x, b * a);
        if (failure.empty() && b != 0)
            failure = mismatch("x / v", x / v, shapes::quotient_of(a, b));
        if (failure.empty() && b != 0)
            failure = mismatch("x % v", x % v, shapes::remainder_of(a, b));
        if (failure.empty() && a != 0)
            failure = mismatch("v / x", v / x, shapes::quotient_of(b, a));
        if (failure.empty() && a != 0)
            failure = mismatch("v % x", v % x, shapes::remainder_of(b, a));
        // The compound forms keep their operand rules (no normalizing), so
        // only their values are compared.
        arbitrary c = x;
        c += v;
        if (failure.empty() && value_of(c) != a + b) failure = "x += v";
        c = x;
        c -= v;
        if (failure.empty() && value_of(c) != a - b) failure = "x -= v";
        c = x;
        c *= v;
        if (failure.empty() && value_of(c) != a * b) failure = "x *= v";
        if (b != 0) {
            c = x;
            c /= v;
            if (failure.empty()) failure = mismatch("x /= v", c, shapes::quotient_of(a, b));
            c = x;
            c %= v;
            if (failure.empty()) failure = mismatch("x %= v", c, shapes::remainder_of(a, b));
        }
        c = x;
        c = v;
        if (failure.empty() && value_of(c) != b) failure = "x = v";
        const int order = cmp(a, b) < 0 ? -1 : (cmp(a, b) > 0 ? 1 : 0);
        if (failure.empty() && !compares_as(x, v, order)) failure = "a comparison x op v";
        if (failure.empty() && !compares_as(v, x, -order)) failure = "a comparison v op x";
        if (!failure.empty()) {
            FAIL() << failure << "; x = " << describe(x) << ", v = " << b.get_str();
        }
    }
}

TEST(ValueDifferential, IntegersOfEveryWidthOnEitherSide) {
    integers_of_type<int8_t>(41);
    integers_of_type<uint8_t>(42);
    integers_of_type<int16_t>(43);
    integers_of_type<uint16_t>(44);
    integers_of_type<int32_t>(45);
    integers_of_type<uint32_t>(46);
    integers_of_type<int64_t>(47);
    integers_of_type<uint64_t>(48);
    integers_of_type<long long>(49);
    integers_of_type<unsigned long long>(50);
}

TEST(ValueDifferential, ConversionsInAndOut) {
    shapes::generator gen(51);
    std::mt19937_64 rng(51);
    const mpz_class int64_low = shapes::from_i64(INT64_MIN),
                    int64_high = shapes::from_i64(INT64_MAX);
    const mpz_class uint64_high = shapes::from_u64(UINT64_MAX);
    for (int t = 0; t < 20000; ++t) {
        const arbitrary x = gen.any(t % 2 ? 5 : 3);
        const mpz_class a = value_of(x);
        std::string failure;
        const bool in_int64 = a >= int64_low && a <= int64_high;
        const bool in_uint64 = a >= 0 && a <= uint64_high;
        if (x.fits<int64_t>() != in_int64) failure = "fits<int64_t>";
        if (failure.empty() && x.fits<uint64_t>() != in_uint64) failure = "fits<uint64_t>";
        if (failure.empty() && x.fits<int32_t>() != a.fits_sint_p()) failure = "fits<int32_t>";
        if (failure.empty() && in_int64 && shapes::from_i64(static_cast<int64_t>(x)) != a)
            failure = "operator int64_t";
        if (failure.empty() && in_uint64 && shapes::from_u64(static_cast<uint64_t>(x)) != a)
            failure = "operator uint64_t";
        if (failure.empty() && x.sign() != sgn(a)) failure = "sign";
        if (failure.empty() && x.bit_length() != (a == 0 ? 0 : mpz_sizeinbase(a.get_mpz_t(), 2)))
            failure = "bit_length";
        // In from an int64_t and a uint64_t: exact, normalized.
        const int64_t i = any_of<int64_t>(rng);
        const uint64_t u = any_of<uint64_t>(rng);
        if (failure.empty()) failure = mismatch("from int64_t", arbitrary(i), shapes::from_i64(i));
        if (failure.empty()) failure = mismatch("from uint64_t", arbitrary(u), shapes::from_u64(u));
        if (!failure.empty()) FAIL() << failure << "; x = " << describe(x);
    }
}

TEST(ValueDifferential, HashIsTheSameForEveryShapeOfAValue) {
    shapes::generator gen(52);
    const std::hash<arbitrary> hash;
    for (int t = 0; t < 5000; ++t) {
        const arbitrary x = gen.any(12);
        const std::size_t h = hash(x);
        for (const arbitrary& y : shapes::every_shape(value_of(x))) {
            if (hash(y) != h) FAIL() << describe(x) << " and " << describe(y) << " hash apart";
        }
        for (unsigned how = 0; how < 3; ++how) {
            if (hash(reshaped(x, how)) != h) FAIL() << describe(x) << " reshaped " << how;
        }
    }
}

TEST(ValueDifferential, DistinctValuesRarelyCollide) {
    // 0, +-1 .. +-20000, +-2^k, random numbers of up to 40 limbs: no two
    // hash alike among them.
    std::unordered_set<std::size_t> seen;
    std::unordered_set<std::string> values;
    const std::hash<arbitrary> hash;
    auto add = [&](const arbitrary& x) {
        if (values.insert(value_of(x).get_str()).second) seen.insert(hash(x));
    };
    add(arbitrary(0));
    for (int32_t i = 1; i <= 20000; ++i) {
        add(arbitrary(i));
        add(arbitrary(-i));
    }
    for (int k = 31; k < 700; ++k) {
        add(shapes::limbs_of(mpz_class(1) << k));
        add(shapes::limbs_of(-(mpz_class(1) << k)));
    }
    shapes::generator gen(53);
    for (int t = 0; t < 5000; ++t)
        add(gen.limbs(40));
    EXPECT_EQ(seen.size(), values.size());
}

}  // namespace
