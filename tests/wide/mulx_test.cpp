// The rows on mulx, adcx and adox against the portable rows of wide.h, wide
// limb for wide limb: every length from 0 to 70 (each tail of the four-limb
// steps), operands that carry through every position (all ones), zeros, a
// top wide limb of 1 and random ones, z apart from x and (for addmul_1 and
// submul_1) z equal to x; and
// the switch that turns them off.
#include "number/wide/mulx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "number/wide/mul.h"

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

// A row on mulx and the portable row it stands for.
struct row {
    const char* name;
    wlimb (*fast)(wlimb*, const wlimb*, std::size_t, wlimb);
    wlimb (*portable)(wlimb*, const wlimb*, std::size_t, wlimb);
};
const row z_rows[] = {{"addmul_1", wide::addmul_1_mulx, wide::addmul_1},
                      {"submul_1", wide::submul_1_mulx, wide::submul_1}};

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
                    // The rows that add into z or subtract from it, z apart
                    // from x and then z equal to x.
                    for (const row& r : z_rows) {
                        want = z0;
                        got = z0;
                        ASSERT_EQ(r.fast(got.data(), x.data(), n, m),
                                  r.portable(want.data(), x.data(), n, m))
                            << r.name << " " << where(n, sx, sz, m);
                        ASSERT_EQ(got, want) << r.name << " " << where(n, sx, sz, m);
                        run xw = x, xg = x;
                        ASSERT_EQ(r.fast(xg.data(), xg.data(), n, m),
                                  r.portable(xw.data(), xw.data(), n, m))
                            << r.name << " in place " << where(n, sx, sz, m);
                        ASSERT_EQ(xg, xw) << r.name << " in place " << where(n, sx, sz, m);
                    }
                }
}

// The rows of a product (carry at z[j + xn], z cleared first) and of
// Montgomery's reduction (u = z[j] * k, carry back in z[j]) against the
// portable rows, and a square's rows and its last pass against the portable
// rows and the portable schoolbook product x * x.
TEST(MulxRows, WholeRowsAgainstThePortableRows) {
    if (!wide::mulx_supported()) GTEST_SKIP() << "this CPU has no BMI2 and ADX";
    std::mt19937_64 rng(0x3018);
    for (std::size_t xn = 1; xn <= 37; ++xn)
        for (const std::size_t yn : {std::size_t{1}, std::size_t{2}, std::size_t{5}, xn})
            for (int shape = 0; shape < 4; ++shape) {
                const run x = make(rng, xn, shape), y = make(rng, yn, shape == 3 ? 0 : shape);
                run want(xn + yn, 0), got(xn + yn, 0);
                for (std::size_t j = 0; j < yn; ++j)
                    want[j + xn] = wide::addmul_1(want.data() + j, x.data(), xn, y[j]);
                wide::addmul_rows_mulx(got.data(), x.data(), xn, y.data(), yn, 1, xn);
                ASSERT_EQ(got, want) << "product rows " << where(xn, shape, 0, yn);
                // The reduction's rows over random z, k from the rows' y.
                const wlimb k = y[0] | 1;
                run z = make(rng, xn + yn, shape == 1 ? 1 : 0);
                want = z;
                got = z;
                for (std::size_t j = 0; j < yn; ++j)
                    want[j] = wide::addmul_1(want.data() + j, x.data(), xn, want[j] * k);
                wide::addmul_rows_mulx(got.data(), x.data(), xn, got.data(), yn, k, 0);
                ASSERT_EQ(got, want) << "reduction rows " << where(xn, shape, 0, yn);
            }
    for (std::size_t n = 1; n <= 40; ++n)
        for (int shape = 0; shape < 4; ++shape) {
            const run x = make(rng, n, shape);
            // z = the products x_i x_j for i < j at wide limb i + j, by the
            // portable rows; then 2z + the squares is x^2.
            run z(2 * n, 0);
            for (std::size_t i = 0; i + 1 < n; ++i)
                z[n + i] = wide::addmul_1(z.data() + 2 * i + 1, x.data() + i + 1, n - 1 - i, x[i]);
            if (n >= 2) {
                run rows(2 * n, 0x5555);
                wide::square_rows_mulx(rows.data(), x.data(), n);
                ASSERT_EQ(rows, z) << "square rows " << where(n, shape, shape, 0);
            }
            run want(2 * n);
            wide::mulx_kernels() = false;
            wide::mul_basecase(want.data(), x.data(), n, x.data(), n);
            wide::mulx_kernels() = true;
            wide::double_add_squares_mulx(z.data(), x.data(), n);
            ASSERT_EQ(z, want) << "double and add " << where(n, shape, shape, 0);
        }
}

#if defined(ARBITRARY_WIDE_ADC)
// add_n and sub_n on add and subtract with carry against their portable
// loops: every length from 0 to 70, carries and borrows in and through every
// position (all ones against one, zeros against all ones), z apart, z = x
// and z = y.
TEST(MulxRows, CarryRunsAgainstThePortableLoops) {
    using run_kernel = wlimb (*)(wlimb*, const wlimb*, const wlimb*, std::size_t, wlimb);
    const struct {
        const char* name;
        run_kernel fast, portable;
    } kernels[] = {{"add_n", wide::add_n_adc,
                    [](wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb c) {
                        return wide::add_n_portable(z, x, y, n, c);
                    }},
                   {"sub_n", wide::sub_n_sbb,
                    [](wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb c) {
                        return wide::sub_n_portable(z, x, y, n, c);
                    }}};
    std::mt19937_64 rng(0x3019);
    for (const auto& k : kernels)
        for (std::size_t n = 0; n <= 70; ++n)
            for (int sx = 0; sx < 4; ++sx)
                for (int sy = 0; sy < 4; ++sy)
                    for (const wlimb c : {wlimb{0}, wlimb{1}})
                        // alias 0: z apart; 1: z = x; 2: z = y.
                        for (int alias = 0; alias < 3; ++alias) {
                            const run x = make(rng, n, sx), y = make(rng, n, sy);
                            run want[3] = {run(n, 0x55), x, y}, got[3] = {run(n, 0x55), x, y};
                            ASSERT_EQ(k.fast(got[alias].data(), got[1].data(), got[2].data(), n, c),
                                      k.portable(want[alias].data(), want[1].data(), want[2].data(),
                                                 n, c))
                                << k.name << " " << where(n, sx, sy, c) << " alias " << alias;
                            for (int i = 0; i < 3; ++i)
                                ASSERT_EQ(got[i], want[i])
                                    << k.name << " " << where(n, sx, sy, c) << " alias " << alias;
                        }
}
#endif

TEST(MulxRows, TheSwitch) {
    const bool saved = wide::mulx_kernels();
    wide::mulx_kernels() = false;
    EXPECT_FALSE(wide::use_mulx());
    wide::mulx_kernels() = true;
    EXPECT_EQ(wide::use_mulx(), wide::mulx_supported());
    wide::mulx_kernels() = saved;
}

}  // namespace
