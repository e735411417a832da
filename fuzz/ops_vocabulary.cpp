// Fuzz operations: single bits and bit counts, n-th roots and the square
// test, modular inverses, floor division, ++ and --, the literal's text, and
// the combinatorial numbers.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "fuzz/fuzz_program.h"

namespace fuzz {

// Bit positions: a byte below 0xC0 is the position itself, one below 0xF0 is
// followed by a limb (0..65535), and any other byte by a word, moved to the
// top of std::size_t's range (bits that only a test reads). Variant 0:
// test_bit of the operand; 1, 2, 3: set_bit, clear_bit, flip_bit of the
// receiver in place, skipped when the number could outgrow the growth bound.
void program::single_bit() {
    const uint8_t k = in_.byte();
    const std::size_t n = k < 0xC0   ? k
                          : k < 0xF0 ? in_.limb()
                                     : static_cast<std::size_t>(-1) - in_.word();
    detail_ += "n=" + std::to_string(n) + " ";
    if (variant_ == 0) {
        const bool bit = x_[b_].test_bit(n);
        expect(bit == (mpz_tstbit(m_[b_].get_mpz_t(), n) != 0), "test_bit", b_);
        expect_unchanged("test_bit changed a number");
        return;
    }
    if (n / 16 + 2 > kMaxLimbs) return;
    arbitrary& x = x_[a_];
    mpz_class& m = m_[a_];
    static const char* const names[] = {"", "set_bit", "clear_bit", "flip_bit"};
    detail_ += names[variant_];
    arbitrary& r = variant_ == 1 ? x.set_bit(n) : variant_ == 2 ? x.clear_bit(n) : x.flip_bit(n);
    if (variant_ == 1) mpz_setbit(m.get_mpz_t(), n);
    if (variant_ == 2) mpz_clrbit(m.get_mpz_t(), n);
    if (variant_ == 3) mpz_combit(m.get_mpz_t(), n);
    expect(&r == &x, "a bit change returns the receiver", a_);
    expect(shapes::normalized(x), "a bit change leaves the receiver normalized", a_);
    expect_unchanged("a bit change changed another number", a_);
}

// Variant bit 0 clear: receiver := operand.popcount(), the one bits of
// |operand|; set: receiver := operand.countr_zero(), which throws for 0.
void program::bit_count() {
    const mpz_class magnitude = abs(m_[b_]);
    if ((variant_ & 1) == 0) {
        const std::size_t count = x_[b_].popcount();
        expect_unchanged("popcount changed a number");
        put(a_, arbitrary(count), shapes::from_u64(mpz_popcount(magnitude.get_mpz_t())));
        return;
    }
    if (magnitude == 0) {
        expect_throws<std::domain_error>([&] { x_[b_].countr_zero(); }, "countr_zero of 0 throws");
        return;
    }
    const std::size_t count = x_[b_].countr_zero();
    expect_unchanged("countr_zero changed a number");
    put(a_, arbitrary(count), shapes::from_u64(mpz_scan1(magnitude.get_mpz_t(), 0)));
}

// Variant 0: receiver := iroot(operand, a byte); 1: with a degree of any
// integer type; a degree <= 0, and an even one of a negative operand,
// throw. 2 and 3: is_square(operand), which changes nothing.
void program::root() {
    if (variant_ >= 2) {
        const bool square = is_square(x_[b_]);
        expect(square == (mpz_perfect_square_p(m_[b_].get_mpz_t()) != 0), "is_square", b_);
        expect_unchanged("is_square changed a number");
        return;
    }
    const auto take_root = [&](auto n, const mpz_class& degree) {
        if (degree <= 0 || (m_[b_] < 0 && mpz_even_p(degree.get_mpz_t()))) {
            expect_throws<std::domain_error>(
                [&] { iroot(x_[b_], n); },
                "iroot with a degree <= 0, or an even one of a negative number, throws");
            return;
        }
        // A degree past unsigned long is past every bit length: the root
        // is the sign.
        mpz_class want = sgn(m_[b_]);
        if (degree.fits_ulong_p()) mpz_root(want.get_mpz_t(), m_[b_].get_mpz_t(), degree.get_ui());
        arbitrary result = iroot(x_[b_], n);
        expect_unchanged("iroot changed its operand");
        put(a_, std::move(result), want);
    };
    if (variant_ == 0) {
        const uint8_t n = in_.byte();
        note_int("n", n);
        take_root(n, mpz_class(n));
        return;
    }
    with_integer(in_.byte(), take_root);
}

// receiver := invmod(operand, remainder slot), as Python's pow(a, -1, m):
// std::domain_error for m == 0 and when there is no inverse. Skipped for a
// modulus past 100 limbs (a untraced division per step of Euclid's algorithm).
void program::modular_inverse() {
    const mpz_class& a = m_[b_];
    const mpz_class& m = m_[c_];
    const mpz_class n = abs(m);
    if (mpz_sizeinbase(n.get_mpz_t(), 2) > 1600) return;
    mpz_class want;
    const bool exists =
        n == 1 ? true : n != 0 && mpz_invert(want.get_mpz_t(), a.get_mpz_t(), n.get_mpz_t()) != 0;
    if (!exists) {
        expect_throws<std::domain_error>([&] { invmod(x_[b_], x_[c_]); },
                                         "invmod with m == 0 or no inverse throws");
        return;
    }
    if (n == 1) want = 0;
    if (m < 0 && want != 0) want -= n;
    arbitrary result = invmod(x_[b_], x_[c_]);
    expect_unchanged("invmod changed an operand");
    put(a_, std::move(result), want);
}

// Variant bit 0 clear: receiver := floor_div(operand, remainder slot); set:
// floor_mod; a zero divisor throws.
void program::floor_division() {
    const bool modulo = variant_ & 1;
    if (m_[c_] == 0) {
        expect_throws<std::domain_error>(
            [&] { modulo ? floor_mod(x_[b_], x_[c_]) : floor_div(x_[b_], x_[c_]); },
            "floor division by zero throws");
        return;
    }
    mpz_class want;
    if (modulo) {
        mpz_fdiv_r(want.get_mpz_t(), m_[b_].get_mpz_t(), m_[c_].get_mpz_t());
    } else {
        mpz_fdiv_q(want.get_mpz_t(), m_[b_].get_mpz_t(), m_[c_].get_mpz_t());
    }
    arbitrary result = modulo ? floor_mod(x_[b_], x_[c_]) : floor_div(x_[b_], x_[c_]);
    expect_unchanged("floor division changed an operand");
    put(a_, std::move(result), want);
}

// Variant 0: ++receiver; 1: --receiver; 2: receiver := operand++; 3:
// receiver := operand-- (the operand stepped, the receiver taking its value
// before; the same slot ends where it started).
void program::step() {
    if (sum_too_big(widened_size(x_[a_]), 2) || sum_too_big(widened_size(x_[b_]), 2)) return;
    const bool up = (variant_ & 1) == 0;
    if (variant_ < 2) {
        arbitrary& x = x_[a_];
        arbitrary& r = up ? ++x : --x;
        expect(&r == &x, "prefix ++ and -- return the receiver", a_);
        expect_unchanged("++ or -- changed another number", a_);
        m_[a_] += up ? 1 : -1;
        return;
    }
    const mpz_class before = m_[b_];
    x_[a_] = up ? x_[b_]++ : x_[b_]--;
    m_[b_] += up ? 1 : -1;
    m_[a_] = before;
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (i != a_ && i != b_) expect(same_fields(x_[i], before_[i]), "postfix", i);
    }
}

// receiver := from_literal of a literal's spelling built from the input: a
// byte for the base (decimal, 0x or 0X, 0b or 0B, a leading 0 for octal), a
// byte for the digit count (1..64), and one byte a digit: its low bits
// the digit, its top bit a ' before it. A last byte may spoil the text (a
// digit of the next base, a separator at the end, at the start or after 0x
// or 0b, two of them), which must throw std::invalid_argument.
void program::literal() {
    const uint8_t kind = in_.byte();
    static const int bases[] = {10, 16, 2, 8};
    const int base = bases[kind & 3];
    const std::size_t count = 1 + in_.byte() % 64;
    std::string text = base == 16  ? (kind & 4 ? "0X" : "0x")
                       : base == 2 ? (kind & 4 ? "0B" : "0b")
                       : base == 8 ? "0"
                                   : "";
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t d = in_.byte();
        int v = (d & 0x7F) % base;
        if (i == 0 && base == 10 && v == 0) v = count == 1 ? 0 : 1;  // 0 starts no decimal
        const char c = static_cast<char>(v < 10 ? '0' + v : (kind & 8 ? 'A' : 'a') + v - 10);
        if ((d & 0x80) && i > 0) text += '\'';
        text += c;
        digits += c;
    }
    const uint8_t spoil = in_.byte() % 8;
    detail_ += "text=" + text + " ";
    if (spoil >= 4) {
        if (spoil == 4) text += static_cast<char>(base == 16 ? 'g' : base == 10 ? 'a' : '0' + base);
        if (spoil == 5) text += '\'';
        if (spoil == 6) text.insert(base == 10 || base == 8 ? 0 : 2, 1, '\'');
        if (spoil == 7) text.insert(text.size() - 1, "''");
        detail_ += "spoilt=" + text + " ";
        expect_throws<std::invalid_argument>(
            [&] { arbitrary_detail::from_literal(text.data(), text.size()); },
            "a malformed literal throws");
        return;
    }
    const mpz_class want(digits, base);
    arbitrary result = arbitrary_detail::from_literal(text.data(), text.size());
    expect_unchanged("from_literal changed a number");
    put(a_, std::move(result), want);
}

// A byte picks the function, the next its index: a byte, or with variant
// bit 0 a limb taken below a bound that keeps the result within the growth
// bound. receiver := factorial, double_factorial, primorial, fibonacci or
// lucas of the index, or binomial(operand, index) for any operand (negative
// too, as mpz_bin_ui), skipped when GMP's result outgrows the bound. Variant
// bit 1 negates the index (minus one): each throws std::domain_error.
void program::combinatorics() {
    const unsigned which = in_.byte() % 6;
    static const char* const names[] = {"factorial", "double_factorial", "primorial", "fibonacci",
                                        "lucas",     "binomial"};
    // The largest index whose result stays below kMaxLimbs limbs, by function.
    static const unsigned long bounds[] = {400, 700, 2000, 4500, 4500, 0xFFFF};
    const unsigned long index = (variant_ & 1) != 0 ? in_.limb() % bounds[which] : in_.byte();
    detail_ += names[which];
    detail_ += " n=" + std::to_string(index) + " ";
    using gmp_function = void (*)(mpz_ptr, unsigned long);
    static const gmp_function gmp[] = {mpz_fac_ui, mpz_2fac_ui, mpz_primorial_ui, mpz_fib_ui,
                                       mpz_lucnum_ui};
    const auto ours = [&](auto n) {
        switch (which) {
            case 0:
                return arbitrary::factorial(n);
            case 1:
                return arbitrary::double_factorial(n);
            case 2:
                return arbitrary::primorial(n);
            case 3:
                return arbitrary::fibonacci(n);
            case 4:
                return arbitrary::lucas(n);
            default:
                return arbitrary::binomial(x_[b_], n);
        }
    };
    if ((variant_ & 2) != 0) {
        const long negative = -1 - static_cast<long>(index);
        expect_throws<std::domain_error>([&] { ours(negative); }, "a negative index (or k) throws");
        return;
    }
    mpz_class want;
    if (which < 5) {
        gmp[which](want.get_mpz_t(), index);
    } else {
        // n choose k for n >= 0, else (-n + k - 1) choose k: below n^s for
        // s the shorter side, so GMP is asked only for what fits.
        const mpz_class n = m_[b_] >= 0 ? m_[b_] : mpz_class(-m_[b_] + index - 1);
        if (n >= index) {
            const mpz_class rest = n - index;
            const unsigned long shorter = rest < index ? rest.get_ui() : index;
            if (shorter * mpz_sizeinbase(n.get_mpz_t(), 2) > 16 * (kMaxLimbs - 2)) return;
        }
        mpz_bin_ui(want.get_mpz_t(), m_[b_].get_mpz_t(), index);
    }
    if (mpz_sizeinbase(want.get_mpz_t(), 2) > 16 * (kMaxLimbs - 2)) return;
    arbitrary result = ours(index);
    expect_unchanged("a combinatorial number changed an operand");
    put(a_, std::move(result), want);
}

}  // namespace fuzz
