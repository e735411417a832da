// Tunes the word tier's division thresholds: times words::divrem of 2n by n
// words (random words, the divisor's top word nonzero) with every candidate
// threshold, first the recursive division's (against the schoolbook alone),
// then Newton's (against the recursive division alone), one row per n. The
// threshold to keep is the smallest candidate that is never slower than the
// algorithm below it past that size. Run on a quiet core:
//     taskset -c 3 build/bench/bench/arbitrary_tune_div
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/tune_timing.h"
#include "number/word/div.h"

namespace {

using words::word64;

constexpr std::size_t off = std::size_t{1} << 40;

// The best of a few timings of one division, in microseconds.
double time_division(const std::vector<word64>& a, const std::vector<word64>& b) {
    std::vector<word64> q(a.size() - b.size() + 1), r(b.size());
    return tune::best_microseconds(
        [&] { words::divrem(q.data(), r.data(), a.data(), a.size(), b.data(), b.size()); });
}

// One table: each size's time with `threshold` set to each candidate.
void table(const char* title, std::size_t& threshold, const std::vector<std::size_t>& sizes,
           const std::vector<std::size_t>& candidates, const char* off_name) {
    const std::size_t saved = threshold;
    std::mt19937_64 rng(1);
    std::printf("%s (microseconds)\n%8s", title, "n");
    for (const std::size_t t : candidates) {
        if (t == off)
            std::printf(" %11s", off_name);
        else
            std::printf(" %11zu", t);
    }
    std::printf("\n");
    for (const std::size_t n : sizes) {
        std::vector<word64> a(2 * n), b(n);
        for (word64& w : a)
            w = rng();
        for (word64& w : b)
            w = rng();
        b[n - 1] |= 1;
        std::printf("%8zu", n);
        for (const std::size_t t : candidates) {
            threshold = t;
            std::printf(" %11.1f", time_division(a, b));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    threshold = saved;
}

}  // namespace

int main() {
    words::newton_division_threshold() = off;
    table("recursive division threshold", words::recursive_division_threshold(),
          {16, 24, 32, 48, 64, 96, 128, 256, 512}, {16, 24, 32, 48, 64, 96, off}, "schoolbook");
    words::newton_division_threshold() = off;
    table("Newton division threshold", words::newton_division_threshold(),
          {256, 512, 1024, 2048, 4096, 8192, 16384, 52000}, {256, 512, 1024, 2048, 4096, off},
          "recursive");
}
