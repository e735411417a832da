// The rows on mulx, adcx and adox against the portable rows of wide.h, wide
// limb for wide limb: every length from 0 to 70 (each tail of the four-limb
// steps), operands that carry through every position (all ones), zeros, a
// top wide limb of 1 and random ones, z apart from x and (for addmul_1)
// z equal to x; and
// the switch that turns them off.
#include "number/wide/mulx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using wide::wlimb;
using run = std::vector<wlimb>;

constexpr wlimb ones = ~wlimb{0};

run make(std::mt19937_64& rng, std::size_t n, int shape) {
    run x(n);
    for (wlimb& w : x)
        w = shape == 0 ? rng() : shape == 1 ? ones : 0;
    if (shape == 3 && n > 0) x[n - 1] = 1;
    return x;
}

std::string where(std::size_t n, int sx, int sz, wlimb m) {
    return "n " + std::to_string(n) + ", shapes " + std::to_string(sx) + "/" + std::to_string(sz) +
           ", m " + std::to_string(m);
}

TEST(MulxRows, AgainstThePortableRows) {
    if (!wide::mulx_supported()) GTEST_SKIP() << "this CPU has no BMI2 and ADX";
    std::mt19937_64 rng(0x3017);
    for (std::size_t n = 0; n <= 70; ++n)
        for (int sx = 0; sx < 4; ++sx)
            for (int sz = 0; sz < 4; ++sz)
                for (const wlimb m : {ones, wlimb{1}, wlimb{0}, wlimb{rng()}}) {
                    const run x = make(rng, n, sx), z0 = make(rng, n, sz);
                    const wlimb a = sz == 1 ? ones : rng();
                    run want = z0, got = z0;
                    ASSERT_EQ(wide::mul_1_mulx(got.data(), x.data(), n, m, a),
                              wide::mul_1(want.data(), x.data(), n, m, a))
                        << "mul_1 " << where(n, sx, sz, m);
                    ASSERT_EQ(got, want) << "mul_1 " << where(n, sx, sz, m);
                    want = z0;
                    got = z0;
                    ASSERT_EQ(wide::addmul_1_mulx(got.data(), x.data(), n, m),
                              wide::addmul_1(want.data(), x.data(), n, m))
                        << "addmul_1 " << where(n, sx, sz, m);
                    ASSERT_EQ(got, want) << "addmul_1 " << where(n, sx, sz, m);
                    // z equal to x.
                    run xw = x, xg = x;
                    ASSERT_EQ(wide::addmul_1_mulx(xg.data(), xg.data(), n, m),
                              wide::addmul_1(xw.data(), xw.data(), n, m))
                        << "addmul_1 in place " << where(n, sx, sz, m);
                    ASSERT_EQ(xg, xw) << "addmul_1 in place " << where(n, sx, sz, m);
                }
}

TEST(MulxRows, TheSwitch) {
    const bool saved = wide::mulx_kernels();
    wide::mulx_kernels() = false;
    EXPECT_FALSE(wide::use_mulx());
    wide::mulx_kernels() = true;
    EXPECT_EQ(wide::use_mulx(), wide::mulx_supported());
    wide::mulx_kernels() = saved;
}

}  // namespace
