// How the value operations scale with the size of their operands, from 10^2
// to 10^6 random decimal digits, in `arbitrary` and in GMP on the same values.
//
// Only the public header is used, so the same source builds against an older
// library to give the "before" column of one run (bench/scaling.py builds and
// runs both, and Python beside them). One process is one round: for each
// operation and size it takes the best of its samples (a sample repeats the
// operation until it lasts about a millisecond) and prints one line
//
//     <operation> <digits> <implementation> <seconds per operation>
//
// Usage: arbitrary_scaling [--impl arbitrary|gmp|both] [--ops a*b,a*a,...]
//                          [--digits 100,1000,...] [--budget seconds]
//                          [--limit seconds]
// A size is skipped (printed as "skip") when the size before it, grown at
// the rate measured so far (at least quadratically), would take more than
// --limit seconds for one operation.
#include <gmp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "number/arbitrary.h"

namespace {

// splitmix64, also written out in bench/scaling.py so both give the same
// operands.
struct digit_source {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// `digits` random decimal digits, the first not zero: 19 digits per draw
// (the draw mod 10^19, zero padded), from the seed `seed`.
std::string random_digits(std::size_t digits, uint64_t seed) {
    digit_source source{seed};
    std::string text;
    text.reserve(digits + 19);
    char chunk[24];
    while (text.size() < digits) {
        std::snprintf(chunk, sizeof chunk, "%019llu",
                      static_cast<unsigned long long>(source.next() % 10000000000000000000ull));
        text += chunk;
    }
    text.resize(digits);
    if (text[0] == '0') text[0] = '1';
    return text;
}

// The operands of one operation at one size, as decimal texts.
struct operands {
    std::string a, b, c;
};

// a, b: `digits` digits (for a division a has 2*digits); c, the modulus of
// powmod, is odd.
operands make_operands(const std::string& op, std::size_t digits) {
    operands o;
    const bool division = op == "a/b" || op == "a%b";
    o.a = random_digits(division ? 2 * digits : digits, 1000003u * digits + 1);
    o.b = random_digits(digits, 1000003u * digits + 2);
    o.c = random_digits(digits, 1000003u * digits + 3);
    char& last = o.c.back();
    if ((last - '0') % 2 == 0) last = static_cast<char>(last + 1);
    return o;
}

// The exponent e for which 3^e has about `digits` digits.
unsigned long pow_exponent(std::size_t digits) {
    return static_cast<unsigned long>(static_cast<double>(digits) / std::log10(3.0));
}

// Decimal text to `arbitrary` in linear time on any version of the library:
// through GMP's hexadecimal text and the power-of-two reader.
arbitrary to_arbitrary(const std::string& decimal) {
    mpz_t m;
    mpz_init_set_str(m, decimal.c_str(), 10);
    std::vector<char> hex(mpz_sizeinbase(m, 16) + 2);
    mpz_get_str(hex.data(), 16, m);
    mpz_clear(m);
    return arbitrary::parse(hex.data(), 16);
}

volatile std::size_t sink;

// Seconds per call of `run`: the best of the samples taken within `budget`
// seconds (at least three when one call is short, one when it is long).
double best_time(const std::function<void()>& run, double budget) {
    using clock = std::chrono::steady_clock;
    const auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
    auto start = clock::now();
    run();  // also warms the caches and the allocator
    double best = seconds(clock::now() - start);
    if (best > budget) return best;
    const long reps = best >= 1e-3 ? 1 : static_cast<long>(1e-3 / std::max(best, 1e-9)) + 1;
    const auto begin = clock::now();
    for (int samples = 0; samples < 3 || seconds(clock::now() - begin) < budget; ++samples) {
        start = clock::now();
        for (long r = 0; r < reps; ++r)
            run();
        best = std::min(best, seconds(clock::now() - start) / static_cast<double>(reps));
    }
    return best;
}

// One operation of `arbitrary` at one size, ready to run.
std::function<void()> arbitrary_case(const std::string& op, std::size_t digits, const operands& o) {
    auto a = std::make_shared<arbitrary>(to_arbitrary(o.a));
    auto b = std::make_shared<arbitrary>(to_arbitrary(o.b));
    auto c = std::make_shared<arbitrary>(to_arbitrary(o.c));
    auto text = std::make_shared<std::string>(o.a);
    if (op == "a*b") return [=] { sink = (*a * *b).bit_length(); };
    if (op == "a*a") return [=] { sink = (*a * *a).bit_length(); };
    if (op == "pow") {
        const auto e = static_cast<unsigned>(pow_exponent(digits));
        return [=] { sink = pow(arbitrary(3), e).bit_length(); };
    }
    if (op == "a/b") return [=] { sink = (*a / *b).bit_length(); };
    if (op == "a%b") return [=] { sink = (*a % *b).bit_length(); };
    if (op == "to_string") return [=] { sink = to_string(*a).size(); };
    if (op == "parse") return [=] { sink = arbitrary::parse(*text).bit_length(); };
    if (op == "from_chars")
        return [=] {
            arbitrary x;
            from_chars(text->data(), text->data() + text->size(), x);
            sink = x.bit_length();
        };
    if (op == "isqrt") return [=] { sink = isqrt(*a).bit_length(); };
    if (op == "gcd") return [=] { sink = gcd(*a, *b).bit_length(); };
    if (op == "powmod") return [=] { sink = powmod(*a, *b, *c).bit_length(); };
    return nullptr;
}

// The same operation in GMP, into a result reused from call to call.
struct gmp_values {
    mpz_t a, b, c, r;
    std::string text;
    std::vector<char> out;
    explicit gmp_values(const operands& o) : text(o.a), out(o.a.size() + 2) {
        mpz_init_set_str(a, o.a.c_str(), 10);
        mpz_init_set_str(b, o.b.c_str(), 10);
        mpz_init_set_str(c, o.c.c_str(), 10);
        mpz_init(r);
    }
    ~gmp_values() {
        mpz_clear(a);
        mpz_clear(b);
        mpz_clear(c);
        mpz_clear(r);
    }
};

std::function<void()> gmp_case(const std::string& op, std::size_t digits, const operands& o) {
    auto v = std::make_shared<gmp_values>(o);
    if (op == "a*b") return [=] { mpz_mul(v->r, v->a, v->b); };
    if (op == "a*a") return [=] { mpz_mul(v->r, v->a, v->a); };
    if (op == "pow") {
        const unsigned long e = pow_exponent(digits);
        return [=] { mpz_ui_pow_ui(v->r, 3, e); };
    }
    if (op == "a/b") return [=] { mpz_tdiv_q(v->r, v->a, v->b); };
    if (op == "a%b") return [=] { mpz_tdiv_r(v->r, v->a, v->b); };
    if (op == "to_string") return [=] { sink = std::strlen(mpz_get_str(v->out.data(), 10, v->a)); };
    if (op == "parse" || op == "from_chars")
        return [=] { sink = static_cast<std::size_t>(mpz_set_str(v->r, v->text.c_str(), 10)); };
    if (op == "isqrt") return [=] { mpz_sqrt(v->r, v->a); };
    if (op == "gcd") return [=] { mpz_gcd(v->r, v->a, v->b); };
    if (op == "powmod") return [=] { mpz_powm(v->r, v->a, v->b, v->c); };
    return nullptr;
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t end = std::min(s.find(',', start), s.size());
        if (end > start) parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    std::string impl = "both";
    std::vector<std::string> ops =
        split("a*b,a*a,pow,a/b,a%b,to_string,parse,from_chars,isqrt,gcd,powmod");
    std::vector<std::string> sizes = split("100,1000,10000,100000,1000000");
    double budget = 0.25, limit = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--impl") {
            impl = value;
        } else if (flag == "--ops") {
            ops = split(value);
        } else if (flag == "--digits") {
            sizes = split(value);
        } else if (flag == "--budget") {
            budget = std::atof(value.c_str());
        } else if (flag == "--limit") {
            limit = std::atof(value.c_str());
        } else {
            std::fprintf(stderr, "unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    std::vector<std::string> impls;
    if (impl == "both" || impl == "arbitrary") impls.push_back("arbitrary");
    if (impl == "both" || impl == "gmp") impls.push_back("gmp");
    for (const std::string& op : ops) {
        for (const std::string& name : impls) {
            double last_time = 0, last_digits = 0, growth = 2;
            for (const std::string& size : sizes) {
                const auto digits = static_cast<std::size_t>(std::atof(size.c_str()));
                if (last_time > 0 &&
                    last_time * std::pow(static_cast<double>(digits) / last_digits, growth) >
                        limit) {
                    std::printf("%s %zu %s skip\n", op.c_str(), digits, name.c_str());
                    std::fflush(stdout);
                    continue;
                }
                const operands o = make_operands(op, digits);
                const auto run =
                    name == "gmp" ? gmp_case(op, digits, o) : arbitrary_case(op, digits, o);
                if (!run) {
                    std::fprintf(stderr, "unknown operation %s\n", op.c_str());
                    return 2;
                }
                const double t = best_time(run, budget);
                if (last_time > 0 && t > last_time)
                    growth = std::max(2.0, std::log(t / last_time) /
                                               std::log(static_cast<double>(digits) / last_digits));
                last_time = t;
                last_digits = static_cast<double>(digits);
                std::printf("%s %zu %s %.6e\n", op.c_str(), digits, name.c_str(), t);
                std::fflush(stdout);
            }
        }
    }
}
