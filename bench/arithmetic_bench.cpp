// `arbitrary` beside GMP's mpz_class on the same operands. Each row is named
// "<operation>/<arbitrary|gmp>/<size>"; the summary table pairs them.
#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "bench/operands.h"
#include "bench/registry.h"
#include "number/kernel/vector_kernels.h"

namespace bench {
namespace {

// The reporter in bench/main.cpp splits a name at its first two slashes and finds a baseline by
// rebuilding the same text with another side. So `operation` and `side` must hold no slash, and
// both sides of a pair must spell the size alike: "parse/arbitrary/100_digits" is matched with
// "parse/gmp/100_digits".
std::string row(const char* operation, const char* side, const std::string& size) {
    return std::string(operation) + "/" + side + "/" + size;
}

// Decimal output and parsing of the same random texts.
void register_text(std::mt19937_64& rng) {
    for (std::size_t digits : {100, 1000, 10000}) {
        // The lambdas run long after this function has returned, so they hold the operands through
        // shared pointers captured by value. Building the operands here also keeps that work out
        // of the timings.
        auto text = std::make_shared<const std::string>(random_digits(rng, digits));
        auto a = std::make_shared<const arbitrary>(text->c_str());
        // Without a base argument mpz_class takes the base from the prefix, and a leading 0 would
        // mean octal. random_digits never starts a text with 0, so it is read as decimal, here and
        // in the parse row below.
        auto g = std::make_shared<const mpz_class>(*text);
        const std::string size = std::to_string(digits) + "_digits";

        benchmark::RegisterBenchmark(row("output", "arbitrary", size).c_str(),
                                     [a, text](benchmark::State& state) {
                                         // Buffer and stream are set up once, ahead of the timed
                                         // loop, so that an iteration pays for the insertion
                                         // alone.
                                         counting_buffer sink;
                                         std::ostream out(&sink);
                                         for (auto _ : state)
                                             out << *a;
                                         // The text has neither sign nor leading zero, so each
                                         // insertion must emit exactly text->size() characters:
                                         // 100 digits over 1000 iterations make 100000. Only the
                                         // length is checked, not the digits, and only after the
                                         // loop, where it costs no measured time.
                                         if (sink.count != text->size() * state.iterations())
                                             state.SkipWithError("wrong digit count");
                                     });
        benchmark::RegisterBenchmark(row("output", "gmp", size).c_str(),
                                     [g, text](benchmark::State& state) {
                                         counting_buffer sink;
                                         std::ostream out(&sink);
                                         for (auto _ : state)
                                             out << *g;
                                         if (sink.count != text->size() * state.iterations())
                                             state.SkipWithError("wrong digit count");
                                     });
        benchmark::RegisterBenchmark(row("parse", "arbitrary", size).c_str(),
                                     [text](benchmark::State& state) {
                                         // The value is built and destroyed within each iteration,
                                         // so both are part of the parse time, here and on the GMP
                                         // side.
                                         for (auto _ : state) {
                                             arbitrary x(text->c_str());
                                             // Handing over the pointer makes the limbs count as
                                             // used; otherwise the compiler could drop work whose
                                             // result nobody reads.
                                             benchmark::DoNotOptimize(x.limbs.data());
                                         }
                                     });
        benchmark::RegisterBenchmark(row("parse", "gmp", size).c_str(),
                                     [text](benchmark::State& state) {
                                         for (auto _ : state) {
                                             mpz_class x(*text);
                                             benchmark::DoNotOptimize(x.get_mpz_t());
                                         }
                                     });
    }
}

// Products of the same bit sizes: n 16-bit limbs are n/4 of GMP's 64-bit limbs.
// Both sides work in place: the receiver is reset from the first factor and
// multiplied (no allocation once its storage has grown), as `x = a; x *= b`
// and mpz_set, mpz_mul(r, r, b).
void register_products(std::mt19937_64& rng) {
    // The sizes count 16-bit limbs: 4 of them are 64 bits, one GMP limb, and 1024 are 16384 bits,
    // 256 GMP limbs. random_magnitude keeps the top limb non-zero, so the operands really have the
    // size in the row's name.
    for (std::size_t limbs : {4, 16, 64, 256, 1024}) {
        auto ga = std::make_shared<const mpz_class>(random_magnitude(rng, limbs));
        auto gb = std::make_shared<const mpz_class>(random_magnitude(rng, limbs));
        // Converted from the GMP values rather than drawn again, so that both sides multiply the
        // same numbers.
        auto a = std::make_shared<const arbitrary>(to_arbitrary(*ga));
        auto b = std::make_shared<const arbitrary>(to_arbitrary(*gb));
        const std::string size = std::to_string(limbs) + "_limbs";

        benchmark::RegisterBenchmark(row("multiply", "arbitrary", size).c_str(),
                                     [a, b](benchmark::State& state) {
                                         arbitrary x(*a);
                                         arbitrary y(*b);  // non-const: no copy per product
                                         for (auto _ : state) {
                                             // Without this reset the product would be multiplied
                                             // again in the next iteration and grow by the length
                                             // of y each time. The copy is part of the measured
                                             // time, which is why the GMP row does an mpz_set as
                                             // well.
                                             x = *a;
                                             x *= y;
                                             benchmark::DoNotOptimize(x.limbs.data());
                                         }
                                     });
        benchmark::RegisterBenchmark(row("multiply", "gmp", size).c_str(),
                                     [ga, gb](benchmark::State& state) {
                                         // Starting from the full product gives r room for the
                                         // result before timing begins; mpz_set then puts the
                                         // smaller first factor into the same storage.
                                         mpz_class r(*ga * *gb);
                                         for (auto _ : state) {
                                             mpz_set(r.get_mpz_t(), ga->get_mpz_t());
                                             mpz_mul(r.get_mpz_t(), r.get_mpz_t(), gb->get_mpz_t());
                                             benchmark::DoNotOptimize(r.get_mpz_t());
                                         }
                                     });
        // The column kernel alone in each variant, into a separate result.
        for (const kernel::path p : {kernel::path::word, kernel::path::sse2, kernel::path::avx2}) {
            // A variant that is not supported gets no row at all, instead of being registered and
            // then called.
            if (!kernel::supports(p)) continue;
            // The last branch takes whatever is neither word nor sse2, so a path added to the list
            // above needs its own name here or it would be labelled "avx2".
            const char* side = p == kernel::path::word   ? "word"
                               : p == kernel::path::sse2 ? "sse2"
                                                         : "avx2";
            for (const bool square : {false, true}) {
                // The variant stands in the side's place, so the table sets "square/sse2/64_limbs"
                // against "square/gmp/64_limbs", just like the rows of the full operators.
                benchmark::RegisterBenchmark(
                    row(square ? "square" : "multiply", side, size).c_str(),
                    [a, b, p, square](benchmark::State& state) {
                        // References are enough, since the captured shared pointers keep both
                        // operands alive while the benchmark runs.
                        const std::vector<uint16_t>& c = a->limbs;
                        // For a square both names refer to one vector, so the kernel receives the
                        // same pointer and length twice.
                        const std::vector<uint16_t>& y = square ? a->limbs : b->limbs;
                        // A product of n and m limbs never needs more than n + m, so 4 by 4 limbs
                        // get 8. The buffer is separate from the operands, which therefore stay
                        // intact and need no reset in the loop.
                        std::vector<uint16_t> r(c.size() + y.size());
                        for (auto _ : state) {
                            // The kernel returns one limb instead of leaving it in the buffer for
                            // good: the caller has to store it as the top limb, at index c.size()
                            // + y.size() - 1.
                            r.back() = kernel::mul_columns(p, r.data(), c.data(), c.size(),
                                                           y.data(), y.size());
                            benchmark::DoNotOptimize(r.data());
                        }
                    });
            }
        }
        benchmark::RegisterBenchmark(row("square", "arbitrary", size).c_str(),
                                     [a](benchmark::State& state) {
                                         arbitrary x(*a);
                                         for (auto _ : state) {
                                             x = *a;
                                             // Receiver and argument are the same object, so this
                                             // times the operator on aliased operands. The reset
                                             // before it is needed as in the multiply row, since x
                                             // would otherwise double in length each time.
                                             x *= x;
                                             benchmark::DoNotOptimize(x.limbs.data());
                                         }
                                     });
        benchmark::RegisterBenchmark(row("square", "gmp", size).c_str(),
                                     [ga](benchmark::State& state) {
                                         mpz_class r(*ga * *ga);
                                         for (auto _ : state) {
                                             mpz_set(r.get_mpz_t(), ga->get_mpz_t());
                                             // The result and both factors are one variable,
                                             // matching `x *= x` on the other side.
                                             mpz_mul(r.get_mpz_t(), r.get_mpz_t(), r.get_mpz_t());
                                             benchmark::DoNotOptimize(r.get_mpz_t());
                                         }
                                     });
    }
}

// In-place addition at 1024 limbs (the receiver grows by at most a limb over
// a whole run), and ordering.
void register_add_compare(std::mt19937_64& rng) {
    const std::size_t limbs = 1024;
    const std::string size = std::to_string(limbs) + "_limbs";
    auto ga = std::make_shared<const mpz_class>(random_magnitude(rng, limbs));
    auto gb = std::make_shared<const mpz_class>(random_magnitude(rng, limbs));
    auto a = std::make_shared<const arbitrary>(to_arbitrary(*ga));
    auto b = std::make_shared<const arbitrary>(to_arbitrary(*gb));

    benchmark::RegisterBenchmark(row("add", "arbitrary", size).c_str(),
                                 [a, b](benchmark::State& state) {
                                     arbitrary x(*a);
                                     arbitrary y(*b);
                                     for (auto _ : state) {
                                         // There is no reset here: after k iterations x holds a +
                                         // k * b, so the time contains no copy. The GMP row
                                         // accumulates in the same way.
                                         x += y;
                                         benchmark::DoNotOptimize(x.limbs.data());
                                     }
                                 });
    benchmark::RegisterBenchmark(row("add", "gmp", size).c_str(),
                                 [ga, gb](benchmark::State& state) {
                                     mpz_class x(*ga);
                                     for (auto _ : state) {
                                         mpz_add(x.get_mpz_t(), x.get_mpz_t(), gb->get_mpz_t());
                                         benchmark::DoNotOptimize(x.get_mpz_t());
                                     }
                                 });

    // Equal but for the lowest limb: the comparison reads every limb.
    auto gc = std::make_shared<const mpz_class>(*ga + 1);
    // c is a + 1, so `*c > *a` is true, and with both numbers equally long the length cannot
    // settle the order.
    auto c = std::make_shared<const arbitrary>(to_arbitrary(*gc));
    benchmark::RegisterBenchmark(row("compare", "arbitrary", size).c_str(),
                                 [a, c](benchmark::State& state) {
                                     for (auto _ : state) {
                                         bool r = *c > *a;
                                         // The result is otherwise unused, so without this the
                                         // comparison could be removed altogether.
                                         benchmark::DoNotOptimize(r);
                                     }
                                 });
    benchmark::RegisterBenchmark(row("compare", "gmp", size).c_str(),
                                 [ga, gc](benchmark::State& state) {
                                     for (auto _ : state) {
                                         bool r = *gc > *ga;
                                         benchmark::DoNotOptimize(r);
                                     }
                                 });

    // Small values: one 32-bit comparison on the arbitrary side.
    auto s1 = std::make_shared<const arbitrary>(123456789);
    auto s2 = std::make_shared<const arbitrary>(-98765);
    auto g1 = std::make_shared<const mpz_class>(123456789);
    auto g2 = std::make_shared<const mpz_class>(-98765);
    benchmark::RegisterBenchmark(row("compare", "arbitrary", "small").c_str(),
                                 [s1, s2](benchmark::State& state) {
                                     for (auto _ : state) {
                                         // Letting the address escape in every iteration makes the
                                         // compiler assume that the operand may have changed.
                                         // Otherwise it could compare once, ahead of the loop, and
                                         // time nothing. The GMP row does the same.
                                         benchmark::DoNotOptimize(s1.get());
                                         bool r = *s1 > *s2;
                                         benchmark::DoNotOptimize(r);
                                     }
                                 });
    benchmark::RegisterBenchmark(row("compare", "gmp", "small").c_str(),
                                 [g1, g2](benchmark::State& state) {
                                     for (auto _ : state) {
                                         benchmark::DoNotOptimize(g1.get());
                                         bool r = *g1 > *g2;
                                         benchmark::DoNotOptimize(r);
                                     }
                                 });
}

}  // namespace

void register_arithmetic() {
    // The fixed seed gives the same operands in every run. One generator passes through the groups
    // in turn, so changing how much one group draws, or their order, changes the operands of the
    // groups after it.
    std::mt19937_64 rng(20240607);
    register_text(rng);
    register_products(rng);
    register_add_compare(rng);
}

}  // namespace bench
