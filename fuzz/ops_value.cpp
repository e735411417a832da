// Fuzz operations: the value operators (binary with numbers and integers of
// every width, the compound ones, unary) and swaps and moves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "fuzz/fuzz_program.h"
#include "tests/support/number_shapes.h"

namespace fuzz {

// receiver := operand op remainder slot, the left operand a copy (a
// temporary, worked on in place) when bit 3 is set.
void program::binary() {
    const uint8_t how = in_.byte();
    const unsigned which = how % 5;
    const bool temporary = how & 8;
    detail_ += binary_names[which];
    const std::size_t l = widened_size(x_[b_]), r = widened_size(x_[c_]);
    if (which == 2 ? product_too_big(l, r) : sum_too_big(l, r)) return;
    const arbitrary& x = x_[b_];
    const arbitrary& y = x_[c_];
    if (which >= 3 && m_[c_] == 0) {
        expect_throws<std::domain_error>(
            [&] { temporary ? binary_op(which, arbitrary(x), y) : binary_op(which, x, y); },
            "division by zero throws");
        return;
    }
    const mpz_class want = binary_mirror(which, m_[b_], m_[c_]);
    arbitrary result = temporary ? binary_op(which, arbitrary(x), y) : binary_op(which, x, y);
    expect_unchanged("a binary operator changed an operand");
    put(a_, std::move(result), want);
}

// With an integer of the type a byte picks. The kind (low three bits of
// a byte): 0..4 receiver := operand op n (n op operand when bit 3 is
// set; the operand a temporary when bit 4 is), 5 receiver op= n (+ - * /
// % by bits 5..7), 6 construction from n, 7 assignment of n.
void program::binary_int() {
    const uint8_t how = in_.byte();
    with_integer(in_.byte(), [&](auto v, const mpz_class& n) { binary_integer(how, v, n); });
}

// The steps of binary_int for an integer v of any type T.
template <class T>
void program::binary_integer(uint8_t how, T v, const mpz_class& n) {
    const unsigned kind = how & 7;
    const bool int_left = how & 8;
    const bool temporary = how & 16;
    const std::size_t limbs_of_v = 1 + sizeof(T) / 2;  // with a carry
    {
        if (int_left && kind < 5) detail_ += "(n on the left) ";
        if (kind < 5) {
            detail_ += binary_names[kind];
            const arbitrary& x = x_[b_];
            if (widened_size(x) + limbs_of_v > kMaxLimbs) return;
            const mpz_class& left = int_left ? n : m_[b_];
            const mpz_class& right = int_left ? m_[b_] : n;
            const auto run = [&] {
                return int_left    ? binary_op(kind, v, x)
                       : temporary ? binary_op(kind, arbitrary(x), v)
                                   : binary_op(kind, x, v);
            };
            if (kind >= 3 && right == 0) {
                expect_throws<std::domain_error>(run, "division by zero throws");
                return;
            }
            const mpz_class want = binary_mirror(kind, left, right);
            arbitrary result = run();
            expect_unchanged("a binary operator changed an operand");
            put(a_, std::move(result), want);
        } else if (kind == 5) {
            const unsigned which = (how >> 5) % 5;
            detail_ += binary_names[which];
            detail_ += '=';
            arbitrary& x = x_[a_];
            if (widened_size(x) + limbs_of_v > kMaxLimbs) return;
            if (which >= 3 && n == 0) {
                expect_throws<std::domain_error>([&] { which == 3 ? x /= v : x %= v; },
                                                 "division by zero throws");
                return;
            }
            switch (which) {
                case 0:
                    x += v;
                    break;
                case 1:
                    x -= v;
                    break;
                case 2:
                    x *= v;
                    break;
                case 3:
                    x /= v;
                    break;
                default:
                    x %= v;
                    break;
            }
            if (which >= 3) expect(shapes::normalized(x), "a quotient is normalized", a_);
            expect_unchanged("a compound operator changed another number", a_);
            m_[a_] = binary_mirror(which, m_[a_], n);
        } else if (kind == 6) {
            arbitrary x(v);
            expect(x.limbs.empty() == n.fits_sint_p(),
                   "an integer that fits in int32_t is held in small form", a_);
            put(a_, std::move(x), n);
        } else {
            x_[a_] = v;
            const bool small = x_[a_].limbs.empty();
            expect(small == n.fits_sint_p(),
                   "an integer that fits in int32_t is assigned in small form", a_);
            expect(shapes::normalized(x_[a_]), "an assigned integer is normalized", a_);
            if (small) {
                expect(x_[a_].non_negative == before_[a_].non_negative,
                       "assignment of a small integer keeps the flag", a_);
            }
            m_[a_] = n;
        }
    }
}

// receiver := -operand, +operand, abs(operand), -(a temporary copy).
void program::unary() {
    const arbitrary& x = x_[b_];
    const mpz_class& m = m_[b_];
    arbitrary result = variant_ == 0   ? -x
                       : variant_ == 1 ? +x
                       : variant_ == 2 ? abs(x)
                                       : -arbitrary(x);
    expect_unchanged("a unary operator changed its operand");
    put(a_, std::move(result),
        variant_ == 1   ? m
        : variant_ == 2 ? mpz_class(abs(m))
                        : mpz_class(-m));
}

// receiver += t or -= t (bit 2 of a byte) for a temporary t, by the byte's
// low two bits: 0 operand * remainder slot, 1 operand / remainder slot (%
// when bit 3 is set), 2 (operand * remainder slot + receiver) % the slot of
// a second byte, 3 a copy of the operand. The receiver may be any of the
// operands; t is made before the receiver changes. The receiver ends with
// the fields the const overload gives it.
void program::accumulate() {
    const uint8_t how = in_.byte();
    const unsigned which = how & 3;
    const bool subtract = how & 4;
    const bool remainder = how & 8;
    const unsigned mod_slot = in_.byte() & 3;
    detail_ += subtract ? "-= " : "+= ";
    const std::size_t l = widened_size(x_[b_]), r = widened_size(x_[c_]);
    const std::size_t receiver = widened_size(x_[a_]);
    if (product_too_big(l, r) || sum_too_big(std::max(l + r, receiver), 1)) return;
    const mpz_class& y = m_[b_];
    const mpz_class& z = m_[c_];
    const std::size_t divisor = which == 2 ? mod_slot : c_;
    if ((which == 1 || which == 2) && m_[divisor] == 0) return;
    mpz_class t;
    switch (which) {
        case 0:
            detail_ += "operand * remainder slot";
            t = y * z;
            break;
        case 1:
            detail_ += remainder ? "operand % remainder slot" : "operand / remainder slot";
            t = remainder ? shapes::remainder_of(y, z) : shapes::quotient_of(y, z);
            break;
        case 2:
            note_int("modulus slot", mod_slot);
            detail_ += "(operand * remainder slot + receiver) % modulus slot";
            t = shapes::remainder_of(y * z + m_[a_], m_[mod_slot]);
            break;
        default:
            detail_ += "a copy of the operand";
            t = y;
            break;
    }
    const mpz_class want = subtract ? mpz_class(m_[a_] - t) : mpz_class(m_[a_] + t);
    const auto make = [&]() -> arbitrary {
        switch (which) {
            case 0:
                return x_[b_] * x_[c_];
            case 1:
                return remainder ? x_[b_] % x_[c_] : x_[b_] / x_[c_];
            case 2:
                return (x_[b_] * x_[c_] + x_[a_]) % x_[mod_slot];
            default:
                return arbitrary(x_[b_]);
        }
    };
    // The receiver ends as the const overload leaves it, shape and all.
    const arbitrary operand = make();
    arbitrary by_const = x_[a_];
    if (subtract) {
        by_const -= operand;
    } else {
        by_const += operand;
    }
    arbitrary& x = x_[a_];
    if (subtract) {
        x -= make();
    } else {
        x += make();
    }
    expect(same_fields(x, by_const), "+= or -= of a temporary ends as of a const operand", a_);
    expect_unchanged("+= or -= of a temporary changed another number", a_);
    m_[a_] = want;
}

// Variant 0: receiver.swap(operand); 1: swap(receiver, operand); 2:
// receiver := a number move-constructed from the operand; 3: receiver =
// std::move(operand). A source moved from holds no limbs and some value.
void program::move() {
    arbitrary& x = x_[a_];
    arbitrary& y = x_[b_];
    if (variant_ < 2) {
        if (variant_ == 0) {
            x.swap(y);
        } else {
            swap(x, y);
        }
        expect(same_fields(x, before_[b_]) && same_fields(y, before_[a_]),
               "swap exchanges every field", a_);
        std::swap(m_[a_], m_[b_]);
        return;
    }
    if (a_ == b_ && variant_ == 3) {
        arbitrary& self = y;
        x = std::move(self);
        expect(same_fields(x, before_[a_]), "move assignment to itself changes nothing", a_);
        return;
    }
    const mpz_class value = m_[b_];
    if (variant_ == 2) {
        arbitrary t(std::move(y));
        expect(same_fields(t, before_[b_]), "a move-constructed number holds the source's fields",
               b_);
        expect(y.limbs.empty(), "a source moved from holds no limbs", b_);
        m_[b_] = shapes::value_of(y);
        x = std::move(t);
    } else {
        x = std::move(y);
        expect(y.limbs.empty(), "a source moved from holds no limbs", b_);
        m_[b_] = shapes::value_of(y);
    }
    // Move assignment is copy assignment: a small source keeps the
    // receiver's flag.
    expect(x.limbs == before_[b_].limbs, "a move takes the source's limbs", a_);
    m_[a_] = value;
}

}  // namespace fuzz

namespace fuzz {

// binary_int's steps with a 128-bit integer n (signed for variant bit 0),
// then every comparison of the operand with n on either side, and the
// operand's fits<T>() and explicit casts for both 128-bit types (exact, or
// std::range_error with nothing changed).
void program::int128() {
#ifdef ARBITRARY_HAS_INT128
    using arbitrary_detail::int128;
    using arbitrary_detail::uint128;
    const uint8_t how = in_.byte();
    const uint128 u = in_.any_u128();
    const auto steps = [&](auto v, const mpz_class& n) {
        detail_ += "n=" + n.get_str() + " ";
        binary_integer(how, v, n);
        const arbitrary& x = x_[b_];
        const int c = cmp(m_[b_], n);
        expect((x == v) == (c == 0) && (v == x) == (c == 0), "x == n, n == x", b_);
        expect((x != v) == (c != 0) && (v != x) == (c != 0), "x != n, n != x", b_);
        expect((x < v) == (c < 0) && (v > x) == (c < 0), "x < n, n > x", b_);
        expect((x > v) == (c > 0) && (v < x) == (c > 0), "x > n, n < x", b_);
        expect((x <= v) == (c <= 0) && (v >= x) == (c <= 0), "x <= n, n >= x", b_);
        expect((x >= v) == (c >= 0) && (v <= x) == (c >= 0), "x >= n, n <= x", b_);
        const mpz_class& m = m_[b_];
        const mpz_class p127 = mpz_class(1) << 127;
        const bool in_signed = m >= -p127 && m < p127;
        const bool in_unsigned = m >= 0 && m < (p127 << 1);
        expect(x.fits<int128>() == in_signed, "fits<__int128>", b_);
        expect(x.fits<uint128>() == in_unsigned, "fits<unsigned __int128>", b_);
        // A cast only reads (binary_integer may have changed the receiver
        // before, so the slots are not compared with the step's start).
        const arbitrary before = x;
        const auto range_error = [&](auto cast) {
            try {
                cast();
            } catch (const std::range_error&) {
                return same_fields(x, before);
            }
            return false;
        };
        if (in_signed) {
            expect(shapes::from_i128(static_cast<int128>(x)) == m, "operator __int128", b_);
        } else {
            expect(range_error([&] { (void)static_cast<int128>(x); }),
                   "operator __int128 out of range throws and changes nothing", b_);
        }
        if (in_unsigned) {
            expect(shapes::from_u128(static_cast<uint128>(x)) == m, "operator unsigned __int128",
                   b_);
        } else {
            expect(range_error([&] { (void)static_cast<uint128>(x); }),
                   "operator unsigned __int128 out of range throws and changes nothing", b_);
        }
    };
    if (variant_ & 1) {
        const int128 v = static_cast<int128>(u);
        steps(v, shapes::from_i128(v));
    } else {
        steps(u, shapes::from_u128(u));
    }
#endif
}

}  // namespace fuzz
