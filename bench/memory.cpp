// Peak memory and time of one large operation, one process per measurement:
//
//     arbitrary_memory IMPL OP DIGITS
//
// IMPL is `arbitrary` or `gmp`; OP one of product, square, division,
// to_string, parse. The operands are DIGITS random decimal digits (a
// division takes 2*DIGITS by DIGITS), made as GMP numbers and turned into
// the implementation's own before the clock and the peak start: the peak
// printed is the resident size's high-water mark over the operation itself
// (VmHWM reset through /proc/self/clear_refs), with the operands in it.
// Prints "OP DIGITS IMPL seconds peak_MiB". bench/memory.sh runs the table.
#include <gmp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "number/arbitrary.h"

namespace {

// The resident high-water mark in KiB, from /proc/self/status.
long peak_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Resets the high-water mark to the current resident size (Linux 4.0+).
void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string random_text(std::size_t digits, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::string s(digits, '0');
    for (char& c : s)
        c = static_cast<char>('0' + rng() % 10);
    s[0] = '7';
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: %s arbitrary|gmp product|square|division|to_string|parse DIGITS\n",
                     argv[0]);
        return 2;
    }
    const std::string impl = argv[1], op = argv[2];
    const std::size_t digits = std::strtoull(argv[3], nullptr, 10);
    const bool division = op == "division";
    const std::string ta = random_text(division ? 2 * digits : digits, 1);
    const std::string tb = random_text(digits, 2);

    using clock = std::chrono::steady_clock;
    double seconds = 0;
    long peak = 0;
    std::size_t check = 0;  // keeps the result alive and observed
    if (impl == "gmp") {
        mpz_t a, b, r;
        mpz_inits(a, b, r, nullptr);
        mpz_set_str(a, ta.c_str(), 10);
        mpz_set_str(b, tb.c_str(), 10);
        std::string text;
        reset_peak();
        const auto start = clock::now();
        if (op == "product") {
            mpz_mul(r, a, b);
        } else if (op == "square") {
            mpz_mul(r, a, a);
        } else if (op == "division") {
            mpz_tdiv_q(r, a, b);
        } else if (op == "to_string") {
            text.resize(mpz_sizeinbase(a, 10) + 2);
            mpz_get_str(&text[0], 10, a);
        } else if (op == "parse") {
            mpz_set_str(r, ta.c_str(), 10);
        } else {
            std::fprintf(stderr, "unknown operation %s\n", op.c_str());
            return 2;
        }
        seconds = std::chrono::duration<double>(clock::now() - start).count();
        peak = peak_kib();
        check = mpz_size(r) + text.size();
        mpz_clears(a, b, r, nullptr);
    } else if (impl == "arbitrary") {
        const arbitrary a = arbitrary::parse(ta), b = arbitrary::parse(tb);
        arbitrary r;
        std::string text;
        reset_peak();
        const auto start = clock::now();
        if (op == "product") {
            r = a * b;
        } else if (op == "square") {
            r = a * a;
        } else if (op == "division") {
            r = a / b;
        } else if (op == "to_string") {
            text = to_string(a);
        } else if (op == "parse") {
            r = arbitrary::parse(ta);
        } else {
            std::fprintf(stderr, "unknown operation %s\n", op.c_str());
            return 2;
        }
        seconds = std::chrono::duration<double>(clock::now() - start).count();
        peak = peak_kib();
        check = r.limbs.size() + text.size();
    } else {
        std::fprintf(stderr, "unknown implementation %s\n", impl.c_str());
        return 2;
    }
    std::printf("%s %zu %s %.4f %.1f %zu\n", op.c_str(), digits, impl.c_str(), seconds,
                static_cast<double>(peak) / 1024.0, check);
}
