// The value operations beside GMP: `/` and `%` by the untraced long division
// against mpz_tdiv_qr, the binary product and sum beside their compound
// forms (`c = a * b` against `c = a; c *= b`), and moves: a vector grown by
// moving its numbers in, against growing it by copies. Rows are named
// "<operation>/<side>/<size>"; the GMP row is each one's baseline.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/operands.h"
#include "bench/registry.h"

namespace bench {
namespace {

// Registers Google Benchmark cases that time an arbitrary-precision number type in division,
// product, sum, vector growth and swap, each beside the same work in GMP. register_value is the
// only function visible outside the unnamed namespace; it passes one seeded generator through
// three registering functions, so the order of draws fixes the operands. Operands are built once,
// at registration, and held by shared_ptrs that the benchmark lambdas capture by value, because
// the lambdas run after the registering functions have returned. Only the loops over state are
// timed; checks of the results come after them.
std::string row(const char* operation, const char* side, const std::string& size) {
    return std::string(operation) + "/" + side + "/" + size;
}

// The value of a number, for the checks that each row computes the same.
mpz_class gmp_of(const arbitrary& x) {
    mpz_class m = 0;
    // A number without limbs has its value, sign included, in small_value, so non_negative matters
    // only for the limb form below.
    if (x.limbs.empty()) return mpz_class(static_cast<long>(x.small_value));
    // Limbs are base 2^16, least significant first, so Horner's rule starts from the top one:
    // limbs {5, 1} give 1, then 1 * 65536 + 5 = 65541. Testing i-- > 0 lets the unsigned index
    // reach limb 0 and stop there.
    for (std::size_t i = x.limbs.size(); i-- > 0;) {
        m <<= 16;
        m += static_cast<unsigned long>(x.limbs[i]);
    }
    // Negating an mpz_class yields an expression object, not a number; the explicit mpz_class
    // gives both arms of the conditional one type.
    return x.non_negative ? m : mpz_class(-m);
}

// `/` and `%` (and both at once) of an n-limb dividend by an n/2-limb divisor.
void register_untraced_division(std::mt19937_64& rng) {
    for (std::size_t n : {64, 1024}) {
        const mpz_class ga_value = random_magnitude(rng, n),
                        gb_value = random_magnitude(rng, n / 2);
        auto a = std::make_shared<const arbitrary>(to_arbitrary(ga_value));
        auto b = std::make_shared<const arbitrary>(to_arbitrary(gb_value));
        auto ga = std::make_shared<const mpz_class>(ga_value);
        auto gb = std::make_shared<const mpz_class>(gb_value);
        const std::string size = std::to_string(n) + "x" + std::to_string(n / 2) + "_limbs";

        benchmark::RegisterBenchmark(row("quotient", "arbitrary", size).c_str(),
                                     [a, b, ga, gb](benchmark::State& state) {
                                         arbitrary q;
                                         for (auto _ : state) {
                                             q = *a / *b;
                                             benchmark::DoNotOptimize(q.limbs.data());
                                         }
                                         // Checked after the loop, so the conversion to GMP is not
                                         // timed. The operands are const, so the last quotient
                                         // stands for those of the earlier iterations.
                                         if (gmp_of(q) != *ga / *gb)
                                             state.SkipWithError("wrong quotient");
                                     });
        benchmark::RegisterBenchmark(row("remainder", "arbitrary", size).c_str(),
                                     [a, b, ga, gb](benchmark::State& state) {
                                         arbitrary r;
                                         for (auto _ : state) {
                                             r = *a % *b;
                                             benchmark::DoNotOptimize(r.limbs.data());
                                         }
                                         if (gmp_of(r) != *ga % *gb)
                                             state.SkipWithError("wrong remainder");
                                     });
        benchmark::RegisterBenchmark(row("divrem", "arbitrary", size).c_str(),
                                     [a, b](benchmark::State& state) {
                                         for (auto _ : state) {
                                             // The pair is created and destroyed in each
                                             // iteration, unlike the quotient and remainder rows,
                                             // which assign to a result declared before the loop.
                                             auto qr = divrem(*a, *b);
                                             benchmark::DoNotOptimize(qr.first.limbs.data());
                                         }
                                     });
        // GMP's one call gives both; it is the baseline of all three rows.
        for (const char* operation : {"quotient", "remainder", "divrem"}) {
            // The same GMP call is registered three times under different names, so each operation
            // has a baseline row with its own prefix. The lambda does not capture `operation`,
            // which serves only to build the name.
            benchmark::RegisterBenchmark(
                row(operation, "gmp", size).c_str(), [ga, gb](benchmark::State& state) {
                    mpz_class q, r;
                    for (auto _ : state) {
                        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), ga->get_mpz_t(), gb->get_mpz_t());
                        benchmark::DoNotOptimize(q.get_mpz_t());
                    }
                });
        }
    }
}

// c = a op b beside c = a; c op= b, and GMP's c = a op b.
template <class Binary, class Compound, class Gmp>
void register_binary(const char* operation, const std::string& size,
                     std::shared_ptr<const arbitrary> a, std::shared_ptr<arbitrary> b,
                     std::shared_ptr<const mpz_class> ga, std::shared_ptr<const mpz_class> gb,
                     Binary binary, Compound compound, Gmp gmp) {
    benchmark::RegisterBenchmark(row(operation, "binary", size).c_str(),
                                 [a, b, binary](benchmark::State& state) {
                                     arbitrary c;
                                     for (auto _ : state) {
                                         c = binary(*a, *b);
                                         benchmark::DoNotOptimize(c.limbs.data());
                                     }
                                 });
    benchmark::RegisterBenchmark(row(operation, "compound", size).c_str(),
                                 [a, b, compound](benchmark::State& state) {
                                     arbitrary c;
                                     for (auto _ : state) {
                                         // The compound form overwrites c, so c must be reset from
                                         // a each time; without this a product would keep growing
                                         // from one iteration to the next. The copy is therefore
                                         // part of the time measured.
                                         c = *a;
                                         compound(c, *b);
                                         benchmark::DoNotOptimize(c.limbs.data());
                                     }
                                 });
    benchmark::RegisterBenchmark(row(operation, "gmp", size).c_str(),
                                 [ga, gb, gmp](benchmark::State& state) {
                                     mpz_class c;
                                     for (auto _ : state) {
                                         c = gmp(*ga, *gb);
                                         benchmark::DoNotOptimize(c.get_mpz_t());
                                     }
                                 });
}

// Both operands have n limbs here, so a product takes up to 2n limbs and a sum up to n + 1: for n
// = 64, 128 and 65.
void register_binaries(std::mt19937_64& rng) {
    for (std::size_t n : {64, 1024}) {
        const mpz_class ga_value = random_magnitude(rng, n), gb_value = random_magnitude(rng, n);
        auto a = std::make_shared<const arbitrary>(to_arbitrary(ga_value));
        // Non-const, as a caller's own number: `c *= b` takes the `arbitrary&`
        // overload, which reads a limb-form operand in place.
        auto b = std::make_shared<arbitrary>(to_arbitrary(gb_value));
        auto ga = std::make_shared<const mpz_class>(ga_value);
        auto gb = std::make_shared<const mpz_class>(gb_value);
        const std::string size = std::to_string(n) + "_limbs";
        // The GMP lambdas return mpz_class(x * y) rather than x * y, which would be an unevaluated
        // expression object; the conversion does the arithmetic inside the lambda, and its result
        // is then assigned to c.
        register_binary(
            "product", size, a, b, ga, gb,
            [](const arbitrary& x, const arbitrary& y) { return x * y; },
            [](arbitrary& c, arbitrary& y) { c *= y; },
            [](const mpz_class& x, const mpz_class& y) { return mpz_class(x * y); });
        register_binary(
            "sum", size, a, b, ga, gb, [](const arbitrary& x, const arbitrary& y) { return x + y; },
            [](arbitrary& c, arbitrary& y) { c += y; },
            [](const mpz_class& x, const mpz_class& y) { return mpz_class(x + y); });
    }
}

// A vector grown from empty by pushing 1,000 numbers of 64 limbs: moved in
// (each growth moves the numbers already in), copied in, and GMP's numbers
// moved in.
template <class Number, bool copy>
void grow(benchmark::State& state, std::vector<Number>& pool) {
    for (auto _ : state) {
        // No capacity is reserved, so growth reallocates repeatedly. std::vector moves its old
        // elements on reallocation only if the move constructor is noexcept; a copyable type
        // without that is copied, which would change what the moving rows measure.
        std::vector<Number> grown;
        for (Number& x : pool) {
            // An ordinary `if` on a template constant: both branches are compiled for each Number,
            // so the type must be copyable even where it is only moved.
            if (copy) {
                grown.push_back(x);
            } else {
                grown.push_back(std::move(x));
            }
        }
        // This also matters after the last round, since the library may call the benchmark
        // function again with another iteration count and the pool must still be full. Disposing
        // of the moved-from elements falls within the timed loop.
        if (!copy) pool = std::move(grown);  // the numbers back, for the next round
        benchmark::DoNotOptimize(pool.data());
    }
}

void register_moves(std::mt19937_64& rng) {
    // The moving and copying rows share this pool, which works in either order because moving
    // hands the numbers back and copying leaves them untouched.
    auto pool = std::make_shared<std::vector<arbitrary>>();
    auto gmp_pool = std::make_shared<std::vector<mpz_class>>();
    for (int i = 0; i < 1000; ++i) {
        // One draw feeds both pools, so the two libraries grow vectors of equal values.
        const mpz_class v = random_magnitude(rng, 64);
        pool->push_back(to_arbitrary(v));
        gmp_pool->push_back(v);
    }
    const std::string size = "1000x64_limbs";
    benchmark::RegisterBenchmark(row("vector_growth", "moving", size).c_str(),
                                 [pool](benchmark::State& state) {
                                     grow<arbitrary, false>(state, *pool);
                                     // Detects a pool left holding moved-from numbers, by the limb
                                     // count of its first element; values are not compared.
                                     if (pool->front().limbs.size() != 64)
                                         state.SkipWithError("a number lost its limbs");
                                 });
    benchmark::RegisterBenchmark(
        row("vector_growth", "copying", size).c_str(),
        [pool](benchmark::State& state) { grow<arbitrary, true>(state, *pool); });
    benchmark::RegisterBenchmark(
        row("vector_growth", "gmp", size).c_str(),
        [gmp_pool](benchmark::State& state) { grow<mpz_class, false>(state, *gmp_pool); });

    // These operands are not const, since the rows swap them in place. Both have the same size, so
    // it does not matter which value each holds after an odd number of swaps. GMP's pair is drawn
    // separately and differs in value.
    auto x = std::make_shared<arbitrary>(to_arbitrary(random_magnitude(rng, 1024)));
    auto y = std::make_shared<arbitrary>(to_arbitrary(random_magnitude(rng, 1024)));
    auto gx = std::make_shared<mpz_class>(random_magnitude(rng, 1024));
    auto gy = std::make_shared<mpz_class>(random_magnitude(rng, 1024));
    benchmark::RegisterBenchmark(row("swap", "arbitrary", "1024_limbs").c_str(),
                                 [x, y](benchmark::State& state) {
                                     for (auto _ : state) {
                                         std::swap(*x, *y);
                                         benchmark::DoNotOptimize(x->limbs.data());
                                     }
                                 });
    benchmark::RegisterBenchmark(row("swap", "gmp", "1024_limbs").c_str(),
                                 [gx, gy](benchmark::State& state) {
                                     for (auto _ : state) {
                                         std::swap(*gx, *gy);
                                         benchmark::DoNotOptimize(gx->get_mpz_t());
                                     }
                                 });
}

}  // namespace

// The fixed seed makes runs repeatable. Adding a draw or reordering these calls changes the
// operands of whatever is registered afterwards, so times from before and after such an edit come
// from different numbers.
void register_value() {
    std::mt19937_64 rng(2024);
    register_untraced_division(rng);
    register_binaries(rng);
    register_moves(rng);
}

}  // namespace bench
