/*
 * Builds a number from text with a leading space, squares it in place and compares its streamed
 * digits.
 */
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <sstream>

#include "number/arbitrary.h"

namespace {
std::string text(const arbitrary& x) {
    std::ostringstream s;
    s << x;
    return s.str();
}
}  // namespace

TEST(Smoke, SquareInPlace) {
    arbitrary x(" 14142135623731");
    x *= x;
    EXPECT_EQ(text(x), "200000000000001400410360361");
}
