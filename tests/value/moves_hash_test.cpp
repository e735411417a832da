// Moves, swap and std::hash: a moved-to number has what the copy would
// have, and no limb is copied (the limb storage changes owner); the hash of
// a value is the same in every shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::limb_form;
using shapes::small_form;

// std::vector moves its elements when it grows only if the move cannot throw, and otherwise copies
// a copyable type. VectorGrowthMovesEveryNumber depends on this.
static_assert(std::is_nothrow_move_constructible<arbitrary>::value, "noexcept move");
static_assert(std::is_nothrow_move_assignable<arbitrary>::value, "noexcept move assignment");
static_assert(std::is_nothrow_swappable<arbitrary>::value, "noexcept swap");

// The fields that define a number's form and value.
std::string fields(const arbitrary& x) {
    // In limb form small_value is appended as well, so a move that took the limbs but dropped this
    // field would differ from the copy.
    return describe(x) + (x.limbs.empty() ? "" : " small " + std::to_string(x.small_value));
}

std::vector<arbitrary> sources() {
    // The limb forms include ones that are not normalized, a zero limb on top of 5 and a zero with
    // a negative flag. A move has to keep them as they are, just as a copy does.
    return {small_form(-5, false), small_form(INT32_MIN), limb_form({5, 0}, false),
            limb_form({0, 0, 0}, false), limb_form({0x1234, 0x5678, 0x9ABC, 0xDEF0})};
}

TEST(ValueMoves, MoveConstructionGivesWhatTheCopyGivesAndTakesTheLimbs) {
    for (arbitrary source : sources()) {
        const arbitrary copy(source);
        // The address has to be read before the move, since afterwards the source no longer holds
        // these limbs.
        const uint16_t* storage = source.limbs.data();
        arbitrary moved(std::move(source));
        EXPECT_EQ(fields(moved), fields(copy));
        EXPECT_EQ(moved.non_negative, copy.non_negative);
        if (!copy.limbs.empty()) {
            EXPECT_EQ(moved.limbs.data(), storage) << "limbs copied";
        }
        // The source is left valid with no limbs: small form, usable.
        EXPECT_TRUE(source.limbs.empty());  // NOLINT(bugprone-use-after-move)
        source = 7;
        EXPECT_EQ(shapes::text(source), "7");
    }
}

TEST(ValueMoves, MoveAssignmentIsCopyAssignmentWithoutTheCopy) {
    for (const arbitrary& source : sources()) {
        for (const arbitrary& receiver : sources()) {
            // Both receivers start from the same number because assignment can leave part of the
            // old state in place, the flag for one. Only equal starting points make the two
            // results comparable.
            arbitrary by_copy = receiver;
            by_copy = source;
            arbitrary by_move = receiver;
            arbitrary moving = source;
            // The address comes from moving, not from source, whose limbs are a separate
            // allocation.
            const uint16_t* storage = moving.limbs.data();
            by_move = std::move(moving);
            EXPECT_EQ(fields(by_move), fields(by_copy))
                << describe(source) << " into " << describe(receiver);
            // The flag too: a small source leaves the receiver's as it was.
            EXPECT_EQ(by_move.non_negative, by_copy.non_negative);
            if (!source.limbs.empty()) {
                EXPECT_EQ(by_move.limbs.data(), storage);
            }
            // This holds for a receiver that had limbs too, so move assignment cannot simply
            // exchange the two limb stores: the receiver's old limbs would turn up here.
            EXPECT_TRUE(moving.limbs.empty());  // NOLINT(bugprone-use-after-move)
        }
    }
}

TEST(ValueMoves, SelfMoveAssignmentChangesNothing) {
    for (arbitrary x : sources()) {
        const std::string before = fields(x);
        // The alias makes both sides one object. An assignment that emptied its source without
        // noticing this would lose the limbs of x.
        arbitrary& same = x;
        x = std::move(same);
        EXPECT_EQ(fields(x), before);
    }
}

TEST(ValueMoves, SwapExchangesEverythingWithoutCopying) {
    for (const arbitrary& a0 : sources()) {
        for (const arbitrary& b0 : sources()) {
            arbitrary a = a0, b = b0;
            const uint16_t* a_storage = a.limbs.data();
            const uint16_t* b_storage = b.limbs.data();
            // The three swaps build on each other: this one puts b0 in a, the member swap brings
            // a0 back, and std::swap exchanges them again.
            swap(a, b);
            EXPECT_EQ(fields(a), fields(b0));
            EXPECT_EQ(fields(b), fields(a0));
            EXPECT_EQ(a.non_negative, b0.non_negative);
            EXPECT_EQ(a.limbs.data(), b_storage);
            EXPECT_EQ(b.limbs.data(), a_storage);
            a.swap(b);
            EXPECT_EQ(fields(a), fields(a0));
            // The flag is not compared after this one: it assigns by moving, and a small source
            // leaves the receiver's flag as it was.
            std::swap(a, b);  // through the moves
            EXPECT_EQ(fields(a), fields(b0));
            EXPECT_EQ(fields(b), fields(a0));
        }
    }
}

TEST(ValueMoves, VectorGrowthMovesEveryNumber) {
    std::vector<arbitrary> numbers;
    std::vector<const uint16_t*> storage;
    for (int i = 0; i < 300; ++i) {
        // No capacity is reserved, so 300 insertions force several reallocations. Each address is
        // recorded once the number is in the vector, and later growth must not change it.
        numbers.push_back(limb_form({static_cast<uint16_t>(i), 1, 2, 3}));
        storage.push_back(numbers.back().limbs.data());
    }
    // Every growth moved the numbers: each still owns the storage it had.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        ASSERT_EQ(numbers[i].limbs.data(), storage[i]) << "number " << i << " was copied";
        EXPECT_EQ(numbers[i].limbs[0], i);
    }
    // Reversing exchanges elements in pairs, so the first number must now own the limbs recorded
    // for the last.
    std::reverse(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers.front().limbs.data(), storage.back());
}

TEST(ValueHash, EqualValuesOfEveryShapeHashEqual) {
    const std::hash<arbitrary> hash;
    for (const char* text :
         {"0", "1", "-1", "70000", "-70000", "65535", "2147483648", "-2147483648",
          "18446744073709551616", "-340282366920938463463374607431768211455"}) {
        const std::vector<arbitrary> all = shapes::every_shape(shapes::z(text));
        for (const arbitrary& x : all) {
            for (const arbitrary& y : all) {
                EXPECT_EQ(x, y);
                // Unordered containers need equal keys to hash equal, so the hash may not depend
                // on the form or on zero limbs on top.
                EXPECT_EQ(hash(x), hash(y)) << describe(x) << " and " << describe(y);
            }
        }
    }
    // 70000 from an int and 35000 * 2 compare equal (small form and limb form).
    arbitrary doubled(35000);
    doubled *= 2;
    // Confirms that the product stayed in limb form; otherwise the next line would compare two
    // small forms and show nothing about the hash across forms.
    EXPECT_FALSE(doubled.limbs.empty());
    EXPECT_EQ(hash(doubled), hash(arbitrary(70000)));
    EXPECT_NE(hash(arbitrary(70000)), hash(arbitrary(-70000)));
}

TEST(ValueHash, NumbersAsKeysOfAnUnorderedMap) {
    std::unordered_map<arbitrary, int> count;
    arbitrary doubled(35000);
    doubled *= 2;
    ++count[arbitrary(70000)];
    ++count[doubled];
    // 0x1170 + 1 * 65536 = 4464 + 65536 = 70000, here with two zero limbs on top.
    ++count[limb_form({0x1170, 0x0001, 0, 0})];
    ++count[arbitrary(-70000)];
    ++count[limb_form({0, 0}, false)];
    ++count[arbitrary(0)];
    // Three keys remain from six insertions: 70000 three times, -70000 once and 0 twice. The size
    // is checked first because operator[] would insert a key it did not find.
    EXPECT_EQ(count.size(), 3u);
    EXPECT_EQ(count[arbitrary(70000)], 3);
    EXPECT_EQ(count[arbitrary(-70000)], 1);
    EXPECT_EQ(count[arbitrary(0)], 2);
}

}  // namespace
