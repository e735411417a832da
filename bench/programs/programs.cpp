// Whole programs of the kinds people write with a big integer, each written
// once against a small adapter and built three times: with `arbitrary`, with
// GMP's mpz_class and with Boost's cpp_int (when Debian's libboost-dev is
// installed). bench/programs.py runs one process per implementation, pinned
// to one core, and prints the ratios.
//
//     programs [--rounds N] [--only NAME] [--scale S]
//
// Every program prints a checksum of its result, the same for the three
// builds; a disagreement is a bug in one of them, and programs.py stops.
// The operands come from a fixed-seed generator and are made as text, so
// every build reads the same numbers.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/programs/adapter.h"

namespace {

using clock_type = std::chrono::steady_clock;

// A decimal string of `digits` random digits, no leading zero.
std::string random_decimal(std::mt19937_64& rng, std::size_t digits) {
    std::string s(digits, '0');
    for (std::size_t i = 0; i < digits; ++i)
        s[i] = static_cast<char>('0' + rng() % 10);
    if (s[0] == '0') s[0] = '1';
    return s;
}

// A short checksum of a decimal text: its length and the digit sum modulo
// 1e9, enough to catch a wrong result without printing it.
std::string checksum(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%zu:%016llx", text.size(), static_cast<unsigned long long>(h));
    return buf;
}

// ---- the programs ----

// The unbounded spigot for pi's digits (Gibbons): in-place `+=`, `-=` and
// `*=` by ints and by numbers, and one division per digit.
std::string spigot(std::size_t digits) {
    num acc = 0, den = 1, numer = 1;
    std::string out;
    out.reserve(digits);
    for (long k = 1; out.size() < digits; ++k) {
        const long k2 = 2 * k + 1;
        num twice = numer;
        twice += numer;
        acc += twice;
        acc *= k2;
        den *= k2;
        numer *= k;
        if (numer > acc) continue;
        num t = numer;
        t *= 3;
        t += acc;
        const num d3 = t / den;
        t += numer;
        const num d4 = t / den;
        if (d3 != d4) continue;
        const long d = to_long(d3);
        out.push_back(static_cast<char>('0' + d));
        num sub = den;
        sub *= d;
        acc -= sub;
        acc *= 10;
        numer *= 10;
    }
    return out;
}

// (a*b + c) % m over arrays of short operands (2 to 4 wide limbs).
struct modmul_data {
    std::vector<num> a, b, c, m;
};
modmul_data make_modmul(std::size_t count, std::size_t digits, uint64_t seed) {
    std::mt19937_64 rng(seed);
    modmul_data d;
    for (std::size_t i = 0; i < count; ++i) {
        d.a.push_back(from_text(random_decimal(rng, digits)));
        d.b.push_back(from_text(random_decimal(rng, digits)));
        d.c.push_back(from_text(random_decimal(rng, digits)));
        d.m.push_back(from_text(random_decimal(rng, digits)));
    }
    return d;
}
std::string modmul(const modmul_data& d, std::size_t repeats) {
    num sum = 0;
    for (std::size_t r = 0; r < repeats; ++r)
        for (std::size_t i = 0; i < d.a.size(); ++i)
            sum += (d.a[i] * d.b[i] + d.c[i]) % d.m[i];
    return to_text(sum);
}

// RSA private-key operations on a modulus of `bits` bits, with the
// exponent whole and by the Chinese remainder theorem. The primes are
// made by Miller-Rabin below (the same text for every build).
struct rsa_key {
    num n, d, p, q, dp, dq, qinv;
};

bool probable_prime(const num& n, std::mt19937_64& rng, int rounds) {
    static const long small[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47};
    for (const long s : small)
        if (n % num(s) == 0) return n == num(s);
    num d = n - 1;
    long r = 0;
    while (d % num(2) == 0) {
        d /= 2;
        ++r;
    }
    const num n1 = n - 1;
    for (int i = 0; i < rounds; ++i) {
        const num a = num(2 + static_cast<long>(rng() % 1000000));
        num x = powm(a, d, n);
        if (x == 1 || x == n1) continue;
        bool composite = true;
        for (long j = 1; j < r && composite; ++j) {
            x = (x * x) % n;
            if (x == n1) composite = false;
        }
        if (composite) return false;
    }
    return true;
}

// The least probable prime at or above n (n odd), by Miller-Rabin.
num next_probable_prime(num n, std::mt19937_64& rng) {
    while (!probable_prime(n, rng, 20))
        n += 2;
    return n;
}

rsa_key make_rsa(unsigned bits, uint64_t seed) {
    std::mt19937_64 rng(seed);
    const std::size_t digits = static_cast<std::size_t>(bits / 2 * 0.30103);
    rsa_key k;
    num p = from_text(random_decimal(rng, digits)), q = from_text(random_decimal(rng, digits));
    if (p % num(2) == 0) p += 1;
    if (q % num(2) == 0) q += 1;
    k.p = next_probable_prime(p, rng);
    k.q = next_probable_prime(q, rng);
    k.n = k.p * k.q;
    const num phi = (k.p - 1) * (k.q - 1);
    k.d = inverse(num(65537), phi);
    k.dp = k.d % (k.p - 1);
    k.dq = k.d % (k.q - 1);
    k.qinv = inverse(k.q, k.p);
    return k;
}

std::string rsa(const rsa_key& k, std::size_t count, bool crt) {
    num sum = 0;
    num c = k.n / 3 + 12345;
    for (std::size_t i = 0; i < count; ++i) {
        num m;
        if (!crt) {
            m = powm(c, k.d, k.n);
        } else {
            const num m1 = powm(c % k.p, k.dp, k.p);
            const num m2 = powm(c % k.q, k.dq, k.q);
            num h = (k.qinv * ((m1 + k.p) - m2 % k.p)) % k.p;
            m = m2 + h * k.q;
        }
        sum += m;
        c += 1;
    }
    return to_text(sum % (num(1) << 256));
}

// Primes by Miller-Rabin: the next probable prime after `count` random
// numbers of `bits` bits.
std::string next_primes(unsigned bits, std::size_t count, uint64_t seed) {
    std::mt19937_64 rng(seed);
    num sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        num n = from_text(random_decimal(rng, static_cast<std::size_t>(bits * 0.30103)));
        if (n % num(2) == 0) n += 1;
        sum += next_probable_prime(n, rng);
    }
    return to_text(sum);
}

// pi to `digits` digits by the Chudnovsky series, binary splitting.
struct pqt {
    num p, q, t;
};
pqt split(long a, long b) {
    if (b - a == 1) {
        pqt r;
        if (a == 0) {
            r.p = 1;
            r.q = 1;
        } else {
            r.p = num(6 * a - 5) * num(2 * a - 1) * num(6 * a - 1);
            r.q = num(a) * num(a) * num(a) * from_text("10939058860032000");
        }
        r.t = r.p * num(13591409 + 545140134 * a);
        if (a % 2 == 1) r.t = num(0) - r.t;
        return r;
    }
    const long m = (a + b) / 2;
    const pqt l = split(a, m), h = split(m, b);
    return {l.p * h.p, l.q * h.q, h.q * l.t + l.p * h.t};
}
std::string chudnovsky(std::size_t digits) {
    const long terms = static_cast<long>(digits / 14) + 2;
    const pqt r = split(0, terms);
    const num one = pow10(digits);
    const num s = square_root(num(10005) * one * one);
    const num pi = (r.q * num(426880) * s) / r.t;
    return to_text(pi);
}

// n! by a balanced product tree, then its decimal text.
num range_product(long a, long b) {  // a * (a+1) * ... * b
    if (b - a < 8) {
        num r = 1;
        for (long i = a; i <= b; ++i)
            r *= i;
        return r;
    }
    const long m = (a + b) / 2;
    return range_product(a, m) * range_product(m + 1, b);
}
std::string factorial_text(long n) {
    return to_text(range_product(1, n));
}

// F(n) by doubling, then its decimal text.
std::string fibonacci_text(long n) {
    num a = 0, b = 1;  // F(k), F(k+1)
    for (int bit = 62; bit >= 0; --bit) {
        const num c = a * (b * 2 - a);
        const num d = a * a + b * b;
        if ((n >> bit) & 1) {
            a = d;
            b = c + d;
        } else {
            a = c;
            b = d;
        }
    }
    return to_text(a);
}

// The sum of text lines of 20 digits each, read one by one.
std::string text_sum(const std::vector<std::string>& lines) {
    num sum = 0;
    for (const std::string& line : lines)
        sum += from_text(line);
    return to_text(sum);
}

struct program {
    const char* name;
    std::function<std::string()> run;
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    double scale = 1.0;
    const char* only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) {
            scale = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--only NAME] [--scale S]\n", argv[0]);
            return 2;
        }
    }
    const auto scaled = [scale](double n) { return static_cast<std::size_t>(n * scale) + 1; };

    const modmul_data small2 = make_modmul(1000, 38, 1), small4 = make_modmul(1000, 77, 2);
    const rsa_key rsa2048 = make_rsa(2048, 3), rsa4096 = make_rsa(4096, 4);
    std::vector<std::string> lines;
    {
        std::mt19937_64 rng(5);
        for (std::size_t i = 0; i < scaled(1000000); ++i)
            lines.push_back(random_decimal(rng, 20));
    }

    const std::vector<program> programs = {
        {"spigot_pi", [&] { return spigot(scaled(2000)); }},
        {"modmul_2w", [&] { return modmul(small2, scaled(300)); }},
        {"modmul_4w", [&] { return modmul(small4, scaled(300)); }},
        {"rsa2048", [&] { return rsa(rsa2048, scaled(40), false); }},
        {"rsa2048_crt", [&] { return rsa(rsa2048, scaled(120), true); }},
        {"rsa4096_crt", [&] { return rsa(rsa4096, scaled(20), true); }},
        {"next_prime_1024", [&] { return next_primes(1024, scaled(3), 6); }},
        {"chudnovsky_pi", [&] { return chudnovsky(scaled(100000)); }},
        {"factorial_text", [&] { return factorial_text(static_cast<long>(scaled(30000))); }},
        {"fibonacci_text", [&] { return fibonacci_text(static_cast<long>(scaled(1000000))); }},
        {"text_sum", [&] { return text_sum(lines); }},
    };
    std::printf("implementation %s\n", implementation_name);
    for (const program& p : programs) {
        if (only && std::strcmp(only, p.name)) continue;
        double best = 1e300;
        std::string sum;
        for (int r = 0; r < rounds; ++r) {
            const auto start = clock_type::now();
            const std::string result = p.run();
            const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
            best = std::min(best, seconds);
            sum = checksum(result);
        }
        std::printf("%s %.6f %s\n", p.name, best, sum.c_str());
        std::fflush(stdout);
    }
}
