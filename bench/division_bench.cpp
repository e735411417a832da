// The division by 10 of decimal output: the library's div_limb beside other
// ways of taking the same pass, each giving the same quotient limbs and
// remainder, and the program's output workload printed with the library and
// with the limb-by-limb hardware divide. Rows are named
// "<operation>/<variant>/<size>"; the baseline of each is "hardware_divide".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "bench/operands.h"
#include "bench/registry.h"
// Internal: the baselines run the library's own digit loop with their passes
// by 10 in place of the library's, which the public header does not offer.
#include "number/decimal_digits.h"

namespace bench {
namespace {

// The straightforward pass: one limb per step, r < d, and the divisor read at
// run time so that every step is a hardware divide.
uint16_t hardware_divide(arbitrary& x, uint16_t d) {
    uint32_t r = 0;
    uint16_t* limb = x.limbs.data();
    for (std::size_t i = x.limbs.size(); i-- > 0;) {
        r = (r << 16) | limb[i];
        limb[i] = static_cast<uint16_t>(r / d);
        r %= d;
    }
    x.normalize();
    return static_cast<uint16_t>(r);
}

// Two limbs per step: r*2^32 + (two limbs) < 10*2^32, one 64-bit division
// by the constant 10 (a multiplication by its reciprocal).
uint16_t two_limbs(arbitrary& x, uint16_t) {
    uint16_t* limb = x.limbs.data();
    std::size_t i = x.limbs.size();
    uint64_t r = 0;
    if (i % 2 != 0) {
        r = limb[i - 1] % 10u;
        limb[i - 1] = static_cast<uint16_t>(limb[i - 1] / 10u);
        --i;
    }
    for (; i != 0; i -= 2) {
        const uint64_t v = (r << 32) | (static_cast<uint64_t>(limb[i - 1]) << 16) | limb[i - 2];
        const uint64_t q = v / 10;
        r = v - q * 10;
        limb[i - 1] = static_cast<uint16_t>(q >> 16);
        limb[i - 2] = static_cast<uint16_t>(q);
    }
    x.normalize();
    return static_cast<uint16_t>(r);
}

// Three limbs per step: r*2^48 + (three limbs) < 10*2^48.
uint16_t three_limbs(arbitrary& x, uint16_t) {
    uint16_t* limb = x.limbs.data();
    std::size_t i = x.limbs.size();
    uint64_t r = 0;
    for (; i % 3 != 0; --i) {
        const uint32_t v = static_cast<uint32_t>(r << 16) | limb[i - 1];
        limb[i - 1] = static_cast<uint16_t>(v / 10);
        r = v % 10;
    }
    for (; i != 0; i -= 3) {
        const uint64_t v = (r << 48) | (static_cast<uint64_t>(limb[i - 1]) << 32) |
                           (static_cast<uint64_t>(limb[i - 2]) << 16) | limb[i - 3];
        const uint64_t q = v / 10;
        r = v - q * 10;
        limb[i - 1] = static_cast<uint16_t>(q >> 32);
        limb[i - 2] = static_cast<uint16_t>(q >> 16);
        limb[i - 3] = static_cast<uint16_t>(q);
    }
    x.normalize();
    return static_cast<uint16_t>(r);
}

// The library's pass (four limbs per step for the divisor 10).
uint16_t library(arbitrary& x, uint16_t d) {
    return x.div_limb(d);
}

using pass = uint16_t (*)(arbitrary&, uint16_t);

struct variant {
    const char* name;
    pass divide;
};

const variant variants[] = {{"hardware_divide", hardware_divide},
                            {"two_limbs", two_limbs},
                            {"three_limbs", three_limbs},
                            {"library", library}};

// The divisor, hidden from the optimizer so that the baseline divides in
// hardware.
volatile uint16_t ten = 10;

// Decimal output as the library's insertion does it (its own digit loop),
// with `divide` as the pass by 10; the text goes out in one write.
void print_with(std::ostream& out, arbitrary x, pass divide, std::string& buffer) {
    if (x.limbs.empty()) {
        out << x.small_value;
        return;
    }
    buffer.assign(decimal_digits::capacity(x.limbs.size()), '0');
    char* const end = &buffer[0] + buffer.size();
    const uint16_t d = ten;
    char* first =
        decimal_digits::write_backwards(x, end, [=](arbitrary& y) { return divide(y, d); });
    if (!x.non_negative) *--first = '-';
    out.write(first, end - first);
}

// Every variant must give the library's quotient and remainder; a benchmark
// of a wrong variant would be no baseline.
void check_variants(std::mt19937_64& rng) {
    for (int trial = 0; trial < 2000; ++trial) {
        const std::size_t n = 1 + rng() % 40;
        arbitrary x;
        x.limbs.resize(n);
        for (uint16_t& limb : x.limbs)
            limb = trial % 4 == 0 ? 0xFFFF : static_cast<uint16_t>(rng());
        if (trial % 7 == 0) x.limbs[n - 1] = 0;
        arbitrary expected(x);
        const uint16_t r = expected.div_limb(10);
        for (const variant& v : variants) {
            arbitrary y(x);
            const uint16_t s = v.divide(y, ten);
            if (s != r || y.limbs != expected.limbs || y.small_value != expected.small_value) {
                std::fprintf(stderr, "division variant %s differs from div_limb at %zu limbs\n",
                             v.name, n);
                std::abort();
            }
        }
    }
}

// One pass over n limbs, the number restored from a copy each time (no
// allocation: the storage keeps its capacity).
void register_passes(std::mt19937_64& rng) {
    for (std::size_t n : {16, 128, 1024}) {
        auto source = std::make_shared<const arbitrary>(to_arbitrary(random_magnitude(rng, n)));
        for (const variant& v : variants) {
            const std::string name =
                std::string("div_limb/") + v.name + "/" + std::to_string(n) + "_limbs";
            const pass divide = v.divide;
            benchmark::RegisterBenchmark(
                name.c_str(), [source, divide, n](benchmark::State& state) {
                    arbitrary x(*source);
                    for (auto _ : state) {
                        x.limbs = source->limbs;
                        benchmark::DoNotOptimize(divide(x, ten));
                    }
                    state.counters["ns_per_limb"] = benchmark::Counter(
                        static_cast<double>(state.iterations() * n),
                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
        for (const variant& v : variants) {
            const std::string name =
                std::string("program_output/") + v.name + "/" + std::to_string(places) + "_places";
            const pass divide = v.divide;
            benchmark::RegisterBenchmark(name.c_str(), [work, divide](benchmark::State& state) {
                counting_buffer sink;
                std::ostream out(&sink);
                std::string buffer;
                for (auto _ : state) {
                    for (std::size_t i = 0; i < work->numbers.size(); ++i) {
                        for (int k = 0; k < work->times[i]; ++k) {
                            if (divide == library) {
                                out << work->numbers[i];
                            } else {
                                print_with(out, work->numbers[i], divide, buffer);
                            }
                        }
                    }
                }
                benchmark::DoNotOptimize(sink.count);
            })->Unit(benchmark::kMillisecond);
        }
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
