// Fuzz operations: shifts, bitwise operations on the two's-complement values,
// and number theory (pow, isqrt, gcd, lcm, powmod).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "fuzz/fuzz_program.h"

namespace fuzz {

// Variant 0: receiver <<= count; 1: receiver >>= count; 2: receiver :=
// operand << count; 3: receiver := operand >> count. A byte from 0xF8 up
// gives a negative count, any other one 0..200.
void program::shift() {
    const uint8_t k = in_.byte();
    const int count = k >= 0xF8 ? -static_cast<int>(k - 0xF7) : k % 201;
    note_int("count", count);
    const bool left = (variant_ & 1) == 0;
    const bool compound = variant_ < 2;
    arbitrary& x = x_[compound ? a_ : b_];
    if (count < 0) {
        expect_throws<std::domain_error>(
            [&] {
                if (variant_ == 0) x <<= count;
                if (variant_ == 1) x >>= count;
                if (variant_ == 2) static_cast<void>(x << count);
                if (variant_ == 3) static_cast<void>(x >> count);
            },
            "a negative shift count throws");
        return;
    }
    if (left && widened_size(x) + static_cast<std::size_t>(count) / 16 + 1 > kMaxLimbs) return;
    mpz_class want;
    const mpz_class& m = m_[compound ? a_ : b_];
    if (left) {
        mpz_mul_2exp(want.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(count));
    } else {
        mpz_fdiv_q_2exp(want.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(count));
    }
    if (compound) {
        arbitrary& r = left ? (x <<= count) : (x >>= count);
        expect(&r == &x, "a compound shift returns the receiver", a_);
        expect(shapes::normalized(x), "a compound shift leaves the receiver normalized", a_);
        expect_unchanged("a compound shift changed another number", a_);
        m_[a_] = want;
        return;
    }
    arbitrary result = left ? x << count : x >> count;
    expect_unchanged("a shift changed its operand");
    put(a_, std::move(result), want);
}

// On the two's-complement values. Variant 0: receiver op= operand; 1:
// receiver := operand op remainder slot; 2: receiver := operand op n or
// n op operand, n an integer of any width; 3: receiver := ~operand. The
// operator (& | ^) and the side of n come from a byte.
void program::bitwise() {
    const uint8_t how = variant_ == 3 ? 0 : in_.byte();
    const unsigned which = how % 3;
    const bool int_left = how & 4;
    static const char* const names[3] = {"&", "|", "^"};
    const auto mirror = [which](const mpz_class& l, const mpz_class& r) {
        mpz_class z;
        if (which == 0) mpz_and(z.get_mpz_t(), l.get_mpz_t(), r.get_mpz_t());
        if (which == 1) mpz_ior(z.get_mpz_t(), l.get_mpz_t(), r.get_mpz_t());
        if (which == 2) mpz_xor(z.get_mpz_t(), l.get_mpz_t(), r.get_mpz_t());
        return z;
    };
    const auto apply = [which](const arbitrary& l, const arbitrary& r) {
        return which == 0 ? l & r : which == 1 ? l | r : l ^ r;
    };
    if (variant_ == 3) {
        mpz_class want;
        mpz_com(want.get_mpz_t(), m_[b_].get_mpz_t());
        arbitrary result = ~x_[b_];
        expect_unchanged("~ changed its operand");
        put(a_, std::move(result), want);
        return;
    }
    detail_ += names[which];
    if (variant_ == 0) {
        arbitrary& x = x_[a_];
        const mpz_class want = mirror(m_[a_], m_[b_]);
        arbitrary& r = which == 0 ? (x &= x_[b_]) : which == 1 ? (x |= x_[b_]) : (x ^= x_[b_]);
        expect(&r == &x, "a compound bitwise operator returns the receiver", a_);
        expect(shapes::normalized(x), "a compound bitwise operator normalizes", a_);
        expect_unchanged("a compound bitwise operator changed another number", a_);
        m_[a_] = want;
        return;
    }
    if (variant_ == 1) {
        const mpz_class want = mirror(m_[b_], m_[c_]);
        arbitrary result = apply(x_[b_], x_[c_]);
        expect_unchanged("a bitwise operator changed an operand");
        put(a_, std::move(result), want);
        return;
    }
    with_integer(in_.byte(), [&](auto v, const mpz_class& n) {
        const mpz_class want = int_left ? mirror(n, m_[b_]) : mirror(m_[b_], n);
        arbitrary result = int_left ? (which == 0   ? v & x_[b_]
                                       : which == 1 ? v | x_[b_]
                                                    : v ^ x_[b_])
                                    : (which == 0   ? x_[b_] & v
                                       : which == 1 ? x_[b_] | v
                                                    : x_[b_] ^ v);
        expect_unchanged("a bitwise operator changed an operand");
        put(a_, std::move(result), want);
    });
}

// receiver := pow(operand, a byte), when the power stays within the
// growth bound.
void program::power() {
    const unsigned e = in_.byte();
    note_int("e", e);
    const mpz_class& m = m_[b_];
    const std::size_t bits = abs(m) <= 1 ? 0 : mpz_sizeinbase(m.get_mpz_t(), 2);
    if (bits * e > (kMaxLimbs - 2) * 16) return;
    mpz_class want;
    mpz_pow_ui(want.get_mpz_t(), m.get_mpz_t(), e);
    arbitrary result = pow(x_[b_], e);
    expect_unchanged("pow changed its base");
    put(a_, std::move(result), want);
}

// receiver := isqrt(operand); a negative operand throws.
void program::square_root() {
    if (m_[b_] < 0) {
        expect_throws<std::domain_error>([&] { isqrt(x_[b_]); },
                                         "isqrt of a negative number throws");
        return;
    }
    mpz_class want;
    mpz_sqrt(want.get_mpz_t(), m_[b_].get_mpz_t());
    arbitrary result = isqrt(x_[b_]);
    expect_unchanged("isqrt changed its operand");
    put(a_, std::move(result), want);
}

// receiver := gcd (variant bit 0 clear) or lcm of operand and remainder
// slot.
void program::divisors() {
    const bool least = variant_ & 1;
    if (least && product_too_big(widened_size(x_[b_]), widened_size(x_[c_]))) return;
    mpz_class want;
    if (least) {
        mpz_lcm(want.get_mpz_t(), m_[b_].get_mpz_t(), m_[c_].get_mpz_t());
    } else {
        mpz_gcd(want.get_mpz_t(), m_[b_].get_mpz_t(), m_[c_].get_mpz_t());
    }
    arbitrary result = least ? lcm(x_[b_], x_[c_]) : gcd(x_[b_], x_[c_]);
    expect_unchanged("gcd or lcm changed an operand");
    put(a_, std::move(result), want);
}

// receiver := powmod(operand, remainder slot, the slot of a byte's low
// bits); a modulus <= 0 throws, and so does a negative exponent of a base
// with no inverse (with one, it is a power of the inverse, as Python's
// pow(b, e, m) and mpz_powm). Skipped when the exponent's bits times the
// modulus's limbs squared pass a bound.
void program::power_mod() {
    const unsigned mod_slot = in_.byte() & 3;
    note_int("modulus slot", mod_slot);
    const mpz_class& base = m_[b_];
    const mpz_class& exponent = m_[c_];
    const mpz_class& modulus = m_[mod_slot];
    mpz_class inverse;
    if (modulus <= 0 ||
        (exponent < 0 && modulus != 1 &&
         mpz_invert(inverse.get_mpz_t(), base.get_mpz_t(), modulus.get_mpz_t()) == 0)) {
        expect_throws<std::domain_error>(
            [&] { powmod(x_[b_], x_[c_], x_[mod_slot]); },
            "powmod with a modulus <= 0, or a negative exponent and no inverse, throws");
        return;
    }
    const std::size_t e_bits = mpz_sizeinbase(exponent.get_mpz_t(), 2);
    const std::size_t m_limbs = 1 + mpz_sizeinbase(modulus.get_mpz_t(), 2) / 16;
    const std::size_t b_limbs = 1 + mpz_sizeinbase(base.get_mpz_t(), 2) / 16;
    if (e_bits * m_limbs * m_limbs > 400000 || b_limbs * m_limbs > 40000) return;
    mpz_class want;
    if (modulus != 1)
        mpz_powm(want.get_mpz_t(), base.get_mpz_t(), exponent.get_mpz_t(), modulus.get_mpz_t());
    arbitrary result = powmod(x_[b_], x_[c_], x_[mod_slot]);
    expect_unchanged("powmod changed an operand");
    put(a_, std::move(result), want);
}

}  // namespace fuzz

namespace fuzz {

// Counts of any width. Variant 0: operand >> a count beyond its bit length
// (2^32 + k, 2^64 - 1 - k, or 128 bits), which gives 0 or -1; 1: operand
// << such a count, zero for a zero operand and else std::length_error
// (nothing changed) when the result would reach 2^64 bits, skipped below;
// 2: pow(operand, e) for a small e of a type a byte picks (up to 128 bits),
// against GMP, or for a huge e: immediate for 0, 1 and -1, else
// std::length_error where the power reaches 2^64 bits; 3: a negative count
// of any signed type, std::domain_error for <<=, >>= and pow.
void program::wide_count() {
    const uint8_t k = in_.byte();
    const arbitrary& x = x_[b_];
    const mpz_class& m = m_[b_];
    const std::size_t bits = x.bit_length();
    const uint64_t huge = (k & 0x80) ? UINT64_MAX - (k & 0x3F) : (uint64_t{1} << 32) + (k & 0x3F);
    note_int("k", k);
    const auto result_of_huge_left = [&](auto count, bool reaches_2_64) {
        if (m == 0) {
            put(a_, x << count, 0);
        } else if (reaches_2_64) {
            expect_throws<std::length_error>([&] { (void)(x << count); },
                                             "a shift to 2^64 bits or more throws length_error");
        }
    };
    if (variant_ == 0 || variant_ == 1) {
#ifdef ARBITRARY_HAS_INT128
        if (k & 0x40) {
            const arbitrary_detail::uint128 count = (arbitrary_detail::uint128{1} << 64) + k;
            if (variant_ == 0) {
                put(a_, x >> count, sgn(m) < 0 ? -1 : 0);
            } else {
                result_of_huge_left(count, true);
            }
            expect_unchanged("a shift changed its operand", a_);
            return;
        }
#endif
        if (variant_ == 0) {
            put(a_, x >> huge, sgn(m) < 0 ? -1 : 0);
        } else {
            result_of_huge_left(huge, huge > UINT64_MAX - bits);
        }
        expect_unchanged("a shift changed its operand", a_);
        return;
    }
    if (variant_ == 3) {
        with_integer(in_.byte(), [&](auto v, const mpz_class& n) {
            if (n >= 0) return;
            arbitrary& r = x_[a_];
            expect_throws<std::domain_error>([&] { r <<= v; }, "<<= a negative count throws");
            expect_throws<std::domain_error>([&] { r >>= v; }, ">>= a negative count throws");
            expect_throws<std::domain_error>([&] { (void)pow(r, v); },
                                             "pow with a negative exponent throws");
        });
        return;
    }
    // pow: small exponents of any type, or a huge one.
    if (k & 0x80) {
        const bool unit = m == 0 || m == 1 || m == -1;
        if (unit) {
            const mpz_class want = m == 0 ? 0 : (m == -1 && (huge & 1) ? -1 : 1);
            put(a_, pow(x, huge), want);
        } else if (bits >= 2 && (bits - 1) > (UINT64_MAX - 1) / huge) {
            expect_throws<std::length_error>([&] { (void)pow(x, huge); },
                                             "a power of 2^64 bits or more throws length_error");
        }
        expect_unchanged("pow changed its base", a_);
        return;
    }
    const unsigned e = k % 40;
    if (bits * e / 16 + 2 > kMaxLimbs) return;
    mpz_class want;
    mpz_pow_ui(want.get_mpz_t(), m.get_mpz_t(), e);
    arbitrary result;
    switch ((k >> 5) & 3) {
        case 0:
            result = pow(x, static_cast<uint8_t>(e));
            break;
        case 1:
            result = pow(x, static_cast<std::size_t>(e));
            break;
#ifdef ARBITRARY_HAS_INT128
        case 2:
            result = pow(x, static_cast<arbitrary_detail::uint128>(e));
            break;
#endif
        default:
            result = pow(x, static_cast<long long>(e));
            break;
    }
    expect_unchanged("pow changed its base", a_);
    put(a_, std::move(result), want);
}

}  // namespace fuzz
