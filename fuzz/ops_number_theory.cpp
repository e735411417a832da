// Fuzz operations: exact division and divisibility, roots with their
// remainders and floored division with both parts, the extended gcd, the
// Jacobi and Kronecker symbols, and the primes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "fuzz/fuzz_program.h"

namespace fuzz {

namespace {

// Numbers of more bits than this skip the prime operations (GMP's mirror
// runs thirty rounds, a previous prime a search of its own).
constexpr std::size_t kMaxPrimeBits = 1100;
constexpr std::size_t kMaxPrevPrimeBits = 200;

bool gmp_prime(const mpz_class& x) {
    return x > 0 && mpz_probab_prime_p(x.get_mpz_t(), 30) > 0;
}

}  // namespace

// Variant bit 0 clear: receiver := divexact(operand * remainder slot,
// remainder slot), which is the operand (and divexact of that product plus 1
// is called too, its result unchecked); set: receiver := divisible(operand,
// remainder slot) as 0 or 1. A zero divisor throws.
void program::exact_division() {
    if ((variant_ & 1) == 0) {
        if (product_too_big(widened_size(x_[b_]), widened_size(x_[c_]))) return;
        const arbitrary a = x_[b_] * x_[c_];
        if (m_[c_] == 0) {
            expect_throws<std::domain_error>([&] { divexact(a, x_[c_]); },
                                             "divexact by zero throws");
            return;
        }
        const mpz_class want = m_[b_];
        // A dividend the divisor does not divide gives some number, never
        // undefined behaviour (the sanitizers and the assertions watch it).
        if (abs(m_[c_]) > 1) {
            static_cast<void>(divexact(a + 1, x_[c_]));
            expect_unchanged("divexact of a non-multiple changed an operand");
        }
        arbitrary result = divexact(a, x_[c_]);
        expect_unchanged("divexact changed an operand");
        put(a_, std::move(result), want);
        return;
    }
    if (m_[c_] == 0) {
        expect_throws<std::domain_error>([&] { divisible(x_[b_], x_[c_]); },
                                         "divisible by zero throws");
        return;
    }
    const bool want = mpz_divisible_p(m_[b_].get_mpz_t(), m_[c_].get_mpz_t()) != 0;
    const bool got = divisible(x_[b_], x_[c_]);
    expect_unchanged("divisible changed an operand");
    put(a_, arbitrary(got ? 1 : 0), want ? 1 : 0);
}

// Variant 0: sqrtrem(operand); 1: rootrem(operand, a byte's degree, 0
// throwing); 2 and 3: floor_divrem(operand, remainder slot). The first part
// goes to the receiver, the second to the remainder slot (when it is
// another), each checked against GMP.
void program::remainders() {
    const mpz_class& x = m_[b_];
    mpz_class first, second;
    std::pair<arbitrary, arbitrary> got;
    if (variant_ == 0) {
        if (x < 0) {
            expect_throws<std::domain_error>([&] { sqrtrem(x_[b_]); }, "sqrtrem of x < 0 throws");
            return;
        }
        mpz_sqrtrem(first.get_mpz_t(), second.get_mpz_t(), x.get_mpz_t());
        got = sqrtrem(x_[b_]);
    } else if (variant_ == 1) {
        const unsigned n = in_.byte() % 20;
        note_int("degree", n);
        if (n == 0 || (x < 0 && n % 2 == 0)) {
            expect_throws<std::domain_error>([&] { rootrem(x_[b_], n); },
                                             "rootrem of degree 0 or an even root of x < 0 throws");
            return;
        }
        mpz_rootrem(first.get_mpz_t(), second.get_mpz_t(), x.get_mpz_t(), n);
        got = rootrem(x_[b_], n);
    } else {
        if (m_[c_] == 0) {
            expect_throws<std::domain_error>([&] { floor_divrem(x_[b_], x_[c_]); },
                                             "floor_divrem by zero throws");
            return;
        }
        mpz_fdiv_qr(first.get_mpz_t(), second.get_mpz_t(), x.get_mpz_t(), m_[c_].get_mpz_t());
        got = floor_divrem(x_[b_], x_[c_]);
    }
    expect_unchanged("a root or division with its remainder changed an operand");
    expect(shapes::normalized(got.second), "the second part is normalized", c_);
    expect(shapes::value_of(got.second) == second, "the second part", c_);
    put(a_, std::move(got.first), first);
    if (c_ != a_) put(c_, std::move(got.second), second);
}

// receiver := g and remainder slot := s of gcdext(operand, remainder slot)
// (when it is another slot), with s and t both GMP's.
void program::extended_gcd() {
    mpz_class g, s, t;
    mpz_gcdext(g.get_mpz_t(), s.get_mpz_t(), t.get_mpz_t(), m_[b_].get_mpz_t(), m_[c_].get_mpz_t());
    std::tuple<arbitrary, arbitrary, arbitrary> got = gcdext(x_[b_], x_[c_]);
    expect_unchanged("gcdext changed an operand");
    expect(shapes::value_of(std::get<1>(got)) == s, "gcdext's s", a_);
    expect(shapes::value_of(std::get<2>(got)) == t, "gcdext's t", a_);
    expect(shapes::normalized(std::get<1>(got)) && shapes::normalized(std::get<2>(got)),
           "gcdext's cofactors are normalized", a_);
    put(a_, std::move(std::get<0>(got)), g);
    if (c_ != a_) put(c_, std::move(std::get<1>(got)), s);
}

// Variant bit 0 clear: receiver := jacobi(operand, remainder slot), which
// throws for an even or non-positive n; set: kronecker.
void program::symbols() {
    const mpz_class& a = m_[b_];
    const mpz_class& n = m_[c_];
    if ((variant_ & 1) == 0) {
        if (n <= 0 || mpz_even_p(n.get_mpz_t())) {
            expect_throws<std::domain_error>([&] { jacobi(x_[b_], x_[c_]); },
                                             "jacobi with an even or non-positive n throws");
            return;
        }
        const int got = jacobi(x_[b_], x_[c_]);
        expect_unchanged("jacobi changed an operand");
        put(a_, arbitrary(got), mpz_jacobi(a.get_mpz_t(), n.get_mpz_t()));
        return;
    }
    const int got = kronecker(x_[b_], x_[c_]);
    expect_unchanged("kronecker changed an operand");
    put(a_, arbitrary(got), mpz_kronecker(a.get_mpz_t(), n.get_mpz_t()));
}

// Variant 0 and 3: receiver := is_probable_prime(operand) as 0 or 1 (no
// negative number is prime); 1: next_prime(operand); 2: prev_prime(operand),
// which throws for an operand <= 2.
void program::primes() {
    const mpz_class& x = m_[b_];
    const std::size_t bits = mpz_sizeinbase(x.get_mpz_t(), 2);
    if (bits > kMaxPrimeBits) return;
    if (variant_ == 1) {
        mpz_class want;
        mpz_nextprime(want.get_mpz_t(), x.get_mpz_t());
        arbitrary result = next_prime(x_[b_]);
        expect_unchanged("next_prime changed an operand");
        put(a_, std::move(result), want);
        return;
    }
    if (variant_ == 2) {
        if (x <= 2) {
            expect_throws<std::domain_error>([&] { prev_prime(x_[b_]); },
                                             "prev_prime of x <= 2 throws");
            return;
        }
        if (bits > kMaxPrevPrimeBits) return;
        mpz_class want = x - 1;
        while (!gmp_prime(want))
            want -= 1;
        arbitrary result = prev_prime(x_[b_]);
        expect_unchanged("prev_prime changed an operand");
        put(a_, std::move(result), want);
        return;
    }
    const bool got = is_probable_prime(x_[b_]);
    expect_unchanged("is_probable_prime changed an operand");
    put(a_, arbitrary(got ? 1 : 0), gmp_prime(x) ? 1 : 0);
}

}  // namespace fuzz
