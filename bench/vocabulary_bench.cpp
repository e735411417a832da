// n-th roots, the perfect-square test, modular inverses, single bits, bit
// counts and floor division beside GMP on the same operands (mpz_root,
// mpz_perfect_square_p, mpz_invert, mpz_setbit and mpz_clrbit,
// mpz_popcount, mpz_fdiv_q). Rows are "<operation>/<side>/<size>".
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <utility>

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
    const std::size_t limbs = 1024;
    const std::string size = std::to_string(limbs) + "_limbs";
    const auto [x, gx] = operand(-random_magnitude(rng, limbs));
    // A bit in the middle set and cleared again in place: with the carry and
    // borrow of a negative number, linear in nothing.
    auto y = std::make_shared<arbitrary>(*x);
    auto gy = std::make_shared<mpz_class>(*gx);
    const std::size_t n = 16 * limbs / 2 + 3;
    add_pair(
        "set_clear_bit", size, [y, n] { return arbitrary(y->set_bit(n).clear_bit(n).sign()); },
        [gy, n] {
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

}  // namespace

void register_vocabulary() {
    std::mt19937_64 rng(20261224);
    register_roots(rng);
    register_inverses(rng);
    register_single_bits(rng);
    register_floor_division(rng);
}

}  // namespace bench
