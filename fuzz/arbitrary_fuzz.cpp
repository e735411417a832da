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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_trace.h"
#include "tests/support/text_oracle.h"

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
    op_count
};

const char* const op_names[op_count] = {
    "int",    "text",   "limbs",  "+= number", "-= number", "*= number",
    "+= int", "-= int", "*= int", "compare",   "negate",    "assign",
    "copy",   "divmod", "divide", "print",     "normalize", "widen"};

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
