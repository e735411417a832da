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
//
// A scan's times move with the machine's other loads (by up to 1.5x from
// size to size on a shared one), and a product's rows run 10-50% slower
// when its output lies just above an operand modulo 4096 bytes, so a step
// is settled by comparing two settings directly:
//   arbitrary_tune_mul [--portable] --compare 'ntt=370,sqr_ntt=460' [--square] 400 519 600:300
// times each size (n, or xn:yn) with the defaults and with the fields
// given changed (a value or `never`), the two alternating in one process,
// over eight random placements of the operands, and prints the geometric
// means and their ratio.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "number/wide/mul.h"
#include "number/wide/ntt.h"

namespace {

using wide::wlimb;

// The best of `samples` timings of run(), each of as many calls as fill
// about `budget` seconds, in seconds a call.
template <typename Run>
double best_time(const Run& run, double budget, int samples) {
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    run();
    const double once = std::chrono::duration<double>(clock::now() - start).count();
    const long reps = std::max(1L, static_cast<long>(budget / std::max(once, 1e-9)));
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
    run();
    return best_time(run, 2e-3, samples);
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

using T = wide::mul_thresholds;
constexpr std::size_t never = ~std::size_t{0};

// Sets the fields named in `changes` ("field=value,...") of t; false on an
// unknown field.
bool apply(const std::string& changes, wide::mul_thresholds& t) {
    const std::pair<const char*, std::size_t T::*> fields[] = {
        {"karatsuba", &T::karatsuba},
        {"toom3", &T::toom3},
        {"toom4", &T::toom4},
        {"ntt", &T::ntt},
        {"sqr_karatsuba", &T::sqr_karatsuba},
        {"sqr_toom3", &T::sqr_toom3},
        {"sqr_toom4", &T::sqr_toom4},
        {"sqr_ntt", &T::sqr_ntt},
        {"toom_unbalanced", &T::toom_unbalanced}};
    std::size_t at = 0;
    while (at < changes.size()) {
        const std::size_t end = std::min(changes.find(',', at), changes.size());
        const std::string item = changes.substr(at, end - at);
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) return false;
        const std::string name = item.substr(0, eq), value = item.substr(eq + 1);
        bool known = false;
        for (const auto& [field, member] : fields) {
            if (name != field) continue;
            t.*member = value == "never" ? never : std::stoul(value);
            known = true;
        }
        if (!known) return false;
        at = end + 1;
    }
    return true;
}

// The defaults (a) against `b` at xn-by-yn (a square when `square`):
// geometric means over random placements of x, y, z and the scratch in one
// block (64-byte steps), the two settings alternating.
void compare(std::size_t xn, std::size_t yn, bool square, const wide::mul_thresholds& b) {
    static std::mt19937_64 rng(11);
    const wide::mul_thresholds a = wide::default_thresholds();
    std::size_t need = 0;
    for (const wide::mul_thresholds* t : {&a, &b}) {
        wide::thresholds() = *t;
        need = std::max(need, square ? wide::sqr_scratch(xn) : wide::mul_scratch(xn, yn));
    }
    std::vector<wlimb> block(2 * (xn + yn) + need + 4 * 512);
    for (wlimb& w : block)
        w = rng();
    constexpr int placements = 8;
    double log_a = 0, log_b = 0;
    for (int p = 0; p < placements; ++p) {
        wlimb* x = block.data() + (rng() % 64) * 8;
        wlimb* y = x + xn + (rng() % 64) * 8;
        wlimb* z = y + yn + (rng() % 64) * 8;
        wlimb* s = z + xn + yn + (rng() % 64) * 8;
        const auto run = [&] {
            if (square) {
                wide::sqr(z, x, xn, s);
            } else {
                wide::mul(z, x, xn, y, yn, s);
            }
        };
        double ta = 1e9, tb = 1e9;
        for (int round = 0; round < 2; ++round) {
            wide::thresholds() = a;
            ta = std::min(ta, best_time(run, 1e-3, 3));
            wide::thresholds() = b;
            tb = std::min(tb, best_time(run, 1e-3, 3));
        }
        log_a += std::log(ta);
        log_b += std::log(tb);
    }
    wide::thresholds() = a;
    const double ta = std::exp(log_a / placements), tb = std::exp(log_b / placements);
    std::printf("%6zu x %-6zu %10.3f us %10.3f us %7.3f\n", xn, square ? xn : yn, ta * 1e6,
                tb * 1e6, tb / ta);
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, square = false;
    const char* changes = nullptr;
    std::vector<std::pair<std::size_t, std::size_t>> shapes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--portable") == 0) {
            wide::ntt_vectors() = false;
        } else if (std::strcmp(argv[i], "--square") == 0) {
            square = true;
        } else if (std::strcmp(argv[i], "--compare") == 0 && i + 1 < argc) {
            changes = argv[++i];
        } else {
            const std::string arg = argv[i];
            const std::size_t colon = arg.find(':');
            const std::size_t xn = std::stoul(arg.substr(0, colon));
            const std::size_t yn =
                colon == std::string::npos ? xn : std::stoul(arg.substr(colon + 1));
            if (xn < yn || yn == 0) {
                std::fprintf(stderr, "sizes are n or xn:yn with xn >= yn >= 1\n");
                return 2;
            }
            shapes.emplace_back(xn, yn);
        }
    }
    std::printf("transform: %s\n\n",
                wide::ntt_vectors() && wide::ntt_vectors_supported() ? "AVX-512" : "portable");
    if (changes != nullptr) {
        wide::mul_thresholds b = wide::default_thresholds();
        if (!apply(changes, b)) {
            std::fprintf(stderr, "unknown field in %s\n", changes);
            return 2;
        }
        std::printf("%15s %13s %13s %7s\n", "words", "defaults", changes, "ratio");
        for (const auto& [xn, yn] : shapes)
            compare(xn, yn, square && xn == yn, b);
        return 0;
    }
    const int samples = quick ? 3 : 7;
    const double step = quick ? 1.25 : 1.08;
    wide::mul_thresholds t = {never, never, never, never, never, never, never, never, never};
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
