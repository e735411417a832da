// arbitrary: a signed integer of unbounded size, as a value type.
//
//     #include "number/arbitrary.h"
//
//     arbitrary a = arbitrary::parse("123456789012345678901234567890");
//     arbitrary b = a * a + 1;  // exact, whatever the size
//     std::cout << b / 7 << ' ' << b % 7 << '\n';
//     if (b > INT64_MAX) std::cout << to_string(b, 16) << '\n';
//     std::cout << isqrt(b) << ' ' << gcd(a, b) << ' ' << pow(a, 3) << '\n';
//
// What a built-in integer has, `arbitrary` has: construction from and
// conversion to every integer type and double, `+ - * / %` that leave their
// operands alone, comparisons with numbers and integers on either side, moves
// and std::hash; text in any base both ways, shifts and bitwise operations on
// the two's-complement value, and number theory (pow, isqrt, gcd, lcm, powmod;
// exact division and divisibility, roots with their remainders, floored
// division with both parts, Bezout's coefficients, the Jacobi and Kronecker
// symbols; primality, the next and the previous prime); bytes both ways in
// either order, unsigned or in two's complement as Python's to_bytes and
// from_bytes, and in GMP's word layouts (export_words, import_words); random
// numbers of n bits, below a bound or in a range from the caller's generator
// (random_bits, random_exact_bits, random_below, random_range); to_chars, parse
// with the base from a prefix, float and long double, and the integer format
// option string of std::format and {fmt} (std::formatter<arbitrary> where
// <format> exists, fmt::formatter<arbitrary> in "number/fmt.h"). Beside them
// stand the number's in-place operations (`+=`, `-=`, `*=`, `negate` and the
// traced long division `divide`) and, at the end of the class, its working
// parts: the two forms a value is kept in and the kernel-level members that
// the in-place operations are made of.
//
// The functions and operators are hidden friends of the class, found only
// for a call with an `arbitrary` argument, and the header leaves every other
// call alone: with it included, `pow(2.0, 10)`, `abs(-5)`, `gcd(5, 7)` or
// `sqrt(2.0)` mean what they mean without it, `using namespace std;` or not.
//
// The value operations read values, never shapes, and accept a number of any
// form. Those that return a new number return it normalized (`normalize`
// would change nothing: no zero top limb, no one-limb limb form, no negative
// zero). None of them writes a trace, waits for a key or reads
// `long_division_trace()`, and none touches state outside its operands:
// distinct numbers may be used from different threads at once, and one number
// that no thread changes may be read by many.
//
// Errors. Division by zero, by an operator or by any division member
// (`divide`, `divmod`, `div_word`, `div_limb`, `div_magnitude`), throws
// std::domain_error and changes nothing; a value that does not fit the
// built-in type it is converted to throws std::range_error; a failure to get
// memory surfaces as std::bad_alloc; a trace's `wait_key` may throw anything.
// The in-place operations (the text constructor, construction and assignment
// from a number or an integer of any width, `negate`, `+=`, `-=`, `*=`,
// `divide`, `divmod` and the kernels they call) give the strong guarantee:
// storage is obtained before a number changes, so when one throws, the
// receiver, the operand and the remainder hold the values they had (a form
// may have widened, never a value). Preconditions are asserted in Debug,
// sanitizer and fuzz builds and not checked otherwise.
#ifndef ARBITRARY_NUMBER_ARBITRARY_H
#define ARBITRARY_NUMBER_ARBITRARY_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>  // IWYU pragma: keep
#include <iosfwd>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The traced long division's settings and the one-key read behind its wait.
#include "number/trace/trace.h"  // IWYU pragma: export

// C++20: `<=>` and `==` serve every comparison, the others being rewritten
// from them; the C++17 overloads of `!=`, `<`, `>`, `<=` and `>=` would call
// each other through the reversed candidates, so they are left out there.
#if defined(__cpp_impl_three_way_comparison) && __cpp_impl_three_way_comparison >= 201907L && \
    __has_include(<compare>)
#include <compare>
#define ARBITRARY_THREE_WAY 1
#endif

// Which built-in types the value operations take (see "Value type" below).
namespace arbitrary_detail {
// The 128-bit integers of GCC and Clang, named through typedefs that
// -Wpedantic accepts. The standard traits do not count them as integers in
// strict ISO modes (-std=c++17), so the traits below name them themselves.
#ifdef __SIZEOF_INT128__
#define ARBITRARY_HAS_INT128 1
__extension__ typedef __int128 int128;
__extension__ typedef unsigned __int128 uint128;
template <class T>
constexpr bool is_int128 = std::is_same<std::remove_cv_t<T>, int128>::value ||
                           std::is_same<std::remove_cv_t<T>, uint128>::value;
#else
template <class T>
constexpr bool is_int128 = false;
#endif
// Integer types of up to 64 bits, signed or unsigned, and the 128-bit ones
// where the compiler has them; bool goes through int32_t.
template <class T>
constexpr bool is_integer =
    (std::is_integral<T>::value && !std::is_same<T, bool>::value && sizeof(T) <= 8) || is_int128<T>;
template <class T>
using if_integer = std::enable_if_t<is_integer<T>, int>;
// What converts to int32_t but must not: a floating value (explicit
// construction only), and any other integer type wider than 64 bits, which
// would be cut to 32 bits.
template <class T>
constexpr bool is_refused = std::is_floating_point<T>::value ||
                            (!is_integer<T> && !std::is_class<T>::value && sizeof(T) > 8 &&
                             std::is_convertible<T, int32_t>::value);
template <class T>
using if_refused = std::enable_if_t<is_refused<T>, int>;

template <class T>
constexpr bool is_signed_integer = T(-1) < T(0);
// |v| for a T: a 64-bit word, or a 128-bit one for the 128-bit types.
#ifdef ARBITRARY_HAS_INT128
template <class T>
using magnitude_type = std::conditional_t<is_int128<T>, uint128, uint64_t>;
template <class T>
using signed_type = std::conditional_t<is_int128<T>, int128, int64_t>;
#else
template <class T>
using magnitude_type = uint64_t;
template <class T>
using signed_type = int64_t;
#endif

// v < 0, without a comparison that is always false for an unsigned T.
template <class T>
constexpr bool is_negative(T v) {
    if constexpr (is_signed_integer<T>) {
        return v < 0;
    } else {
        return false;
    }
}
// |v| as an unsigned word of magnitude_type<T> (INT64_MIN gives 2^63).
template <class T>
constexpr magnitude_type<T> magnitude(T v) {
    using M = magnitude_type<T>;
    if constexpr (is_signed_integer<T>) {
        const signed_type<T> w = v;
        return w < 0 ? M{0} - static_cast<M>(w) : static_cast<M>(w);
    } else {
        return v;
    }
}
// The greatest value of T, as its magnitude type (std::numeric_limits is not
// specialized for the 128-bit types in strict modes).
template <class T>
constexpr magnitude_type<T> max_magnitude() {
    using M = magnitude_type<T>;
    if constexpr (is_signed_integer<T>) {
        return (M{1} << (8 * sizeof(T) - 1)) - 1;
    } else {
        return static_cast<M>(static_cast<T>(~T(0)));
    }
}
// m, or UINT64_MAX for a larger m: a shift count beyond 64 bits acts as
// that one does (past every bit length). With `keep_parity` a larger m gives
// the greatest 64-bit word of its parity instead, for an exponent or a
// degree, whose parity decides the sign of a power or root of -1.
template <class M>
constexpr uint64_t saturated_u64(M m, bool keep_parity = false) {
    if constexpr (sizeof(M) > 8) {
        if (m > M{UINT64_MAX})
            return keep_parity ? UINT64_MAX - 1 + static_cast<uint64_t>(m & 1) : UINT64_MAX;
    }
    return static_cast<uint64_t>(m);
}
// Every value of T is an int32_t.
template <class T>
constexpr bool within_int32 = sizeof(T) < 4 || (sizeof(T) == 4 && is_signed_integer<T>);
// v is an int32_t value.
template <class T>
constexpr bool fits_int32(T v) {
    if constexpr (within_int32<T>) {
        return true;
    } else {
        return is_negative(v) ? magnitude(v) <= 0x80000000u : magnitude(v) <= 0x7FFFFFFFu;
    }
}
}  // namespace arbitrary_detail

class arbitrary;

namespace arbitrary_detail {
// The shifts, pow and iroot for a count already checked, and the check: a
// count (or exponent, or degree) of any integer type, std::domain_error when
// negative, one beyond 64 bits taken as saturated_u64 takes it (an exponent
// or a degree keeping its parity).
arbitrary shift_left(const arbitrary& x, uint64_t count);
arbitrary shift_right(const arbitrary& x, uint64_t count);
arbitrary power(const arbitrary& base, uint64_t exponent);
// iroot for a degree n >= 1.
arbitrary root(const arbitrary& x, uint64_t n);
// The combinatorial numbers of an index already checked (see the class).
arbitrary factorial(uint64_t n);
arbitrary double_factorial(uint64_t n);
arbitrary primorial(uint64_t n);
arbitrary fibonacci(uint64_t n);
arbitrary lucas(uint64_t n);
template <class T>
uint64_t count_of(T count, const char* negative, bool keep_parity) {
    if (is_negative(count)) throw std::domain_error(negative);
    return saturated_u64(magnitude(count), keep_parity);
}
// The messages of a negative shift count (`<<` and `>>` alike) and of a
// degree of 0 or below (iroot and rootrem alike).
inline constexpr char negative_shift_count[] = "arbitrary: negative shift count";
inline constexpr char refused_degree[] = "arbitrary: iroot with a degree <= 0";

// The integer format options of std::format and {fmt}, as the
// formatters of "number/fmt.h" and std::formatter<arbitrary> read it:
// [[fill]align][sign][#][0][width][L][type].
struct format_options {
    char fill[4] = {' ', 0, 0, 0};  // one character, in UTF-8
    unsigned fill_size = 1;
    char align = 0;   // '<', '>', '^', or 0: to the right
    char sign = '-';  // '-': a sign for a negative value only; '+': always; ' ': a blank for >= 0
    bool alternate = false;  // '#': 0b, 0B, 0, 0x or 0X before the digits
    bool zero = false;       // '0' without an alignment: zeros after the sign and prefix
    bool zero_flag = false;  // '0' given, with an alignment or without
    std::size_t width = 0;
    bool localized = false;  // 'L': decimal digits grouped as the locale's numpunct says
    // With '0' and 'L' in decimal, the zeros before the sign: as {fmt} 9
    // writes a long long there ("{:+05L}" of 1 is "000+1"); the {fmt}
    // formatter sets it when its {fmt} does so, the standard one never.
    bool zeros_before_sign = false;
    char type = 'd';  // d, x, X, o, b or B
};

constexpr bool is_format_align(char c) {
    return c == '<' || c == '>' || c == '^';
}

// Reads an option string from p up to its closing '}' (or last), p left at
// it; returns null, or the message of an error: a type other than those
// above, a precision, a width from an argument, a width beyond 2^31 - 1, a
// fill of '{' or '}', anything else before the '}'. constexpr, so that a
// format string checked at compile time has its option string checked too.
constexpr const char* parse_format_options(const char*& p, const char* last, format_options& opts) {
    if (p != last && *p != '}') {
        const unsigned char lead = static_cast<unsigned char>(*p);
        const std::ptrdiff_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (last - p > n && is_format_align(p[n])) {
            if (*p == '{' || *p == '}') return "arbitrary: invalid fill character";
            for (std::ptrdiff_t i = 0; i < n; ++i)
                opts.fill[i] = p[i];
            opts.fill_size = static_cast<unsigned>(n);
            opts.align = p[n];
            p += n + 1;
        } else if (is_format_align(*p)) {
            opts.align = *p++;
        }
    }
    if (p != last && (*p == '+' || *p == '-' || *p == ' ')) opts.sign = *p++;
    if (p != last && *p == '#') {
        opts.alternate = true;
        ++p;
    }
    if (p != last && *p == '0') {
        opts.zero = opts.align == 0;
        opts.zero_flag = true;
        ++p;
    }
    while (p != last && *p >= '0' && *p <= '9') {
        opts.width = opts.width * 10 + static_cast<std::size_t>(*p++ - '0');
        if (opts.width > 0x7FFFFFFF) return "arbitrary: the format width is too big";
    }
    if (p != last && *p == '{') return "arbitrary: a format width from an argument is not taken";
    if (p != last && *p == '.') return "arbitrary: an integer takes no format precision";
    if (p != last && *p == 'L') {
        opts.localized = true;
        ++p;
    }
    if (p != last && *p != '}') {
        const char t = *p++;
        if (t != 'd' && t != 'x' && t != 'X' && t != 'o' && t != 'b' && t != 'B')
            return "arbitrary: an integer's format type is one of d x X o b B";
        opts.type = t;
    }
    if (p != last && *p != '}') return "arbitrary: unexpected text in the format options";
    return nullptr;
}
}  // namespace arbitrary_detail

class arbitrary {
public:
    // ==== The value type ====

    // ---- construction ----

    // Small form holding v, `non_negative` true. Implicit: an int converts
    // wherever a number is wanted.
    arbitrary(int32_t v = 0) : small_value(v), non_negative(true) {}
    // The exact value of an integer of any type of up to 64 bits. Implicit,
    // as the int32_t constructor is: a value that fits in int32_t is held in
    // small form, a larger one in limb form with no zero top limb.
    template <class T, arbitrary_detail::if_integer<T> = 0>
    arbitrary(T v);
    // The value of v truncated toward zero (3.99 gives 3, -3.99 gives -3),
    // exact for every finite value (1e300 gives all its 301 digits), in the
    // form the integer constructors would give; std::domain_error for NaN
    // and the infinities. Explicit: a floating value converts only through
    // these, so `arbitrary a = 3.99;`, `x += 2.5` and `x < 2.5` do not
    // compile; long double is not taken.
    explicit arbitrary(double v);
    explicit arbitrary(float v) : arbitrary(static_cast<double>(v)) {}
    template <class F, arbitrary_detail::if_refused<F> = 0>
    arbitrary(F) = delete;
    // The value of decimal text, NUL-terminated; never fails. Texts of up to
    // eight bytes are read like atol (leading blanks, one optional sign, digits
    // up to the first non-digit). Longer texts take every decimal digit of the
    // text in order, skipping all other bytes, and are negative when the first
    // byte is '-'. A null pointer gives 0. So "12 34" gives 12, but
    // "1,234,567,890" gives 1234567890 and " -123456789" (blank first) gives
    // +123456789: write long texts as digits alone, '-' first if negative, or
    // read them strictly with `parse` or `from_chars`.
    arbitrary(const char* text);
    arbitrary(const arbitrary&) = default;  // same form, every limb copied
    // Takes the source's fields without copying a limb: the same value and
    // form as a copy. The source is left with no limbs (small form, holding
    // some value).
    arbitrary(arbitrary&& source) noexcept = default;
    ~arbitrary() = default;

    // ---- assignment ----

    // The receiver takes the source's value in the source's form. A small
    // source leaves the receiver's `non_negative` as it was.
    arbitrary& operator=(const arbitrary& source);
    // As copy assignment (a small source leaves the receiver's `non_negative`
    // as it was; assignment to itself changes nothing), with the source's
    // limbs taken, not copied; the source is left with no limbs.
    arbitrary& operator=(arbitrary&& source) noexcept;
    // Small form holding v; `non_negative` is left as it was.
    arbitrary& operator=(int32_t v);
    // As the int32_t overload for a value that fits in int32_t, and exact for
    // every other value of the type (never narrowed to 32 bits).
    template <class T, arbitrary_detail::if_integer<T> = 0>
    arbitrary& operator=(T v);
    template <class F, arbitrary_detail::if_refused<F> = 0>
    arbitrary& operator=(F) = delete;
    // Exchanges every field with `other`; no limb is copied.
    void swap(arbitrary& other) noexcept;

    // ---- compound arithmetic ----

    // receiver := receiver + x (or - x), exact. The `arbitrary&` overloads
    // may move x to limb form (`widen_for_add`; its value never changes); the
    // `const arbitrary&` overloads work on a copy; the `arbitrary&&`
    // overloads are the `arbitrary&` ones on x itself (a temporary such as
    // `sum += a % m` is not copied first), the receiver ending as the copy
    // would leave it; an int is only read. x may be the receiver itself.
    arbitrary& operator+=(arbitrary& x);
    arbitrary& operator-=(arbitrary& x);
    arbitrary& operator+=(const arbitrary& x);
    arbitrary& operator-=(const arbitrary& x);
    arbitrary& operator+=(arbitrary&& x);
    arbitrary& operator-=(arbitrary&& x);
    arbitrary& operator+=(int32_t n);
    arbitrary& operator-=(int32_t n);
    // receiver := receiver * x, exact; a limb-form product is never trimmed.
    // The `arbitrary&` overload may move x to limb form (`widen_for_mul`); x
    // may be the receiver (squaring in place). An int is only read.
    arbitrary& operator*=(arbitrary& x);
    arbitrary& operator*=(const arbitrary& x);
    arbitrary& operator*=(int32_t f);
    // As the int32_t overloads for what fits in int32_t, exact for every
    // other value of the type.
    template <class T, arbitrary_detail::if_integer<T> = 0>
    arbitrary& operator+=(T v);
    template <class T, arbitrary_detail::if_integer<T> = 0>
    arbitrary& operator-=(T v);
    template <class T, arbitrary_detail::if_integer<T> = 0>
    arbitrary& operator*=(T v);
    template <class F, arbitrary_detail::if_refused<F> = 0>
    arbitrary& operator+=(F) = delete;
    template <class F, arbitrary_detail::if_refused<F> = 0>
    arbitrary& operator-=(F) = delete;
    template <class F, arbitrary_detail::if_refused<F> = 0>
    arbitrary& operator*=(F) = delete;
    // receiver := receiver / d (or receiver % d), as `/` and `%` after the
    // class; normalized. Throws std::domain_error for d == 0, receiver
    // unchanged. d may be the receiver. An integer converts to a number
    // exactly.
    arbitrary& operator/=(const arbitrary& d);
    arbitrary& operator%=(const arbitrary& d);
    // receiver := receiver + 1 (or - 1), as `+= 1` (`-= 1`): the same rules
    // of form, the strong guarantee. Prefix returns the receiver; postfix
    // returns a copy of the value before.
    arbitrary& operator++();
    arbitrary& operator--();
    arbitrary operator++(int);
    arbitrary operator--(int);
    // receiver := receiver * 2^count (`<<=`), floor(receiver / 2^count)
    // (`>>=`: -1 >> 1 is -1), as `<<` and `>>` below, for a count of any
    // integer type; normalized; the strong guarantee.
    template <class T, arbitrary_detail::if_integer<T> = 0>
    arbitrary& operator<<=(T count);
    template <class T, arbitrary_detail::if_integer<T> = 0>
    arbitrary& operator>>=(T count);
    // receiver := receiver & x, | x, ^ x on the two's-complement values of
    // unbounded width (a negative value has one bits without end at the top,
    // as Python's int); normalized; linear in the limbs. x may be the
    // receiver; an int converts.
    arbitrary& operator&=(const arbitrary& x);
    arbitrary& operator|=(const arbitrary& x);
    arbitrary& operator^=(const arbitrary& x);

    // ---- comparisons ----

    // Compare values, whatever the forms; equal values give false for `>`
    // and `<`.
    bool operator>(const arbitrary& y) const;
    bool operator==(const arbitrary& y) const { return !(*this > y) && !(y > *this); }
    bool operator>(int32_t a) const;
    bool operator<(int32_t a) const;
    bool operator==(int32_t v) const;
    // Exact, for an integer of any type of up to 64 bits; an int32_t takes
    // the overloads above. Under C++17 integers on the left are friends
    // below; under C++20 they are rewritten from these.
    template <class T, arbitrary_detail::if_integer<T> = 0>
    bool operator==(T v) const {
        return compare_integer_of(v) == 0;
    }
    template <class F, arbitrary_detail::if_refused<F> = 0>
    bool operator==(F) const = delete;
#ifdef ARBITRARY_THREE_WAY
    // Every other comparison, with the operands in either order, is
    // rewritten from these and `operator==`: `5 < x` is `0 < (x <=> 5)`.
    std::strong_ordering operator<=>(const arbitrary& y) const noexcept {
        return compare(y) <=> 0;
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    std::strong_ordering operator<=>(T v) const noexcept {
        return compare_integer_of(v) <=> 0;
    }
    template <class F, arbitrary_detail::if_refused<F> = 0>
    std::strong_ordering operator<=>(F) const = delete;
#else
    bool operator<(const arbitrary& y) const {
        return y > *this;
    }
    bool operator>=(const arbitrary& y) const {
        return !(y > *this);
    }
    bool operator<=(const arbitrary& y) const {
        return !(*this > y);
    }
    bool operator!=(const arbitrary& y) const {
        return !(*this == y);
    }
    bool operator!=(int32_t v) const {
        return !(*this == v);
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    bool operator!=(T v) const {
        return !(*this == v);
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    bool operator<(T v) const {
        return compare_integer_of(v) < 0;
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    bool operator>(T v) const {
        return compare_integer_of(v) > 0;
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    bool operator<=(T v) const {
        return !(*this > v);
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    bool operator>=(T v) const {
        return !(*this < v);
    }
    template <class F, arbitrary_detail::if_refused<F> = 0>
    bool operator!=(F) const = delete;
    template <class F, arbitrary_detail::if_refused<F> = 0>
    bool operator<(F) const = delete;
    template <class F, arbitrary_detail::if_refused<F> = 0>
    bool operator>(F) const = delete;
    template <class F, arbitrary_detail::if_refused<F> = 0>
    bool operator<=(F) const = delete;
    template <class F, arbitrary_detail::if_refused<F> = 0>
    bool operator>=(F) const = delete;
#endif
    // -1, 0 or 1 as the value is below, equal to or above y's; either forms.
    int compare(const arbitrary& y) const noexcept;

    // ---- conversion to built-in types ----

    // Whether the value is a value of the integer type T (of up to 64 bits).
    template <class T>
    bool fits() const noexcept;
    // The value as the integer type T, exact; throws std::range_error when
    // it does not fit (`fits<T>()` is false).
    template <class T, arbitrary_detail::if_integer<T> = 0>
    explicit operator T() const;
    // value != 0.
    explicit operator bool() const noexcept {
        return sign() != 0;
    }
    // The value rounded to the nearest double, ties to even (as Python's
    // float of an int); throws std::range_error when that rounding gives
    // 2^1024 or more in magnitude (|value| >= 2^1024 - 2^970), which no
    // double holds.
    explicit operator double() const;
    // The same for float and long double: the value rounded to the nearest,
    // ties to even (never through a double, which would round twice); throws
    // std::range_error ("arbitrary: the value is beyond every float", "...
    // every long double") when that rounding is beyond the type's greatest
    // finite value.
    explicit operator float() const;
    explicit operator long double() const;

    // ---- sign, size and text ----

    // -1, 0 or 1 as the value is negative, zero or positive; either form.
    int sign() const noexcept;
    // value < 0, in either form (a limb-form zero is not negative).
    bool is_negative() const;
    // The number of bits of |value|: 0 for 0, 1 for 1, 32 for -2^31.
    std::size_t bit_length() const noexcept;
    // The number `text` spells in `base` (2 to 36): optional white space, an
    // optional '+' or '-', one or more digits of the base (letters of either
    // case), optional white space, nothing else; normalized. Base 0 reads
    // the base from a prefix after the sign, as Python's int(text, 0):
    // "0x" or "0X" hex, "0o" or "0O" octal, "0b" or "0B" binary, each
    // followed by at least one digit; without one, decimal, where a leading
    // 0 is allowed only in a zero ("00" is 0, "012" is refused). Any other
    // text, and a base outside 2..36 and not 0, throws std::invalid_argument
    // whose message quotes the text (its first 40 bytes, then "...").
    // Several digits per pass, as `from_chars`.
    static arbitrary parse(std::string_view text, int base = 10);

    // ---- single bits, counts of bits ----

    // Bit n of the two's-complement value of unbounded width (as `&`): a
    // negative value has one bits without end at the top, so bit n of -1 is
    // 1 for every n. Reads n's limb and, for a negative value, the limbs
    // below it down to the first nonzero one (which is almost always the
    // next).
    bool test_bit(std::size_t n) const noexcept;
    // receiver := receiver with bit n set, cleared or flipped, in place:
    // x | 2^n, x & ~2^n, x ^ 2^n; returns the receiver, normalized. A
    // changed bit adds or subtracts 2^n: a carry or borrow runs from n's limb
    // only as far as it goes, and storage grows only for a bit beyond the
    // top. A failure to get memory leaves the receiver as it was, and so
    // does std::length_error, thrown before anything is allocated for a
    // result of more bits than a number can have (set_bit(SIZE_MAX) of a
    // number >= 0).
    arbitrary& set_bit(std::size_t n);
    arbitrary& clear_bit(std::size_t n);
    arbitrary& flip_bit(std::size_t n);
    // The number of one bits of |value| (Python's abs(x).bit_count()).
    std::size_t popcount() const noexcept;
    // The number of zero bits of |value| below its lowest one bit, which is
    // that of the two's-complement value too; throws std::domain_error for 0.
    std::size_t countr_zero() const;

    // ==== The value type: functions and operators ====
    //
    // Hidden friends: each is declared here, in the class, and nowhere else,
    // so that only argument-dependent lookup finds it, for a call with an
    // `arbitrary` among its arguments (`pow(x, 3)`, `gcd(a, 5)`, `1 + x`,
    // `std::cout << x`). Ordinary code is left alone: with this header
    // included, `pow(2.0, 10)`, `abs(-5)`, `gcd(5, 7)` or `std::cout << 5`
    // meet the C and C++ libraries' functions alone, as they would without
    // it. The templates are defined here; the others out of line, in
    // number/value/. Qualified calls (`::gcd(a, b)`) do not find them.
    //
    // A new function follows the same rule: one that takes an `arbitrary`
    // is a hidden friend here; one whose arguments include no `arbitrary`
    // (`parse` above; a factorial of an integer, a random number from a
    // generator) is a static member, called as `arbitrary::parse(text)`,
    // never a free function of the global namespace.

    // ---- arithmetic that leaves its operands alone ----

    // a + b, a - b, a * b, exact and normalized. A sum or difference costs one
    // copy of an operand and the compound operation, and a temporary on the left
    // is worked on in place, with no copy of it (a small one against a
    // limb-form right operand takes a copy of that operand instead). A
    // product of two factors in limb form runs on 64-bit words straight into
    // the result (schoolbook, Karatsuba, Toom-3 or a number-theoretic
    // transform by size, a square when a factor is multiplied by itself), its
    // limbs the one allocation for short factors; a factor in small form is
    // multiplied in as an int. Integers on either side convert exactly.
    friend arbitrary operator+(const arbitrary& a, const arbitrary& b);
    friend arbitrary operator-(const arbitrary& a, const arbitrary& b);
    friend arbitrary operator*(const arbitrary& a, const arbitrary& b);
    friend arbitrary operator+(arbitrary&& a, const arbitrary& b);
    friend arbitrary operator-(arbitrary&& a, const arbitrary& b);
    friend arbitrary operator*(arbitrary&& a, const arbitrary& b);
    // a / b truncated toward zero and a % b with the sign of a, as C++ divides
    // ints: a == (a / b) * b + a % b, |a % b| < |b|, no negative zero; normalized.
    // Untraced: on 64-bit words, schoolbook for short divisors, then Burnikel and
    // Ziegler's recursive division and, for the longest, Newton's reciprocal, so
    // that a division costs a small multiple of a product of its size. Throws
    // std::domain_error for b == 0.
    friend arbitrary operator/(const arbitrary& a, const arbitrary& b);
    friend arbitrary operator%(const arbitrary& a, const arbitrary& b);
    // The same with a temporary dividend, whose limbs the result takes (as
    // a /= b and a %= b do): (a * b + c) % m allocates for the product alone.
    friend arbitrary operator/(arbitrary&& a, const arbitrary& b);
    friend arbitrary operator%(arbitrary&& a, const arbitrary& b);
    // (a / b, a % b) from one division; std::domain_error for b == 0.
    friend std::pair<arbitrary, arbitrary> divrem(const arbitrary& a, const arbitrary& b);
    // a // b and a % b as Python's: the quotient rounded toward minus infinity,
    // the remainder with the sign of b (or 0), a == floor_div(a, b) * b +
    // floor_mod(a, b); normalized. One untraced division, then one step toward
    // minus infinity when the truncated remainder is nonzero and its sign is not
    // b's. Throws std::domain_error for b == 0.
    friend arbitrary floor_div(const arbitrary& a, const arbitrary& b);
    friend arbitrary floor_mod(const arbitrary& a, const arbitrary& b);
    // -a, +a and |a|, normalized.
    friend arbitrary operator-(arbitrary a);
    friend arbitrary operator+(arbitrary a);
    friend arbitrary abs(arbitrary a);
    // a.swap(b), for std::swap's callers that look it up.
    friend void swap(arbitrary& a, arbitrary& b) noexcept {
        a.swap(b);
    }

#ifndef ARBITRARY_THREE_WAY
    // ---- comparisons with an integer on the left ----

    // `5 < x` as `x > 5`. (C++20 rewrites them from the members.)
    template <class T, arbitrary_detail::if_integer<T> = 0>
    friend bool operator==(T a, const arbitrary& b) {
        return b == a;
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    friend bool operator!=(T a, const arbitrary& b) {
        return b != a;
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    friend bool operator<(T a, const arbitrary& b) {
        return b > a;
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    friend bool operator>(T a, const arbitrary& b) {
        return b < a;
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    friend bool operator<=(T a, const arbitrary& b) {
        return !(b < a);
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    friend bool operator>=(T a, const arbitrary& b) {
        return !(b > a);
    }
#endif

    // ---- text and streams ----

    // Writes the value in the stream's base. In decimal a small-form number goes
    // through the stream's int insertion and a limb-form one is written digit by
    // digit, then grouped as the stream's locale says (std::numpunct's
    // grouping and thousands_sep, applied after the digits as the int
    // insertion applies them), width, fill, adjustment and showpos applying to
    // its whole text as they do for an int (a limb-form zero is written as 0):
    // the same text as a long long's for every value that fits one. Under
    // std::hex and std::oct every value, in either form, is a sign and the
    // magnitude, never grouped: -255 is "-ff"; showbase puts "0x" (or "0")
    // after the sign ("-0xff", "-0377"), not on a zero; uppercase gives
    // "0XFF"; width, fill and adjustment apply to the whole text, internal
    // filling after the sign and "0x". As for an int, showpos adds no '+' in
    // these two bases. As the standard inserters, an exception on the way (a
    // failure to get memory for the digits, a stream buffer that throws) sets
    // badbit, and is thrown again only when the stream's exception mask has
    // badbit. The number is taken by value, so printing never changes it: the
    // copy is made by the caller (nothing is copied for a moved argument), and
    // a failure to get memory for that copy reaches the caller as
    // std::bad_alloc before the stream is touched.
    friend std::ostream& operator<<(std::ostream& s, arbitrary x);
    // The value in decimal: the digits `<<` writes with no flags set, found as
    // to_string(x, 10) finds them (not by `<<`'s one digit per division by 10);
    // "-" before a negative value, "0" for every zero.
    friend std::string to_string(const arbitrary& x);
    // The value in `base` (2 to 36), lowercase letters for the digits from 10;
    // "-" before a negative value, "0" for every zero. Bases 2, 4, 8, 16 and 32
    // regroup bits (linear); other bases split by the powers of the base by
    // divide and conquer, O(D(n) log n) for D(n) a division of n 64-bit wide
    // limbs, down to blocks that take as many digits per division as fit in a
    // wide limb (19 in decimal). Another base throws std::invalid_argument.
    friend std::string to_string(const arbitrary& x, int base);
    // As std::from_chars for an int: an optional '-', then one or more digits of
    // `base` (10 when not given; letters of either case), nothing else (no
    // blank, no '+', no "0x"); `ptr` is just past the last digit and `value`
    // the number, normalized. With no digit, `ec` is
    // std::errc::invalid_argument, `ptr` is `first` and `value` is unchanged.
    // A base outside 2..36 throws std::invalid_argument. Bits regrouped in a
    // power-of-two base; in another base, as many digits as fit in a 64-bit
    // wide limb to a wide limb (19 in decimal), joined by divide and conquer
    // over the powers of the base, O(M(n) log n) for M(n) a product of n wide
    // limbs.
    friend std::from_chars_result from_chars(const char* first, const char* last, arbitrary& value,
                                             int base);
    friend std::from_chars_result from_chars(const char* first, const char* last,
                                             arbitrary& value) {
        return from_chars(first, last, value, 10);
    }
    // Reads a number in the stream's base as for an int: leading white space
    // skipped when skipws is set, an optional '+' or '-', then the digits of the
    // base up to the first byte that is not one, which stays in the stream; the
    // end of input sets eofbit. Under std::hex a "0x" or "0X" prefix may come
    // first; with the base field cleared (`s.setf({}, std::ios_base::basefield)`)
    // the prefix picks the base as std::num_get does: "0x" hex, "0" octal, else
    // decimal. No digit ("0x" alone included) sets failbit and leaves x
    // unchanged. Any length.
    friend std::istream& operator>>(std::istream& s, arbitrary& x);

    // ---- shifts and bitwise operations ----

    // x * 2^count and floor(x / 2^count), normalized, linear in the limbs; the
    // count of any integer type, taken whole (never cut to an int). A right
    // shift by at least the bit length gives 0, or -1 for a negative x; zero
    // shifted left stays zero. A left shift whose result could not be stored
    // (more bits than std::size_t counts, or limbs than a vector holds) throws
    // std::length_error before allocating; a negative count throws
    // std::domain_error. `std::cout << (x << 3)` writes 8x.
    template <class T, arbitrary_detail::if_integer<T> = 0>
    friend arbitrary operator<<(const arbitrary& x, T count) {
        return arbitrary_detail::shift_left(
            x, arbitrary_detail::count_of(count, arbitrary_detail::negative_shift_count, false));
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    friend arbitrary operator>>(const arbitrary& x, T count) {
        return arbitrary_detail::shift_right(
            x, arbitrary_detail::count_of(count, arbitrary_detail::negative_shift_count, false));
    }
    // Bitwise and, or, exclusive or of the two's-complement values (as the
    // compound forms); either side may be an int. ~x is -x - 1.
    friend arbitrary operator&(const arbitrary& a, const arbitrary& b);
    friend arbitrary operator|(const arbitrary& a, const arbitrary& b);
    friend arbitrary operator^(const arbitrary& a, const arbitrary& b);
    friend arbitrary operator~(const arbitrary& x);

    // ---- number theory ----

    // base^exponent by squaring and multiplying, exact, for an exponent of any
    // integer type (an even base's power of two taken out and put back by one
    // shift; a power below 2^128 in 128-bit products; an odd part below 64
    // squared as its greatest power below 2^64 where the power is short);
    // pow(0, 0) is 1; 0, 1 and -1 to any power are immediate;
    // normalized. A power that could not be stored (as for `<<`) throws
    // std::length_error before allocating, a negative exponent
    // std::domain_error.
    template <class T, arbitrary_detail::if_integer<T> = 0>
    friend arbitrary pow(const arbitrary& base, T exponent) {
        return arbitrary_detail::power(
            base,
            arbitrary_detail::count_of(exponent, "arbitrary: pow with a negative exponent", true));
    }
    // floor(sqrt(x)), by the recursive square root on 64-bit words (each level a
    // division of half its length), a small multiple of a product; normalized. A
    // negative x throws std::domain_error.
    friend arbitrary isqrt(const arbitrary& x);
    // The greatest common divisor of |a| and |b|, non-negative; gcd(0, 0) is 0;
    // normalized. Lehmer's algorithm on 64-bit words: the steps that the top 128
    // bits decide are applied to the whole numbers at once; from a threshold
    // half gcds first, O(M(n) log^2 n).
    friend arbitrary gcd(const arbitrary& a, const arbitrary& b);
    // The least common multiple of |a| and |b|, non-negative (0 when either is 0),
    // so that gcd(a, b) * lcm(a, b) == |a * b|; normalized.
    friend arbitrary lcm(const arbitrary& a, const arbitrary& b);
    // base^exponent mod modulus, in [0, modulus) also for a negative base;
    // normalized. A sliding window over the exponent's bits on 64-bit words, each
    // product reduced by Montgomery's method for an odd modulus (wide limb by
    // wide limb for short moduli, by two products from 400 wide limbs) and by
    // the division for an even one. A negative exponent raises
    // invmod(base, modulus) to -exponent, as Python's pow(base, exponent,
    // modulus). Throws std::domain_error for a modulus <= 0, and for a negative
    // exponent when base has no inverse modulo modulus.
    friend arbitrary powmod(const arbitrary& base, const arbitrary& exponent,
                            const arbitrary& modulus);
    // The inverse of a modulo m, as Python's pow(a, -1, m): the y with a*y == 1
    // (mod |m|), in [0, m) for m > 0 and in (m, 0] for m < 0; 0 for |m| == 1.
    // Throws std::domain_error for m == 0 and when gcd(a, m) != 1. The extended
    // Euclidean algorithm: in 64-bit integers for a modulus below 2^63, else
    // the wide tier's gcd steps: Lehmer's steps with a's cofactor beside them
    // below the half gcd's threshold, half gcds with the matrix of their steps
    // from it; normalized.
    friend arbitrary invmod(const arbitrary& a, const arbitrary& m);
    // floor(x^(1/n)) for x >= 0, and -iroot(-x, n) for a negative x and an odd
    // n; normalized. Throws std::domain_error for n <= 0 and for a negative x
    // with an even n. A root below 2^32 comes from a double's estimate, checked
    // with one exact power only when the estimate lies near an integer; a longer
    // root from Newton's iteration from above, started from the root of the top
    // bits (so the precision doubles level by level); n == 2 is isqrt, and an
    // even n with a root past 64 bits is iroot(isqrt(x), n / 2).
    template <class T, arbitrary_detail::if_integer<T> = 0>
    friend arbitrary iroot(const arbitrary& x, T n) {
        // A degree beyond 64 bits acts as the greatest 64-bit one of its
        // parity: past every bit length, so the root is 0 or 1 in magnitude,
        // and an even one of a negative number is refused.
        if (n == 0) throw std::domain_error(arbitrary_detail::refused_degree);
        return arbitrary_detail::root(
            x, arbitrary_detail::count_of(n, arbitrary_detail::refused_degree, true));
    }
    // Whether x is the square of an integer (false for every negative x). Most
    // non-squares are told by residues modulo 256 and the factors of 2^48 - 1,
    // read in one pass over the limbs; the rest take isqrt.
    friend bool is_square(const arbitrary& x);

    // ---- combinatorics ----

    // Static members, as their index is an integer. n! and n!! (n (n - 2)
    // (n - 4) ... down to 1 or 2; 0!! = 1), for n of any integer type, by
    // their primes: a sieve up to n, each prime's exponent by Legendre's
    // formula, the odd part as the product over the exponents' bits from the
    // top (squared, times the primes with the bit set, each set a balanced
    // product tree on the wide tier's products), the power of two one shift
    // at the end; O(M(n log n) log n) for M(b) a product of b bits.
    // Normalized. Throws std::domain_error "arbitrary: factorial of a
    // negative number" (or "double factorial"); std::length_error "arbitrary:
    // a factorial that cannot be stored" (or "a double factorial") before
    // allocating when the result would have more bits than a number can
    // hold; std::bad_alloc for n from 2^32 (whose primes are not listed).
    template <class T, arbitrary_detail::if_integer<T> = 0>
    static arbitrary factorial(T n) {
        return arbitrary_detail::factorial(
            arbitrary_detail::count_of(n, "arbitrary: factorial of a negative number", false));
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    static arbitrary double_factorial(T n) {
        return arbitrary_detail::double_factorial(arbitrary_detail::count_of(
            n, "arbitrary: double factorial of a negative number", false));
    }
    // The binomial coefficient n choose k: n! / (k! (n - k)!) for 0 <= k <= n,
    // 0 for k > n >= 0, and for a negative n (-1)^k binomial(-n + k - 1, k),
    // as GMP's mpz_bin_ui; an integer of any type converts. For n below 2^32
    // and k (or n - k, the shorter side) at least n / 128, by the primes up to
    // n with Kummer's exponents (the carries of k + (n - k) in base p), as the
    // factorial; otherwise the product of the k factors n (n - 1) ... by a
    // balanced tree, divided by k!. Normalized. Throws std::domain_error
    // "arbitrary: binomial with a negative k"; std::length_error "arbitrary: a
    // binomial coefficient that cannot be stored" when the shorter side has
    // more than 64 bits; std::bad_alloc when it has 2^32 or more (above 2^32
    // bits).
    static arbitrary binomial(const arbitrary& n, const arbitrary& k);
    // The product of the primes up to n (1 below 2), by a sieve and a balanced
    // product tree of the primes packed into words. Throws as the factorial:
    // std::domain_error "arbitrary: primorial of a negative number",
    // std::length_error "arbitrary: a primorial that cannot be stored",
    // std::bad_alloc for n from 2^32.
    template <class T, arbitrary_detail::if_integer<T> = 0>
    static arbitrary primorial(T n) {
        return arbitrary_detail::primorial(
            arbitrary_detail::count_of(n, "arbitrary: primorial of a negative number", false));
    }
    // The Fibonacci number F(n) (F(0) = 0, F(1) = 1) and the Lucas number L(n)
    // (L(0) = 2, L(1) = 1), by doubling the index a bit at a time from the
    // top: two squares per bit, F(2k + 1) = 4F(k)^2 - F(k - 1)^2 + 2(-1)^k
    // and F(2k - 1) = F(k)^2 + F(k - 1)^2, and one product for the last bit
    // (F(2k) = F(k) L(k), L(2k + 1) = L(k) L(k + 1) - (-1)^k...); a small
    // multiple of a square of the result's size; L(n) for an even n squares
    // L(n / 2^t) t times, one square per trailing zero bit. Normalized.
    // Throws std::domain_error "arbitrary: fibonacci of a negative index" (or
    // "lucas"); std::bad_alloc when memory runs out.
    template <class T, arbitrary_detail::if_integer<T> = 0>
    static arbitrary fibonacci(T n) {
        return arbitrary_detail::fibonacci(
            arbitrary_detail::count_of(n, "arbitrary: fibonacci of a negative index", false));
    }
    template <class T, arbitrary_detail::if_integer<T> = 0>
    static arbitrary lucas(T n) {
        return arbitrary_detail::lucas(
            arbitrary_detail::count_of(n, "arbitrary: lucas of a negative index", false));
    }

    // ==== In-place operations and the traced division ====

    // value := -value, in place and in either form. The small -2^31 becomes
    // the limb-form 2^31; a limb-form number only flips its flag.
    arbitrary& negate();
    // The receiver takes the source's value, form, flag and storage, without
    // copying a limb or allocating; the source is left as the small 0.
    void take(arbitrary& source) noexcept;
    // receiver := dividend / divisor, truncated toward zero; remainder := the
    // rest, with the dividend's sign (dividend == q*divisor + r, |r| <
    // |divisor|, no negative zero); throws std::domain_error for a zero
    // divisor, changing nothing. A dividend of more than two significant limbs
    // (zero top limbs do not count) that is not below the divisor runs the
    // traced long division (see
    // `long_division_trace()`). Any of the three may be the same object; one
    // passed as receiver and remainder ends holding the remainder.
    arbitrary& divide(const arbitrary& divisor, arbitrary& remainder);
    // Division of the magnitude by w: receiver := quotient, returns |value| mod
    // w; throws std::domain_error for w == 0, receiver unchanged. Not a signed
    // division (`divide` is): with at most two limbs, or in small form, the
    // receiver becomes the non-negative quotient, small when it fits in
    // int32_t (-7 by 2 gives 3, remainder 1). With more than two limbs (zero
    // top limbs count) the flag is kept for w <= 0x7FFFFFFF and inverted above,
    // as though w were an int32_t; then as `div_word`.
    uint32_t divmod(uint32_t w);

    // ==== Working parts: the representation and the kernel-level members ====
    //
    // A number is in one of two forms, decided by `limbs` alone:
    //
    //   small form  `limbs` is empty; the value is `small_value`, any int32_t
    //               (-2^31 included). `non_negative` takes no part in the value.
    //   limb form   `limbs` holds at least one 16-bit limb, least significant
    //               first; the magnitude is sum(limbs[i] * 65536^i) and the
    //               value is that magnitude, negated when `non_negative` is
    //               false. `small_value` carries no meaning (the helpers that
    //               enter limb form set it to 0).
    //
    // Invariants, and what is not invariant:
    //   * the form is not canonical: a value that fits in 32 bits may be in
    //     either form. `widen_for_add` and `widen_for_mul` move a small value
    //     to limb form before a 32-bit result could overflow; only `normalize`
    //     (or an integer assignment) brings it back;
    //   * a limb-form number may carry zero limbs at the top (`promote` and
    //     `load_word` always give two limbs; the members that say "not
    //     normalized", such as the sum of like signs and every product, keep
    //     them, while a sum of unlike signs is a subtraction of magnitudes and
    //     normalizes), and a limb-form zero exists with either flag;
    //   * trimming is `normalize`'s (the divisions trim their receiver on the
    //     way and end normalized). After it a limb-form number is either small
    //     with a value in -0xFFFF..0xFFFF, or in limb form with at least two
    //     limbs and a non-zero top limb; a small one is left as it was, any
    //     int32_t;
    //   * the operations that enter small form (integer assignment, assignment
    //     of a small number, `normalize`) keep `non_negative` as it was:
    //     decimal output divides a copy down to small form and then reads the
    //     flag for the sign the copy started with. Nothing else reads the flag
    //     in small form.
    // Comparisons, equality and output read values, never shapes.
    //
    // Kernel-level members. Members named `*_magnitude`, `*_word` and `*_limb`
    // work on the magnitude alone and require the receiver in limb form (and
    // the operand too for `*_magnitude`) unless their line says otherwise.
    // These break the rule: `int_magnitude` is a static function of an
    // int32_t; `magnitude_word`, `magnitude_u64` and the comparisons
    // `magnitude_greater`, `magnitude_less`, `magnitude_greater_word`,
    // `magnitude_less_word` and `magnitude_equals_word` accept either form;
    // `load_word` puts a number of either form into limb form.

    int32_t small_value;          // the value in small form
    std::vector<uint16_t> limbs;  // the magnitude in limb form, least significant first
    bool non_negative;            // the sign in limb form: true for zero or positive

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
    // value := ±magnitude (negative only when `negative` and magnitude != 0):
    // small form when it fits in int32_t (`non_negative` left as it was, as
    // integer assignment leaves it), else limb form of two to four limbs with
    // a non-zero top limb.
    void load_integer(bool negative, uint64_t magnitude);
    // |value| as an unsigned 64-bit word into m, when it is below 2^64
    // (true); false, m untouched, otherwise. Either form.
    bool magnitude_u64(uint64_t& m) const noexcept;
    // -1, 0 or 1 as the value is below, equal to or above ±magnitude
    // (negative only when `negative` and magnitude != 0). Either form.
    int compare_integer(bool negative, uint64_t magnitude) const noexcept;
#ifdef ARBITRARY_HAS_INT128
    // The same three for a 128-bit magnitude: load_integer128 gives up to eight
    // limbs (their storage reserved before anything changes), magnitude_u128
    // is true when |value| < 2^128.
    void load_integer128(bool negative, arbitrary_detail::uint128 magnitude);
    bool magnitude_u128(arbitrary_detail::uint128& m) const noexcept;
    int compare_integer128(bool negative, arbitrary_detail::uint128 magnitude) const noexcept;
#endif
    // The ones above for an integer v of any type T that the value type takes.
    template <class T>
    void load_integer_of(T v) {
        const auto m = arbitrary_detail::magnitude(v);
        if constexpr (sizeof m > 8) {
            load_integer128(arbitrary_detail::is_negative(v), m);
        } else {
            load_integer(arbitrary_detail::is_negative(v), m);
        }
    }
    template <class T>
    int compare_integer_of(T v) const noexcept {
        const auto m = arbitrary_detail::magnitude(v);
        if constexpr (sizeof m > 8) {
            return compare_integer128(arbitrary_detail::is_negative(v), m);
        } else {
            return compare_integer(arbitrary_detail::is_negative(v), m);
        }
    }
    bool magnitude_within(uint64_t& m) const noexcept {
        return magnitude_u64(m);
    }
#ifdef ARBITRARY_HAS_INT128
    bool magnitude_within(arbitrary_detail::uint128& m) const noexcept {
        return magnitude_u128(m);
    }
#endif

    // ---- sums and differences of magnitudes ----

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

    // ---- products of magnitudes ----

    // magnitude *= w; sign untouched; not normalized. Precondition: limb form.
    void mul_word(uint32_t w);
    // magnitude *= m, at most one limb appended; sign untouched; not
    // normalized. Precondition: limb form.
    void mul_limb(uint16_t m);
    // magnitude *= |x|, column-wise schoolbook product: a*n limbs become a+n-1
    // or a+n (a or a+1 for n == 1); sign untouched; not normalized.
    // Precondition: both in limb form; x may be *this.
    void mul_magnitude(const arbitrary& x);

    // ---- comparisons of magnitudes (either form) ----

    // |receiver| > |y|, zero top limbs ignored.
    bool magnitude_greater(const arbitrary& y) const;
    // |receiver| < |y|, zero top limbs ignored.
    bool magnitude_less(const arbitrary& y) const;
    // |receiver| > w.
    bool magnitude_greater_word(uint32_t w) const;
    // |receiver| < w.
    bool magnitude_less_word(uint32_t w) const;
    // |receiver| == w.
    bool magnitude_equals_word(uint32_t w) const;

    // ---- division of magnitudes ----

    // Every division member (these, `divide` and `divmod`) throws
    // std::domain_error for a zero divisor, in any form, before it changes
    // anything: receiver and remainder keep their values and shapes.

    // magnitude := magnitude / w, returns magnitude mod w; sign untouched;
    // normalized; w above 0xFFFF runs the traced long division unless the
    // magnitude is below w (quotient 0, no trace). Throws
    // std::domain_error for w == 0. Precondition: limb form.
    uint32_t div_word(uint32_t w);
    // magnitude := magnitude / d, returns magnitude mod d; sign untouched;
    // normalized. Throws std::domain_error for d == 0. Precondition: limb
    // form.
    uint16_t div_limb(uint16_t d);
    // The traced long division of `divide`: receiver := |dividend| / |divisor|
    // and remainder := the rest, both with the dividend's sign whatever the
    // divisor's; both normalized. Throws std::domain_error for a zero divisor
    // (small, or limbs all zero). Precondition: three distinct objects; the
    // receiver in limb form with no zero top limb and |receiver| >= |divisor|;
    // the divisor in limb form with a non-zero top limb.
    void div_magnitude(const arbitrary& divisor, arbitrary& remainder);

    // ==== Bytes and random numbers ====

    // ---- bytes ----

    // Where a run of bytes (or of words) starts: the least significant first
    // (`little`) or the most significant first (`big`); `native` is this
    // machine's order.
    enum class byte_order {
        little,
        big,
#if defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        native = big
#else
        native = little
#endif
    };
    // How the sign enters the bytes: not at all, the value being >= 0
    // (`unsigned_value`), or as the two's complement of the run's width, the
    // top bit of the most significant byte being the sign (`twos_complement`).
    enum class byte_sign { unsigned_value, twos_complement };

    // The value as `length` bytes in `order`, as Python's x.to_bytes(length,
    // order, signed=...): unsigned, the magnitude; two's complement, the value
    // modulo 2^(8 length), so that it reads back as the same value. Throws
    // std::overflow_error "arbitrary: to_bytes: a negative value has no
    // unsigned bytes" for a negative value unsigned, and "arbitrary:
    // to_bytes: the value does not fit the length" for one that needs more
    // bytes (unsigned: 0 <= x < 2^(8 length); two's complement: -2^(8 length
    // - 1) <= x < 2^(8 length - 1)); as Python, -1 in two's complement of no
    // bytes gives no bytes. Without a length, the fewest bytes that hold the
    // value and read back as it: none for 0, one for -1..-128 and for
    // 128..255 unsigned. Linear, one allocation.
    friend std::vector<std::uint8_t> to_bytes(const arbitrary& x, std::size_t length,
                                              byte_order order, byte_sign sign);
    friend std::vector<std::uint8_t> to_bytes(const arbitrary& x, std::size_t length,
                                              byte_order order);
    friend std::vector<std::uint8_t> to_bytes(const arbitrary& x, byte_order order, byte_sign sign);
    friend std::vector<std::uint8_t> to_bytes(const arbitrary& x, byte_order order);
    // The number that data[0..size) spells in `order`, as Python's
    // int.from_bytes(data, order, signed=...): unsigned, the bytes' magnitude;
    // two's complement, that less 2^(8 size) when the top bit of the most
    // significant byte is set. No byte gives 0. Never fails but for memory;
    // normalized; linear, one allocation.
    static arbitrary from_bytes(const std::uint8_t* data, std::size_t size, byte_order order,
                                byte_sign sign = byte_sign::unsigned_value);
    static arbitrary from_bytes(const std::vector<std::uint8_t>& bytes, byte_order order,
                                byte_sign sign = byte_sign::unsigned_value) {
        return from_bytes(bytes.data(), bytes.size(), order, sign);
    }
    // |x| as words of `word_size` bytes, as GMP's mpz_export with no nails
    // writes it: the fewest words that hold the magnitude (none for 0), the
    // words in `word_order` (big: the most significant first, GMP's order 1),
    // the bytes of each in `byte_order_in_word` (GMP's endian; `native` is
    // 0). The sign is dropped, as GMP drops it. Throws std::invalid_argument
    // "arbitrary: export_words: a word of no bytes" for word_size 0. Linear,
    // one allocation.
    friend std::vector<std::uint8_t> export_words(const arbitrary& x, std::size_t word_size,
                                                  byte_order word_order,
                                                  byte_order byte_order_in_word);
    // The non-negative number of `count` words of `word_size` bytes at data,
    // in the layout export_words writes (GMP's mpz_import with no nails);
    // normalized. Throws std::invalid_argument "arbitrary: import_words: a
    // word of no bytes" for word_size 0 and std::length_error "arbitrary:
    // import_words: more bytes than memory holds" when count * word_size
    // overflows. Linear, one allocation.
    static arbitrary import_words(const void* data, std::size_t count, std::size_t word_size,
                                  byte_order word_order, byte_order byte_order_in_word);

    // ---- random numbers ----

    // Numbers drawn from the caller's generator `gen`, of any type G that is
    // a standard UniformRandomBitGenerator of up to 64 bits (std::mt19937,
    // std::mt19937_64, std::minstd_rand, std::random_device, ...); the
    // library keeps no generator of its own. Uniform and unbiased: a bound
    // that is not a power of two is met by drawing again, never by a modulo.
    //
    // The bits, a documented function of the generator's results, so a
    // seeded engine gives the same numbers everywhere: each call of gen()
    // gives k bits, its result less G::min(), where G::max() - G::min() + 1
    // is 2^k (k = 32 for std::mt19937, 64 for std::mt19937_64, 24 for
    // std::ranlux24); for a range that is not a power of two, k is the
    // greatest with 2^k below it, and a result of 2^k or more is dropped
    // and drawn again. A number of n bits takes the next ceil(n / k)
    // accepted results: the first gives its lowest k bits, the next the k
    // bits above them, and so on; the bits of the last beyond n are dropped,
    // and nothing is kept for the next call. n = 0 calls gen() not at all.
    //
    // All results are normalized. The storage is obtained before gen() is
    // first called: a failure to get it throws std::bad_alloc, and more limbs
    // than a vector holds (on a 32-bit machine) std::length_error "arbitrary:
    // random_bits: more bits than a number can have".

    // A number of at most n bits, uniform in [0, 2^n).
    template <class G>
    static arbitrary random_bits(std::size_t n, G& gen);
    // A number of exactly n bits, uniform in [2^(n-1), 2^n): random_bits(n,
    // gen) with bit n - 1 set. Throws std::domain_error "arbitrary:
    // random_exact_bits of no bits" for n == 0.
    template <class G>
    static arbitrary random_exact_bits(std::size_t n, G& gen);
    // A number uniform in [0, bound): random_bits(k, gen) for k the bit
    // length of bound - 1, drawn again until it is below bound (fewer than
    // two draws on average). Throws std::domain_error "arbitrary:
    // random_below with a bound <= 0" for bound <= 0.
    template <class G>
    static arbitrary random_below(const arbitrary& bound, G& gen);
    // A number uniform in [lo, hi], both included: lo + random_below(hi - lo
    // + 1, gen). Throws std::domain_error "arbitrary: random_range with lo >
    // hi" for lo > hi.
    template <class G>
    static arbitrary random_range(const arbitrary& lo, const arbitrary& hi, G& gen);

    // ---- text into a buffer ----

    // As std::to_chars for an int: the value in `base` (2 to 36; 10 when not
    // given), lowercase letters for the digits from 10, '-' before a negative
    // value, written from `first`; returns {end of the text, std::errc()}.
    // When the text is longer than [first, last), nothing is written and the
    // result is {last, std::errc::value_too_large}. The digits as to_string
    // finds them. Throws std::invalid_argument for a base outside 2..36
    // (as to_string) and std::bad_alloc when memory for the digits fails.
    friend std::to_chars_result to_chars(char* first, char* last, const arbitrary& x, int base);
    friend std::to_chars_result to_chars(char* first, char* last, const arbitrary& x) {
        return to_chars(first, last, x, 10);
    }

    // ==== Number theory and primes ====
    //
    // Hidden friends, found through an `arbitrary` argument (an integer on
    // the other side converts); each returns its numbers normalized and leaves
    // its operands alone.

    // a / d for a d that divides a (the caller's promise; for any other a the
    // result is some number of no meaning, never undefined behaviour), with
    // the sign of a * d. Jebelean's exact division: the quotient's words from
    // the bottom up, each the low word of what is left times the 2-adic
    // inverse of d's low word, O(q * min(q, d)) word products for a quotient
    // of q words and a divisor of d words, no estimate and no correction:
    // up to 1.3 times as fast as `/` (2n by n words: 3.0 us against 3.8 at
    // n = 64, bench/tune_div.cpp on an AMD EPYC); from 128 words in both,
    // where the two are level, the division itself.
    // Throws std::domain_error("arbitrary: division by zero") for d == 0.
    friend arbitrary divexact(const arbitrary& a, const arbitrary& d);
    // Whether d divides a (a == q*d for some integer q): the trailing zero
    // bits first, then one remainder. Throws std::domain_error("arbitrary:
    // division by zero") for d == 0.
    friend bool divisible(const arbitrary& a, const arbitrary& d);
    // (isqrt(x), x - isqrt(x)^2), as mpz_sqrtrem. Throws
    // std::domain_error("arbitrary: isqrt of a negative number") for x < 0.
    friend std::pair<arbitrary, arbitrary> sqrtrem(const arbitrary& x);
    // (r, x - r^n) for r = iroot(x, n), as mpz_rootrem: the remainder has x's
    // sign. Throws std::domain_error as iroot does ("arbitrary: iroot with a
    // degree <= 0", "arbitrary: iroot of a negative number with an even
    // degree").
    template <class T, arbitrary_detail::if_integer<T> = 0>
    friend std::pair<arbitrary, arbitrary> rootrem(const arbitrary& x, T n) {
        if (arbitrary_detail::is_negative(n) || n == 0)
            throw std::domain_error(arbitrary_detail::refused_degree);
        return root_remainder(
            x, arbitrary_detail::saturated_u64(arbitrary_detail::magnitude(n), true));
    }
    // (floor_div(a, b), floor_mod(a, b)) from one division, as Python's
    // divmod. Throws std::domain_error("arbitrary: division by zero") for
    // b == 0.
    friend std::pair<arbitrary, arbitrary> floor_divrem(const arbitrary& a, const arbitrary& b);
    // (g, s, t) with g = gcd(a, b) = s*a + t*b, the same s and t as GMP's
    // mpz_gcdext: |s| < |b|/(2g) and |t| < |a|/(2g), except that |a| == |b|
    // gives s = 0, t = sgn(b); b == 0 or |b| == 2g gives s = sgn(a); a == 0
    // or |a| == 2g gives t = sgn(b); (0, 0) gives (0, 0, 0). Euclid's steps
    // with the shorter operand's cofactor as invmod takes them (Lehmer's
    // steps, O(n^2), then from the threshold half gcds, O(M(n) log^2 n)),
    // then one division to bring it into that range and an exact division
    // for the other. Never throws but std::bad_alloc.
    friend std::tuple<arbitrary, arbitrary, arbitrary> gcdext(const arbitrary& a,
                                                              const arbitrary& b);
    // The Jacobi symbol (a/n), -1, 0 or 1, for an odd n > 0, as mpz_jacobi.
    // One reduction a mod n, then Euclid's quotients of (n, a mod n), taken
    // as gcd takes them (half gcds from its threshold: O(M(n) log^2 n)), each
    // updating the symbol from the remainders modulo 8 alone. Throws
    // std::domain_error("arbitrary: jacobi needs an odd positive n") for an
    // even or non-positive n.
    friend int jacobi(const arbitrary& a, const arbitrary& n);
    // The Kronecker symbol (a/n) for every a and n, as mpz_kronecker: jacobi
    // on the odd part of |n|, with the factors for 2 and for -1. Never throws
    // but std::bad_alloc.
    friend int kronecker(const arbitrary& a, const arbitrary& n);

    // Whether x is prime, probably: exact below 2^64, and above it no
    // composite is known to pass. Negative numbers, 0 and 1 are never prime
    // (is_probable_prime(-7) is false). Below 2^64, trial division and
    // Miller-Rabin to the seven bases 2, 325, 9375, 28178, 450775, 9780504,
    // 1795265022, a deterministic test there. Above, trial division by the
    // primes below 1000, then Baillie-PSW: a strong probable-prime test to
    // base 2 and a strong Lucas test with Selfridge's parameters (method A:
    // the first D of 5, -7, 9, -11, ... with (D/x) = -1, P = 1, Q = (1 -
    // D)/4; a square x, for which there is none, found by is_square), both
    // on Montgomery products of x's length. Never throws but std::bad_alloc.
    friend bool is_probable_prime(const arbitrary& x);
    // is_probable_prime(x), then `rounds` Miller-Rabin tests to bases drawn
    // uniformly from [2, x - 2] by random_range with `gen` (a standard
    // UniformRandomBitGenerator, as random_range takes it; the library keeps
    // none of its own); a composite passes each with a probability of at
    // most 1/4. Below 2^64, where the test is exact, no base is drawn. Throws
    // what the generator throws, else nothing but std::bad_alloc.
    template <class G>
    friend bool is_probable_prime(const arbitrary& x, unsigned rounds, G& gen) {
        if (!is_probable_prime(x)) return false;
        if (rounds == 0 || x.bit_length() <= 64) return true;
        std::vector<arbitrary> bases;
        bases.reserve(rounds);
        const arbitrary high = x - 2;
        for (unsigned i = 0; i < rounds; ++i)
            bases.push_back(random_range(arbitrary(2), high, gen));
        return miller_rabin(x, bases.data(), bases.size());
    }
    // The least prime above x (2 for every x < 2), and the greatest prime
    // below x; each by a sieve over a window of candidates (the primes below
    // a bound from x's length crossed out, the window moved on until a
    // survivor passes is_probable_prime). prev_prime throws
    // std::domain_error("arbitrary: prev_prime: no prime below x") for
    // x <= 2. Otherwise nothing but std::bad_alloc.
    friend arbitrary next_prime(const arbitrary& x);
    friend arbitrary prev_prime(const arbitrary& x);

    // The helpers of the templates above: rootrem for a degree >= 1, and
    // whether an odd x > 2^64 is a strong probable prime to each of
    // bases[0..count), all in [2, x - 2].
    static std::pair<arbitrary, arbitrary> root_remainder(const arbitrary& x, uint64_t n);
    static bool miller_rabin(const arbitrary& x, const arbitrary* bases, std::size_t count);
};

// ---- hashing ----

// Equal values hash equal whatever their form or shape (small form, limb
// form, zero top limbs, a limb-form zero of either flag); the hash mixes every
// significant limb, so distinct values rarely collide.
namespace std {
template <>
struct hash<arbitrary> {
    std::size_t operator()(const arbitrary& x) const noexcept;
};
}  // namespace std

// ---- numeric limits ----

// An unbounded integer type: exact, signed, radix 2, no bounds; the
// members that describe a bounded or floating type are 0 or false, and the
// functions that give a value of such a type give 0, as for GMP's integers.
namespace std {
template <>
class numeric_limits<arbitrary> {
public:
    static constexpr bool is_specialized = true;
    static arbitrary min() noexcept { return arbitrary(); }
    static arbitrary max() noexcept { return arbitrary(); }
    static arbitrary lowest() noexcept { return arbitrary(); }
    static constexpr int digits = 0;
    static constexpr int digits10 = 0;
    static constexpr int max_digits10 = 0;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = true;
    static constexpr bool is_exact = true;
    static constexpr int radix = 2;
    static arbitrary epsilon() noexcept { return arbitrary(); }
    static arbitrary round_error() noexcept { return arbitrary(); }
    static constexpr int min_exponent = 0;
    static constexpr int min_exponent10 = 0;
    static constexpr int max_exponent = 0;
    static constexpr int max_exponent10 = 0;
    static constexpr bool has_infinity = false;
    static constexpr bool has_quiet_NaN = false;
    static constexpr bool has_signaling_NaN = false;
    static constexpr float_denorm_style has_denorm = denorm_absent;
    static constexpr bool has_denorm_loss = false;
    static arbitrary infinity() noexcept { return arbitrary(); }
    static arbitrary quiet_NaN() noexcept { return arbitrary(); }
    static arbitrary signaling_NaN() noexcept { return arbitrary(); }
    static arbitrary denorm_min() noexcept { return arbitrary(); }
    static constexpr bool is_iec559 = false;
    static constexpr bool is_bounded = false;
    static constexpr bool is_modulo = false;
    static constexpr bool traps = false;  // division by zero throws, it does not trap
    static constexpr bool tinyness_before = false;
    static constexpr float_round_style round_style = round_toward_zero;
};
}  // namespace std

// ---- formatting ----

namespace arbitrary_detail {
// The text of x under `opts`, as std::format and {fmt} write a long long
// under it: '-' for a negative value, else '+' or ' ' as the sign option
// asks; with '#' the prefix of the base ("0b", "0B", "0", "0x", "0X"; none
// for a zero in octal); the digits in the type's base (upper case for X);
// under 'L' decimal digits grouped by `grouping` and `separator` (as
// std::numpunct gives them, read as the stream's int insertion reads them:
// the sizes up to a NUL, the last repeated, CHAR_MAX or a negative size
// ending the grouping; an empty grouping or a NUL separator groups nothing); then padded to the
// width: by the fill on the left, the right or both sides (the left taking the smaller half) as the
// alignment says, right when none is given, or with '0' by zeros after the sign and prefix. Throws
// std::bad_alloc when memory fails.
std::string format_text(const arbitrary& x, const format_options& opts, const std::string& grouping,
                        char separator);
}  // namespace arbitrary_detail

// std::formatter<arbitrary>, where the standard library has <format>: the
// option string above, the locale for 'L' the format call's.
#if defined(__has_include)
#if __has_include(<format>)
#include <format>
#endif
#endif
#if defined(__cpp_lib_format) && __cpp_lib_format >= 201907L
#include <locale>
#include <memory>
template <>
struct std::formatter<arbitrary, char> {
    arbitrary_detail::format_options opts;

    constexpr std::format_parse_context::iterator parse(std::format_parse_context& ctx) {
        const char* const first = std::to_address(ctx.begin());
        const char* p = first;
        if (const char* error =
                arbitrary_detail::parse_format_options(p, first + (ctx.end() - ctx.begin()), opts))
            throw std::format_error(error);
        return ctx.begin() + (p - first);
    }
    template <class FormatContext>
    typename FormatContext::iterator format(const arbitrary& x, FormatContext& ctx) const {
        std::string grouping;
        char separator = 0;
        if (opts.localized) {
            const auto& punct = std::use_facet<std::numpunct<char>>(ctx.locale());
            grouping = punct.grouping();
            separator = punct.thousands_sep();
        }
        const std::string text = arbitrary_detail::format_text(x, opts, grouping, separator);
        auto out = ctx.out();
        for (char c : text)
            *out++ = c;
        return out;
    }
};
#endif

// ---- the literal ----

namespace arbitrary_detail {
// Whether t[0..n) is the spelling of a C++ integer literal without suffix:
// decimal digits not starting with 0, or a 0 alone; 0x or 0X and hex digits;
// 0b or 0B and binary digits; 0 and octal digits; with single ' separators
// between two digits (not after 0x or 0b; the leading 0 of an octal literal
// is one of its digits, so 0'17 is 15).
constexpr bool is_integer_literal(const char* t, std::size_t n) {
    int base = 10;
    std::size_t i = 0;
    if (n >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (n >= 2 && t[0] == '0' && (t[1] == 'b' || t[1] == 'B')) {
        base = 2;
        i = 2;
    } else if (n >= 2 && t[0] == '0') {
        base = 8;
        i = 1;
    }
    if (i >= n) return false;
    bool after_digit = base == 8;  // the byte before is a digit
    for (; i < n; ++i) {
        const char c = t[i];
        if (c == '\'') {
            if (!after_digit) return false;
            after_digit = false;
            continue;
        }
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : 99;
        if (d >= base) return false;
        after_digit = true;
    }
    return after_digit;
}
// The value of the integer literal t[0..n) (as is_integer_literal);
// normalized; any other text throws std::invalid_argument. Several digits per
// pass, as `from_chars`.
arbitrary from_literal(const char* t, std::size_t n);
}  // namespace arbitrary_detail

// 123456789012345678901234567890_n, 0xFFFFFFFFFFFFFFFFFFFFFFFF_n, 0b1011_n,
// 0777_n and 1'000'000_n: the value of an integer literal of any length, in
// its base, separators skipped. A floating literal (1.5_n, 1e9_n) does not
// compile. With `using namespace arbitrary_literals;`.
namespace arbitrary_literals {
template <char... c>
arbitrary operator""_n() {
    static constexpr char text[] = {c...};
    static_assert(arbitrary_detail::is_integer_literal(text, sizeof...(c)),
                  "_n takes an integer literal: digits of its base, ' between two digits");
    return arbitrary_detail::from_literal(text, sizeof...(c));
}
}  // namespace arbitrary_literals

// ---- the member templates ----

template <class T, arbitrary_detail::if_integer<T>>
arbitrary::arbitrary(T v) : small_value(0), non_negative(true) {
    if constexpr (arbitrary_detail::within_int32<T>) {
        small_value = static_cast<int32_t>(v);
    } else {
        load_integer_of(v);
    }
}

template <class T, arbitrary_detail::if_integer<T>>
arbitrary& arbitrary::operator=(T v) {
    if (arbitrary_detail::fits_int32(v)) return *this = static_cast<int32_t>(v);
    load_integer_of(v);
    return *this;
}

// The int32_t overloads for what fits; a wider value as a limb-form operand,
// which the `arbitrary&` overloads read without widening or copying.
template <class T, arbitrary_detail::if_integer<T>>
arbitrary& arbitrary::operator+=(T v) {
    if (arbitrary_detail::fits_int32(v)) return *this += static_cast<int32_t>(v);
    arbitrary operand(v);
    return *this += operand;
}

template <class T, arbitrary_detail::if_integer<T>>
arbitrary& arbitrary::operator-=(T v) {
    if (arbitrary_detail::fits_int32(v)) return *this -= static_cast<int32_t>(v);
    arbitrary operand(v);
    return *this -= operand;
}

template <class T, arbitrary_detail::if_integer<T>>
arbitrary& arbitrary::operator*=(T v) {
    if (arbitrary_detail::fits_int32(v)) return *this *= static_cast<int32_t>(v);
    arbitrary operand(v);
    return *this *= operand;
}

template <class T>
bool arbitrary::fits() const noexcept {
    static_assert(arbitrary_detail::is_integer<T>,
                  "fits<T>: T is an integer type of up to 64 bits, or a 128-bit one");
    arbitrary_detail::magnitude_type<T> m = 0;
    if (!magnitude_within(m)) return false;
    const auto high = arbitrary_detail::max_magnitude<T>();
    if (sign() < 0)
        return arbitrary_detail::is_signed_integer<T> && m - 1 <= high;  // |min| = max + 1
    return m <= high;
}

template <class T, arbitrary_detail::if_integer<T>>
arbitrary::operator T() const {
    if (!fits<T>()) throw std::range_error("arbitrary: the value does not fit the integer type");
    arbitrary_detail::magnitude_type<T> m = 0;
    magnitude_within(m);
    if constexpr (arbitrary_detail::is_signed_integer<T>) {
        // -(m - 1) - 1 for m up to 2^63 (2^127), where -m itself would overflow.
        using S = arbitrary_detail::signed_type<T>;
        if (sign() < 0) return static_cast<T>(-static_cast<S>(m - 1) - 1);
    }
    return static_cast<T>(m);
}

template <class T, arbitrary_detail::if_integer<T>>
arbitrary& arbitrary::operator<<=(T count) {
    return *this = *this << count;
}
template <class T, arbitrary_detail::if_integer<T>>
arbitrary& arbitrary::operator>>=(T count) {
    return *this = *this >> count;
}

namespace arbitrary_detail {
// The greatest k with 2^k <= v, for v >= 1.
constexpr unsigned floor_log2(uint64_t v) {
    unsigned k = 0;
    while (v >>= 1)
        ++k;
    return k;
}
// The bits of a UniformRandomBitGenerator, as the random members take them:
// `width` bits a call, the lowest first (see "random numbers" in the class).
template <class G>
class random_source {
    static_assert(std::is_unsigned<typename G::result_type>::value &&
                      sizeof(typename G::result_type) <= 8,
                  "a UniformRandomBitGenerator of up to 64 bits");
    static constexpr uint64_t span = uint64_t{G::max()} - uint64_t{G::min()};
    static constexpr bool whole = span == UINT64_MAX || ((span + 1) & span) == 0;

public:
    static constexpr unsigned width = span == UINT64_MAX ? 64 : floor_log2(span + 1);

    explicit random_source(G& gen) : gen_(gen) {}
    // The next `count` bits (1..16).
    uint16_t take(unsigned count) {
        uint32_t out = 0;
        for (unsigned filled = 0; filled < count;) {
            if (held_ == 0) {
                bits_ = draw();
                held_ = width;
            }
            const unsigned t = count - filled < held_ ? count - filled : held_;
            out |= static_cast<uint32_t>(bits_ & ((uint64_t{1} << t) - 1)) << filled;
            bits_ >>= t;
            held_ -= t;
            filled += t;
        }
        return static_cast<uint16_t>(out);
    }

    // The next accepted result less G::min(): `width` bits.
    uint64_t draw() {
        for (;;) {
            const uint64_t u = static_cast<uint64_t>(gen_()) - uint64_t{G::min()};
            if constexpr (whole) {
                return u;
            } else {
                if ((u >> width) == 0) return u;
            }
        }
    }

private:
    G& gen_;
    uint64_t bits_ = 0;
    unsigned held_ = 0;
};
// n random bits as limbs, least significant first, bit n - 1 set when `top`.
template <class G>
std::vector<uint16_t> random_limbs(std::size_t n, G& gen, bool top) {
    const std::size_t count = n / 16 + (n % 16 != 0);
    if (count > std::vector<uint16_t>().max_size())
        throw std::length_error("arbitrary: random_bits: more bits than a number can have");
    std::vector<uint16_t> limbs(count);
    random_source<G> source(gen);
    constexpr unsigned width = random_source<G>::width;
    if constexpr (width % 16 == 0) {
        // Whole limbs a result (32 or 64 bits): the same bits, taken a result
        // at a time, the top limb cut to n's bits.
        for (std::size_t i = 0; i < count;) {
            const uint64_t u = source.draw();
            for (unsigned k = 0; k < width / 16 && i < count; ++k, ++i)
                limbs[i] = static_cast<uint16_t>(u >> (16 * k));
        }
        if (n % 16 != 0) limbs[count - 1] &= static_cast<uint16_t>((1u << (n % 16)) - 1);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            limbs[i] = source.take(i + 1 == count && n % 16 != 0 ? n % 16 : 16);
    }
    if (top) limbs[(n - 1) / 16] |= static_cast<uint16_t>(1u << ((n - 1) % 16));
    return limbs;
}
// The non-negative number of these limbs, normalized: small when it fits in
// two limbs and in int32_t, else limb form with no zero top limb.
arbitrary number_of_limbs(std::vector<uint16_t>&& limbs);
}  // namespace arbitrary_detail

template <class G>
arbitrary arbitrary::random_bits(std::size_t n, G& gen) {
    return arbitrary_detail::number_of_limbs(arbitrary_detail::random_limbs(n, gen, false));
}
template <class G>
arbitrary arbitrary::random_exact_bits(std::size_t n, G& gen) {
    if (n == 0) throw std::domain_error("arbitrary: random_exact_bits of no bits");
    return arbitrary_detail::number_of_limbs(arbitrary_detail::random_limbs(n, gen, true));
}
template <class G>
arbitrary arbitrary::random_below(const arbitrary& bound, G& gen) {
    if (bound.sign() <= 0) throw std::domain_error("arbitrary: random_below with a bound <= 0");
    const std::size_t k = (bound - 1).bit_length();
    for (;;) {
        arbitrary r = random_bits(k, gen);
        if (r.compare(bound) < 0) return r;
    }
}
template <class G>
arbitrary arbitrary::random_range(const arbitrary& lo, const arbitrary& hi, G& gen) {
    if (lo.compare(hi) > 0) throw std::domain_error("arbitrary: random_range with lo > hi");
    return lo + random_below(hi - lo + 1, gen);
}

#endif
