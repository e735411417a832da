// arbitrary: a signed integer of unbounded size, as a value type.
#ifndef ARBITRARY_NUMBER_ARBITRARY_H
#define ARBITRARY_NUMBER_ARBITRARY_H

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

// Representation. A number is in one of two forms, decided by `limbs` alone:
//
//   small form  `limbs` is empty; the value is `small_value`, any int32_t
//               (-2^31 included). `non_negative` takes no part in the value.
//   limb form   `limbs` holds at least one 16-bit limb, least significant
//               first; the magnitude is sum(limbs[i] * 65536^i) and the value
//               is that magnitude, negated when `non_negative` is false.
//               `small_value` carries no meaning (the helpers that enter limb
//               form set it to 0).
//
// Invariants, and what is not invariant:
//   * the form is not canonical: a value that fits in 32 bits may be in
//     either form. `widen_for_add` and `widen_for_mul` move a small value to
//     limb form before a 32-bit result could overflow; only `normalize` (or
//     an integer assignment) brings it back;
//   * a limb-form number may carry zero limbs at the top (`promote` and
//     `load_word` always give two limbs; addition and multiplication never
//     remove one), and a limb-form zero exists with either flag;
//   * only `normalize` trims. After it a number is small with a value in
//     -0xFFFF..0xFFFF, or in limb form with at least two limbs and a non-zero
//     top limb;
//   * the operations that enter small form (integer assignment, assignment of
//     a small number, `normalize`) keep `non_negative` as it was: decimal
//     output divides a copy down to small form and then reads the flag for
//     the sign the copy started with. Nothing else reads the flag in small
//     form.
// Comparisons, equality and output read values, never shapes.
//
// Operands. `+=`, `-=` and `*=` with a non-const `arbitrary&` may move that
// operand to limb form (its value never changes); the `const arbitrary&`
// overloads work on a copy. Any operand may be the receiver itself.
//
// Kernels. Members named `*_magnitude`, `*_word` and `*_limb` work on the
// magnitude alone and require the receiver in limb form (and the operand too
// for `*_magnitude`) unless their line says otherwise. Three names break the
// rule: `magnitude_word` and `magnitude_less` accept a small-form receiver,
// and `load_word` puts a number of either form into limb form.
//
// Errors. Division by zero throws std::domain_error; a failure to get memory
// surfaces as std::bad_alloc; a trace's `wait_key` may throw anything. The
// operations (the text constructor, assignment, `negate`, `+=`, `-=`, `*=`,
// `divide`, `divmod` and the kernels they call) give the strong guarantee:
// when one throws, the receiver, the operand and the remainder hold the
// values they had (a form may have widened, never a value). Preconditions
// are asserted in Debug and sanitizer builds and not checked otherwise.
class arbitrary {
public:
    int32_t small_value;          // the value in small form
    std::vector<uint16_t> limbs;  // the magnitude in limb form, least significant first
    bool non_negative;            // the sign in limb form: true for zero or positive

    // ---- construction, assignment ----

    // Small form holding v, `non_negative` true. Implicit: an int converts
    // wherever a number is wanted.
    arbitrary(int32_t v = 0) : small_value(v), non_negative(true) {}
    // The value of decimal text, NUL-terminated; never fails. Texts of up to
    // eight bytes are read like atol (leading blanks, one optional sign, digits
    // up to the first non-digit). Longer texts take every decimal digit of the
    // text in order, skipping all other bytes, and are negative when the first
    // byte is '-'. A null pointer gives 0. So "12 34" gives 12, but
    // "1,234,567,890" gives 1234567890 and " -123456789" (blank first) gives
    // +123456789: write long texts as digits alone, '-' first if negative.
    arbitrary(const char* text);
    arbitrary(const arbitrary&) = default;  // same form, every limb copied
    ~arbitrary() = default;

    // The receiver takes the source's value in the source's form. A small
    // source leaves the receiver's `non_negative` as it was.
    arbitrary& operator=(const arbitrary& source);
    // Small form holding v; `non_negative` is left as it was.
    arbitrary& operator=(int32_t v);
    // value := -value, in place and in either form. The small -2^31 becomes
    // the limb-form 2^31; a limb-form number only flips its flag.
    arbitrary& negate();
    // The receiver takes the source's value, form, flag and storage, without
    // copying a limb or allocating; the source is left as the small 0.
    void take(arbitrary& source) noexcept;

    // ---- form helpers ----

    // |x| as an unsigned word: -2^31 gives 0x80000000.
    static uint32_t int_magnitude(int32_t x);
    // Small to limb form, same value, exactly two limbs. Precondition: small form.
    void promote();
    // Limb form holding the non-negative magnitude w in exactly two limbs;
    // either form on entry.
    void load_word(uint32_t w);
    // The magnitude as a word (|small_value| in small form). Precondition:
    // limbs from index 2 up absent or zero.
    uint32_t magnitude_word() const;
    // Promote a small value outside -0x3FFFFFFF..0x3FFFFFFE, so that the sum or
    // difference of two small values fits in 32 bits. Limb form: nothing.
    void widen_for_add();
    // Promote a small value outside -0x8000..0x7FFF, so that the product of two
    // small values fits in 32 bits. Limb form: nothing.
    void widen_for_mul();
    // Drop zero limbs from the top; a single limb left moves to small form with
    // the sign of `non_negative` (which is kept). Small form: nothing.
    void normalize();
    // The limb count without zero top limbs (0 for a zero magnitude and for
    // small form).
    std::size_t significant_limbs() const;
    // value < 0, in either form (a limb-form zero is not negative).
    bool is_negative() const;

    // ---- addition and subtraction ----

    // receiver := receiver + x (or - x), exact. The `arbitrary&` overloads
    // widen x (`widen_for_add`); an int is only read.
    arbitrary& operator+=(arbitrary& x);
    arbitrary& operator-=(arbitrary& x);
    arbitrary& operator+=(const arbitrary& x);
    arbitrary& operator-=(const arbitrary& x);
    arbitrary& operator+=(int32_t n);
    arbitrary& operator-=(int32_t n);

    // magnitude += w; sign untouched; not normalized. Precondition: limb form.
    void add_word(uint32_t w);
    // magnitude -= w, the sign flipping when w was larger; normalized.
    // Precondition: limb form.
    void sub_word(uint32_t w);
    // magnitude += |x|; grows to x's limb count (plus a carry limb), never
    // shrinks; not normalized. Precondition: both in limb form; x may be *this.
    void add_magnitude(const arbitrary& x);
    // magnitude -= |x|, the sign flipping when |x| was larger; normalized.
    // Precondition: both in limb form; x may be *this.
    void sub_magnitude(const arbitrary& x);
    // magnitude += v; a carry out of the top appends a limb; not normalized.
    // Precondition: limb form.
    void add_limb(uint16_t v);
    // magnitude -= v, the sign flipping when v was larger; normalized.
    // Precondition: limb form.
    void sub_limb(uint16_t v);

    // ---- multiplication ----

    // receiver := receiver * x, exact; a limb-form product is never trimmed.
    // The `arbitrary&` overload widens x (`widen_for_mul`); x may be the
    // receiver (squaring in place). An int is only read.
    arbitrary& operator*=(arbitrary& x);
    arbitrary& operator*=(const arbitrary& x);
    arbitrary& operator*=(int32_t f);

    // magnitude *= w; sign untouched; not normalized. Precondition: limb form.
    void mul_word(uint32_t w);
    // magnitude *= m, at most one limb appended; sign untouched; not
    // normalized. Precondition: limb form.
    void mul_limb(uint16_t m);
    // magnitude *= |x|, column-wise schoolbook product: a*n limbs become a+n-1
    // or a+n (a or a+1 for n == 1); sign untouched; not normalized.
    // Precondition: both in limb form; x may be *this.
    void mul_magnitude(const arbitrary& x);

    // ---- ordering and equality ----

    // Compare values, whatever the forms; equal values give false for `>`
    // and `<`.
    bool operator>(const arbitrary& y) const;
    bool operator>(int32_t a) const;
    bool operator<(int32_t a) const;
    bool operator<(const arbitrary& y) const { return y > *this; }
    bool operator>=(const arbitrary& y) const { return !(y > *this); }
    bool operator<=(const arbitrary& y) const { return !(*this > y); }
    bool operator==(const arbitrary& y) const { return !(*this > y) && !(y > *this); }
    bool operator!=(const arbitrary& y) const { return !(*this == y); }
    bool operator==(int32_t v) const;
    bool operator!=(int32_t v) const { return !(*this == v); }

    // |receiver| > |y|, zero top limbs ignored. Precondition: both in limb form.
    bool magnitude_greater(const arbitrary& y) const;
    // |receiver| < |y|, zero top limbs ignored; the receiver may be in small
    // form. Precondition: y in limb form.
    bool magnitude_less(const arbitrary& y) const;
    // |receiver| > w. Precondition: limb form.
    bool magnitude_greater_word(uint32_t w) const;
    // |receiver| < w. Precondition: limb form.
    bool magnitude_less_word(uint32_t w) const;
    // |receiver| == w. Precondition: limb form.
    bool magnitude_equals_word(uint32_t w) const;

    // ---- division ----

    // Division of the magnitude by w: receiver := quotient, returns |value| mod
    // w; throws std::domain_error for w == 0, receiver unchanged. Not a signed
    // division (`divide` is): with at most two limbs, or in small form, the
    // receiver becomes the non-negative quotient, small when it fits in
    // int32_t (-7 by 2 gives 3, remainder 1). With more than two limbs (zero
    // top limbs count) the flag is kept for w <= 0x7FFFFFFF and inverted above,
    // as though w were an int32_t; then as `div_word`.
    uint32_t divmod(uint32_t w);
    // magnitude := magnitude / w, returns magnitude mod w; sign untouched;
    // normalized; w above 0xFFFF runs the traced long division.
    // Precondition: limb form, w != 0.
    uint32_t div_word(uint32_t w);
    // magnitude := magnitude / d, returns magnitude mod d; sign untouched;
    // normalized. Precondition: limb form, d != 0.
    uint16_t div_limb(uint16_t d);

    // receiver := dividend / divisor, truncated toward zero; remainder := the
    // rest, with the dividend's sign (dividend == q*divisor + r, |r| <
    // |divisor|, no negative zero); throws std::domain_error for a zero
    // divisor, changing nothing. A dividend of more than two limbs that is not
    // below the divisor runs the traced long division. Any of the three may be
    // the same object; one passed as receiver and remainder ends holding the
    // remainder.
    arbitrary& divide(const arbitrary& divisor, arbitrary& remainder);
    // The traced long division of `divide`: receiver := |dividend| / |divisor|
    // and remainder := the rest, both with the dividend's sign whatever the
    // divisor's; both normalized. Precondition: three distinct objects; the
    // receiver in limb form with no zero top limb and |receiver| >= |divisor|;
    // the divisor in limb form with a non-zero top limb.
    void div_magnitude(const arbitrary& divisor, arbitrary& remainder);
};

// Writes the value in decimal. A small-form number goes through the stream's
// int insertion. A limb-form number is written in decimal whatever the base
// flags; width, fill, adjustment and showpos apply to its whole text as they
// do for an int; a limb-form zero is written as 0. So a stream set to hex or
// oct writes small-form numbers in that base and limb-form ones in decimal:
// leave the base flags at decimal.
std::ostream& operator<<(std::ostream& s, arbitrary x);

// Where long division writes its trace and how it waits between steps.
// Each level writes five lines ("<dividend>/<divisor>", "q=", "mod=",
// "value1=", "*this += value1 = ") and calls `wait_key` after the first,
// third, fourth and fifth. By default the lines go to std::cout and
// `wait_key` is `console_key`; `divide`, `div_word` and `divmod` read these
// settings, which a program that wants neither trace nor waits sets once:
//     long_division_trace() = division_trace{nullptr, nullptr};
struct division_trace {
    std::ostream* stream;            // null: no trace is written
    std::function<void()> wait_key;  // empty: no wait
};
// The process-wide trace settings (single-threaded use).
division_trace& long_division_trace();
// Reads one key from a terminal on standard input without waiting for a line
// end, the terminal echoing it when `echo` is set, and puts the terminal's
// settings back as they were. Returns false at once, reading nothing, when
// standard input is not a terminal or does not take the one-key settings.
// While it waits, a signal whose default action ends the process (hangup,
// interrupt, quit, termination, the user signals, alarm, broken pipe, ...)
// puts the settings back and then ends the process by that signal; a stop
// (SIGTSTP) puts them back before the process stops, and the one-key mode
// returns when it is continued. A signal that the caller ignores or handles
// is left to the caller. The caller's handlers and signal mask are as they
// were when it returns. Single-threaded use.
bool read_console_key(bool echo);
// The trace's default key wait: one key, echoed (read_console_key(true)).
void console_key();

#endif
