// n-th roots, the perfect-square test, modular inverses, single bits, bit
// counts, floor division, exact division, the extended gcd, the Jacobi
// symbol, the primality test, the next prime and the combinatorial numbers
// beside GMP on the same operands (mpz_root, mpz_perfect_square_p,
// mpz_invert, mpz_setbit and mpz_clrbit, mpz_popcount, mpz_fdiv_q,
// mpz_divexact, mpz_gcdext, mpz_jacobi, mpz_probab_prime_p with 24 rounds,
// which is Baillie-PSW alone, mpz_nextprime, mpz_fac_ui, mpz_2fac_ui,
// mpz_primorial_ui, mpz_fib_ui, mpz_lucnum_ui, mpz_bin_uiui). Rows are
// "<operation>/<side>/<size>".
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/operands.h"
#include "bench/registry.h"

namespace bench {
namespace {

using number = std::shared_ptr<const arbitrary>;
using gmp_number = std::shared_ptr<const mpz_class>;

std::pair<number, gmp_number> operand(const mpz_class& v) {
    return {std::make_shared<const arbitrary>(to_arbitrary(v)),
            std::make_shared<const mpz_class>(v)};
}

// Two rows of one operation: `ours` gives the library's result, `theirs`
// GMP's (as an mpz_class), each run as the timed body; the library's row
// fails when the two disagree.
template <typename Ours, typename Theirs>
void add_pair(const std::string& operation, const std::string& size, Ours ours, Theirs theirs) {
    benchmark::RegisterBenchmark((operation + "/arbitrary/" + size).c_str(),
                                 [ours, theirs](benchmark::State& state) {
                                     if (to_string(ours(), 16) != theirs().get_str(16))
                                         state.SkipWithError("value differs");
                                     for (auto _ : state) {
                                         auto r = ours();
                                         benchmark::DoNotOptimize(r);
                                     }
                                 });
    benchmark::RegisterBenchmark((operation + "/gmp/" + size).c_str(),
                                 [theirs](benchmark::State& state) {
                                     for (auto _ : state) {
                                         mpz_class r = theirs();
                                         benchmark::DoNotOptimize(r.get_mpz_t());
                                     }
                                 });
}

void register_roots(std::mt19937_64& rng) {
    const auto [x, gx] = operand(mpz_class(random_digits(rng, 1000)));
    // Degree 3: a root of 1,107 bits by Newton's iteration; 50: 67 bits,
    // Newton's iteration on an estimated start; 200: 17 bits, the estimate.
    for (const unsigned long n : {3ul, 50ul, 200ul}) {
        add_pair(
            "iroot_" + std::to_string(n), "1000_digits", [x = x, n] { return iroot(*x, n); },
            [gx = gx, n] {
                mpz_class r;
                mpz_root(r.get_mpz_t(), gx->get_mpz_t(), n);
                return r;
            });
    }
    // A square of 2,000 digits (isqrt decides) and a random number (a
    // residue decides, almost always).
    const mpz_class k(random_digits(rng, 1000));
    for (const auto& [name, value] : {std::make_pair("is_square_square", mpz_class(k * k)),
                                      std::make_pair("is_square_random", mpz_class(k * k + k))}) {
        const auto [s, gs] = operand(value);
        add_pair(
            name, "2000_digits", [s = s] { return arbitrary(is_square(*s) ? 1 : 0); },
            [gs = gs] { return mpz_class(mpz_perfect_square_p(gs->get_mpz_t()) ? 1 : 0); });
    }
}

void register_inverses(std::mt19937_64& rng) {
    for (const std::size_t bits : {256, 1024}) {
        // An odd modulus and a number prime to it.
        const mpz_class modulus = random_magnitude(rng, bits / 16) | 1;
        mpz_class value = random_magnitude(rng, bits / 16);
        while (gcd(value, modulus) != 1)
            value += 1;
        const auto [a, ga] = operand(value);
        const auto [m, gm] = operand(modulus);
        add_pair(
            "invmod", std::to_string(bits) + "_bits", [a = a, m = m] { return invmod(*a, *m); },
            [ga = ga, gm = gm] {
                mpz_class r;
                mpz_invert(r.get_mpz_t(), ga->get_mpz_t(), gm->get_mpz_t());
                return r;
            });
    }
}

void register_single_bits(std::mt19937_64& rng) {
    constexpr std::size_t limbs = 1024;
    const std::string size = std::to_string(limbs) + "_limbs";
    const auto [x, gx] = operand(-random_magnitude(rng, limbs));
    // A bit in the middle set and cleared again in place: with the carry and
    // borrow of a negative number, linear in nothing.
    auto y = std::make_shared<arbitrary>(*x);
    auto gy = std::make_shared<mpz_class>(*gx);
    constexpr std::size_t n = 16 * limbs / 2 + 3;
    add_pair(
        "set_clear_bit", size, [y] { return arbitrary(y->set_bit(n).clear_bit(n).sign()); },
        [gy] {
            mpz_setbit(gy->get_mpz_t(), n);
            mpz_clrbit(gy->get_mpz_t(), n);
            return mpz_class(mpz_sgn(gy->get_mpz_t()));
        });
    // GMP's count is of |x| itself, computed once outside the timing.
    const auto magnitude = std::make_shared<const mpz_class>(abs(*gx));
    add_pair(
        "popcount", size, [x = x] { return arbitrary(x->popcount()); },
        [magnitude] { return mpz_class(mpz_popcount(magnitude->get_mpz_t())); });
}

void register_floor_division(std::mt19937_64& rng) {
    const auto [a, ga] = operand(-random_magnitude(rng, 64));
    const auto [b, gb] = operand(random_magnitude(rng, 32));
    add_pair(
        "floor_div", "64_by_32_limbs", [a = a, b = b] { return floor_div(*a, *b); },
        [ga = ga, gb = gb] {
            mpz_class q;
            mpz_fdiv_q(q.get_mpz_t(), ga->get_mpz_t(), gb->get_mpz_t());
            return q;
        });
}

void register_number_theory(std::mt19937_64& rng) {
    for (const std::size_t digits : {1000, 10000, 100000, 1000000}) {
        const std::string size = std::to_string(digits) + "_digits";
        const mpz_class qa(random_digits(rng, digits)), da(random_digits(rng, digits));
        const auto [a, ga] = operand(mpz_class(qa * da));
        const auto [d, gd] = operand(da);
        add_pair(
            "divexact", size, [a = a, d = d] { return divexact(*a, *d); },
            [ga = ga, gd = gd] {
                mpz_class q;
                mpz_divexact(q.get_mpz_t(), ga->get_mpz_t(), gd->get_mpz_t());
                return q;
            });
        add_pair(
            "divexact_by_slash", size, [a = a, d = d] { return *a / *d; },
            [ga = ga, gd = gd] { return mpz_class(*ga / *gd); });
        const auto [x, gx] = operand(mpz_class(random_digits(rng, digits)));
        const auto [y, gy] = operand(mpz_class(random_digits(rng, digits)) | 1);
        // The cofactor s of gcdext(x, y) (g and t checked by the tests).
        add_pair(
            "gcdext", size, [x = x, y = y] { return std::get<1>(gcdext(*x, *y)); },
            [gx = gx, gy = gy] {
                mpz_class g, s, t;
                mpz_gcdext(g.get_mpz_t(), s.get_mpz_t(), t.get_mpz_t(), gx->get_mpz_t(),
                           gy->get_mpz_t());
                return s;
            });
        add_pair(
            "jacobi", size, [x = x, y = y] { return arbitrary(jacobi(*x, *y)); },
            [gx = gx, gy = gy] { return mpz_class(mpz_jacobi(gx->get_mpz_t(), gy->get_mpz_t())); });
    }
}

void register_primes(std::mt19937_64& rng) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(static_cast<unsigned long>(rng()));
    const auto next = [](const mpz_class& v) {
        mpz_class p;
        mpz_nextprime(p.get_mpz_t(), v.get_mpz_t());
        return p;
    };
    for (const unsigned long bits : {256ul, 1024ul, 2048ul}) {
        const std::string size = std::to_string(bits) + "_bits";
        const mpz_class top = mpz_class(1) << (bits - 1);
        // A prime, and a composite of two primes of half the length, which
        // no trial division finds.
        const mpz_class p = next(top + r.get_z_bits(bits - 2));
        const mpz_class q =
            next(mpz_class(1) << (bits / 2 - 1)) * next((mpz_class(3) << (bits / 2 - 2)));
        for (const auto& [name, value] : {std::make_pair("is_probable_prime_prime", p),
                                          std::make_pair("is_probable_prime_composite", q)}) {
            const auto [x, gx] = operand(value);
            add_pair(
                name, size, [x = x] { return arbitrary(is_probable_prime(*x) ? 1 : 0); },
                [gx = gx] {
                    return mpz_class(mpz_probab_prime_p(gx->get_mpz_t(), 24) > 0 ? 1 : 0);
                });
        }
    }
    const auto [x, gx] = operand(mpz_class((mpz_class(1) << 1023) + r.get_z_bits(1022)));
    add_pair(
        "next_prime", "1024_bits", [x = x] { return next_prime(*x); },
        [gx = gx, next] { return next(*gx); });
}

// The combinatorial numbers beside GMP's own functions, at the sizes where
// they are measured against it (10^6, 10^7 for Fibonacci and Lucas) and a
// tenth of them; rows "<function>/<side>/<n>". The binomial rows at n =
// 10^6 take the shorter side k at n / 2 and on either side of the switch
// from Kummer's exponents to the k factors (n / 128): n / 64 and n / 256.
void register_combinatorics() {
    using function = void (*)(mpz_ptr, unsigned long);
    struct row {
        const char* name;
        arbitrary (*ours)(unsigned long);
        function theirs;
        std::vector<unsigned long> sizes;
    };
    const row rows[] = {
        {"factorial",
         [](unsigned long n) { return arbitrary::factorial(n); },
         mpz_fac_ui,
         {100000, 1000000}},
        {"double_factorial",
         [](unsigned long n) { return arbitrary::double_factorial(n); },
         mpz_2fac_ui,
         {100000, 1000000, 1000001}},
        {"primorial",
         [](unsigned long n) { return arbitrary::primorial(n); },
         mpz_primorial_ui,
         {100000, 1000000}},
        {"fibonacci",
         [](unsigned long n) { return arbitrary::fibonacci(n); },
         mpz_fib_ui,
         {1000000, 10000000}},
        {"lucas",
         [](unsigned long n) { return arbitrary::lucas(n); },
         mpz_lucnum_ui,
         {1000000, 10000000, 10000001}},
    };
    for (const row& r : rows) {
        for (const unsigned long n : r.sizes) {
            add_pair(
                r.name, std::to_string(n), [r, n] { return r.ours(n); },
                [r, n] {
                    mpz_class z;
                    r.theirs(z.get_mpz_t(), n);
                    return z;
                });
        }
    }
    const unsigned long n = 1000000;
    for (const unsigned long d : {2ul, 64ul, 256ul}) {
        add_pair(
            "binomial_k_n_" + std::to_string(d), std::to_string(n),
            [d] { return arbitrary::binomial(n, n / d); },
            [d] {
                mpz_class z;
                mpz_bin_uiui(z.get_mpz_t(), n, n / d);
                return z;
            });
    }
}

}  // namespace

void register_vocabulary() {
    std::mt19937_64 rng(20261224);
    register_roots(rng);
    register_inverses(rng);
    register_single_bits(rng);
    register_floor_division(rng);
    register_number_theory(rng);
    register_primes(rng);
    register_combinatorics();
}

}  // namespace bench
