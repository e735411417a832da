// Shifts and bitwise operations against GMP (mpz_mul_2exp, mpz_fdiv_q_2exp,
// mpz_and, mpz_ior, mpz_xor, mpz_com) on numbers of every sign and shape,
// with ints on either side, and their identities.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::normalized;
using shapes::value_of;

// The counts that reach every branch: no shift, within a limb, one limb and
// either side of it, whole words, the number's own length and beyond it.
std::vector<int> counts_for(const arbitrary& x, shapes::generator& gen) {
    // Limbs hold 16 bits each, and a number without limbs is counted as two, the 32 bits of an
    // int. Three limbs give 48, so the counts near the number's own length are 47, 48, 49 and 148.
    const int bits = 16 * static_cast<int>(x.limbs.empty() ? 2 : x.limbs.size());
    // For short numbers some counts repeat: with bits at 32, the values 31, 32 and 33 come twice,
    // which only repeats a check. None is negative, because bits is at least 16.
    return {0,  1,  15,       16,   17,       31,         32,
            33, 64, bits - 1, bits, bits + 1, bits + 100, static_cast<int>(gen.pick(700))};
}

// Some of every shape: small (the int edges), limb form with zero top limbs
// and zeros of either flag, and longer numbers.
std::vector<arbitrary> operands(shapes::generator& gen, int count) {
    // Limbs are listed lowest first and false marks a negative number. So {0x0001, 0, 0} is -1
    // under two zero top limbs, {0, 0, 0x0001} is -2^32, and {0x0000, 0x8000} is -2^31, the same
    // value as INT32_MIN but held in limbs.
    std::vector<arbitrary> v = {arbitrary(0),
                                arbitrary(-1),
                                arbitrary(INT32_MIN),
                                arbitrary(INT32_MAX),
                                limb_form({0}, false),
                                limb_form({0, 0, 0}, false),
                                limb_form({0x0001, 0x0000, 0x0000}, false),
                                limb_form({0x0000, 0x0000, 0x0001}, false),
                                limb_form({0xFFFF, 0xFFFF, 0x0000}, false),
                                limb_form({0x0000, 0x8000}, false)};
    for (int i = 0; i < count; ++i)
        v.push_back(gen.any(gen.pick(6) == 0 ? 200 : 30));
    return v;
}

// ---- shifts ----

TEST(Shifts, AgainstGmp) {
    shapes::generator gen(0xB175001u);
    for (const arbitrary& x : operands(gen, 1500)) {
        const mpz_class v = value_of(x);
        // Kept as text so that the check after the shifts covers what describe shows of x, and not
        // just its value.
        const std::string before = describe(x);
        for (int n : counts_for(x, gen)) {
            const unsigned u = static_cast<unsigned>(n);
            const arbitrary l = x << n;
            const arbitrary r = x >> n;
            // gmpxx's << is mpz_mul_2exp and its >> mpz_fdiv_q_2exp (floor).
            ASSERT_EQ(value_of(l), mpz_class(v << u)) << before << " << " << n;
            // gmpxx operators return unevaluated expressions, so the mpz_class around the shift
            // computes a number that the macro can compare and print.
            ASSERT_EQ(value_of(r), mpz_class(v >> u)) << before << " >> " << n;
            ASSERT_TRUE(normalized(l)) << describe(l);
            ASSERT_TRUE(normalized(r)) << describe(r);
            ASSERT_EQ(describe(x), before) << "the operand changed";

            // The compound forms work on fresh copies, since x must stay as it is for the next
            // count. They are held to l and r, which have just been matched against GMP.
            arbitrary cl(x), cr(x);
            cl <<= n;
            cr >>= n;
            ASSERT_EQ(value_of(cl), value_of(l)) << before << " <<= " << n;
            ASSERT_EQ(value_of(cr), value_of(r)) << before << " >>= " << n;
        }
    }
}

// Fixed cases where rounding toward minus infinity differs from dropping bits of the magnitude: -3
// >> 1 is -1.5 before rounding, so -2 and not -1. A negative number therefore ends at -1 however
// large the count, while a positive one ends at 0.
TEST(Shifts, FloorTable) {
    struct row {
        arbitrary x;
        int n;
        const char* want;
    };
    const row rows[] = {
        {arbitrary(-1), 1, "-1"},
        {arbitrary(-1), 1000, "-1"},
        {arbitrary(-2), 1, "-1"},
        {arbitrary(-3), 1, "-2"},
        {arbitrary(3), 1, "1"},
        {arbitrary(1), 1, "0"},
        {arbitrary(INT32_MIN), 31, "-1"},
        {arbitrary(INT32_MIN), 32, "-1"},
        {arbitrary(INT32_MAX), 31, "0"},
        // -(2^32 + 1) >> 32: the dropped low limb pushes the quotient down.
        {limb_form({0x0001, 0x0000, 0x0001}, false), 32, "-2"},
        {limb_form({0x0000, 0x0000, 0x0001}, false), 32, "-1"},
        // -(2^48 - 1) >> 16: the rounding carries through every limb.
        {limb_form({0xFFFF, 0xFFFF, 0xFFFF}, false), 16, "-4294967296"},
        {limb_form({0, 0, 0}, false), 5, "0"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(shapes::text(r.x >> r.n), r.want) << describe(r.x) << " >> " << r.n;
    }
    // -2^31 doubled is -2^32, which no longer fits an int, so the result has to leave the int
    // range without losing its sign.
    EXPECT_EQ(shapes::text(arbitrary(INT32_MIN) << 1), "-4294967296");
    // A zero flagged negative must still print as "0" after a shift.
    EXPECT_EQ(shapes::text(limb_form({0, 0}, false) << 100), "0");
    EXPECT_EQ(shapes::text(arbitrary(1) << 64), "18446744073709551616");
}

TEST(Shifts, NegativeCountThrowsAndChangesNothing) {
    // One operand is built from an int and the other from three limbs, so that both kinds meet the
    // check on the count.
    for (const arbitrary& x : {arbitrary(5), limb_form({1, 2, 3}, false)}) {
        arbitrary y(x);
        EXPECT_THROW(x << -1, std::domain_error);
        EXPECT_THROW(x >> -1, std::domain_error);
        // INT32_MIN is the negative count whose negation does not fit an int, so code that turned
        // the count round before testing it would go wrong here.
        EXPECT_THROW(y <<= INT32_MIN, std::domain_error);
        EXPECT_THROW(y >>= -16, std::domain_error);
        // y went through both refused compound shifts. Matching x shows that the throw comes
        // before the receiver is modified.
        EXPECT_EQ(describe(y), describe(x));
    }
}

TEST(Shifts, BesideStreamInsertion) {
    std::ostringstream s;
    const arbitrary x(-5);
    // The parentheses make the first two shifts of the number: -5 * 8 is -40, and -5 / 2 rounded
    // down is -3. In the unparenthesised tail the stream is the left operand, so x and 3 are both
    // inserted and print as "-5" and "3" with nothing between.
    s << (x << 3) << ' ' << (x >> 1) << ' ' << x << 3;
    EXPECT_EQ(s.str(), "-40 -3 -53");
}

// ---- bitwise ----

TEST(Bitwise, AgainstGmp) {
    shapes::generator gen(0xB175002u);
    const std::vector<arbitrary> xs = operands(gen, 1200);
    for (std::size_t i = 0; i < xs.size() && !HasFailure(); ++i) {
        const arbitrary& a = xs[i];
        // With 1200 drawn numbers and the 10 fixed ones, the size is 1210. It shares no factor
        // with 7, so each element serves once as b. No element meets itself, as that would need 6i
        // + 3, an odd number, to be a multiple of 1210. Changing the count can break either
        // property.
        const arbitrary& b = xs[(i * 7 + 3) % xs.size()];
        const mpz_class va = value_of(a), vb = value_of(b);
        const std::string operands_text = describe(a) + ", " + describe(b);
        // results, wants and names run in parallel and must keep the same order. The compound
        // checks below also rely on it, reading wants[0] to wants[2] as and, or and xor.
        const arbitrary results[] = {a & b, a | b, a ^ b, ~a};
        // gmpxx's &, |, ^ and ~ are mpz_and, mpz_ior, mpz_xor and mpz_com.
        const mpz_class wants[] = {va & vb, va | vb, va ^ vb, ~va};
        const char* names[] = {"&", "|", "^", "~"};
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(value_of(results[k]), wants[k]) << names[k] << ": " << operands_text;
            ASSERT_TRUE(normalized(results[k])) << describe(results[k]);
        }
        arbitrary r(a);
        r &= b;
        ASSERT_EQ(value_of(r), wants[0]) << "&=: " << operands_text;
        // Assigning a again undoes the previous compound operation, so each one starts from the
        // same left operand.
        r = a;
        r |= b;
        ASSERT_EQ(value_of(r), wants[1]) << "|=: " << operands_text;
        r = a;
        r ^= b;
        ASSERT_EQ(value_of(r), wants[2]) << "^=: " << operands_text;
        ASSERT_EQ(describe(a) + ", " + describe(b), operands_text) << "an operand changed";
    }
}

// a op n and n op a for an integer n of type T, against GMP; the compound
// forms too.
template <class T>
void check_integer_operands(const arbitrary& a, T n) {
    const mpz_class va = value_of(a);
    // Going through decimal text gives one route for every width and sign. For int8_t,
    // std::to_string promotes to int, so the value is written as a number and not as a character.
    const mpz_class vn(std::to_string(n));
    // A negative operand acts as two's complement with ones extending upward without end, and an
    // unsigned one has zeros above its width. Hence the same 64 bits passed as int64_t and as
    // uint64_t can need different answers.
    const mpz_class want_and = va & vn, want_or = va | vn, want_xor = va ^ vn;
    const std::string t = describe(a) + ", " + std::to_string(n);
    ASSERT_EQ(value_of(a & n), want_and) << t;
    ASSERT_EQ(value_of(n & a), want_and) << t;
    ASSERT_EQ(value_of(a | n), want_or) << t;
    ASSERT_EQ(value_of(n | a), want_or) << t;
    ASSERT_EQ(value_of(a ^ n), want_xor) << t;
    ASSERT_EQ(value_of(n ^ a), want_xor) << t;
    arbitrary r(a);
    r &= n;
    ASSERT_EQ(value_of(r), want_and) << t;
    r = a;
    r |= n;
    ASSERT_EQ(value_of(r), want_or) << t;
    r = a;
    r ^= n;
    ASSERT_EQ(value_of(r), want_xor) << t;
}

TEST(Bitwise, IntegersOfEveryWidthOnEitherSide) {
    shapes::generator gen(0xB175003u);
    // An ASSERT in check_integer_operands returns from that helper alone, so the loop has to ask
    // HasFailure itself to stop at the first bad number.
    for (int i = 0; i < 2000 && !HasFailure(); ++i) {
        const arbitrary a = gen.any(20);
        // One 64-bit draw serves all the widths. The narrowing casts keep its low bits, so a draw
        // ending in 0xFF gives -1 as int8_t but a positive number as uint16_t.
        const uint64_t bits = gen.engine()();
        check_integer_operands(a, gen.any_int());
        check_integer_operands(a, static_cast<int64_t>(bits));
        check_integer_operands(a, bits);
        check_integer_operands(a, static_cast<int8_t>(bits));
        check_integer_operands(a, static_cast<uint16_t>(bits));
        check_integer_operands(a, static_cast<uint32_t>(bits));
    }
    check_integer_operands(arbitrary(-1), INT64_MIN);
    // The number is -2^64, whose low 64 bits are all zero in two's complement with ones above.
    // With UINT64_MAX the and is 0, and the or and xor are both -1, so an operand extended with
    // the wrong sign shows up.
    check_integer_operands(limb_form({0, 0, 0, 0, 1}, false), UINT64_MAX);
}

// These checks need no GMP, as they hold the operators to each other and to the number's own
// addition and subtraction.
TEST(Bitwise, Identities) {
    shapes::generator gen(0xB175004u);
    for (int i = 0; i < 2000 && !HasFailure(); ++i) {
        const arbitrary a = gen.any(30);
        const arbitrary b = gen.any(30);
        const std::string t = describe(a) + ", " + describe(b);
        // Shared bits are counted once in each half and the others once in the or. For 6 and 3
        // this is 2 + 7 = 9.
        arbitrary sum = a & b;
        sum += a | b;
        arbitrary plain(a);
        plain += b;
        ASSERT_EQ(sum, plain) << "(a & b) + (a | b) == a + b: " << t;
        // Taking the shared bits out of the or leaves those set in just one operand: for 6 and 3,
        // 7 - 2 = 5.
        arbitrary difference = a | b;
        difference -= a & b;
        ASSERT_EQ(a ^ b, difference) << "a ^ b == (a | b) - (a & b): " << t;
        ASSERT_EQ((a ^ b) ^ b, a) << t;
        ASSERT_EQ(~~a, a) << t;
        ASSERT_EQ(~a & a, 0) << t;
        ASSERT_EQ(~a | a, -1) << t;
        ASSERT_EQ(a & -1, a) << t;
        ASSERT_EQ(a | 0, a) << t;
    }
}

// The operand is the object being written, so a compound operator that overwrites limbs before it
// has finished reading them would fail here.
TEST(Bitwise, ReceiverAsOperand) {
    shapes::generator gen(0xB175005u);
    for (int i = 0; i < 500; ++i) {
        const arbitrary a = gen.any(30);
        arbitrary r(a);
        const arbitrary& same = r;  // the receiver, by another name
        r &= same;
        EXPECT_EQ(r, a) << describe(a);
        r |= same;
        EXPECT_EQ(r, a) << describe(a);
        // The xor comes last because it leaves zero. The and and or before it leave r equal to a,
        // so all three start from the same value.
        r ^= same;
        EXPECT_EQ(r, 0) << describe(a);
    }
}

TEST(Bitwise, Table) {
    EXPECT_EQ(shapes::text(arbitrary(-1) & limb_form({0x1234, 0x5678, 0x9ABC})),
              "170133695238708");  // 0x9ABC56781234
    // In two's complement -2 ends in 1110 and -3 in 1101. Their and ends in 1100, which is -4.
    EXPECT_EQ(shapes::text(arbitrary(-2) & arbitrary(-3)), "-4");
    EXPECT_EQ(shapes::text(arbitrary(-2) | arbitrary(1)), "-1");
    // Xor with -1 flips every bit, and ~x is -x - 1. For -2^32 that is 2^32 - 1.
    EXPECT_EQ(shapes::text(limb_form({0, 0, 1}, false) ^ arbitrary(-1)), "4294967295");
    EXPECT_EQ(shapes::text(arbitrary(INT32_MIN) ^ arbitrary(INT32_MAX)), "-1");
    // ~x is -x - 1, so the two int edges map onto each other and neither result may overflow on
    // the way.
    EXPECT_EQ(shapes::text(~arbitrary(INT32_MAX)), "-2147483648");
    EXPECT_EQ(shapes::text(~arbitrary(INT32_MIN)), "2147483647");
    EXPECT_EQ(shapes::text(~limb_form({0, 0}, false)), "-1");
    // Zeros of either flag read as 0, never as a negative value.
    EXPECT_EQ(shapes::text(limb_form({0, 0, 0}, false) | arbitrary(5)), "5");
    EXPECT_EQ(shapes::text(limb_form({0}, false) & arbitrary(-1)), "0");
}

}  // namespace
