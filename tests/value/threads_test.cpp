// The value operations from several threads at once: shared const operands
// of every form read by all, each thread's results its own. Each thread must
// get what one thread alone gets; built with -fsanitize=thread (.ci/tsan.sh)
// the run also shows that no operation touches shared state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"

namespace {

// Operands of every form: small, limb form with zero top limbs, a limb-form
// zero with a false flag, long limb forms.
std::vector<arbitrary> shared_operands() {
    std::vector<arbitrary> out = {
        arbitrary(-7),
        arbitrary(INT32_MIN),
        shapes::limb_form({0x1234, 0x0001, 0, 0}),
        shapes::limb_form({0, 0}, false),
        arbitrary("-2319236912369126397126937129751923715"),
        arbitrary("3464647383471938496123123123"),
    };
    arbitrary big = 1;
    for (int i = 2; i <= 60; ++i)
        big *= i;
    out.push_back(big);
    out.push_back(-big * big + 12345);
    return out;
}

// Every new operation on every pair, written down as text.
std::string work(const std::vector<arbitrary>& operands) {
    std::string out;
    const std::hash<arbitrary> hash;
    for (const arbitrary& a : operands) {
        for (const arbitrary& b : operands) {
            arbitrary r = a + b;
            r = r * b - a;
            out += shapes::text(r) + ' ' + shapes::text(-a) + ' ' + shapes::text(abs(b));
            if (b != 0) {
                const auto qr = divrem(a, b);
                out += ' ' + shapes::text(a / b) + ' ' + shapes::text(a % b) + ' ' +
                       shapes::text(qr.first) + ' ' + shapes::text(qr.second);
                arbitrary c = a;
                c /= b;
                c %= 1000003;
                out += ' ' + shapes::text(c);
            }
            out += ' ' + std::to_string(hash(a)) + ' ' + std::to_string(a.sign()) + ' ' +
                   std::to_string(a.bit_length()) + ' ' + std::to_string(a.fits<int64_t>()) + ' ' +
                   std::to_string(static_cast<double>(a)) + ' ' + std::to_string(a < b) +
                   std::to_string(5 < a) + std::to_string(a == 10000000000LL) + '\n';
        }
    }
    return out;
}

TEST(ValueThreads, SharedConstOperandsOwnResults) {
    const std::vector<arbitrary> operands = shared_operands();
    const std::string alone = work(operands);
    constexpr int threads = 4;
    std::vector<std::string> results(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&operands, &results, t] {
            for (int round = 0; round < 3; ++round)
                results[t] = work(operands);
        });
    }
    for (std::thread& thread : pool)
        thread.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(results[t], alone) << "thread " << t;
}

}  // namespace
