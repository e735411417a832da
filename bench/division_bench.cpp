// The division by 10 of decimal output: the library's pass in each of its
// variants beside the straightforward limb-by-limb pass, each giving the
// same quotient limbs and remainder, alone and inside the program's output
// workload. Rows are named "<operation>/<variant>/<size>"; the baseline of
// each is "hardware_divide".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

#include "bench/operands.h"
#include "bench/registry.h"
// Internal: the baselines run the library's own digit loop with their passes
// by 10 in place of the library's, which the public header does not offer.
#include "number/form/decimal_digits.h"
#include "number/kernel/vector_kernels.h"

namespace bench {
namespace {

// The divisor, hidden from the optimizer so that the baseline divides in
// hardware.
volatile uint16_t ten = 10;

// The straightforward pass: one limb per step, r < d, and the divisor read at
// run time so that every step is a hardware divide.
uint16_t hardware_divide(uint16_t* limb, std::size_t n) {
    const uint16_t d = ten;
    uint32_t r = 0;
    for (std::size_t i = n; i-- > 0;) {
        r = (r << 16) | limb[i];
        limb[i] = static_cast<uint16_t>(r / d);
        r %= d;
    }
    return static_cast<uint16_t>(r);
}

uint16_t word(uint16_t* limb, std::size_t n) {
    return kernel::div_padded_by_ten(kernel::path::word, limb, n);
}
uint16_t sse2(uint16_t* limb, std::size_t n) {
    return kernel::div_padded_by_ten(kernel::path::sse2, limb, n);
}
uint16_t avx2(uint16_t* limb, std::size_t n) {
    return kernel::div_padded_by_ten(kernel::path::avx2, limb, n);
}

using pass = uint16_t (*)(uint16_t*, std::size_t);

struct variant {
    const char* name;
    pass divide;
    kernel::path needs;
};

const variant variants[] = {{"hardware_divide", hardware_divide, kernel::path::word},
                            {"word", word, kernel::path::word},
                            {"sse2", sse2, kernel::path::sse2},
                            {"avx2", avx2, kernel::path::avx2}};

// Decimal output as the library's insertion does it (its own digit loop on a
// zero-padded copy), with `divide` as the pass by 10; the text goes out in
// one write.
void print_with(std::ostream& out, const arbitrary& x, pass divide, std::vector<uint16_t>& limbs,
                std::string& buffer) {
    if (x.limbs.empty()) {
        out << x.small_value;
        return;
    }
    const std::size_t n = x.limbs.size();
    limbs.assign(kernel::padded_length(n), 0);
    std::copy(x.limbs.begin(), x.limbs.end(), limbs.begin());
    buffer.assign(decimal_digits::capacity(n), '0');
    char* const end = &buffer[0] + buffer.size();
    char* first = decimal_digits::write_backwards(limbs.data(), n, end, divide);
    if (!x.non_negative) *--first = '-';
    out.write(first, end - first);
}

// Every variant must give the baseline's quotient and remainder; a benchmark
// of a wrong variant would be no baseline.
void check_variants(std::mt19937_64& rng) {
    for (int trial = 0; trial < 2000; ++trial) {
        const std::size_t n = 1 + rng() % 300;
        std::vector<uint16_t> x(kernel::padded_length(n), 0);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = trial % 4 == 0 ? 0xFFFF : static_cast<uint16_t>(rng());
        if (trial % 7 == 0) x[n - 1] = 0;
        std::vector<uint16_t> expected(x);
        const uint16_t r = hardware_divide(expected.data(), n);
        for (const variant& v : variants) {
            if (!kernel::supports(v.needs)) continue;
            std::vector<uint16_t> y(x);
            if (v.divide(y.data(), n) != r || y != expected) {
                std::fprintf(stderr, "division variant %s differs at %zu limbs\n", v.name, n);
                std::abort();
            }
        }
    }
}

// Time-stamp counter ticks (the CPU's reference clock), 0 where there is none.
uint64_t ticks() {
#if defined(__x86_64__)
    return __rdtsc();
#else
    return 0;
#endif
}

// One pass over n limbs at a time on one buffer, as the digit loop runs them;
// the number is restored every 16 passes (it loses about 53 bits in those).
void register_passes(std::mt19937_64& rng) {
    for (std::size_t n : {16, 128, 1024, 8192}) {
        auto source = std::make_shared<const std::vector<uint16_t>>(
            to_arbitrary(random_magnitude(rng, n)).limbs);
        for (const variant& v : variants) {
            if (!kernel::supports(v.needs)) continue;
            const std::string name =
                std::string("div_ten/") + v.name + "/" + std::to_string(n) + "_limbs";
            const pass divide = v.divide;
            benchmark::RegisterBenchmark(name.c_str(), [source, divide,
                                                        n](benchmark::State& state) {
                std::vector<uint16_t> x(*source);
                unsigned count = 0;
                const uint64_t start = ticks();
                for (auto _ : state) {
                    if (++count % 16 == 0) std::copy(source->begin(), source->end(), x.begin());
                    benchmark::DoNotOptimize(divide(x.data(), n));
                }
                const double steps = static_cast<double>(state.iterations() * n);
                state.counters["ns_per_limb"] = benchmark::Counter(
                    steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
                state.counters["cycles_per_limb"] = static_cast<double>(ticks() - start) / steps;
            });
        }
    }
}

// What the program prints: in pass i, NO = 2 * 100^i, once for every
// candidate digit traced, that is the digit found plus two (candidates 0 up
// to the first one too large). NO is built as the program builds it.
struct output_workload {
    std::vector<arbitrary> numbers;
    std::vector<int> times;
};

std::shared_ptr<const output_workload> program_output(int places) {
    auto work = std::make_shared<output_workload>();
    mpz_class root;
    mpz_class radicand = 2;
    for (int i = 0; i < places; ++i)
        radicand *= 100;
    mpz_sqrt(root.get_mpz_t(), radicand.get_mpz_t());
    const std::string digits = root.get_str();  // places + 1 digits of sqrt(2)
    arbitrary NO(2);
    arbitrary hundred("100");
    for (int i = 0; i <= places; ++i) {
        work->numbers.push_back(NO);
        work->times.push_back(digits[static_cast<std::size_t>(i)] - '0' + 2);
        NO *= hundred;
    }
    return work;
}

void register_program_output() {
    for (int places : {300, 1000}) {
        auto work = program_output(places);
        auto run = [work](benchmark::State& state, pass divide) {
            counting_buffer sink;
            std::ostream out(&sink);
            std::vector<uint16_t> limbs;
            std::string buffer;
            for (auto _ : state) {
                for (std::size_t i = 0; i < work->numbers.size(); ++i) {
                    for (int k = 0; k < work->times[i]; ++k) {
                        if (divide == nullptr) {
                            out << work->numbers[i];
                        } else {
                            print_with(out, work->numbers[i], divide, limbs, buffer);
                        }
                    }
                }
            }
            benchmark::DoNotOptimize(sink.count);
        };
        const std::string size = std::string("/").append(std::to_string(places)).append("_places");
        for (const variant& v : variants) {
            if (!kernel::supports(v.needs)) continue;
            const pass divide = v.divide;
            benchmark::RegisterBenchmark(
                (std::string("program_output/") + v.name + size).c_str(),
                [run, divide](benchmark::State& state) { run(state, divide); })
                ->Unit(benchmark::kMillisecond);
        }
        // The library's own insertion, with the variant it picks by length.
        benchmark::RegisterBenchmark((std::string("program_output/library") + size).c_str(),
                                     [run](benchmark::State& state) { run(state, nullptr); })
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

void register_division() {
    std::mt19937_64 rng(19700101);
    check_variants(rng);
    register_passes(rng);
    register_program_output();
}

}  // namespace bench
