// Small numbers: `(a*b + c) % m` and the single operations on numbers of 1
// to 4 wide limbs (64 to 256 bits), in `arbitrary` and GMP's mpz_class on
// the same values, with the heap allocations each one makes.
//
// Only the public header is used, so the same source builds against an older
// library for a "before" column. Each line is
//
//     <operation> <wide limbs> <implementation> <ns per operation> <allocations per operation>
//
// the time the best of 15 samples of about 5 ms each (pin the process to one
// core: taskset -c N), the allocations counted by a replaced operator new
// for `arbitrary` and by GMP's memory functions for GMP.
//
// Usage: arbitrary_small_numbers [--impl arbitrary|gmp|both]
#include <gmp.h>
#include <gmpxx.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string>

#include "number/arbitrary.h"

namespace {

std::size_t allocations = 0;

void* gmp_allocate(std::size_t n) {
    ++allocations;
    return std::malloc(n);
}
void* gmp_reallocate(void* p, std::size_t, std::size_t n) {
    ++allocations;
    return std::realloc(p, n);
}
void gmp_free(void* p, std::size_t) {
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// The best time of one call of f over the samples, in nanoseconds, and the
// allocations of one call.
void measure(const char* op, std::size_t words, const char* impl, const std::function<void()>& f) {
    using clock = std::chrono::steady_clock;
    std::size_t repeat = 1;
    for (;;) {  // a sample of about 5 ms
        const auto t0 = clock::now();
        for (std::size_t i = 0; i < repeat; ++i)
            f();
        if (clock::now() - t0 > std::chrono::milliseconds(5)) break;
        repeat *= 2;
    }
    double best = 1e300;
    for (int s = 0; s < 15; ++s) {
        const auto t0 = clock::now();
        for (std::size_t i = 0; i < repeat; ++i)
            f();
        const double ns =
            std::chrono::duration<double, std::nano>(clock::now() - t0).count() / repeat;
        if (ns < best) best = ns;
    }
    const std::size_t before = allocations;
    for (int i = 0; i < 100; ++i)
        f();
    std::printf("%-12s %zu %-9s %8.1f %5.2f\n", op, words, impl, best,
                static_cast<double>(allocations - before) / 100);
}

// A random number of exactly `words` wide limbs (top bit set), as hex text.
std::string random_hex(std::mt19937_64& rng, std::size_t words) {
    std::string s;
    char chunk[20];
    for (std::size_t i = 0; i < words; ++i) {
        uint64_t w = rng();
        if (i == 0) w |= uint64_t{1} << 63;
        std::snprintf(chunk, sizeof chunk, "%016llx", static_cast<unsigned long long>(w));
        s += chunk;
    }
    return s;
}

volatile std::size_t sink;

}  // namespace

int main(int argc, char** argv) {
    std::string impl = "both";
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--impl") == 0) impl = argv[i + 1];
    mp_set_memory_functions(gmp_allocate, gmp_reallocate, gmp_free);
    std::mt19937_64 rng(0x5A11u);
    for (std::size_t words = 1; words <= 4; ++words) {
        // m of `words` wide limbs, a and b below it, c of half as many.
        const std::string ha = random_hex(rng, words), hb = random_hex(rng, words),
                          hc = random_hex(rng, (words + 1) / 2), hm = random_hex(rng, words);
        const std::string decimal = mpz_class(ha, 16).get_str();
        if (impl != "gmp") {
            const arbitrary a = arbitrary::parse(ha, 16), b = arbitrary::parse(hb, 16),
                            c = arbitrary::parse(hc, 16), m = arbitrary::parse(hm, 16);
            const int32_t k = 1000003;
            measure("(a*b+c)%m", words, "arbitrary",
                    [&] { sink = ((a * b + c) % m).bit_length(); });
            measure("a*b", words, "arbitrary", [&] { sink = (a * b).bit_length(); });
            measure("a+b", words, "arbitrary", [&] { sink = (a + b).bit_length(); });
            measure("a-b", words, "arbitrary", [&] { sink = (a - b).bit_length(); });
            measure("a*b/m", words, "arbitrary", [&] { sink = (a * b / m).bit_length(); });
            measure("a*b%m", words, "arbitrary", [&] { sink = (a * b % m).bit_length(); });
            measure("a*k", words, "arbitrary", [&] { sink = (a * k).bit_length(); });
            measure("a%k", words, "arbitrary", [&] { sink = (a % k).bit_length(); });
            measure("from_chars", words, "arbitrary", [&] {
                arbitrary x;
                from_chars(decimal.data(), decimal.data() + decimal.size(), x);
                sink = x.bit_length();
            });
        }
        if (impl != "arbitrary") {
            const mpz_class a(ha, 16), b(hb, 16), c(hc, 16), m(hm, 16);
            const long k = 1000003;
            measure("(a*b+c)%m", words, "gmp",
                    [&] { sink = mpz_sizeinbase(mpz_class((a * b + c) % m).get_mpz_t(), 2); });
            measure("a*b", words, "gmp",
                    [&] { sink = mpz_sizeinbase(mpz_class(a * b).get_mpz_t(), 2); });
            measure("a+b", words, "gmp",
                    [&] { sink = mpz_sizeinbase(mpz_class(a + b).get_mpz_t(), 2); });
            measure("a-b", words, "gmp",
                    [&] { sink = mpz_sizeinbase(mpz_class(a - b).get_mpz_t(), 2); });
            measure("a*b/m", words, "gmp",
                    [&] { sink = mpz_sizeinbase(mpz_class(a * b / m).get_mpz_t(), 2); });
            measure("a*b%m", words, "gmp",
                    [&] { sink = mpz_sizeinbase(mpz_class(a * b % m).get_mpz_t(), 2); });
            measure("a*k", words, "gmp",
                    [&] { sink = mpz_sizeinbase(mpz_class(a * k).get_mpz_t(), 2); });
            measure("a%k", words, "gmp",
                    [&] { sink = mpz_sizeinbase(mpz_class(a % k).get_mpz_t(), 2); });
            measure("from_chars", words, "gmp", [&] {
                mpz_class x;
                x.set_str(decimal, 10);
                sink = mpz_sizeinbase(x.get_mpz_t(), 2);
            });
        }
    }
    return 0;
}
