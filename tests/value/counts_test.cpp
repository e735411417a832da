// Shift counts and pow's exponent of every integer type, taken whole: the
// counts that an int or an unsigned would have cut (2^32 + 5, SIZE_MAX, a
// 128-bit 2^64 + 5), right shifts past the bit length, left shifts and
// powers that could not be stored (std::length_error before allocating,
// receiver unchanged), zero shifted by any count, 0, 1 and -1 to any power,
// and negative counts (std::domain_error). Each row runs on every shape of
// its number.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::every_shape;
using shapes::normalized;
using shapes::value_of;
using shapes::z;

// x << n and x >> n, and the compound forms, for a count n of type T that
// is small enough to compute, against GMP.
template <class T>
void small_counts() {
    SCOPED_TRACE(typeid(T).name());
    for (const char* text : {"0", "-1", "5", "-5", "65535", "-2147483648", "4294967296",
                             "-123456789012345678901234567890"}) {
        const mpz_class v = z(text);
        for (const int n : {0, 1, 15, 16, 17, 63, 64, 100, 127}) {
            const T count = static_cast<T>(n);
            mpz_class left, right;
            mpz_mul_2exp(left.get_mpz_t(), v.get_mpz_t(), static_cast<unsigned long>(n));
            mpz_fdiv_q_2exp(right.get_mpz_t(), v.get_mpz_t(), static_cast<unsigned long>(n));
            for (const arbitrary& x : every_shape(v)) {
                EXPECT_EQ(value_of(x << count), left) << describe(x) << " << " << n;
                EXPECT_EQ(value_of(x >> count), right) << describe(x) << " >> " << n;
                arbitrary c = x;
                c <<= count;
                EXPECT_EQ(value_of(c), left) << describe(x) << " <<= " << n;
                EXPECT_TRUE(normalized(c));
                c = x;
                c >>= count;
                EXPECT_EQ(value_of(c), right) << describe(x) << " >>= " << n;
            }
        }
    }
}

TEST(Counts, EveryIntegerTypeShifts) {
    small_counts<signed char>();
    small_counts<unsigned char>();
    small_counts<short>();
    small_counts<unsigned short>();
    small_counts<int>();
    small_counts<unsigned>();
    small_counts<long>();
    small_counts<unsigned long long>();
    small_counts<std::size_t>();
#ifdef ARBITRARY_HAS_INT128
    small_counts<arbitrary_detail::int128>();
    small_counts<arbitrary_detail::uint128>();
#endif
}

// Right shifts by counts beyond every bit of the number, which an int or an
// unsigned count would have cut to a small one (2^32 + 5 to 5), or read as
// negative (SIZE_MAX).
template <class T>
void right_shift_rows(const std::vector<T>& counts) {
    for (const char* text :
         {"0", "1", "-1", "12345", "-12345", "-340282366920938463463374607431768211457",
          "340282366920938463463374607431768211457"}) {
        const mpz_class v = z(text);
        for (const T count : counts) {
            for (const arbitrary& x : every_shape(v)) {
                const arbitrary r = x >> count;
                EXPECT_EQ(r, v < 0 ? -1 : 0) << describe(x);
                EXPECT_TRUE(normalized(r));
                // Zero shifted left by any count stays zero.
                if (v == 0) {
                    const arbitrary l = x << count;
                    EXPECT_EQ(l, 0) << describe(x);
                    EXPECT_TRUE(normalized(l));
                }
            }
        }
    }
}

TEST(Counts, RightShiftPastTheBitLength) {
    right_shift_rows<uint64_t>({(uint64_t{1} << 32) + 5, uint64_t{1} << 40, UINT64_MAX});
    right_shift_rows<std::size_t>({SIZE_MAX, SIZE_MAX / 2});
    right_shift_rows<int64_t>({INT64_MAX, int64_t{1} << 32});
#ifdef ARBITRARY_HAS_INT128
    using arbitrary_detail::uint128;
    right_shift_rows<uint128>({(uint128{1} << 64) + 5, ~uint128{0}});
    right_shift_rows<arbitrary_detail::int128>(
        {static_cast<arbitrary_detail::int128>(~uint128{0} >> 1)});
#endif
}

// x op count throws E, the operand (and the receiver of the compound form)
// unchanged.
template <class E, class F>
void throws_unchanged(const arbitrary& x, F op, const char* what) {
    const std::string before = describe(x);
    arbitrary copy = x;
    EXPECT_THROW(op(copy), E) << what << " on " << before;
    EXPECT_EQ(describe(copy), before) << what << " changed its receiver";
}

TEST(Counts, LeftShiftsThatCannotBeStoredThrowLengthError) {
    for (const char* text : {"1", "-1", "5", "-123456789012345678901234567890"}) {
        for (const arbitrary& x : every_shape(z(text))) {
            // 2^64 bits or more: more than std::size_t counts. Just below
            // would ask for more memory than any machine has, so it is not
            // tried here.
            const uint64_t over = UINT64_MAX - x.bit_length() + 1;
            throws_unchanged<std::length_error>(
                x, [&](arbitrary& c) { c <<= over; }, "<<= 2^64");
            throws_unchanged<std::length_error>(
                x, [](arbitrary& c) { c <<= UINT64_MAX; }, "<<= UINT64_MAX");
            throws_unchanged<std::length_error>(
                x, [](arbitrary& c) { (void)(c << SIZE_MAX); }, "<< SIZE_MAX");
#ifdef ARBITRARY_HAS_INT128
            using arbitrary_detail::uint128;
            throws_unchanged<std::length_error>(
                x, [](arbitrary& c) { c <<= (uint128{1} << 64) + 5; }, "<<= 2^64 + 5");
            // An even count too: 2^64 bits and more, whatever the parity.
            throws_unchanged<std::length_error>(
                x, [](arbitrary& c) { c <<= uint128{1} << 64; }, "<<= 2^64");
            throws_unchanged<std::length_error>(
                x, [](arbitrary& c) { (void)(c << ~uint128{0} - 1); }, "<< 2^128 - 2");
#endif
        }
    }
}

TEST(Counts, NegativeCountsOfEveryTypeThrowDomainError) {
    for (const arbitrary& x : every_shape(z("-98765432109876543210"))) {
        throws_unchanged<std::domain_error>(
            x, [](arbitrary& c) { c <<= -1; }, "<<= -1");
        throws_unchanged<std::domain_error>(
            x, [](arbitrary& c) { c >>= int8_t{-1}; }, ">>= -1");
        throws_unchanged<std::domain_error>(
            x, [](arbitrary& c) { (void)(c << INT64_MIN); }, "<< INT64_MIN");
        throws_unchanged<std::domain_error>(
            x, [](arbitrary& c) { (void)(c >> short{-7}); }, ">> -7");
        throws_unchanged<std::domain_error>(
            x, [](arbitrary& c) { (void)pow(c, -1); }, "pow(x, -1)");
        throws_unchanged<std::domain_error>(
            x, [](arbitrary& c) { (void)pow(c, INT64_MIN); }, "pow(x, INT64_MIN)");
#ifdef ARBITRARY_HAS_INT128
        throws_unchanged<std::domain_error>(
            x, [](arbitrary& c) { c >>= arbitrary_detail::int128{-1}; }, ">>= -1 (128 bits)");
#endif
    }
}

// ---- pow ----

template <class T>
void exponents_of_type() {
    SCOPED_TRACE(typeid(T).name());
    for (const char* text : {"0", "2", "-3", "65537", "-2147483648", "123456789012345678901"}) {
        const mpz_class v = z(text);
        for (const int e : {0, 1, 2, 3, 7, 64, 100}) {
            mpz_class want;
            mpz_pow_ui(want.get_mpz_t(), v.get_mpz_t(), static_cast<unsigned long>(e));
            for (const arbitrary& x : every_shape(v)) {
                const arbitrary r = pow(x, static_cast<T>(e));
                EXPECT_EQ(value_of(r), want) << describe(x) << " ^ " << e;
                EXPECT_TRUE(normalized(r));
            }
        }
    }
}

TEST(Counts, PowTakesAnExponentOfEveryType) {
    exponents_of_type<unsigned char>();
    exponents_of_type<unsigned short>();
    exponents_of_type<unsigned>();
    exponents_of_type<unsigned long>();
    exponents_of_type<uint64_t>();
    exponents_of_type<std::size_t>();
    exponents_of_type<int>();
    exponents_of_type<long long>();
#ifdef ARBITRARY_HAS_INT128
    exponents_of_type<arbitrary_detail::uint128>();
#endif
}

// 0, 1 and -1 to any power at once: these would take 64 squarings or more
// of a number of the result's size, and none is longer than one limb.
TEST(Counts, ZeroOneAndMinusOneToAnyPower) {
    struct row {
        const char* base;
        uint64_t exponent;
        int want;
    };
    const row rows[] = {{"0", 0, 1},
                        {"0", UINT64_MAX, 0},
                        {"1", UINT64_MAX, 1},
                        {"-1", UINT64_MAX, -1},
                        {"-1", UINT64_MAX - 1, 1},
                        {"-1", (uint64_t{1} << 32) + 3, -1},
                        {"1", uint64_t{1} << 63, 1}};
    for (const row& r : rows) {
        for (const arbitrary& x : every_shape(z(r.base))) {
            const arbitrary p = pow(x, r.exponent);
            EXPECT_EQ(p, r.want) << describe(x) << " ^ " << r.exponent;
            EXPECT_TRUE(normalized(p)) << describe(p);
        }
    }
#ifdef ARBITRARY_HAS_INT128
    using arbitrary_detail::uint128;
    EXPECT_EQ(pow(arbitrary(-1), (uint128{1} << 100) + 1), -1);
    EXPECT_EQ(pow(arbitrary(0), uint128{1} << 100), 0);
    // An even exponent beyond 64 bits stays even.
    EXPECT_EQ(pow(arbitrary(-1), uint128{1} << 100), 1);
    EXPECT_EQ(pow(arbitrary(-1), ~uint128{0} - 1), 1);
    EXPECT_EQ(pow(arbitrary(-1), ~uint128{0}), -1);
#endif
}

// A power of a base of b bits has at least (b - 1) * exponent + 1 bits: from
// 2^64 on it cannot be stored (std::length_error); just below, no memory
// holds it (std::bad_alloc, before anything is allocated). pow(2, 2^32 + 3)
// used to be 8: its exponent was cut to 32 bits.
TEST(Counts, PowersThatCannotBeStoredThrowLengthError) {
    struct row {
        const char* base;
        uint64_t exponent;
        bool length_error;  // else bad_alloc
    };
    const row rows[] = {{"2", UINT64_MAX, true},
                        {"-2", UINT64_MAX, true},
                        {"2", UINT64_MAX - 1, false},  // 2^64 - 1 bits
                        {"7", uint64_t{1} << 63, true},
                        {"-7", (uint64_t{1} << 63) - 1, false},
                        {"17", uint64_t{1} << 62, true},
                        {"-123456789012345678901234567890", uint64_t{1} << 58, true},
                        {"-123456789012345678901234567890", uint64_t{1} << 55, false}};
    for (const row& r : rows) {
        for (const arbitrary& x : every_shape(z(r.base))) {
            const auto op = [&](arbitrary& c) { (void)pow(c, r.exponent); };
            if (r.length_error) {
                throws_unchanged<std::length_error>(x, op, "pow");
            } else {
                throws_unchanged<std::bad_alloc>(x, op, "pow");
            }
        }
    }
#ifdef ARBITRARY_HAS_INT128
    using arbitrary_detail::uint128;
    throws_unchanged<std::length_error>(
        arbitrary(2), [](arbitrary& c) { (void)pow(c, (uint128{1} << 64) + 3); },
        "pow(2, 2^64 + 3)");
#endif
}

}  // namespace
