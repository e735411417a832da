// Differential fuzz target: the input bytes are read as a short program of
// operations on four numbers. Each number has a GMP mirror that the same
// operation is applied to, and after every step each number's value (read
// from its fields) must equal its mirror; the first disagreement prints the
// step and every number before and after it, then aborts.
//
// Input format: one byte picks the operation, one byte the slots (two bits
// each for the receiver, the operand and the remainder slot, two for a
// variant), then the operation's own bytes. A program that runs out of bytes
// reads zeros, so every input is a valid program. Long division runs with
// its trace discarded and no wait for a key.
#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_trace.h"
#include "tests/support/text_oracle.h"
#include "tests/support/value_shapes.h"

namespace {

constexpr std::size_t kSlots = 4;
// Growth bound: an operation that could leave a number with more limbs than
// this is skipped. It lets products outgrow the multiplication's on-stack
// scratch (a + n + 14 limbs up to 160) and keeps each input to milliseconds.
constexpr std::size_t kMaxLimbs = 200;
constexpr std::size_t kMaxShapeLimbs = 96;  // limbs of a number built from a shape
// Traced long division prints five numbers per level, so its cost grows with
// the cube of the limb count: a dividend above this many limbs is divided
// with the trace switched off (a null stream pointer: nothing is written).
constexpr std::size_t kMaxTracedLimbs = 24;
constexpr std::size_t kMaxText = 400;   // bytes of a text
constexpr std::size_t kMaxSteps = 200;  // operations per input

// A stream buffer that accepts and drops everything: the trace of a short
// division is written in full (so its formatting runs) but goes nowhere.
class discard_buffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

discard_buffer null_buffer;
std::ostream null_stream(&null_buffer);

// For one division the trace goes to the discarding stream (so its
// formatting runs), or nowhere for a dividend too long to print at every
// level; there are no key waits.
std::ostream* trace_stream_for(const arbitrary& dividend) {
    return dividend.limbs.size() > kMaxTracedLimbs ? nullptr : &null_stream;
}

// The input as a stream of bytes; past its end every read gives 0.
class reader {
public:
    reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t limb() {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | (static_cast<uint16_t>(byte()) << 8));
    }
    uint32_t word() {
        const uint32_t low = limb();
        return low | (static_cast<uint32_t>(limb()) << 16);
    }
    // An int: a tag below 0x80 picks one of the edge values of the widening
    // bands and limb boundaries, any other tag is followed by four bytes.
    int32_t any_int() {
        static const int32_t edges[] = {
            0,           1,           -1,          2,           -2,          9,
            10,          0x7FFF,      0x8000,      -0x8000,     -0x8001,     0xFFFF,
            0x10000,     -0xFFFF,     -0x10000,    0x10001,     0x3FFFFFFE,  0x3FFFFFFF,
            0x40000000,  -0x3FFFFFFF, -0x40000000, -0x40000001, 0x7FFFFFFF,  0x7FFFFFFE,
            -0x7FFFFFFF, INT32_MIN,   0x4FFFF,     0x50000,     32768 * 10,  100000,
            -70000,      0x1FFFF,     0x20000,     0x12345678,  -0x12345678, 0x11234};
        const uint8_t tag = byte();
        if (tag < 0x80) return edges[tag % (sizeof edges / sizeof edges[0])];
        return static_cast<int32_t>(word());
    }
    // An integer of type T: a tag below 0x80 picks T's least or greatest
    // value or one of the edges of 8, 16, 32 and 64 bits (cast to T), any
    // other tag is followed by eight bytes (cast to T).
    template <class T>
    T any_integer() {
        static const uint64_t edges[] = {0,
                                         1,
                                         ~uint64_t{0},
                                         2,
                                         10,
                                         0x7F,
                                         0x80,
                                         0xFF,
                                         0x7FFF,
                                         0x8000,
                                         0xFFFF,
                                         0x10000,
                                         0x7FFFFFFF,
                                         0x80000000,
                                         0xFFFFFFFF,
                                         0x100000000,
                                         0u - uint64_t{0x80000000},
                                         0u - uint64_t{0x80000001},
                                         0u - uint64_t{0x10000},
                                         0x0001000000000000,
                                         0x7FFFFFFFFFFFFFFF,
                                         0x8000000000000000,
                                         0xFFFFFFFFFFFFFFFE};
        constexpr std::size_t count = sizeof edges / sizeof edges[0];
        const uint8_t tag = byte();
        if (tag >= 0x80) {
            const uint64_t low = word();
            return static_cast<T>(low | static_cast<uint64_t>(word()) << 32);
        }
        const std::size_t k = tag % (count + 2);
        if (k == count) return std::numeric_limits<T>::min();
        if (k == count + 1) return std::numeric_limits<T>::max();
        return static_cast<T>(edges[k]);
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

mpz_class of_int(int64_t v) {
    return mpz_class(static_cast<long>(v));
}

// Every field that carries meaning is the same: the form, the limbs (zero
// top limbs included), the flag, and the value in small form.
bool same_fields(const arbitrary& x, const arbitrary& y) {
    return x.limbs == y.limbs && x.non_negative == y.non_negative &&
           (!x.limbs.empty() || x.small_value == y.small_value);
}

// The limb count a number has once the arithmetic has widened it.
std::size_t widened_size(const arbitrary& x) {
    return x.limbs.empty() ? 2 : x.limbs.size();
}

// The built-in integer types the value operations take, by a tag byte: f is
// called with a zero of the type.
constexpr std::size_t kIntegerTypes = 11;
const char* const integer_type_names[kIntegerTypes] = {
    "int8_t",   "uint8_t", "int16_t",  "uint16_t",           "int32_t",
    "uint32_t", "int64_t", "uint64_t", "unsigned long long", "long long",
    "char"};

using integer_types = std::tuple<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                                 uint64_t, unsigned long long, long long, char>;
static_assert(std::tuple_size<integer_types>::value == kIntegerTypes, "one name a type");

template <std::size_t I = 0, class F>
void with_integer_type(uint8_t tag, F&& f) {
    if constexpr (I < kIntegerTypes) {
        if (tag % kIntegerTypes == I) return f(std::tuple_element_t<I, integer_types>{});
        with_integer_type<I + 1>(tag, std::forward<F>(f));
    }
}

template <class T>
mpz_class integer_value(T v) {
    if constexpr (std::is_signed<T>::value) {
        return shapes::from_i64(static_cast<int64_t>(v));
    } else {
        return shapes::from_u64(static_cast<uint64_t>(v));
    }
}

// l op r for the operator index of a value step: + - * / %.
template <class L, class R>
arbitrary binary_op(unsigned which, L&& l, R&& r) {
    switch (which) {
        case 0:
            return std::forward<L>(l) + std::forward<R>(r);
        case 1:
            return std::forward<L>(l) - std::forward<R>(r);
        case 2:
            return std::forward<L>(l) * std::forward<R>(r);
        case 3:
            return std::forward<L>(l) / std::forward<R>(r);
        default:
            return std::forward<L>(l) % std::forward<R>(r);
    }
}

mpz_class binary_mirror(unsigned which, const mpz_class& l, const mpz_class& r) {
    switch (which) {
        case 0:
            return l + r;
        case 1:
            return l - r;
        case 2:
            return l * r;
        case 3:
            return shapes::quotient_of(l, r);
        default:
            return shapes::remainder_of(l, r);
    }
}

const char* const binary_names[5] = {"+", "-", "*", "/", "%"};

// The double nearest to v, ties to the even significand, into `out`; false
// when that rounding reaches 2^1024 (|v| >= 2^1024 - 2^970). Exact: the two
// doubles around |v| are compared with it on GMP.
bool nearest_double(const mpz_class& v, double& out) {
    const mpz_class a = abs(v);
    const mpz_class limit = (mpz_class(1) << 1024) - (mpz_class(1) << 970);
    if (a >= limit) return false;
    // mpz_get_d truncates: the greatest double not above a, an integer.
    const double low = mpz_get_d(a.get_mpz_t());
    const double high = std::nextafter(low, HUGE_VAL);
    double pick = low;
    if (std::isfinite(high)) {
        const mpz_class below = a - mpz_class(low);
        const mpz_class above = mpz_class(high) - a;
        int exponent = 0;
        const double significand = std::ldexp(std::frexp(low, &exponent), 53);
        const bool low_even = std::fmod(significand, 2.0) == 0.0;
        if (above < below || (above == below && !low_even)) pick = high;
    }
    out = sgn(v) < 0 ? -pick : pick;
    return true;
}

// The value of a digit in bases up to 36 (letters of either case), 36 for
// any other byte.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 36;
}

// The "C" locale's white space.
bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// From text[p] on: one optional '+' or '-', then the digits of `base`; p
// ends past them. The '-' and the digits are appended to `digits` (GMP's
// form of the number); returns the count of digits.
std::size_t sign_and_digits(const std::string& text, std::size_t& p, int base,
                            std::string& digits) {
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        if (text[p] == '-') digits += '-';
        ++p;
    }
    const std::size_t start = p;
    while (p < text.size() && digit_value(text[p]) < base)
        digits.push_back(text[p++]);
    return p - start;
}

// GMP's value of an optional '-' and digits of the base.
mpz_class digits_value(const std::string& digits, int base) {
    mpz_class v;
    const int status = mpz_set_str(v.get_mpz_t(), digits.c_str(), base);
    if (status != 0) std::abort();  // the oracle's own text is malformed
    return v;
}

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
    op_binary,       // operand + - * / % remainder slot, the left maybe a temporary
    op_binary_int,   // with an integer of any width: binary on either side, op=, construction, =
    op_unary,        // -x, +x, abs(x), -(temporary)
    op_quiet_div,    // /=, %=, divrem
    op_compare_int,  // every comparison with an integer of any width on either side
    op_convert,      // fits<T>, operator T, bool, double, sign, bit_length, magnitude_u64
    op_from_double,  // construction from a double or a float
    op_hash,         // std::hash across the shapes of one value
    op_to_text,      // to_string in bases 2..36 and outside
    op_from_chars,   // from_chars on a built text
    op_parse,        // parse on a built text
    op_read,         // operator>> from a string stream, with and without skipws
    op_shift,        // <<= >>= << >> by 0..200, and a negative count
    op_bitwise,      // &= |= ^= & | ^ ~, with a number or an integer
    op_pow,          // pow with an exponent of a byte
    op_isqrt,        // isqrt
    op_gcd,          // gcd, lcm
    op_powmod,       // powmod
    op_move,         // swap, move construction and move assignment
    op_count
};

const char* const op_names[op_count] = {
    "int",         "text",       "limbs",     "+= number",      "-= number",   "*= number",
    "+= int",      "-= int",     "*= int",    "compare",        "negate",      "assign",
    "copy",        "divmod",     "divide",    "print",          "normalize",   "widen",
    "binary",      "binary int", "unary",     "quiet division", "compare int", "convert",
    "from double", "hash",       "to_string", "from_chars",     "parse",       "read",
    "shift",       "bitwise",    "pow",       "isqrt",          "gcd",         "powmod",
    "move"};

class program {
public:
    program(const uint8_t* data, std::size_t size) : in_(data, size) {}

    void run() {
        for (std::size_t n = 0; n < kMaxSteps && !in_.done(); ++n) {
            step_ = n;
            code_ = static_cast<op_code>(in_.byte() % op_count);
            const uint8_t sel = in_.byte();
            a_ = sel & 3;
            b_ = (sel >> 2) & 3;
            c_ = (sel >> 4) & 3;
            variant_ = sel >> 6;
            detail_.clear();
            // Field by field: assignment of a small number keeps the
            // receiver's flag, and the snapshot must hold every field.
            for (std::size_t i = 0; i < kSlots; ++i) {
                before_[i].small_value = x_[i].small_value;
                before_[i].limbs = x_[i].limbs;
                before_[i].non_negative = x_[i].non_negative;
            }
            apply();
            for (std::size_t i = 0; i < kSlots; ++i) {
                if (shapes::value_of(x_[i]) != m_[i]) fail("value", i);
            }
            if (verbose()) show();
        }
    }

private:
    // ARBITRARY_FUZZ_VERBOSE set: every step and the numbers after it go to
    // standard error, to read what an input does.
    static bool verbose() {
        static const bool on = std::getenv("ARBITRARY_FUZZ_VERBOSE") != nullptr;
        return on;
    }

    void show() const {
        std::fprintf(stderr, "step %zu: %s  receiver %u operand %u remainder %u variant %u %s\n",
                     step_, op_names[code_], a_, b_, c_, variant_, detail_.c_str());
        for (std::size_t i = 0; i < kSlots; ++i) {
            std::fprintf(stderr, "  slot %zu: %s = %s\n", i, shapes::describe(x_[i]).c_str(),
                         m_[i].get_str().c_str());
        }
    }

    [[noreturn]] void fail(const char* what, std::size_t slot) {
        std::fprintf(stderr, "arbitrary_fuzz: disagreement with GMP (%s, slot %zu)\n", what, slot);
        std::fprintf(stderr, "  step %zu: %s  receiver %u operand %u remainder %u variant %u %s\n",
                     step_, op_names[code_], a_, b_, c_, variant_, detail_.c_str());
        for (std::size_t i = 0; i < kSlots; ++i) {
            std::fprintf(stderr, "  slot %zu before: %s\n", i,
                         shapes::describe(before_[i]).c_str());
            std::fprintf(stderr, "  slot %zu after:  %s = %s\n", i, shapes::describe(x_[i]).c_str(),
                         shapes::value_of(x_[i]).get_str().c_str());
            std::fprintf(stderr, "  slot %zu GMP:    %s\n", i, m_[i].get_str().c_str());
        }
        std::abort();
    }

    void expect(bool ok, const char* what, std::size_t slot) {
        if (!ok) fail(what, slot);
    }

    void note_int(const char* name, int64_t v) {
        detail_ += name;
        detail_ += '=';
        detail_ += std::to_string(v);
        detail_ += ' ';
    }

    void apply() {
        switch (code_) {
            case op_int:
                return build_int();
            case op_text:
                return build_text();
            case op_limbs:
                return build_limbs();
            case op_add:
            case op_sub:
            case op_mul:
                return with_number();
            case op_add_int:
            case op_sub_int:
            case op_mul_int:
                return with_int();
            case op_compare:
                return compare();
            case op_negate:
                x_[a_].negate();
                m_[a_] = -m_[a_];
                return;
            case op_assign:
                return assign();
            case op_copy:
                return copy();
            case op_divmod:
                return divmod();
            case op_divide:
                return divide();
            case op_print:
                return print();
            case op_normalize:
                return normalize();
            case op_widen:
                return widen();
            case op_binary:
                return binary();
            case op_binary_int:
                return binary_int();
            case op_unary:
                return unary();
            case op_quiet_div:
                return quiet_division();
            case op_compare_int:
                return compare_int();
            case op_convert:
                return convert();
            case op_from_double:
                return from_double();
            case op_hash:
                return hash();
            case op_to_text:
                return to_text();
            case op_from_chars:
                return read_chars();
            case op_parse:
                return parse();
            case op_read:
                return read_stream();
            case op_shift:
                return shift();
            case op_bitwise:
                return bitwise();
            case op_pow:
                return power();
            case op_isqrt:
                return square_root();
            case op_gcd:
                return divisors();
            case op_powmod:
                return power_mod();
            case op_move:
                return move();
            case op_count:
                break;
        }
    }

    void build_int() {
        const int32_t v = in_.any_int();
        note_int("v", v);
        switch (variant_) {
            case 0:
                x_[a_] = arbitrary(v);
                break;
            case 1:
                x_[a_] = v;
                break;  // keeps the flag
            default:    // small form with either flag, through the fields
                x_[a_].limbs.clear();
                x_[a_].small_value = v;
                x_[a_].non_negative = variant_ == 2;
                break;
        }
        m_[a_] = of_int(v);
    }

    // Text: a mode byte (bit 0: a two-byte length, up to kMaxText; bit 1:
    // each byte becomes a digit; bit 2: a leading '-'), then the bytes.
    // Variant 3 passes a null pointer instead.
    void build_text() {
        const uint8_t mode = in_.byte();
        std::size_t length = in_.byte();
        if (mode & 1) length += in_.byte();
        std::string text = (mode & 4) ? "-" : "";
        while (text.size() < std::min(length, kMaxText)) {
            const uint8_t b = in_.byte();
            text.push_back(static_cast<char>((mode & 2) ? '0' + b % 10 : b));
        }
        if (variant_ == 3) {
            x_[a_] = arbitrary(static_cast<const char*>(nullptr));
            m_[a_] = 0;
            detail_ = "text=null";
            return;
        }
        // A NUL byte ends the text where it stands, as it would for any caller.
        detail_ = "text=\"" + std::string(text.c_str()) + "\"";
        x_[a_] = arbitrary(text.c_str());
        m_[a_] = oracle::text_value(text.c_str());
    }

    // Limb runs: each run byte picks 0x0000, 0xFFFF, a literal limb or an edge
    // limb, and a length.
    void fill_runs(std::vector<uint16_t>& limbs, std::size_t n) {
        static const uint16_t edge_limbs[] = {0x0001, 0x8000, 0x7FFF, 0xFFFE,
                                              0x0002, 0x000A, 0x4000, 0x8001};
        while (limbs.size() < n) {
            const uint8_t k = in_.byte();
            const std::size_t run = 1 + ((k >> 2) & 7);
            uint16_t limb = 0;
            switch (k & 3) {
                case 0:
                    limb = 0x0000;
                    break;
                case 1:
                    limb = 0xFFFF;
                    break;
                case 2:
                    limb = in_.limb();
                    break;
                default:
                    limb = edge_limbs[(k >> 5) & 7];
                    break;
            }
            for (std::size_t i = 0; i < run && limbs.size() < n; ++i)
                limbs.push_back(limb);
        }
    }

    void build_limbs() {
        arbitrary& x = x_[a_];
        const uint8_t shape = in_.byte();
        std::vector<uint16_t> limbs;
        switch (shape & 3) {
            case 0:  // runs
                fill_runs(limbs, 1 + in_.byte() % kMaxShapeLimbs);
                break;
            case 1:  // a limb-form zero of one to eight limbs
                limbs.assign(1 + (shape >> 2) % 8, 0);
                break;
            case 2: {  // a word in two limbs, as promotion leaves it, maybe zero-topped
                const uint32_t w = in_.word();
                limbs = {static_cast<uint16_t>(w), static_cast<uint16_t>(w >> 16)};
                limbs.resize(2 + (shape >> 2) % 3, 0);
                break;
            }
            default:  // runs under one to four zero top limbs
                fill_runs(limbs, 1 + in_.byte() % kMaxShapeLimbs);
                limbs.resize(limbs.size() + 1 + (shape >> 2) % 4, 0);
                break;
        }
        x.limbs = limbs;
        x.small_value = static_cast<int32_t>(in_.byte());  // carries no meaning in limb form
        x.non_negative = (variant_ & 1) == 0;
        m_[a_] = shapes::value_of(x);
        detail_ = shapes::describe(x);
    }

    // x op= y for the operator of the step.
    template <typename Operand>
    void arith(arbitrary& x, Operand&& y) {
        switch (code_) {
            case op_add:
            case op_add_int:
                x += y;
                break;
            case op_sub:
            case op_sub_int:
                x -= y;
                break;
            default:
                x *= y;
                break;
        }
    }

    void mirror(mpz_class& m, const mpz_class& y) {
        switch (code_) {
            case op_add:
            case op_add_int:
                m += y;
                break;
            case op_sub:
            case op_sub_int:
                m -= y;
                break;
            default:
                m *= y;
                break;
        }
    }

    bool too_big(std::size_t receiver, std::size_t operand) const {
        const std::size_t bound = code_ == op_mul || code_ == op_mul_int
                                      ? receiver + operand
                                      : std::max(receiver, operand) + 1;
        return bound > kMaxLimbs;
    }

    // The operand is another slot or the receiver itself, passed by
    // non-const reference (which may promote it, never changing its value) or
    // by const reference, as the variant says.
    void with_number() {
        arbitrary& x = x_[a_];
        const bool self = variant_ >= 2;
        const unsigned b = self ? a_ : b_;
        if (too_big(widened_size(x), widened_size(x_[b]))) return;
        const mpz_class y = m_[b];
        if (variant_ == 0 || variant_ == 2) {
            arith(x, x_[b]);
        } else {
            arith(x, static_cast<const arbitrary&>(x_[b]));
        }
        mirror(m_[a_], y);
    }

    void with_int() {
        const int32_t v = in_.any_int();
        note_int("n", v);
        if (too_big(widened_size(x_[a_]), 2)) return;
        arith(x_[a_], v);
        mirror(m_[a_], of_int(v));
    }

    void compare() {
        const arbitrary& x = x_[a_];
        const arbitrary& y = x_[b_];
        const int32_t v = in_.any_int();
        note_int("n", v);
        const int xy = cmp(m_[a_], m_[b_]);
        const int xv = cmp(m_[a_], of_int(v));
        expect((x > y) == (xy > 0), "x > y", a_);
        expect((x < y) == (xy < 0), "x < y", a_);
        expect((x >= y) == (xy >= 0), "x >= y", a_);
        expect((x <= y) == (xy <= 0), "x <= y", a_);
        expect((x == y) == (xy == 0), "x == y", a_);
        expect((x != y) == (xy != 0), "x != y", a_);
        expect((x > v) == (xv > 0), "x > n", a_);
        expect((x < v) == (xv < 0), "x < n", a_);
        expect((x == v) == (xv == 0), "x == n", a_);
        expect((x != v) == (xv != 0), "x != n", a_);
        expect(x.is_negative() == (sgn(m_[a_]) < 0), "is_negative", a_);
        // Comparisons only read.
        for (std::size_t i = 0; i < kSlots; ++i) {
            expect(same_fields(x_[i], before_[i]), "a comparison changed a number", i);
        }
    }

    void assign() {
        if (variant_ & 1) {
            const int32_t v = in_.any_int();
            note_int("v", v);
            x_[a_] = v;
            m_[a_] = of_int(v);
            return;
        }
        arbitrary& r = (x_[a_] = x_[b_]);
        expect(&r == &x_[a_], "assignment returns the receiver", a_);
        expect(x_[a_].limbs == x_[b_].limbs, "assignment copies the form and limbs", a_);
        m_[a_] = m_[b_];
    }

    void copy() {
        const arbitrary c(x_[b_]);
        expect(same_fields(c, x_[b_]), "a copy holds the source's fields", b_);
        x_[a_] = c;
        m_[a_] = m_[b_];
    }

    void divmod() {
        const uint32_t w = static_cast<uint32_t>(in_.any_int());
        note_int("w", w);
        arbitrary& x = x_[a_];
        if (w == 0) {
            bool thrown = false;
            try {
                x.divmod(0);
            } catch (const std::domain_error&) {
                thrown = true;
            }
            expect(thrown, "divmod(0) throws", a_);
            expect(same_fields(x, before_[a_]), "divmod(0) changes nothing", a_);
            return;
        }
        // More than two limbs: a signed quotient whose sign a word from
        // 0x80000000 up inverts; otherwise the quotient of the magnitude.
        const bool signed_path = x.limbs.size() > 2;
        const mpz_class magnitude = abs(m_[a_]);
        const mpz_class q = magnitude / w;
        const mpz_class r = magnitude % w;
        const scoped_trace trace(trace_stream_for(x), nullptr);
        const uint32_t got = x.divmod(w);
        expect(mpz_class(static_cast<unsigned long>(got)) == r, "divmod remainder", a_);
        const bool negative = signed_path && ((sgn(m_[a_]) < 0) != (w > 0x7FFFFFFFu));
        m_[a_] = negative ? mpz_class(-q) : q;
    }

    void divide() {
        arbitrary& x = x_[a_];
        const arbitrary& d = x_[b_];
        arbitrary& r = x_[c_];
        if (m_[b_] == 0) {
            bool thrown = false;
            try {
                x.divide(d, r);
            } catch (const std::domain_error&) {
                thrown = true;
            }
            expect(thrown, "divide by zero throws", b_);
            for (std::size_t i = 0; i < kSlots; ++i) {
                expect(same_fields(x_[i], before_[i]), "divide by zero changes nothing", i);
            }
            return;
        }
        mpz_class q;
        mpz_class rest;
        mpz_tdiv_qr(q.get_mpz_t(), rest.get_mpz_t(), m_[a_].get_mpz_t(), m_[b_].get_mpz_t());
        const scoped_trace trace(trace_stream_for(x), nullptr);
        arbitrary& result = x.divide(d, r);
        expect(&result == &x, "divide returns the receiver", a_);
        // The remainder is written last: a slot that is both receiver and
        // remainder holds the remainder.
        m_[a_] = q;
        m_[c_] = rest;
        expect(!(x_[a_].is_negative() && sgn(m_[a_]) >= 0), "a zero is never negative", a_);
        expect(!(x_[c_].is_negative() && sgn(m_[c_]) >= 0), "a zero is never negative", c_);
    }

    void print() {
        const uint8_t format = in_.byte();
        const bool showpos = format & 1;
        static const std::ios_base::fmtflags adjustments[] = {
            std::ios_base::fmtflags(), std::ios_base::left, std::ios_base::right,
            std::ios_base::internal};
        const std::ios_base::fmtflags adjust = adjustments[(format >> 1) & 3];
        const std::size_t width = (format >> 3) & 7 ? in_.byte() % 64 : 0;
        const char fill = (format & 0x80) ? '*' : ' ';
        note_int("width", static_cast<int64_t>(width));
        note_int("format", format);

        // Bit 6 asks for hexadecimal: a small-form number goes through the
        // int insertion, so it is written in hex; a limb-form number is
        // written in decimal whatever the base.
        const bool hex = format & 0x40;
        const auto configure = [&](std::ostream& o) {
            if (showpos) o << std::showpos;
            if (hex) o << std::hex;
            o.setf(adjust, std::ios_base::adjustfield);
            o.fill(fill);
            o.width(static_cast<std::streamsize>(width));
        };
        std::ostringstream s;
        configure(s);
        s << x_[a_] << '|';

        std::string want;
        if (hex && x_[a_].limbs.empty()) {
            std::ostringstream o;
            configure(o);
            o << static_cast<int32_t>(m_[a_].get_si()) << '|';
            want = o.str();
        } else {
            // As the stream's int insertion would write the same value.
            const std::string digits = mpz_class(abs(m_[a_])).get_str();
            const std::string sign = sgn(m_[a_]) < 0 ? "-" : showpos ? "+" : "";
            const std::size_t length = sign.size() + digits.size();
            const std::string pad(width > length ? width - length : 0, fill);
            if (adjust == std::ios_base::left) {
                want = sign + digits + pad;
            } else if (adjust == std::ios_base::internal) {
                want = sign + pad + digits;
            } else {
                want = pad + sign + digits;
            }
            want += '|';  // the width applies to the number alone
        }
        if (s.str() != want) {
            detail_ += "wrote \"" + s.str() + "\" want \"" + want + "\"";
            fail("decimal output", a_);
        }
        expect(same_fields(x_[a_], before_[a_]), "printing changed the number", a_);
    }

    void normalize() {
        arbitrary& x = x_[a_];
        const bool was_small = x.limbs.empty();
        x.normalize();
        if (was_small) {
            expect(same_fields(x, before_[a_]), "normalize changed a small number", a_);
        } else if (x.limbs.empty()) {
            expect(x.small_value >= -0xFFFF && x.small_value <= 0xFFFF,
                   "normalize demotes one limb only", a_);
        } else {
            expect(x.limbs.size() >= 2 && x.limbs.back() != 0, "normalize trims the top", a_);
        }
    }

    void widen() {
        arbitrary& x = x_[a_];
        if (variant_ & 1) {
            x.widen_for_mul();
            expect(!x.limbs.empty() || (x.small_value >= -0x8000 && x.small_value <= 0x7FFF),
                   "widen_for_mul leaves the band in small form", a_);
        } else {
            x.widen_for_add();
            expect(
                !x.limbs.empty() || (x.small_value >= -0x3FFFFFFF && x.small_value <= 0x3FFFFFFE),
                "widen_for_add leaves the band in small form", a_);
        }
        if (!before_[a_].limbs.empty()) {
            expect(same_fields(x, before_[a_]), "widening leaves limb form alone", a_);
        }
    }

    // ---- the value type ----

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

    // A byte's base: 2..36, or from 0xF0 up one outside that range.
    int any_base() {
        static const int outside[] = {0, 1, 37, -1, -10, 64, 100, std::numeric_limits<int>::min()};
        const uint8_t b = in_.byte();
        const int base = b >= 0xF0 ? outside[b & 7] : 2 + b % 35;
        note_int("base", base);
        return base;
    }

    static bool valid_base(int base) { return base >= 2 && base <= 36; }

    // A text for the readers: a mode byte (bit 0: a two-byte length, up to
    // kMaxText; bit 1: raw bytes; bit 2: digits of `base` only), the length,
    // then one byte a character: below 0xB0 a digit (upper case from 0x58),
    // else white space, a sign or another symbol.
    std::string reader_text(int base) {
        static const char symbols[] = " \t\n\v\f\r+-_.x0Z@";
        static const char lower[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        static const char upper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        const uint8_t mode = in_.byte();
        std::size_t length = in_.byte();
        if (mode & 1) length += in_.byte();
        length = std::min(length, kMaxText);
        const int digits = valid_base(base) && (mode & 4) ? base : 36;
        std::string text;
        while (text.size() < length) {
            const uint8_t b = in_.byte();
            if (mode & 2) {
                text.push_back(static_cast<char>(b));
            } else if (b < 0xB0) {
                text.push_back((b < 0x58 ? lower : upper)[b % digits]);
            } else {
                text.push_back(symbols[b % (sizeof symbols - 1)]);
            }
        }
        std::string shown;
        for (const char c : text)
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        detail_ += "text=\"" + shown + "\" ";
        return text;
    }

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

    bool product_too_big(std::size_t l, std::size_t r) const { return l + r > kMaxLimbs; }
    bool sum_too_big(std::size_t l, std::size_t r) const { return std::max(l, r) + 1 > kMaxLimbs; }

    // receiver := operand op remainder slot, the left operand a copy (a
    // temporary, worked on in place) when bit 3 is set.
    void binary() {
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
    void binary_int() {
        const uint8_t how = in_.byte();
        const unsigned kind = how & 7;
        const bool int_left = how & 8;
        const bool temporary = how & 16;
        with_integer(in_.byte(), [&](auto v, const mpz_class& n) {
            if (int_left && kind < 5) detail_ += "(n on the left) ";
            if (kind < 5) {
                detail_ += binary_names[kind];
                const arbitrary& x = x_[b_];
                if (widened_size(x) + 5 > kMaxLimbs) return;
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
                if (widened_size(x) + 5 > kMaxLimbs) return;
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
        });
    }

    // receiver := -operand, +operand, abs(operand), -(a temporary copy).
    void unary() {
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

    // Variant 0: receiver /= operand; 1: receiver %= operand; 2: divrem of
    // operand by remainder slot, the quotient to the receiver and then the
    // remainder to the remainder slot; 3: the same, the quotient to the
    // remainder slot and then the remainder to the receiver.
    void quiet_division() {
        if (variant_ < 2) {
            arbitrary& x = x_[a_];
            const arbitrary& d = x_[b_];
            if (m_[b_] == 0) {
                expect_throws<std::domain_error>([&] { variant_ == 0 ? x /= d : x %= d; },
                                                 "division by zero throws");
                return;
            }
            const mpz_class want = binary_mirror(variant_ == 0 ? 3 : 4, m_[a_], m_[b_]);
            arbitrary& r = variant_ == 0 ? (x /= d) : (x %= d);
            expect(&r == &x, "a compound division returns the receiver", a_);
            expect(shapes::normalized(x), "a compound division leaves the receiver normalized", a_);
            expect_unchanged("a compound division changed another number", a_);
            m_[a_] = want;
            return;
        }
        if (m_[c_] == 0) {
            expect_throws<std::domain_error>([&] { divrem(x_[b_], x_[c_]); },
                                             "division by zero throws");
            return;
        }
        const mpz_class q = binary_mirror(3, m_[b_], m_[c_]);
        const mpz_class r = binary_mirror(4, m_[b_], m_[c_]);
        std::pair<arbitrary, arbitrary> qr = divrem(x_[b_], x_[c_]);
        expect_unchanged("divrem changed an operand");
        const std::size_t q_slot = variant_ == 2 ? a_ : c_;
        const std::size_t r_slot = variant_ == 2 ? c_ : a_;
        put(q_slot, std::move(qr.first), q);
        put(r_slot, std::move(qr.second), r);
    }

    // Every comparison of the receiver with an integer, on either side.
    void compare_int() {
        const arbitrary& x = x_[a_];
        with_integer(in_.byte(), [&](auto v, const mpz_class& n) {
            const int c = cmp(m_[a_], n);
            expect((x == v) == (c == 0), "x == n", a_);
            expect((x != v) == (c != 0), "x != n", a_);
            expect((x < v) == (c < 0), "x < n", a_);
            expect((x > v) == (c > 0), "x > n", a_);
            expect((x <= v) == (c <= 0), "x <= n", a_);
            expect((x >= v) == (c >= 0), "x >= n", a_);
            expect((v == x) == (c == 0), "n == x", a_);
            expect((v != x) == (c != 0), "n != x", a_);
            expect((v < x) == (c > 0), "n < x", a_);
            expect((v > x) == (c < 0), "n > x", a_);
            expect((v <= x) == (c >= 0), "n <= x", a_);
            expect((v >= x) == (c <= 0), "n >= x", a_);
        });
        expect_unchanged("a comparison changed a number");
    }

    // The receiver's conversions: fits<T> and T for the type a byte picks,
    // bool, double, sign, bit_length, magnitude_u64.
    void convert() {
        const arbitrary& x = x_[a_];
        const mpz_class& m = m_[a_];
        const uint8_t tag = in_.byte();
        detail_ += integer_type_names[tag % kIntegerTypes];
        detail_ += ' ';
        with_integer_type(tag, [&](auto zero) {
            using T = decltype(zero);
            const bool in_range = m >= integer_value(std::numeric_limits<T>::min()) &&
                                  m <= integer_value(std::numeric_limits<T>::max());
            expect(x.template fits<T>() == in_range, "fits<T>", a_);
            if (in_range) {
                expect(integer_value(static_cast<T>(x)) == m, "conversion to T", a_);
            } else {
                expect_throws<std::range_error>([&] { static_cast<void>(static_cast<T>(x)); },
                                                "conversion to a T it does not fit throws");
            }
        });
        expect(static_cast<bool>(x) == (m != 0), "conversion to bool", a_);
        expect(x.sign() == sgn(m), "sign", a_);
        const std::size_t bits = m == 0 ? 0 : mpz_sizeinbase(m.get_mpz_t(), 2);
        expect(x.bit_length() == bits, "bit_length", a_);
        uint64_t word = 0x5A5A5A5A5A5A5A5Au;
        const bool below = bits <= 64;
        expect(x.magnitude_u64(word) == below, "magnitude_u64 says whether |x| < 2^64", a_);
        expect(below ? shapes::from_u64(word) == abs(m) : word == 0x5A5A5A5A5A5A5A5Au,
               "magnitude_u64", a_);
        double want = 0;
        if (nearest_double(m, want)) {
            const double got = static_cast<double>(x);
            if (!(got == want && std::signbit(got) == std::signbit(want))) {
                char text[96];
                std::snprintf(text, sizeof text, "double %.17g want %.17g ", got, want);
                detail_ += text;
                fail("conversion to double", a_);
            }
        } else {
            expect_throws<std::range_error>([&] { static_cast<void>(static_cast<double>(x)); },
                                            "a double out of range throws");
        }
        expect_unchanged("a conversion changed a number");
    }

    // Construction from a double: variant 0 of eight raw bytes, 1 an int64_t
    // times 2^(byte - 80), 2 the double nearest the operand moved by -2..2
    // steps (ties of the rounding, and the integers beside them), 3 a float
    // of four raw bytes.
    void from_double() {
        double d = 0;
        if (variant_ == 0 || variant_ == 3) {
            const uint64_t low = in_.word();
            const uint64_t bits =
                variant_ == 3 ? low : low | static_cast<uint64_t>(in_.word()) << 32;
            if (variant_ == 3) {
                float f = 0;
                const uint32_t b32 = static_cast<uint32_t>(bits);
                std::memcpy(&f, &b32, sizeof f);
                d = f;
            } else {
                std::memcpy(&d, &bits, sizeof d);
            }
        } else if (variant_ == 1) {
            const int64_t mantissa = in_.any_integer<int64_t>();
            d = std::ldexp(static_cast<double>(mantissa), static_cast<int>(in_.byte()) - 80);
        } else {
            const int steps = static_cast<int>(in_.byte() % 5) - 2;
            if (!nearest_double(m_[b_], d)) d = std::numeric_limits<double>::max();
            for (int i = 0; i < std::abs(steps); ++i)
                d = std::nextafter(d, steps < 0 ? -HUGE_VAL : HUGE_VAL);
        }
        char text[48];
        std::snprintf(text, sizeof text, "d=%.17g ", d);
        detail_ += text;
        if (!std::isfinite(d)) {
            expect_throws<std::domain_error>(
                [&] {
                    if (variant_ == 3) {
                        arbitrary(static_cast<float>(d));
                    } else {
                        arbitrary{d};
                    }
                },
                "a NaN or an infinity throws");
            return;
        }
        const mpz_class want(d);  // mpz_set_d truncates toward zero
        arbitrary x = variant_ == 3 ? arbitrary(static_cast<float>(d)) : arbitrary(d);
        expect(x.limbs.empty() == want.fits_sint_p(),
               "a double's value that fits in int32_t is held in small form", a_);
        put(a_, std::move(x), want);
    }

    // Equal values hash equal: the receiver against every shape of its
    // value, and against the operand when the two are equal.
    void hash() {
        const std::hash<arbitrary> h;
        const std::size_t want = h(x_[a_]);
        for (const arbitrary& shape : shapes::every_shape(m_[a_])) {
            if (h(shape) != want) {
                detail_ += "shape " + shapes::describe(shape);
                fail("hash of another shape of the value", a_);
            }
        }
        arbitrary normal = x_[a_];
        normal.normalize();
        expect(h(normal) == want, "hash of the normalized number", a_);
        if (m_[a_] == m_[b_]) expect(h(x_[b_]) == want, "hash of an equal number", b_);
        expect_unchanged("hashing changed a number");
    }

    // to_string in the base a byte picks (variant 1: decimal by the one-
    // argument overload too); a base outside 2..36 throws.
    void to_text() {
        const int base = any_base();
        const arbitrary& x = x_[a_];
        if (!valid_base(base)) {
            expect_throws<std::invalid_argument>([&] { to_string(x, base); },
                                                 "to_string in a base outside 2..36 throws");
            return;
        }
        const std::string got = to_string(x, base);
        const std::string want = m_[a_].get_str(base);
        if (got != want) {
            detail_ += "wrote \"" + got + "\" want \"" + want + "\"";
            fail("to_string", a_);
        }
        if (variant_ & 1) expect(to_string(x) == m_[a_].get_str(), "to_string in decimal", a_);
        expect_unchanged("to_string changed a number");
    }

    // from_chars into the receiver: an optional '-', digits of the base,
    // nothing else; with no digit an error, the receiver unchanged.
    void read_chars() {
        const int base = any_base();
        const std::string text = reader_text(base);
        const char* const first = text.data();
        const char* const last = first + text.size();
        arbitrary& x = x_[a_];
        if (!valid_base(base)) {
            expect_throws<std::invalid_argument>([&] { from_chars(first, last, x, base); },
                                                 "from_chars in a base outside 2..36 throws");
            return;
        }
        std::size_t digits = text.size() > 0 && text[0] == '-' ? 1 : 0;
        const std::size_t start = digits;
        while (digits < text.size() && digit_value(text[digits]) < base)
            ++digits;
        const std::from_chars_result got = from_chars(first, last, x, base);
        if (digits == start) {
            expect(got.ec == std::errc::invalid_argument, "from_chars with no digit fails", a_);
            expect(got.ptr == first, "from_chars with no digit points at the start", a_);
            expect_unchanged("from_chars with no digit changed a number");
            return;
        }
        expect(got.ec == std::errc{}, "from_chars reads digits", a_);
        expect(got.ptr == first + digits, "from_chars stops after the last digit", a_);
        expect(shapes::normalized(x), "from_chars leaves the number normalized", a_);
        expect_unchanged("from_chars changed another number", a_);
        m_[a_] = digits_value(text.substr(0, digits), base);
    }

    // parse: white space, one optional sign, digits, white space, nothing
    // else; anything else throws std::invalid_argument quoting the text.
    void parse() {
        const int base = any_base();
        const std::string text = reader_text(base);
        const std::string_view view(text);
        if (!valid_base(base)) {
            expect_throws<std::invalid_argument>([&] { arbitrary::parse(view, base); },
                                                 "parse in a base outside 2..36 throws");
            return;
        }
        std::size_t p = 0;
        while (p < text.size() && is_blank(text[p]))
            ++p;
        std::string digits;
        const bool some = sign_and_digits(text, p, base, digits) != 0;
        while (p < text.size() && is_blank(text[p]))
            ++p;
        if (!some || p != text.size()) {
            std::string message;
            try {
                arbitrary::parse(view, base);
                fail("parse of a malformed text throws", a_);
            } catch (const std::invalid_argument& e) {
                message = e.what();
            }
            // The message quotes the first 40 bytes (what() ends at a NUL).
            const std::string quote = text.substr(0, std::min<std::size_t>(40, text.find('\0')));
            const std::size_t at = message.find(quote);
            expect(at != std::string::npos, "parse quotes the text", a_);
            if (text.size() > 40 && quote.size() == 40) {
                expect(message.find("...", at + quote.size()) != std::string::npos,
                       "parse marks a cut quote", a_);
            }
            expect_unchanged("a failed parse changed a number");
            return;
        }
        arbitrary x = arbitrary::parse(view, base);
        put(a_, std::move(x), digits_value(digits, base));
    }

    // operator>> from a string stream, skipping white space unless variant
    // bit 0 is set: a sign, decimal digits; the byte after them stays in the
    // stream, the end of input sets eofbit, no digit sets failbit.
    void read_stream() {
        const std::string text = reader_text(10);
        const bool skip = (variant_ & 1) == 0;
        std::istringstream s(text);
        if (!skip) s >> std::noskipws;
        std::size_t p = 0;
        while (skip && p < text.size() && is_blank(text[p]))
            ++p;
        std::string digits;
        const bool some = sign_and_digits(text, p, 10, digits) != 0;
        arbitrary& x = x_[a_];
        s >> x;
        if (!some) {
            expect(s.fail(), "reading no digit sets failbit", a_);
            expect_unchanged("reading no digit changed a number");
            return;
        }
        expect(!s.fail(), "reading digits succeeds", a_);
        expect(s.eof() == (p == text.size()), "eofbit is set at the end of input", a_);
        if (p < text.size()) {
            expect(s.get() == static_cast<unsigned char>(text[p]),
                   "the byte after the digits stays in the stream", a_);
        }
        expect(shapes::normalized(x), "a number read is normalized", a_);
        expect_unchanged("reading changed another number", a_);
        m_[a_] = digits_value(digits, 10);
    }

    // Variant 0: receiver <<= count; 1: receiver >>= count; 2: receiver :=
    // operand << count; 3: receiver := operand >> count. A byte from 0xF8 up
    // gives a negative count, any other one 0..200.
    void shift() {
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
    void bitwise() {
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
    void power() {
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
    void square_root() {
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
    void divisors() {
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
    // bits); a negative exponent or a modulus <= 0 throws. Skipped when the
    // exponent's bits times the modulus's limbs squared pass a bound.
    void power_mod() {
        const unsigned mod_slot = in_.byte() & 3;
        note_int("modulus slot", mod_slot);
        const mpz_class& base = m_[b_];
        const mpz_class& exponent = m_[c_];
        const mpz_class& modulus = m_[mod_slot];
        if (exponent < 0 || modulus <= 0) {
            expect_throws<std::domain_error>(
                [&] { powmod(x_[b_], x_[c_], x_[mod_slot]); },
                "powmod with a negative exponent or a modulus <= 0 throws");
            return;
        }
        const std::size_t e_bits = mpz_sizeinbase(exponent.get_mpz_t(), 2);
        const std::size_t m_limbs = 1 + mpz_sizeinbase(modulus.get_mpz_t(), 2) / 16;
        const std::size_t b_limbs = 1 + mpz_sizeinbase(base.get_mpz_t(), 2) / 16;
        if (e_bits * m_limbs * m_limbs > 400000 || b_limbs * m_limbs > 40000) return;
        mpz_class want;
        mpz_powm(want.get_mpz_t(), base.get_mpz_t(), exponent.get_mpz_t(), modulus.get_mpz_t());
        arbitrary result = powmod(x_[b_], x_[c_], x_[mod_slot]);
        expect_unchanged("powmod changed an operand");
        put(a_, std::move(result), want);
    }

    // Variant 0: receiver.swap(operand); 1: swap(receiver, operand); 2:
    // receiver := a number move-constructed from the operand; 3: receiver =
    // std::move(operand). A source moved from holds no limbs and some value.
    void move() {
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
            expect(same_fields(t, before_[b_]),
                   "a move-constructed number holds the source's fields", b_);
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

    reader in_;
    arbitrary x_[kSlots];
    arbitrary before_[kSlots];
    mpz_class m_[kSlots];
    std::size_t step_ = 0;
    op_code code_ = op_int;
    unsigned a_ = 0, b_ = 0, c_ = 0, variant_ = 0;
    std::string detail_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    division_trace& trace = long_division_trace();
    trace.stream = &null_stream;
    trace.wait_key = nullptr;
    program(data, size).run();
    return 0;
}
