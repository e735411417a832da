// Long division: the trace line by line with its key reads, the three ways
// through `divide`, the estimate corrections, truncating signs, shapes,
// aliasing and division by zero.
#include "number/division/long_division.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "terminal/key.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_trace.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::limbs_of;
using shapes::text;
using shapes::value_of;

// Points the long-division trace at a string and counts the key reads, each
// with the number of lines written before it; puts the process-wide settings
// back when it goes out of scope.
class trace_capture {
public:
    // Without lines, only the key reads are counted.
    explicit trace_capture(bool with_lines = true)
        : scope_(with_lines ? &out_ : nullptr, [this] { keys_.push_back(lines().size()); }) {}
    trace_capture(const trace_capture&) = delete;
    trace_capture& operator=(const trace_capture&) = delete;

    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(out_.str());
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }
    // For each key read, how many lines had been written before it.
    const std::vector<std::size_t>& keys() const { return keys_; }
    // Levels of the division: each writes one "<dividend>/<divisor>" line.
    std::size_t levels() const {
        std::size_t n = 0;
        for (const std::string& line : lines()) {
            if (line.find('/') != std::string::npos) ++n;
        }
        return n;
    }

private:
    std::ostringstream out_;
    std::vector<std::size_t> keys_;
    scoped_trace scope_;  // last: it points at out_ and keys_
};

class LongDivision : public ::testing::Test {
protected:
    trace_capture trace;
};

// A zero has no sign: it is small, or limb form with the flag true.
void expect_unsigned_if_zero(const arbitrary& x, const char* what) {
    if (value_of(x) == 0) {
        EXPECT_TRUE(x.limbs.empty() || x.non_negative) << what << " is a negative zero";
    }
}

// ---- the two traces of five lines per level ----

// 5 * 2^32 divided by 0x20000: level 1 takes the one-limb estimate q = 2 at
// position 1, level 2 the two-limb estimate q = 32768 at position 0. A key is
// read after the first, third, fourth and fifth line of each level.
const std::vector<std::string> two_level_lines = {
    "21474836480/131072",      "q=2",
    "mod=17179869184",         "value1=4294967296",
    "4294967296/131072",       "q=32768",
    "mod=4294967296",          "value1=0",
    "*this += value1 = 32768", "*this += value1 = 163840",
};
const std::vector<std::size_t> two_level_keys = {1, 3, 4, 5, 7, 8, 9, 10};

TEST_F(LongDivision, WordDivisorTraceOfTwoLevels) {
    arbitrary x = limb_form({0x0000, 0x0000, 0x0005});
    EXPECT_EQ(x.div_word(0x20000), 0u);
    EXPECT_EQ(describe(x), "limbs[0x8000 0x0002] +");
    EXPECT_EQ(trace.lines(), two_level_lines);
    EXPECT_EQ(trace.keys(), two_level_keys);
}

TEST_F(LongDivision, NegativeDividendTraceOfTwoLevels) {
    // The dividend's sign reaches every partial product, partial remainder
    // and partial quotient; a zero partial remainder is written without it.
    const std::vector<std::string> expected = {
        "-21474836480/131072",      "q=2",
        "mod=-17179869184",         "value1=-4294967296",
        "-4294967296/131072",       "q=32768",
        "mod=-4294967296",          "value1=0",
        "*this += value1 = -32768", "*this += value1 = -163840",
    };
    arbitrary x = limb_form({0x0000, 0x0000, 0x0005}, false);
    const arbitrary d = limb_form({0x0000, 0x0002});
    arbitrary r(7);
    x.divide(d, r);
    EXPECT_EQ(value_of(x), -163840);
    EXPECT_EQ(value_of(r), 0);
    expect_unsigned_if_zero(r, "remainder");
    EXPECT_EQ(describe(d), "limbs[0x0000 0x0002] +");
    EXPECT_EQ(trace.lines(), expected);
    EXPECT_EQ(trace.keys(), two_level_keys);
}

TEST_F(LongDivision, TraceIgnoresShapesOfTheOperands) {
    // Zero top limbs and the small form are shapes only: the same division
    // writes the same lines, and the quotient is 163840 whatever the form.
    const arbitrary dividends[] = {limb_form({0x0000, 0x0000, 0x0005}),
                                   limb_form({0x0000, 0x0000, 0x0005, 0x0000, 0x0000})};
    const arbitrary divisors[] = {arbitrary(131072), limb_form({0x0000, 0x0002}),
                                  limb_form({0x0000, 0x0002, 0x0000, 0x0000})};
    std::size_t lines_so_far = 0;
    for (const arbitrary& n : dividends) {
        for (const arbitrary& d : divisors) {
            SCOPED_TRACE(describe(n) + " / " + describe(d));
            arbitrary x(n);
            arbitrary r;
            x.divide(d, r);
            EXPECT_EQ(value_of(x), 163840);
            EXPECT_EQ(value_of(r), 0);
            const std::vector<std::string> all = trace.lines();
            ASSERT_EQ(all.size(), lines_so_far + two_level_lines.size());
            const std::vector<std::string> these(all.begin() + static_cast<long>(lines_so_far),
                                                 all.end());
            EXPECT_EQ(these, two_level_lines);
            lines_so_far = all.size();
        }
    }
}

TEST_F(LongDivision, NegativeDivisorSignsOnlyTheFinalQuotient) {
    // The levels carry the dividend's sign; the divisor's sign is applied to
    // the quotient at the end.
    struct row {
        bool dividend_negative;
        int64_t quotient;
        const char* first_line;
        const char* last_line;
    };
    const row rows[] = {
        {false, -163840, "21474836480/-131072", "*this += value1 = 163840"},
        {true, 163840, "-21474836480/-131072", "*this += value1 = -163840"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.first_line);
        trace_capture local;
        arbitrary x = limb_form({0x0000, 0x0000, 0x0005}, !c.dividend_negative);
        const arbitrary d(-131072);
        arbitrary r;
        x.divide(d, r);
        EXPECT_EQ(value_of(x), c.quotient);
        EXPECT_EQ(value_of(r), 0);
        const std::vector<std::string> lines = local.lines();
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines.front(), c.first_line);
        EXPECT_EQ(lines.back(), c.last_line);
        EXPECT_EQ(local.keys(), two_level_keys);
    }
}

// ---- the ways through divide that write nothing ----

TEST_F(LongDivision, DividendBelowDivisorBecomesTheRemainder) {
    // 65537 / 65538: the remainder is a copy of the dividend in its form.
    for (const bool non_negative : {true, false}) {
        arbitrary x = limb_form({0x0001, 0x0001}, non_negative);
        const arbitrary d = limb_form({0x0002, 0x0001});
        arbitrary r = limb_form({0x1234, 0x5678, 0x9ABC});
        x.divide(d, r);
        EXPECT_EQ(describe(r), non_negative ? "limbs[0x0001 0x0001] +" : "limbs[0x0001 0x0001] -");
        EXPECT_EQ(describe(x), "small 0");
    }
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_TRUE(trace.keys().empty());
}

TEST_F(LongDivision, TwoLimbDividendTakesOneWordDivision) {
    // 0x87654321 / 0x11234 = 32360 rest 17921, signed as integer division.
    struct row {
        bool dividend_negative, divisor_negative;
        int32_t quotient, remainder;
    };
    const row rows[] = {
        {false, false, 32360, 17921},
        {true, false, -32360, -17921},
        {false, true, -32360, 17921},
        {true, true, 32360, -17921},
    };
    for (const row& c : rows) {
        arbitrary x = limb_form({0x4321, 0x8765}, !c.dividend_negative);
        const arbitrary d = limb_form({0x1234, 0x0001}, !c.divisor_negative);
        arbitrary r;
        x.divide(d, r);
        EXPECT_EQ(describe(x), "small " + std::to_string(c.quotient));
        EXPECT_EQ(describe(r), "small " + std::to_string(c.remainder));
    }
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_TRUE(trace.keys().empty());
}

// Zero top limbs do not count toward a level: a dividend of three or more
// limbs with at most two significant ones takes the one 32-bit division.
TEST_F(LongDivision, ZeroTopLimbsTakeOneWordDivision) {
    arbitrary x = limb_form({0x4321, 0x8765, 0x0000, 0x0000});
    const arbitrary d = limb_form({0x1234, 0x0001, 0x0000});
    arbitrary r;
    x.divide(d, r);
    EXPECT_EQ(describe(x), "small 32360");
    EXPECT_EQ(describe(r), "small 17921");
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_TRUE(trace.keys().empty());
}

// div_word above 0xFFFF of a magnitude below w: the quotient 0 and the
// magnitude as the remainder, with no level traced and the flag kept.
TEST_F(LongDivision, DivWordOfAMagnitudeBelowTheWordWritesNoTrace) {
    for (const bool non_negative : {true, false}) {
        arbitrary x = limb_form({0xFFFF, 0x0001, 0x0000}, non_negative);
        EXPECT_EQ(x.div_word(0x20000), 0x1FFFFu);
        EXPECT_EQ(value_of(x), 0);
        EXPECT_TRUE(x.limbs.empty());
        EXPECT_EQ(x.non_negative, non_negative);
    }
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_TRUE(trace.keys().empty());
}

// ---- estimates corrected to the exact quotient limb ----

struct estimate_row {
    const char* branch;              // the correction the first level reaches
    std::vector<uint16_t> dividend;  // limbs, least significant first
    std::vector<uint16_t> divisor;   // limbs, least significant first
    uint32_t first_q;                // the corrected limb of level 1
    std::size_t levels;
};

const estimate_row estimate_rows[] = {
    // q = h / top = 1 at position 1, but 0x1FFFF * 65536 > 2^32: the limb
    // is 0 there and is found at position 0 from the two-limb estimate.
    {"one-limb estimate moves down a position (2^32)", {0, 0, 1}, {0xFFFF, 0x0001}, 32768, 1},
    {"one-limb estimate moves down a position (2^48)", {0, 0, 0, 1}, {0xFFFF, 0x0001}, 32768, 1},
    // q = 3 at position 1 is too large, 1 fits there.
    {"one-limb estimate lowered in place", {0, 0, 3}, {0xFFFF, 0x0001}, 1, 2},
    // top 2 > h 1: q = 0x10001 / 2 = 32768 at position 1; exact is 21845.
    {"two-limb estimate lowered", {0, 0, 1, 1}, {0xFFFF, 0x0002}, 21845, 2},
    // Equal lengths: q = 3 / 1, exact 1.
    {"equal-length estimate lowered", {0, 0, 3}, {0xFFFF, 0xFFFF, 0x0001}, 1, 1},
    // Estimates already exact: unchanged.
    {"estimates exact", {0, 0, 5}, {0x0000, 0x0002}, 2, 2},
};

TEST_F(LongDivision, EstimateCorrectedBeforeTheSubtraction) {
    for (const estimate_row& c : estimate_rows) {
        SCOPED_TRACE(c.branch);
        for (const bool non_negative : {true, false}) {
            trace_capture local;
            arbitrary n;
            n.limbs = c.dividend;
            n.non_negative = non_negative;
            arbitrary d;
            d.limbs = c.divisor;
            const mpz_class nn = value_of(n), dd = value_of(d);
            const mpz_class q_expected = nn / dd, r_expected = nn % dd;  // truncating

            arbitrary x(n);
            arbitrary r;
            x.divide(d, r);
            EXPECT_EQ(value_of(x), q_expected) << describe(x);
            EXPECT_EQ(value_of(r), r_expected) << describe(r);
            EXPECT_EQ(local.levels(), c.levels);
            EXPECT_EQ(local.keys().size(), 4 * c.levels);
            const std::vector<std::string> lines = local.lines();
            ASSERT_EQ(lines.size(), 5 * c.levels);
            EXPECT_EQ(lines[1], "q=" + std::to_string(c.first_q));
            // The partial remainders keep the dividend's sign (or are 0).
            for (std::size_t level = 0; level < c.levels; ++level) {
                const std::string& line = lines[4 * level + 3];
                ASSERT_EQ(line.rfind("value1=", 0), 0u) << line;
                if (non_negative) {
                    EXPECT_EQ(line.find('-'), std::string::npos) << line;
                } else if (line != "value1=0") {
                    EXPECT_EQ(line[7], '-') << line;
                }
            }
        }
    }
}

TEST_F(LongDivision, WordDivisorBelowTheTopLimbsGivesExactResults) {
    // The two divisions of 2^32 and 2^48 by 0x1FFFF, through div_word, line by
    // line: one level each, where the uncorrected estimate took a wrong turn.
    struct row {
        std::vector<uint16_t> dividend;
        uint32_t remainder;
        int64_t quotient;
        std::vector<std::string> lines;
    };
    const row rows[] = {
        {{0, 0, 1},
         32768,
         32768,
         {"4294967296/131071", "q=32768", "mod=4294934528", "value1=32768",
          "*this += value1 = 32768"}},
        {{0, 0, 0, 1},
         16384,
         2147500032,
         {"281474976710656/131071", "q=32768", "mod=281472829227008", "value1=2147483648",
          "*this += value1 = 2147500032"}},
    };
    for (const row& c : rows) {
        trace_capture local;
        arbitrary x;
        x.limbs = c.dividend;
        EXPECT_EQ(x.div_word(0x1FFFF), c.remainder);
        EXPECT_EQ(value_of(x), c.quotient);
        EXPECT_EQ(local.lines(), c.lines);
        EXPECT_EQ(local.keys(), (std::vector<std::size_t>{1, 3, 4, 5}));
    }
}

TEST_F(LongDivision, LevelsStayWithinTheQuotientLimbs) {
    // Every level fixes one quotient limb below the one before, so a division
    // takes at most as many levels as the quotient has limbs; the last level
    // writes the whole quotient with the dividend's sign.
    shapes::generator gen(0x5EED0007);
    for (int i = 0; i < 400; ++i) {
        trace_capture local;
        const arbitrary n = gen.limbs(24);
        arbitrary d = gen.limbs(1 + gen.pick(6));
        if (value_of(d) == 0) d.limbs.back() = 1;
        const mpz_class nn = value_of(n), dd = value_of(d);
        arbitrary x(n);
        arbitrary r;
        x.divide(d, r);
        const mpz_class q_expected = nn / dd;
        ASSERT_EQ(value_of(x), q_expected) << describe(n) << " / " << describe(d);
        ASSERT_EQ(value_of(r), nn % dd) << describe(n) << " / " << describe(d);
        const std::size_t quotient_limbs = (mpz_sizeinbase(q_expected.get_mpz_t(), 2) + 15) / 16;
        const std::size_t levels = local.levels();
        EXPECT_LE(levels, quotient_limbs) << describe(n) << " / " << describe(d);
        EXPECT_EQ(local.keys().size(), 4 * levels);
        if (levels != 0) {
            mpz_class signed_by_dividend = abs(q_expected);
            if (nn < 0) signed_by_dividend = -signed_by_dividend;
            EXPECT_EQ(local.lines().back(), "*this += value1 = " + signed_by_dividend.get_str())
                << describe(n) << " / " << describe(d);
        }
    }
}

// ---- signs, shapes and aliasing ----

const int64_t sign_pairs[][2] = {
    {7, 2},
    {-7, 2},
    {7, -2},
    {-7, -2},
    {6, 3},
    {-6, 3},
    {6, -3},
    {0, 5},
    {0, -5},
    {1, 7},
    {-1, 7},
    {1, -7},
    {INT32_MIN, -1},
    {INT32_MIN, 1},
    {INT32_MIN, INT32_MIN},
    {INT32_MAX, INT32_MIN},
    {0xFFFF, 0x10000},
    {-0x10000, 0xFFFF},
    {(int64_t{1} << 40) + 7, 10},
    {-((int64_t{1} << 40) + 7), 0x20000},
    {-(int64_t{1} << 47), -((int64_t{1} << 33) + 1)},
    {(int64_t{1} << 62), 3},
    {-(int64_t{1} << 62) + 1, 0x7FFFFFFF},
    {(int64_t{1} << 62) + 12345, -0x1FFFF},
    {INT64_MIN + 1, -0x10001},
    {INT64_MAX, INT64_MAX / 3},
    {-INT64_MAX, 65536},
};

// The shapes a value can take: small (when it fits in int32_t), limb form as
// trimmed, and with zero limbs on top.
std::vector<arbitrary> shapes_of(int64_t v) {
    std::vector<arbitrary> result;
    if (v >= INT32_MIN && v <= INT32_MAX) {
        result.emplace_back(static_cast<int32_t>(v));
        result.back().non_negative = v < 0;  // a flag that means nothing
    }
    result.push_back(limbs_of(v));
    result.push_back(limbs_of(v, 2));
    if (v == 0) {
        arbitrary z = limbs_of(0, 1);
        z.non_negative = false;  // a limb-form zero of either flag
        result.push_back(z);
    }
    return result;
}

TEST_F(LongDivision, TruncatesAsIntegerDivisionDoes) {
    for (const auto& pair : sign_pairs) {
        const int64_t n = pair[0], d = pair[1];
        const mpz_class q_expected = mpz_class(std::to_string(n)) / mpz_class(std::to_string(d));
        if (q_expected.fits_slong_p() && !(n == INT64_MIN && d == -1)) {
            // The oracle itself: C++'s own division, where it is defined.
            EXPECT_EQ(q_expected, mpz_class(std::to_string(n / d)));
        }
        const mpz_class r_expected(std::to_string(n % d));
        for (const arbitrary& dividend : shapes_of(n)) {
            for (const arbitrary& divisor : shapes_of(d)) {
                SCOPED_TRACE(describe(dividend) + " / " + describe(divisor));
                arbitrary x(dividend);
                arbitrary r;
                x.divide(divisor, r);
                const mpz_class q = value_of(x), rest = value_of(r);
                EXPECT_EQ(q, q_expected);
                EXPECT_EQ(rest, r_expected);
                EXPECT_EQ(q * value_of(divisor) + rest, value_of(dividend));
                EXPECT_LT(abs(rest), abs(value_of(divisor)));
                EXPECT_TRUE(rest == 0 || (rest < 0) == (n < 0));
                expect_unsigned_if_zero(x, "quotient");
                expect_unsigned_if_zero(r, "remainder");
                EXPECT_EQ(text(x), q_expected.get_str());
                EXPECT_EQ(text(r), r_expected.get_str());
            }
        }
    }
}

TEST_F(LongDivision, OperandsMayBeTheSameObject) {
    const char* const texts[] = {"7",
                                 "-7",
                                 "65537",
                                 "-4294967296",
                                 "123456789012345678901234567890",
                                 "-98765432109876543210987654321098765"};
    const arbitrary divisor_value("-1000000007");
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const arbitrary n(t);
        const mpz_class nn = value_of(n), dd = value_of(divisor_value);

        // The divisor is the receiver: quotient 1, remainder 0.
        arbitrary x(n);
        arbitrary r(5);
        x.divide(x, r);
        EXPECT_EQ(value_of(x), 1);
        EXPECT_EQ(value_of(r), 0);

        // The remainder is the receiver: it ends holding the remainder.
        x = n;
        x.divide(divisor_value, x);
        EXPECT_EQ(value_of(x), nn % dd);

        // The remainder is the divisor: the divisor is read before it is
        // overwritten with the remainder.
        x = n;
        arbitrary d(divisor_value);
        x.divide(d, d);
        EXPECT_EQ(value_of(x), nn / dd);
        EXPECT_EQ(value_of(d), nn % dd);

        // All three at once: the remainder of n by itself.
        x = n;
        x.divide(x, x);
        EXPECT_EQ(value_of(x), 0);
        expect_unsigned_if_zero(x, "n mod n");
    }
}

TEST_F(LongDivision, DivisionByZeroThrowsAndChangesNothing) {
    arbitrary negative_zero = limb_form({0x0000, 0x0000, 0x0000}, false);
    const arbitrary zeros[] = {arbitrary(0), limb_form({0x0000}), limb_form({0x0000, 0x0000}),
                               negative_zero};
    const arbitrary dividends[] = {arbitrary(5), arbitrary(0), arbitrary("-123456789012345678901"),
                                   limb_form({0x0001, 0x0000, 0x0000})};
    for (const arbitrary& zero : zeros) {
        for (const arbitrary& n : dividends) {
            SCOPED_TRACE(describe(n) + " / " + describe(zero));
            arbitrary x(n);
            arbitrary r = limb_form({0x1111, 0x2222});
            r.small_value = 99;
            const arbitrary d(zero);
            EXPECT_THROW(x.divide(d, r), std::domain_error);
            EXPECT_EQ(describe(x), describe(n));
            EXPECT_EQ(x.small_value, n.small_value);
            EXPECT_EQ(describe(r), "limbs[0x1111 0x2222] +");
            EXPECT_EQ(r.small_value, 99);
            EXPECT_EQ(describe(d), describe(zero));
        }
        // A zero receiver that is also the divisor.
        arbitrary z(zero);
        arbitrary r(3);
        EXPECT_THROW(z.divide(z, r), std::domain_error);
        EXPECT_EQ(describe(z), describe(zero));
        EXPECT_EQ(describe(r), "small 3");
    }
    for (const arbitrary& n : dividends) {
        arbitrary x(n);
        EXPECT_THROW(x.divmod(0), std::domain_error);
        EXPECT_EQ(describe(x), describe(n));
    }
    // The members on magnitudes, whose receiver is in limb form: a zero word
    // or limb, and a zero divisor of every form, throw before any limb is
    // read or written (no division by zero, no trace).
    const arbitrary limb_dividends[] = {limb_form({0x0005, 0x0000}),
                                        limb_form({0x0001, 0x0000, 0x0000}, false),
                                        arbitrary("-123456789012345678901"), limb_form({0x0000})};
    for (const arbitrary& n : limb_dividends) {
        SCOPED_TRACE(describe(n));
        arbitrary x(n);
        EXPECT_THROW(x.div_word(0), std::domain_error);
        EXPECT_EQ(describe(x), describe(n));
        EXPECT_THROW(x.div_limb(0), std::domain_error);
        EXPECT_EQ(describe(x), describe(n));
        for (const arbitrary& zero : zeros) {
            SCOPED_TRACE("div_magnitude by " + describe(zero));
            arbitrary r = limb_form({0x1111, 0x2222});
            EXPECT_THROW(x.div_magnitude(zero, r), std::domain_error);
            EXPECT_EQ(describe(x), describe(n));
            EXPECT_EQ(describe(r), "limbs[0x1111 0x2222] +");
        }
    }
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_TRUE(trace.keys().empty());
}

// ---- depth ----

struct deep_division {
    arbitrary x, d, r;
};

void* run_division(void* arg) {
    deep_division* job = static_cast<deep_division*>(arg);
    job->x.divide(job->d, job->r);
    return nullptr;
}

TEST_F(LongDivision, LongQuotientNeedsNoDeepStack) {
    // 6000 quotient limbs: one level each. On a 256 KiB stack, which holds
    // far fewer nested levels than that, the division still completes.
    trace_capture keys_only(false);
    deep_division job;
    job.x.limbs.assign(6001, 0xA5C3);
    job.d = limb_form({0x1234, 0x8765});
    const mpz_class nn = value_of(job.x), dd = value_of(job.d);

    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, run_division, &job), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);

    EXPECT_EQ(value_of(job.x), nn / dd);
    EXPECT_EQ(value_of(job.r), nn % dd);
    // One level per quotient limb (each partial remainder keeps three limbs
    // down to position 0), four key reads each, and no line written.
    EXPECT_EQ(keys_only.keys().size(), 4u * 6000u);
    EXPECT_TRUE(keys_only.lines().empty());
}

// ---- the trace as a parameter ----

TEST_F(LongDivision, TraceGivenAsAParameterLeavesTheSettingsAlone) {
    // The fixture captures the process-wide trace; a trace passed to the
    // algorithm gets every line and key, the settings none.
    std::ostringstream lines;
    std::size_t keys = 0;
    const division_trace own{&lines, [&keys] { ++keys; }};
    arbitrary x = limb_form({0x0000, 0x0000, 0x0005});
    EXPECT_EQ(long_division::div_word(x, 0x20000, &own), 0u);
    EXPECT_EQ(describe(x), "limbs[0x8000 0x0002] +");
    std::string joined;
    for (const std::string& line : two_level_lines)
        joined += line + "\n";
    EXPECT_EQ(lines.str(), joined);
    EXPECT_EQ(keys, two_level_keys.size());
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_TRUE(trace.keys().empty());
}

// The value type's untraced division (`/`, `%`, `divrem`, `/=`, `%=`) gives the
// traced division's values while the trace is captured, and the capture
// gets no line and no key.
TEST_F(LongDivision, UntracedDivisionWritesAndWaitsForNothing) {
    shapes::generator gen(0x5EED0201u);
    for (int k = 0; k < 200; ++k) {
        const arbitrary n = gen.any(12), d = gen.any(6);
        if (d == 0) continue;
        arbitrary traced_q = n, traced_r;
        {
            const scoped_trace none;
            traced_q.divide(d, traced_r);
        }
        const std::pair<arbitrary, arbitrary> untraced = divrem(n, d);
        arbitrary untraced_q = n, untraced_r = n;
        untraced_q /= d;
        untraced_r %= d;
        const std::string what = describe(n) + " / " + describe(d);
        const arbitrary* const quotients[] = {&untraced.first, &untraced_q};
        for (const arbitrary* q : quotients) {
            ASSERT_EQ(value_of(*q), value_of(traced_q)) << what;
            ASSERT_TRUE(shapes::normalized(*q)) << what;
        }
        const arbitrary* const remainders[] = {&untraced.second, &untraced_r};
        for (const arbitrary* r : remainders) {
            ASSERT_EQ(value_of(*r), value_of(traced_r)) << what;
            ASSERT_TRUE(shapes::normalized(*r)) << what;
        }
        ASSERT_EQ(value_of(n / d), value_of(traced_q)) << what;
        ASSERT_EQ(value_of(n % d), value_of(traced_r)) << what;
    }
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_TRUE(trace.keys().empty());
}

// ---- the trace settings ----

TEST(DivisionTrace, DefaultsToStandardOutputAndTheConsoleKey) {
    const division_trace& trace = long_division_trace();
    EXPECT_EQ(trace.stream, &std::cout);
    ASSERT_TRUE(static_cast<bool>(trace.wait_key));
    auto* const* target = trace.wait_key.target<void (*)()>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(*target, &console_key);
}

TEST(DivisionTrace, NoTraceWithoutStreamOrKey) {
    arbitrary x = limb_form({0x0000, 0x0000, 0x0005});
    {
        const scoped_trace untraced;
        EXPECT_EQ(x.div_word(0x20000), 0u);
    }
    EXPECT_EQ(value_of(x), 163840);
}

}  // namespace
