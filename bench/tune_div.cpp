// Tunes the wide tier's division thresholds: times wide::divrem of 2n by n
// words (random words, the divisor's top word nonzero) with every candidate
// threshold, first the recursive division's (against the schoolbook alone),
// then Newton's (against the recursive division alone), then the size from
// which the reciprocal takes Newton steps (with Newton's division at every
// size), one row per n; then a 2n-by-n division's cost in squares of n; then
// Montgomery's reduction by products against the reduction word by word, in
// wide::powmod by an odd modulus of n words with a 128-bit exponent; last
// wide::divexact of a 2n-word multiple by n words, from the bottom up against
// the division. The
// threshold to keep is the smallest candidate that is never slower than the
// algorithm below it past that size. Run on an idle core:
//     taskset -c 3 build/bench/bench/arbitrary_tune_div
// (`arbitrary_tune_div powmod`: the Montgomery table alone).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/tune_timing.h"
#include "number/wide/div.h"
#include "number/wide/exact.h"
#include "number/wide/montgomery.h"
#include "number/wide/mul.h"
#include "number/wide/powmod.h"

namespace {

using wide::wlimb;

constexpr std::size_t off = std::size_t{1} << 40;

// A 2n by n division, the divisor's top word nonzero.
double time_division(std::mt19937_64& rng, std::size_t n) {
    std::vector<wlimb> a(2 * n), b(n), q(n + 1), r(n);
    for (wlimb& w : a)
        w = rng();
    for (wlimb& w : b)
        w = rng();
    b[n - 1] |= 1;
    return tune::best_microseconds(
        [&] { wide::divrem(q.data(), r.data(), a.data(), 2 * n, b.data(), n); });
}

// b^e mod m for an odd m of n words and e of 128 bits.
double time_powmod(std::mt19937_64& rng, std::size_t n) {
    std::vector<wlimb> m(n), b(n), e = {rng(), rng() | wlimb{1} << 63}, r(n);
    for (wlimb& w : m)
        w = rng();
    m[0] |= 1;
    m[n - 1] |= wlimb{1} << 63;
    for (wlimb& w : b)
        w = rng();
    b[n - 1] >>= 1;
    return tune::best_microseconds(
        [&] { wide::powmod(r.data(), b.data(), e.data(), 2, m.data(), n); });
}

// An exact division of q*d by d, both of n words.
double time_exact_division(std::mt19937_64& rng, std::size_t n) {
    std::vector<wlimb> q(n), d(n), a(2 * n), z(n + 1);
    for (wlimb& w : q)
        w = rng();
    for (wlimb& w : d)
        w = rng();
    d[n - 1] |= 1;
    wide::mul(a.data(), q.data(), n, d.data(), n);
    return tune::best_microseconds([&] { wide::divexact(z.data(), a.data(), 2 * n, d.data(), n); });
}

// One table: each size's time with `threshold` set to each candidate.
template <class Time>
void table(const char* title, std::size_t& threshold, const std::vector<std::size_t>& sizes,
           const std::vector<std::size_t>& candidates, const char* off_name, Time time) {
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
        std::printf("%8zu", n);
        for (const std::size_t t : candidates) {
            threshold = t;
            std::printf(" %11.1f", time(rng, n));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    threshold = saved;
}

// The Montgomery table alone (`arbitrary_tune_div powmod`) or every table.
void powmod_table() {
    table("Montgomery reduction by products threshold", montgomery::product_reduction_threshold(),
          {48, 64, 96, 128, 144, 160, 192, 256, 520}, {64, 96, 128, 144, 160, 192, 256, off},
          "word by word", time_powmod);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "powmod") {
        powmod_table();
        return 0;
    }
    const std::size_t newton_default = wide::newton_division_threshold();
    wide::newton_division_threshold() = off;
    table("recursive division threshold", wide::recursive_division_threshold(),
          {16, 24, 32, 48, 64, 96, 128, 256, 512}, {16, 24, 32, 48, 64, 96, off}, "schoolbook",
          time_division);
    wide::newton_division_threshold() = off;
    table("Newton division threshold", wide::newton_division_threshold(),
          {1000, 1200, 1300, 1350, 1400, 1500, 1700, 2000, 2900, 4000, 13000, 51900},
          {1000, 1300, 1400, 2000, 2900, off}, "recursive", time_division);
    wide::newton_division_threshold() = 2;
    table("Newton reciprocal threshold (Newton's division throughout)",
          wide::newton_reciprocal_threshold(), {1400, 2000, 2900, 5190, 13000, 51900},
          {300, 450, 600, 800, off}, "division", time_division);
    wide::newton_division_threshold() = newton_default;
    // What a 2n-by-n division costs in squares of its divisor, at the
    // thresholds in force.
    std::printf("2n-by-n division in squares of n (microseconds)\n%8s %11s %11s %8s\n", "n",
                "square", "division", "squares");
    for (const std::size_t n : {520, 5200, 52000, 520000}) {
        std::mt19937_64 rng(2);
        std::vector<wlimb> b(n), z(2 * n);
        for (wlimb& w : b)
            w = rng();
        const double square = tune::best_microseconds([&] { wide::sqr(z.data(), b.data(), n); });
        const double division = time_division(rng, n);
        std::printf("%8zu %11.1f %11.1f %8.2f\n", n, square, division, division / square);
        std::fflush(stdout);
    }
    powmod_table();
    table("exact division threshold", wide::exact_division_threshold(),
          {16, 32, 64, 96, 128, 192, 256, 512}, {32, 64, 96, 128, 192, 256, off}, "bottom up",
          time_exact_division);
}
