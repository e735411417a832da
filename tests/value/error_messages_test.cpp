// The errors that several entries share: every entry to the same error, from
// the traced long division's members to the value operators, throws the same
// exception type with the same words, and leaves its operand as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"

namespace {

using shapes::describe;
using shapes::limb_form;

// Pairs a label for failure traces with one way to reach the error. Several callables capture a
// test's local zeros by reference, so a list of these must not outlive the test that builds it.
struct entry {
    const char* name;
    std::function<void(arbitrary&)> call;  // on a copy of the operand
};

// Each entry on a small and a limb-form operand of either sign: a
// std::domain_error saying `message`, the operand unchanged.
void expect_each_says(const std::vector<entry>& entries, const std::string& message) {
    // Two small values and two of three 16-bit limbs. The nonzero top limb puts the latter beyond
    // 32 bits, so an entry is tried on both representations.
    const arbitrary operands[] = {arbitrary(7), arbitrary(-7), limb_form({1, 2, 3}),
                                  limb_form({0x0005, 0x8000, 0x0001}, false)};
    for (const entry& e : entries) {
        for (const arbitrary& operand : operands) {
            SCOPED_TRACE(testing::Message() << e.name << " on " << describe(operand));
            // A fresh copy for each call keeps one entry's damage from reaching the next, and
            // leaves `operand` intact for the comparison below.
            arbitrary x(operand);
            // Stays in place when the call returns normally, so a missing throw shows up as a text
            // mismatch instead of passing unnoticed.
            std::string said = "(no std::domain_error)";
            try {
                // Only std::domain_error is caught here. Another exception type leaves the helper
                // and fails the whole test, skipping the remaining entries.
                e.call(x);
            } catch (const std::domain_error& error) {
                said = error.what();
            }
            EXPECT_EQ(said, message);
            // Matters most for the in-place forms such as /= and <<=, which have to refuse before
            // they write to x.
            EXPECT_EQ(describe(x), describe(operand));
        }
    }
}

// The divisor is zero in two shapes, the small 0 and two zero limbs, so a zero check that looked
// only at one representation would be caught.
TEST(ErrorMessages, EveryDivisionByZeroSaysTheSame) {
    const arbitrary zero(0), limb_zero = limb_form({0, 0});
    const std::vector<entry> entries = {
        {"divide",
         [&](arbitrary& x) {
             arbitrary r;
             x.divide(zero, r);
         }},
        {"divide by a limb-form zero",
         [&](arbitrary& x) {
             arbitrary r;
             x.divide(limb_zero, r);
         }},
        {"div_magnitude",
         [&](arbitrary& x) {
             arbitrary r;
             x.div_magnitude(limb_zero, r);
         }},
        {"div_limb", [](arbitrary& x) { static_cast<void>(x.div_limb(0)); }},
        {"div_word", [](arbitrary& x) { static_cast<void>(x.div_word(0)); }},
        {"divmod", [](arbitrary& x) { static_cast<void>(x.divmod(0)); }},
        {"/", [&](arbitrary& x) { static_cast<void>(x / zero); }},
        {"%", [&](arbitrary& x) { static_cast<void>(x % limb_zero); }},
        {"/=", [&](arbitrary& x) { x /= zero; }},
        {"%=", [&](arbitrary& x) { x %= zero; }},
        {"divrem", [&](arbitrary& x) { static_cast<void>(divrem(x, zero)); }},
        {"floor_div", [&](arbitrary& x) { static_cast<void>(floor_div(x, zero)); }},
        {"floor_mod", [&](arbitrary& x) { static_cast<void>(floor_mod(x, limb_zero)); }},
        {"floor_divrem", [&](arbitrary& x) { static_cast<void>(floor_divrem(x, zero)); }},
        {"divexact", [&](arbitrary& x) { static_cast<void>(divexact(x, limb_zero)); }},
        {"divisible", [&](arbitrary& x) { static_cast<void>(divisible(x, zero)); }},
    };
    expect_each_says(entries, "arbitrary: division by zero");
}

// The counts cover a plain -1, INT64_MIN, whose negation does not fit int64_t, and a signed char,
// so the sign has to survive from a narrow type.
TEST(ErrorMessages, EveryNegativeShiftCountSaysTheSame) {
    const std::vector<entry> entries = {
        {"<<", [](arbitrary& x) { static_cast<void>(x << -1); }},
        {">>", [](arbitrary& x) { static_cast<void>(x >> -1); }},
        {"<<=", [](arbitrary& x) { x <<= INT64_MIN; }},
        {">>=", [](arbitrary& x) { x >>= static_cast<signed char>(-16); }},
    };
    expect_each_says(entries, "arbitrary: negative shift count");
}

// Degrees arrive as int, unsigned and int64_t. Negative operands run too, so the degree complaint
// must win over any about the root of a negative number.
TEST(ErrorMessages, EveryRefusedDegreeSaysTheSame) {
    const std::vector<entry> entries = {
        {"iroot of degree 0", [](arbitrary& x) { static_cast<void>(iroot(x, 0)); }},
        {"iroot of degree -3", [](arbitrary& x) { static_cast<void>(iroot(x, -3)); }},
        {"rootrem of degree 0", [](arbitrary& x) { static_cast<void>(rootrem(x, 0u)); }},
        {"rootrem of degree -2",
         [](arbitrary& x) { static_cast<void>(rootrem(x, static_cast<int64_t>(-2))); }},
    };
    expect_each_says(entries, "arbitrary: iroot with a degree <= 0");
}

// A base outside 2..36 is refused by each text entry with the library's
// prefix and the entry's own name, and the value read into is kept.
TEST(ErrorMessages, EveryRefusedBaseNamesItsEntry) {
    // These digits are valid in every base from 2 to 36, so only the base can be at fault.
    const char digits[] = "101";
    // The string is both the trace label and the exact start of the expected message, so its
    // spelling, "arbitrary: " or "arbitrary::", is part of the check.
    const std::vector<std::pair<std::string, std::function<void(arbitrary&, int)>>> entries = {
        {"arbitrary: to_string",
         [](arbitrary& x, int base) { static_cast<void>(to_string(x, base)); }},
        {"arbitrary: to_chars",
         [](arbitrary& x, int base) {
             // Roomy enough for these operands even in base 2: at most 48 digits and a sign.
             char buffer[64];
             static_cast<void>(to_chars(buffer, buffer + sizeof buffer, x, base));
         }},
        {"arbitrary: from_chars",
         [&](arbitrary& x, int base) {
             static_cast<void>(from_chars(digits, digits + 3, x, base));
         }},
        {"arbitrary::parse",
         [](arbitrary&, int base) { static_cast<void>(arbitrary::parse("101", base)); }},
    };
    const arbitrary operands[] = {arbitrary(7), arbitrary(-7), limb_form({1, 2, 3}),
                                  limb_form({0x0005, 0x8000, 0x0001}, false)};
    for (const auto& e : entries) {
        // 1 and 37 sit just outside the accepted range; -1 and 1000 lie further off.
        for (const int base : {-1, 1, 37, 1000}) {
            for (const arbitrary& operand : operands) {
                SCOPED_TRACE(testing::Message()
                             << e.first << " in base " << base << " on " << describe(operand));
                arbitrary x(operand);
                std::string said = "(no std::invalid_argument)";
                try {
                    e.second(x, base);
                } catch (const std::invalid_argument& error) {
                    said = error.what();
                }
                // For to_chars in base 37 this is "arbitrary: to_chars: base 37 is outside 2..36".
                EXPECT_EQ(said, e.first + ": base " + std::to_string(base) + " is outside 2..36");
                EXPECT_EQ(describe(x), describe(operand));
            }
        }
    }
}

}  // namespace

// Each fault of a format field's option string (the text between ':' and
// '}') is named by its own message; a good string gives none and is read to
// its end.
TEST(ErrorMessages, EachFormatOptionFaultSaysWhatIsWrong) {
    // A null message marks a good string. The first row uses fill, alignment, sign, #, 0, width
    // 12, L and type in that order. In "dq" the d is taken as the type and q is left over, while a
    // lone "q" fails as the type itself.
    const std::pair<std::string, const char*> rows[] = {
        {"*^+#012Lx", nullptr},
        {"{<5", "arbitrary: invalid fill character"},
        {"99999999999", "arbitrary: the format width is too big"},
        {"{}", "arbitrary: a format width from an argument is not taken"},
        {".3", "arbitrary: an integer takes no format precision"},
        {"q", "arbitrary: an integer's format type is one of d x X o b B"},
        {"dq", "arbitrary: unexpected text in the format options"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        // The parser moves p itself, which is why its position can be checked after the call.
        const char* p = row.first.data();
        arbitrary_detail::format_options opts;
        const char* said = arbitrary_detail::parse_format_options(p, p + row.first.size(), opts);
        // Null is mapped to "(none)" on both sides because a std::string must not be built from a
        // null pointer.
        EXPECT_EQ(std::string(said ? said : "(none)"),
                  std::string(row.second ? row.second : "(none)"));
        if (row.second == nullptr) {
            // For the good row p must have advanced over all nine characters. Where p stops after
            // a fault is not checked.
            EXPECT_EQ(p, row.first.data() + row.first.size());
        }
    }
}
