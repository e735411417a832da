// The shifts by less than a limb against GMP at every shift count: out of
// place, in place, and into an output that overlaps the input one limb away
// (above it for the left shift, below it for the right).
#include "number/kernel/limb_shifts.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/number_shapes.h"

namespace {

using limbs = std::vector<uint16_t>;

using shapes::value_of_run;

std::string text(const limbs& x) {
    return value_of_run(x).get_str(16);
}

// Random limbs with runs of 0x0000 and 0xFFFF, where carries and borrows run.
limbs random_limbs(std::mt19937_64& rng, std::size_t n) {
    limbs x(n);
    const unsigned style = static_cast<unsigned>(rng() % 3);
    for (uint16_t& limb : x) {
        const unsigned kind = style == 0 ? static_cast<unsigned>(rng() % 3) : 2;
        limb = kind == 0 ? 0x0000 : kind == 1 ? 0xFFFF : static_cast<uint16_t>(rng());
    }
    return x;
}

const mpz_class limb_base = 65536;

mpz_class power(std::size_t n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 65536, n);
    return p;
}

TEST(LimbShifts, ShiftsAgainstGmp) {
    std::mt19937_64 rng(11);
    for (int t = 0; t < 400; ++t) {
        const std::size_t n = 1 + rng() % 12;
        const unsigned s = static_cast<unsigned>(t % 16);
        const limbs a = random_limbs(rng, n);
        limbs r(n);
        const uint16_t out = kernel::shift_left(r.data(), a.data(), n, s);
        const mpz_class shifted = value_of_run(a) << s;
        EXPECT_EQ(value_of_run(r), shifted % power(n)) << text(a) << " << " << s;
        EXPECT_EQ(mpz_class(out), mpz_class(shifted / power(n))) << text(a) << " << " << s;
        limbs in_place = a;
        kernel::shift_left(in_place.data(), in_place.data(), n, s);
        EXPECT_EQ(in_place, r);
        // The output one limb above the input, overlapping it.
        limbs above = a;
        above.push_back(0);
        kernel::shift_left(above.data() + 1, above.data(), n, s);
        EXPECT_EQ(limbs(above.begin() + 1, above.end()), r) << text(a) << " << " << s;

        const uint16_t low = kernel::shift_right(r.data(), a.data(), n, s);
        EXPECT_EQ(value_of_run(r), mpz_class(value_of_run(a) >> s)) << text(a) << " >> " << s;
        const mpz_class dropped = value_of_run(a) % (mpz_class(1) << s);
        EXPECT_EQ(mpz_class(low), mpz_class((dropped << (16 - s)) % limb_base));
        in_place = a;
        kernel::shift_right(in_place.data(), in_place.data(), n, s);
        EXPECT_EQ(in_place, r);
        // The output one limb below the input, overlapping it.
        limbs below(1, 0);
        below.insert(below.end(), a.begin(), a.end());
        kernel::shift_right(below.data(), below.data() + 1, n, s);
        EXPECT_EQ(limbs(below.begin(), below.end() - 1), r) << text(a) << " >> " << s;
    }
}

}  // namespace
