// The operators that leave their operands alone (`+ - * / %`, unary minus
// and plus, abs, divrem), `/=` and `%=`: table rows run every way (swapped,
// negated, every shape of both operands), each result checked against GMP
// and for its normalized shape, the operands checked unchanged.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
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

std::string operands(const arbitrary& a, const arbitrary& b) {
    return "a = " + describe(a) + ", b = " + describe(b);
}

// The fields of a number, to see that an operand was left alone.
std::string fields(const arbitrary& x) {
    return describe(x) + " small " + std::to_string(x.small_value);
}

// r is the value `want` in normalized shape.
::testing::AssertionResult holds(const arbitrary& r, const mpz_class& want) {
    if (value_of(r) != want)
        return ::testing::AssertionFailure()
               << "holds " << describe(r) << ", want " << want.get_str();
    if (!normalized(r)) return ::testing::AssertionFailure() << describe(r) << " is not normalized";
    return ::testing::AssertionSuccess();
}

// Pairs (a, b) from rows run every way: as given, swapped, each negated,
// every shape of each.
template <class Check>
void every_way(const std::vector<std::pair<mpz_class, mpz_class>>& rows, Check check) {
    for (const auto& row : rows) {
        for (int swap = 0; swap < 2; ++swap) {
            for (int signs = 0; signs < 4; ++signs) {
                mpz_class a = swap ? row.second : row.first;
                mpz_class b = swap ? row.first : row.second;
                if (signs & 1) a = -a;
                if (signs & 2) b = -b;
                for (const arbitrary& x : every_shape(a)) {
                    for (const arbitrary& y : every_shape(b))
                        check(x, y, a, b);
                }
            }
        }
    }
}

const std::vector<std::pair<mpz_class, mpz_class>> arithmetic_rows = {
    {0, 0},
    {1, 0},
    {7, 2},
    {0x3FFFFFFE, 1},        // the edge of the addition band
    {0x7FFF, 0x8000},       // the edge of the multiplication band
    {0xFFFF, 1},            // one limb to two
    {0x7FFFFFFF, 1},        // int32_t to limb form
    {z("2147483648"), -1},  // 2^31: -2^31 in small form
    {z("4294967295"), z("4294967295")},
    {z("18446744073709551615"), 1},  // 2^64 - 1: a carry into a fifth limb
    {z("340282366920938463463374607431768211456"), z("-340282366920938463463374607431768211455")},
    {z("2319236912369126397126937129751923715"), z("3464647383471938496123123123")},
};

TEST(ValueOperators, SumDifferenceProductEveryWay) {
    every_way(arithmetic_rows, [](const arbitrary& x, const arbitrary& y, const mpz_class& a,
                                  const mpz_class& b) {
        const std::string x0 = fields(x), y0 = fields(y);
        EXPECT_TRUE(holds(x + y, a + b)) << operands(x, y);
        EXPECT_TRUE(holds(x - y, a - b)) << operands(x, y);
        EXPECT_TRUE(holds(x * y, a * b)) << operands(x, y);
        EXPECT_TRUE(holds(arbitrary(x) + y, a + b)) << operands(x, y);  // a temporary on the left
        EXPECT_EQ(fields(x), x0);
        EXPECT_EQ(fields(y), y0);
    });
}

TEST(ValueOperators, UnaryMinusPlusAndAbsEveryShape) {
    for (const auto& row : arithmetic_rows) {
        for (const mpz_class& v : {row.first, mpz_class(-row.first)}) {
            for (const arbitrary& x : every_shape(v)) {
                EXPECT_TRUE(holds(-x, -v)) << describe(x);
                EXPECT_TRUE(holds(+x, v)) << describe(x);
                EXPECT_TRUE(holds(abs(x), abs(v))) << describe(x);
            }
        }
    }
}

// Quotient and remainder rows, with the answers worked out apart from this
// library (Python's divmod on the magnitudes). Each reaches one path of the
// division: both small, |a| < |b|, magnitudes within 64 bits, a divisor of one
// and two limbs (a word), of three limbs (a zero limb put below both), of four
// and more; a quotient digit estimated as the largest word; an estimate one
// too large, so that the divisor is added back.
struct division_row {
    const char* name;
    const char* a;
    const char* b;
    const char* q;
    const char* r;
};

const division_row division_rows[] = {
    {"small", "7", "2", "3", "1"},
    {"int32_min_by_minus_one", "-2147483648", "-1", "2147483648", "0"},
    {"dividend_below_divisor", "5", "100000", "0", "5"},
    {"sixty_four_bits", "1000000000000000007", "1000000000", "1000000000", "7"},
    // 2^100 + 12345 by 10
    {"one_limb_divisor", "1267650600228229401496703217721", "10", "126765060022822940149670321772",
     "1"},
    // 2^100 + 1 by 65537
    {"two_limb_divisor", "1267650600228229401496703205377", "65537", "19342517970432418351415280",
     "17"},
    // 3^100 by 2^40 + 12345
    {"three_limb_divisor", "515377520732011331036461129765621272702107522001", "1099511640121",
     "468733119255831273970419763464441796", "518404624685"},
    // 3^200 by 2^63 + 5
    {"four_limb_divisor",
     "265613988875874769338781322035779626829233452653394495974574961739092490901302182994384699044"
     "001",
     "9223372036854775813",
     "28797926378176403249463528578280976692338706032302850897864973436777041470699",
     "213298369245640714"},
    // 2^128 - 1 by 2^64 + 1
    {"exact", "340282366920938463463374607431768211455", "18446744073709551617",
     "18446744073709551615", "0"},
    // v * 2^32 - 1 by v = 2^63 + 1: the window's top word equals the
    // divisor's, so the estimate is the largest word.
    {"largest_word_estimate", "39614081257132168801066942463", "9223372036854775809", "4294967295",
     "9223372036854775808"},
    // q * 2^95 by 2^95 + 2^32 - 1, q = 0x12345678: the top words give q
    // exactly, the divisor's low word makes it one too large.
    {"add_back", "12098928577688856252164541791525142528", "39614081257132168801066942463",
     "305419895", "39614081255820400336504641143"},
};

TEST(ValueOperators, DivisionRowsGiveTheirAnswers) {
    for (const division_row& row : division_rows) {
        SCOPED_TRACE(row.name);
        const arbitrary a(row.a), b(row.b);
        EXPECT_TRUE(holds(a / b, z(row.q)));
        EXPECT_TRUE(holds(a % b, z(row.r)));
        EXPECT_EQ(shapes::quotient_of(z(row.a), z(row.b)), z(row.q));  // the row itself
        EXPECT_EQ(shapes::remainder_of(z(row.a), z(row.b)), z(row.r));
    }
}

TEST(ValueOperators, DivisionEveryWay) {
    std::vector<std::pair<mpz_class, mpz_class>> rows;
    for (const division_row& row : division_rows)
        rows.emplace_back(z(row.a), z(row.b));
    every_way(rows,
              [](const arbitrary& x, const arbitrary& y, const mpz_class& a, const mpz_class& b) {
                  if (b == 0) return;
                  const std::string x0 = fields(x), y0 = fields(y);
                  const mpz_class q = shapes::quotient_of(a, b), r = shapes::remainder_of(a, b);
                  EXPECT_TRUE(holds(x / y, q)) << operands(x, y);
                  EXPECT_TRUE(holds(x % y, r)) << operands(x, y);
                  const auto qr = divrem(x, y);
                  EXPECT_TRUE(holds(qr.first, q)) << operands(x, y);
                  EXPECT_TRUE(holds(qr.second, r)) << operands(x, y);
                  EXPECT_EQ(fields(x), x0);
                  EXPECT_EQ(fields(y), y0);
                  arbitrary t = x;
                  t /= y;
                  EXPECT_TRUE(holds(t, q)) << operands(x, y);
                  t = x;
                  t %= y;
                  EXPECT_TRUE(holds(t, r)) << operands(x, y);
              });
}

TEST(ValueOperators, DivisionIdentities) {
    // a == (a / b) * b + a % b, |a % b| < |b|, the remainder 0 or with a's sign.
    every_way(arithmetic_rows,
              [](const arbitrary& x, const arbitrary& y, const mpz_class& a, const mpz_class& b) {
                  if (b == 0) return;
                  const arbitrary q = x / y, r = x % y;
                  EXPECT_TRUE(holds(q * y + r, a)) << operands(x, y);
                  EXPECT_TRUE(abs(r) < abs(y)) << operands(x, y);
                  EXPECT_TRUE(r.sign() == 0 || r.sign() == x.sign()) << operands(x, y);
              });
}

TEST(ValueOperators, DivisionByItselfInPlace) {
    for (const char* text : {"12345", "-98765432109876543210", "4294967296"}) {
        for (arbitrary x : every_shape(z(text))) {
            arbitrary y = x;
            // Through references, as a caller's aliasing reaches them.
            const arbitrary& x_again = x;
            const arbitrary& y_again = y;
            x /= x_again;
            EXPECT_TRUE(holds(x, 1)) << describe(y);
            y %= y_again;
            EXPECT_TRUE(holds(y, 0)) << describe(y);
        }
    }
}

TEST(ValueOperators, DivisionByZeroThrowsAndChangesNothing) {
    for (const arbitrary& zero : every_shape(0)) {
        for (const arbitrary& a : every_shape(z("-123456789012345678901"))) {
            EXPECT_THROW(a / zero, std::domain_error) << describe(zero);
            EXPECT_THROW(a % zero, std::domain_error) << describe(zero);
            EXPECT_THROW(divrem(a, zero), std::domain_error) << describe(zero);
            arbitrary t = a;
            EXPECT_THROW(t /= zero, std::domain_error);
            EXPECT_EQ(fields(t), fields(a));
            EXPECT_THROW(t %= zero, std::domain_error);
            EXPECT_EQ(fields(t), fields(a));
            EXPECT_THROW(t /= 0, std::domain_error);
            EXPECT_EQ(fields(t), fields(a));
        }
    }
}

TEST(ValueOperators, DivisionNeverReadsTheTraceSettings) {
    // A trace stream that would record any line and a wait that would count.
    std::ostringstream trace;
    int waits = 0;
    const division_trace saved = long_division_trace();
    long_division_trace() = division_trace{&trace, [&] { ++waits; }};
    const arbitrary a("515377520732011331036461129765621272702107522001");
    const arbitrary b("1099511640121");
    EXPECT_TRUE(holds(a / b, z("468733119255831273970419763464441796")));
    EXPECT_TRUE(holds(a % b, z("518404624685")));
    long_division_trace() = saved;
    EXPECT_EQ(trace.str(), "");
    EXPECT_EQ(waits, 0);
}

TEST(ValueOperators, SquaringInALoopStaysAtItsValue) {
    // A compound product keeps its width by design; the binary one is
    // normalized, so a limb-form 1 squared 18 times stays 1.
    arbitrary x = shapes::limb_form({1, 0});
    for (int i = 0; i < 18; ++i)
        x = x * x;
    EXPECT_TRUE(holds(x, 1));
    arbitrary y = shapes::limb_form({2, 0, 0});
    for (int i = 0; i < 6; ++i)
        y = y * y;
    EXPECT_TRUE(holds(y, mpz_class(1) << 64));
    EXPECT_EQ(y.limbs.size(), 5u);
}

TEST(ValueOperators, ChainsOfTemporaries) {
    const arbitrary a("2319236912369126397126937129751923715");
    const arbitrary b("-3464647383471938496123123123");
    const arbitrary c = a * b + 1;
    EXPECT_TRUE(holds(c, z("-8035338100091231282378782445722283539288074303003545703048561944")));
    EXPECT_TRUE(holds((c - 1) / a, value_of(b)));
    EXPECT_TRUE(holds((c - 1) % a, 0));
    EXPECT_TRUE(holds(-(c - 1) / -b, value_of(a)));
}

}  // namespace
