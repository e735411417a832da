// The state of the differential fuzz target: four numbers, each with a GMP
// mirror that the same operation is applied to; after every step each
// number's value (read from its fields) must equal its mirror, and the first
// disagreement prints the step and every number before and after it, then
// aborts.
//
// Input format: one byte picks the operation, one byte the slots (two bits
// each for the receiver, the operand and the remainder slot, two for a
// variant), then the operation's own bytes. A program that runs out of bytes
// reads zeros, so every input is a valid program. Long division runs with
// its trace discarded and no wait for a key.
//
// The operations come in families, one source each (fuzz/ops_*.cpp), all
// members of `program`; arbitrary_fuzz.cpp holds the table from op code to
// name and member, and the step loop.
#ifndef ARBITRARY_FUZZ_FUZZ_PROGRAM_H
#define ARBITRARY_FUZZ_FUZZ_PROGRAM_H

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "number/arbitrary.h"
#include "tests/support/value_shapes.h"

namespace fuzz {

constexpr std::size_t kSlots = 4;
// Growth bound: an operation that could leave a number with more limbs than
// this is skipped. It lets products outgrow the multiplication's on-stack
// scratch (a + n + 14 limbs up to 160) and keeps each input to milliseconds.
constexpr std::size_t kMaxLimbs = 200;
constexpr std::size_t kMaxShapeLimbs = 96;  // limbs of a number built from a shape
constexpr std::size_t kMaxText = 400;       // bytes of a text
constexpr std::size_t kMaxSteps = 200;      // operations per input

// Accepts and drops everything: the trace of a short division is written in
// full (so its formatting runs) but goes nowhere.
extern std::ostream null_stream;

// Every field that carries meaning is the same: the form, the limbs (zero
// top limbs included), the flag, and the value in small form.
inline bool same_fields(const arbitrary& x, const arbitrary& y) {
    return x.limbs == y.limbs && x.non_negative == y.non_negative &&
           (!x.limbs.empty() || x.small_value == y.small_value);
}

// The limb count a number has once the arithmetic has widened it.
inline std::size_t widened_size(const arbitrary& x) {
    return x.limbs.empty() ? 2 : x.limbs.size();
}

// The operations, by the first byte of a step (see code_of). A code keeps
// its number: the seeds in fuzz/corpus name operations by it, so a new one
// goes last, before op_count.
enum op_code : unsigned {
    op_int,        // construction from an int, int assignment, or a small form with any flag
    op_text,       // construction from text
    op_limbs,      // a limb-form shape built through the fields
    op_add,        // += number (other, const other, self, const self)
    op_sub,        // -= number
    op_mul,        // *= number
    op_add_int,    // += int
    op_sub_int,    // -= int
    op_mul_int,    // *= int
    op_compare,    // every comparison, with a number and with an int
    op_negate,     // negate
    op_assign,     // assignment of a number (itself included)
    op_copy,       // copy construction
    op_divmod,     // divmod by a word
    op_divide,     // divide, any of the three objects the same
    op_print,      // decimal output with width, fill, adjustment and showpos
    op_normalize,  // normalize
    op_widen,      // widen_for_add, widen_for_mul
    // The value type: results of the operators below go to the receiver, from
    // the operand and the remainder slot as operands.
    op_binary,        // operand + - * / % remainder slot, the left maybe a temporary
    op_binary_int,    // with an integer of any width: binary on either side, op=, construction, =
    op_unary,         // -x, +x, abs(x), -(temporary)
    op_untraced_div,  // /=, %=, divrem
    op_compare_int,   // every comparison with an integer of any width on either side
    op_convert,       // fits<T>, operator T, bool, double, sign, bit_length, magnitude_u64
    op_from_double,   // construction from a double or a float
    op_hash,          // std::hash across the shapes of one value
    op_to_text,       // to_string in bases 2..36 and outside
    op_from_chars,    // from_chars on a built text
    op_parse,         // parse on a built text
    op_read,          // operator>> from a string stream, with and without skipws
    op_shift,         // <<= >>= << >> by 0..200, and a negative count
    op_bitwise,       // &= |= ^= & | ^ ~, with a number or an integer
    op_pow,           // pow with an exponent of a byte
    op_isqrt,         // isqrt
    op_gcd,           // gcd, lcm
    op_powmod,        // powmod
    op_move,          // swap, move construction and move assignment
    op_bit,           // test_bit, set_bit, clear_bit, flip_bit
    op_bit_count,     // popcount, countr_zero
    op_root,          // iroot with a degree of any type, is_square
    op_invmod,        // invmod
    op_floor_div,     // floor_div, floor_mod
    op_step,          // ++ and --, prefix and postfix
    op_literal,       // the _n literal's text
    op_print_base,    // << in hex and oct (showbase, uppercase, width), >> back in every base field
    op_int128,        // binary_int's steps, comparisons and conversions with a 128-bit integer
    op_wide_count,    // shifts and pow by counts of any width: huge, 128-bit, negative
    op_bytes,         // to_bytes, from_bytes, export_words, import_words
    op_random,        // random_bits, random_exact_bits, random_below, random_range
    op_exact,         // divexact, divisible
    op_remainders,    // sqrtrem, rootrem, floor_divrem
    op_gcdext,        // gcdext
    op_symbols,       // jacobi, kronecker
    op_primes,        // is_probable_prime, next_prime, prev_prime
    op_text_out,      // to_chars, parse with base 0, float, long double, format_text
    op_combinatorics,  // factorial, double_factorial, primorial, fibonacci, lucas, binomial
    op_print_grouped,  // decimal << under a locale that groups digits
    op_accumulate,     // += and -= of a temporary: a product, a quotient, (a * b + c) % m
    op_count
};

// The operation of a step's first byte: a byte below op_count is that code
// (the seeds write codes so); one from 200 up picks among the codes from 55
// on, and any other is taken modulo 55, the number of codes before this
// rule, so that a seed whose bytes run on past what it was written for
// decodes as it did when a code is added.
constexpr unsigned legacy_op_count = 55;
constexpr op_code code_of(uint8_t byte) {
    if (byte < op_count) return static_cast<op_code>(byte);
    if (byte >= 200)
        return static_cast<op_code>(legacy_op_count + (byte - 200) % (op_count - legacy_op_count));
    return static_cast<op_code>(byte % legacy_op_count);
}

class program {
public:
    program(const uint8_t* data, std::size_t size) : in_(data, size) {}

    void run();

    // ---- the operations, one family a file; each reads its own bytes ----

    // ops_in_place.cpp: construction, the in-place arithmetic with numbers
    // and ints, negation, assignment, copies and the forms.
    void build_int();
    void build_text();
    void build_limbs();
    void with_number();
    void with_int();
    void negate();
    void assign();
    void copy();
    void normalize();
    void widen();

    // ops_compare_print.cpp: comparisons with numbers and with integers of
    // every width, and decimal output.
    void compare();
    void compare_int();
    void print();

    // ops_division.cpp: the traced divisions and the untraced ones.
    void divmod();
    void divide();
    void untraced_division();

    // ops_value.cpp: the value operators and moves.
    void binary();
    void binary_int();
    void unary();
    void move();
    void accumulate();

    // ops_conversion.cpp: conversions to and from built-in types, hashing.
    void convert();
    void from_double();
    void hash();

    // ops_radix_text.cpp: text in every base, both ways.
    void to_text();
    void read_chars();
    void parse();
    void read_stream();

    // ops_bits.cpp: shifts, bitwise operations and number theory.
    void shift();
    void bitwise();
    void power();
    void square_root();
    void divisors();
    void power_mod();
    // ops_vocabulary.cpp: single bits and bit counts, roots and the square
    // test, modular inverses, floor division, ++ and --, the literal.
    void single_bit();
    void bit_count();
    void root();
    void modular_inverse();
    void floor_division();
    void step();
    void literal();
    void combinatorics();
    // Stream bases, 128-bit integers and counts of any width, in the
    // families above: print_base in ops_compare_print.cpp, int128 in
    // ops_value.cpp, wide_count in ops_bits.cpp.
    void print_base();
    void int128();
    void wide_count();
    // ops_io.cpp: bytes, random numbers, text out.
    void bytes();
    void random();
    // ops_number_theory.cpp: exact division, roots and floored division with
    // their remainders, the extended gcd, the symbols, the primes.
    void exact_division();
    void remainders();
    void extended_gcd();
    void symbols();
    void primes();
    void text_out();
    void print_grouped();

private:
    // ARBITRARY_FUZZ_VERBOSE set: every step and the numbers after it go to
    // standard error, to read what an input does.
    static bool verbose();
    void show() const;
    [[noreturn]] void fail(const char* what, std::size_t slot);

    void expect(bool ok, const char* what, std::size_t slot) {
        if (!ok) fail(what, slot);
    }

    void note_int(const char* name, int64_t v) {
        detail_ += name;
        detail_ += '=';
        detail_ += std::to_string(v);
        detail_ += ' ';
    }

    // Every slot but `except` (every slot for kSlots) holds the fields it
    // had before the step: operands are only read, and an operation that
    // throws changes nothing.
    void expect_unchanged(const char* what, std::size_t except = kSlots) {
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (i != except) expect(same_fields(x_[i], before_[i]), what, i);
        }
    }

    // f() throws an E, changing no number.
    template <class E, class F>
    void expect_throws(F&& f, const char* what) {
        bool thrown = false;
        try {
            f();
        } catch (const E&) {
            thrown = true;
        }
        expect(thrown, what, a_);
        expect_unchanged("an operation that threw changed a number");
    }

    // A new result, normalized, becomes the value of a slot.
    void put(std::size_t slot, arbitrary&& result, const mpz_class& want) {
        expect(shapes::normalized(result), "a new result is normalized", slot);
        x_[slot] = std::move(result);
        m_[slot] = want;
    }

    static bool valid_base(int base) { return base >= 2 && base <= 36; }

    // f(v, value of v) for an integer v of the type the tag picks, read
    // from the input.
    template <class F>
    void with_integer(uint8_t tag, F&& f) {
        with_integer_type(tag, [&](auto zero) {
            using T = decltype(zero);
            const T v = in_.any_integer<T>();
            const mpz_class n = integer_value(v);
            detail_ += integer_type_names[tag % kIntegerTypes];
            detail_ += " n=" + n.get_str() + " ";
            f(v, n);
        });
    }

    template <class T>
    void binary_integer(uint8_t how, T v, const mpz_class& n);
    bool product_too_big(std::size_t l, std::size_t r) const { return l + r > kMaxLimbs; }
    bool sum_too_big(std::size_t l, std::size_t r) const { return std::max(l, r) + 1 > kMaxLimbs; }

    // Used by one family each (defined in its file).
    void fill_runs(std::vector<uint16_t>& limbs, std::size_t n);
    template <typename Operand>
    void arith(arbitrary& x, Operand&& y);
    void mirror(mpz_class& m, const mpz_class& y);
    bool too_big(std::size_t receiver, std::size_t operand) const;
    int any_base();
    std::string reader_text(int base);
    void parse_prefixed(const std::string& text);

    reader in_;
    arbitrary x_[kSlots];
    arbitrary before_[kSlots];
    mpz_class m_[kSlots];
    std::size_t step_ = 0;
    op_code code_ = op_int;
    unsigned a_ = 0, b_ = 0, c_ = 0, variant_ = 0;
    std::string detail_;
};

}  // namespace fuzz

#endif  // ARBITRARY_FUZZ_FUZZ_PROGRAM_H
