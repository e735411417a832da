// Tunes the thresholds of the radix conversion and of gcd: times
// wide::from_digits (decimal text), wide::to_digits (decimal) and
// wide::gcd (two random numbers of n words) with every candidate, one row per
// size, the last column the algorithm below with the threshold off. The
// threshold to keep is the smallest candidate that is never slower than its
// neighbours past that size. Run on an idle core:
//     taskset -c 3 build/bench/bench/arbitrary_tune_text_gcd
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/tune_timing.h"
#include "number/wide/gcd.h"
#include "number/wide/radix.h"

namespace {

using wide::wlimb;

constexpr std::size_t off = SIZE_MAX;

// One table: the time at each size with `threshold` at each candidate;
// `run(n)` makes the operands of size n and returns what times one call.
void table(const char* title, const char* unit, std::size_t& threshold,
           const std::vector<std::size_t>& sizes, const std::vector<std::size_t>& candidates,
           const char* off_name, const std::function<std::function<void()>(std::size_t)>& run) {
    const std::size_t saved = threshold;
    std::printf("%s (microseconds; rows: %s)\n%9s", title, unit, "n");
    for (const std::size_t t : candidates)
        std::printf(" %10s", t == off ? off_name : std::to_string(t).c_str());
    std::printf("\n");
    for (const std::size_t n : sizes) {
        const std::function<void()> f = run(n);
        std::printf("%9zu", n);
        for (const std::size_t t : candidates) {
            threshold = t;
            std::printf(" %10.1f", tune::best_microseconds(f));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    threshold = saved;
}

std::vector<wlimb> random_words(std::mt19937_64& rng, std::size_t n) {
    std::vector<wlimb> w(n);
    for (wlimb& x : w)
        x = rng();
    w[n - 1] |= 1;
    return w;
}

}  // namespace

int main() {
    std::mt19937_64 rng(1);
    table("text to words: chunks per leaf", "decimal digits", wide::from_digits_leaf_chunks(),
          {1000, 3000, 10000, 30000, 100000, 300000}, {8, 16, 32, 64, 128, off}, "linear",
          [&](std::size_t n) -> std::function<void()> {
              auto text = std::make_shared<std::string>();
              for (std::size_t i = 0; i < n; ++i)
                  *text += static_cast<char>('0' + rng() % 10);
              auto z = std::make_shared<std::vector<wlimb>>(wide::words_for_digits(n, 10));
              return [text, z] { wide::from_digits(z->data(), text->data(), text->size(), 10); };
          });
    // A random number of n words written in decimal.
    const auto text_of = [&](std::size_t n) -> std::function<void()> {
        auto x = std::make_shared<std::vector<wlimb>>(random_words(rng, n));
        auto out = std::make_shared<std::string>(wide::digits_for_words(n, 10), '0');
        return [x, out] { wide::to_digits(&(*out)[0] + out->size(), x->data(), x->size(), 10); };
    };
    table("words to text: words per leaf", "words", wide::to_digits_leaf_words(),
          {50, 150, 500, 1500, 5000, 15000}, {8, 15, 30, 60, 120, off}, "linear", text_of);
    if (std::getenv("TUNE_TEXT_ONLY") == nullptr)
        table("words to text: chunks per leaf of the scaled remainder tree", "words",
              wide::to_digits_fraction_chunks(), {5000, 15000, 30000, 50000, 100000, 200000},
              {8, 16, 32, 64, off}, "divisions", text_of);
    table("words to text: the scaled remainder tree from powers of", "words",
          wide::to_digits_fraction_words(), {500, 1500, 5000, 15000, 50000, 200000},
          {100, 300, 1000, 3000, off}, "divisions", text_of);
    if (std::getenv("TUNE_TEXT_ONLY") != nullptr) return 0;
    const auto gcd_of = [&](std::size_t n) -> std::function<void()> {
        auto x = std::make_shared<std::vector<wlimb>>(random_words(rng, n));
        auto y = std::make_shared<std::vector<wlimb>>(random_words(rng, n));
        auto g = std::make_shared<std::vector<wlimb>>(n);
        return [x, y, g, n] { wide::gcd(g->data(), x->data(), n, y->data(), n); };
    };
    table("gcd: half gcds from", "words", wide::half_gcd_threshold(),
          {500, 1000, 1500, 2000, 3000, 6000}, {500, 1000, 1500, 2000, 3000, off}, "lehmer",
          gcd_of);
    wide::half_gcd_threshold() = 100;
    table("half gcd: recursion from (half gcds from 100 words)", "words",
          wide::half_gcd_base_threshold(), {1000, 3000, 6000}, {50, 100, 200, 400, 800, off},
          "lehmer", gcd_of);
}
