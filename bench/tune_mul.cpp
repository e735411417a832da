// Tunes the wide tier's product thresholds on the machine it runs on.
//
// For each step up (schoolbook to Karatsuba, Karatsuba to Toom-3, Toom-3 to
// the transform; products and squares apart) it times an n-by-n product with
// the threshold at n (the upper algorithm at the top, the tuned ones below)
// and at n + 1 (the lower one), over a range of n, best of several samples
// each. The threshold is the least n at which the upper algorithm wins at
// the size and the three scanned after it and at least 80% of all the sizes
// from it on (the transform's cost steps at 2^k and 3 * 2^k, so single sizes
// may go either way). Steps are tuned bottom up, each
// with the ones below it already set. Prints every size's two times and the
// line for number/wide/mul.cpp.
//
// Usage: taskset -c 3 arbitrary_tune_mul [--quick] [--portable]
// (--portable: with the transform's AVX-512 variant off, for the set of
// thresholds that CPUs without it use).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "number/wide/mul.h"
#include "number/wide/ntt.h"

namespace {

using wide::wlimb;

double seconds_per_product(std::size_t n, bool square, const wide::mul_thresholds& t, int samples) {
    static std::mt19937_64 rng(7);
    std::vector<wlimb> x(n), y(n), z(2 * n);
    for (wlimb& w : x)
        w = rng();
    for (wlimb& w : y)
        w = rng();
    wide::thresholds() = t;
    std::vector<wlimb> s(square ? wide::sqr_scratch(n) : wide::mul_scratch(n, n));
    const auto run = [&] {
        if (square) {
            wide::sqr(z.data(), x.data(), n, s.data());
        } else {
            wide::mul(z.data(), x.data(), n, y.data(), n, s.data());
        }
    };
    using clock = std::chrono::steady_clock;
    run();
    auto start = clock::now();
    run();
    const double once = std::chrono::duration<double>(clock::now() - start).count();
    const long reps = std::max(1L, static_cast<long>(2e-3 / std::max(once, 1e-9)));
    double best = once;
    for (int k = 0; k < samples; ++k) {
        start = clock::now();
        for (long r = 0; r < reps; ++r)
            run();
        best = std::min(best, std::chrono::duration<double>(clock::now() - start).count() /
                                  static_cast<double>(reps));
    }
    return best;
}

// The sizes from `from` to `to`, steps of at least 1 and about `ratio`.
std::vector<std::size_t> sizes(std::size_t from, std::size_t to, double ratio) {
    std::vector<std::size_t> v;
    for (double n = static_cast<double>(from); n <= static_cast<double>(to);) {
        const auto k = static_cast<std::size_t>(n);
        if (v.empty() || k != v.back()) v.push_back(k);
        n = std::max(n * ratio, n + 1);
    }
    return v;
}

// Sets the field `which` of t (and returns the threshold found).
std::size_t tune(const char* name, wide::mul_thresholds& t,
                 std::size_t wide::mul_thresholds::*which, bool square,
                 const std::vector<std::size_t>& scan, int samples) {
    std::vector<bool> upper_wins;
    std::printf("%s (%s)\n%8s %12s %12s %7s\n", name, square ? "square" : "product", "words",
                "upper", "lower", "ratio");
    for (std::size_t n : scan) {
        wide::mul_thresholds upper = t, lower = t;
        upper.*which = n;
        lower.*which = n + 1;
        const double tu = seconds_per_product(n, square, upper, samples);
        const double tl = seconds_per_product(n, square, lower, samples);
        upper_wins.push_back(tu < tl);
        std::printf("%8zu %10.3f us %10.3f us %7.3f\n", n, tu * 1e6, tl * 1e6, tu / tl);
    }
    std::size_t found = scan.back() + 1;
    for (std::size_t i = 0; i < scan.size(); ++i) {
        const auto wins =
            std::count(upper_wins.begin() + static_cast<std::ptrdiff_t>(i), upper_wins.end(), true);
        const bool next_ones = std::all_of(
            upper_wins.begin() + static_cast<std::ptrdiff_t>(i),
            upper_wins.begin() + static_cast<std::ptrdiff_t>(std::min(i + 4, scan.size())),
            [](bool w) { return w; });
        if (next_ones && static_cast<double>(wins) >= 0.8 * static_cast<double>(scan.size() - i)) {
            found = scan[i];
            break;
        }
    }
    t.*which = found;
    wide::thresholds() = t;
    std::printf("-> %s threshold %zu words\n\n", name, found);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) quick = true;
        if (std::strcmp(argv[i], "--portable") == 0) wide::ntt_vectors() = false;
    }
    std::printf("transform: %s\n\n",
                wide::ntt_vectors() && wide::ntt_vectors_supported() ? "AVX-512" : "portable");
    const int samples = quick ? 3 : 7;
    const double step = quick ? 1.25 : 1.08;
    constexpr std::size_t never = ~std::size_t{0};
    wide::mul_thresholds t = {never, never, never, never, never, never, never, never, never};
    using T = wide::mul_thresholds;
    for (const bool square : {false, true}) {
        tune("karatsuba", t, square ? &T::sqr_karatsuba : &T::karatsuba, square,
             sizes(8, 64, quick ? 1.3 : 1.0), samples);
        tune("toom3", t, square ? &T::sqr_toom3 : &T::toom3, square, sizes(40, 400, step), samples);
        tune("toom4", t, square ? &T::sqr_toom4 : &T::toom4, square, sizes(100, 1500, step),
             samples);
        tune("ntt", t, square ? &T::sqr_ntt : &T::ntt, square, sizes(300, 6000, step), samples);
    }
    // The unbalanced Toom products' threshold is not scanned here (every
    // product above is square): the line keeps the default's.
    std::printf("constexpr mul_thresholds tuned = {%zu, %zu, %zu, %zu, %zu, %zu, %zu, %zu, %zu};\n",
                t.karatsuba, t.toom3, t.toom4, t.ntt, t.sqr_karatsuba, t.sqr_toom3, t.sqr_toom4,
                t.sqr_ntt, wide::default_thresholds().toom_unbalanced);
}
