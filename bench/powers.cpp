// Powers and modular powers as programs use them, in `arbitrary` and in GMP
// on the same operands, one implementation per process so that each one's
// peak memory can be read from outside (bench/powers.sh runs both under
// /usr/bin/time -v, pinned to one core):
//
//   pow2      pow(2, 10^9)             pow10     pow(10, 10^8)
//   pow2_32   pow(2^32, 10^7)
//   rsa2048   powmod with a 2048-bit odd modulus and a 2048-bit exponent
//   rsa4096   the same at 4096 bits
//   crt2048   the two halves of rsa2048 by the Chinese remainder theorem:
//             two powmods with 1024-bit moduli and exponents, recombined
//   crt4096   the same at 4096 bits
//
// Usage: arbitrary_powers arbitrary|gmp CASE
// Prints "<case> <implementation> <seconds per operation>": the best of
// several samples (one run for the large powers, whose memory is the point).
#include <gmp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "number/arbitrary.h"

namespace {

volatile std::size_t sink;

// A random number of exactly `bits` bits (a multiple of 64) as hexadecimal
// text, odd when `odd`: the same operands in both implementations.
std::string random_hex(unsigned bits, uint64_t seed, bool odd) {
    std::mt19937_64 s(seed);
    std::string text;
    char chunk[20];
    for (unsigned i = 0; i < bits / 64; ++i) {
        uint64_t w = s();
        if (i == 0) w |= uint64_t{1} << 63;
        if (odd && i + 1 == bits / 64) w |= 1;
        std::snprintf(chunk, sizeof chunk, "%016llx", static_cast<unsigned long long>(w));
        text += chunk;
    }
    return text;
}

// Seconds per call: the best of the samples within about a second.
double best_time(const std::function<void()>& run, bool once) {
    using clock = std::chrono::steady_clock;
    const auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
    auto start = clock::now();
    run();
    double best = seconds(clock::now() - start);
    if (once) return best;
    const long reps = std::max(1L, static_cast<long>(2e-2 / std::max(best, 1e-9)));
    const auto begin = clock::now();
    for (int samples = 0; samples < 5 || seconds(clock::now() - begin) < 1.0; ++samples) {
        start = clock::now();
        for (long r = 0; r < reps; ++r)
            run();
        best = std::min(best, seconds(clock::now() - start) / static_cast<double>(reps));
    }
    return best;
}

// The operands of a modular case: base, exponent and modulus (for the CRT
// cases, two of each, half the size).
struct modular {
    unsigned bits;
    bool crt;
};

bool modular_case(const std::string& name, modular& m) {
    const struct {
        const char* name;
        modular m;
    } cases[] = {{"rsa2048", {2048, false}},
                 {"rsa4096", {4096, false}},
                 {"crt2048", {2048, true}},
                 {"crt4096", {4096, true}}};
    for (const auto& c : cases)
        if (name == c.name) {
            m = c.m;
            return true;
        }
    return false;
}

std::function<void()> arbitrary_case(const std::string& name) {
    if (name == "pow2") return [] { sink = pow(arbitrary(2), 1000000000u).bit_length(); };
    if (name == "pow10") return [] { sink = pow(arbitrary(10), 100000000u).bit_length(); };
    if (name == "pow2_32")
        return [] { sink = pow(arbitrary::parse("100000000", 16), 10000000u).bit_length(); };
    modular m{};
    if (!modular_case(name, m)) return nullptr;
    const unsigned bits = m.crt ? m.bits / 2 : m.bits;
    const int parts = m.crt ? 2 : 1;
    std::vector<arbitrary> b, e, n;
    for (int i = 0; i < parts; ++i) {
        b.push_back(arbitrary::parse(random_hex(bits, 10 * i + 1, false), 16));
        e.push_back(arbitrary::parse(random_hex(bits, 10 * i + 2, false), 16));
        n.push_back(arbitrary::parse(random_hex(bits, 10 * i + 3, true), 16));
        b.back() %= n.back();
    }
    if (parts == 1) return [=] { sink = powmod(b[0], e[0], n[0]).bit_length(); };
    // Garner: x = x1 + p * ((x0 - x1) * q' mod p') with the halves' moduli
    // p = n[1], p' = n[0]; q' a fixed factor (the inverse's cost is one-off).
    const arbitrary q_inv = arbitrary::parse(random_hex(bits, 99, false), 16) % n[0];
    return [=] {
        const arbitrary x0 = powmod(b[0], e[0], n[0]);
        const arbitrary x1 = powmod(b[1], e[1], n[1]);
        arbitrary h = (x0 - x1) * q_inv % n[0];
        if (h.sign() < 0) h += n[0];
        sink = (x1 + h * n[1]).bit_length();
    };
}

struct gmp_number {
    mpz_t v;
    gmp_number() { mpz_init(v); }
    explicit gmp_number(const std::string& hex) { mpz_init_set_str(v, hex.c_str(), 16); }
    gmp_number(const gmp_number&) = delete;
    gmp_number& operator=(const gmp_number&) = delete;
    ~gmp_number() { mpz_clear(v); }
};

std::function<void()> gmp_case(const std::string& name) {
    static gmp_number r;
    // A power's result is made and freed in the call, as arbitrary's is.
    if (name == "pow2")
        return [] {
            gmp_number p;
            mpz_ui_pow_ui(p.v, 2, 1000000000u);
            sink = mpz_sizeinbase(p.v, 2);
        };
    if (name == "pow10")
        return [] {
            gmp_number p;
            mpz_ui_pow_ui(p.v, 10, 100000000u);
            sink = mpz_sizeinbase(p.v, 2);
        };
    if (name == "pow2_32")
        return [] {
            static gmp_number base("100000000");
            gmp_number p;
            mpz_pow_ui(p.v, base.v, 10000000u);
            sink = mpz_sizeinbase(p.v, 2);
        };
    modular m{};
    if (!modular_case(name, m)) return nullptr;
    const unsigned bits = m.crt ? m.bits / 2 : m.bits;
    const int parts = m.crt ? 2 : 1;
    static std::vector<std::unique_ptr<gmp_number>> keep;
    gmp_number* b[2];
    gmp_number* e[2];
    gmp_number* n[2];
    for (int i = 0; i < parts; ++i) {
        keep.emplace_back(new gmp_number(random_hex(bits, 10 * i + 1, false)));
        b[i] = keep.back().get();
        keep.emplace_back(new gmp_number(random_hex(bits, 10 * i + 2, false)));
        e[i] = keep.back().get();
        keep.emplace_back(new gmp_number(random_hex(bits, 10 * i + 3, true)));
        n[i] = keep.back().get();
        mpz_mod(b[i]->v, b[i]->v, n[i]->v);
    }
    if (parts == 1) return [=] { mpz_powm(r.v, b[0]->v, e[0]->v, n[0]->v); };
    keep.emplace_back(new gmp_number(random_hex(bits, 99, false)));
    gmp_number* q_inv = keep.back().get();
    mpz_mod(q_inv->v, q_inv->v, n[0]->v);
    return [=] {
        static gmp_number x0, x1, h;
        mpz_powm(x0.v, b[0]->v, e[0]->v, n[0]->v);
        mpz_powm(x1.v, b[1]->v, e[1]->v, n[1]->v);
        mpz_sub(h.v, x0.v, x1.v);
        mpz_mul(h.v, h.v, q_inv->v);
        mpz_mod(h.v, h.v, n[0]->v);
        mpz_mul(h.v, h.v, n[1]->v);
        mpz_add(r.v, h.v, x1.v);
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s arbitrary|gmp CASE\n", argv[0]);
        return 2;
    }
    const std::string impl = argv[1], name = argv[2];
    const std::function<void()> run = impl == "gmp" ? gmp_case(name) : arbitrary_case(name);
    if (!run || (impl != "gmp" && impl != "arbitrary")) {
        std::fprintf(stderr, "%s: no case %s %s\n", argv[0], impl.c_str(), name.c_str());
        return 2;
    }
    const bool once = name.compare(0, 3, "pow") == 0;
    std::printf("%s %s %.6g\n", name.c_str(), impl.c_str(), best_time(run, once));
    return 0;
}
