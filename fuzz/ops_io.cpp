// Fuzz operations: bytes (to_bytes, from_bytes, export_words, import_words)
// checked against GMP's mpz_export and mpz_import; random numbers against
// the bits the header documents, rebuilt with GMP from a copy of the engine;
// to_chars, parse with base 0, float and long double, and the format
// option string's text, against GMP's digits and exact values.
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_program.h"
#include "tests/support/grouping_punct.h"

namespace fuzz {

namespace {

using order = arbitrary::byte_order;
using sign = arbitrary::byte_sign;

// GMP's words of |v|, as mpz_export writes them with no nails.
std::vector<uint8_t> gmp_words(const mpz_class& v, int word_order, std::size_t size, int endian) {
    std::vector<uint8_t> out((mpz_sizeinbase(v.get_mpz_t(), 2) + 7) / 8 + size);
    std::size_t count = 0;
    mpz_export(out.data(), &count, word_order, size, endian, 0, v.get_mpz_t());
    out.resize(count * size);
    return out;
}

// What random_bits(n, g) gives for a 64-bit engine: its results, the first
// lowest, cut to n bits.
mpz_class model_bits(std::size_t n, std::mt19937_64& g) {
    mpz_class v;
    for (std::size_t at = 0; at < n; at += 64) {
        const uint64_t u = g();
        mpz_class part;
        mpz_import(part.get_mpz_t(), 1, 1, sizeof u, 0, 0, &u);
        v += part << at;
    }
    return v & ((mpz_class(1) << n) - 1);
}

// What random_below(bound, g) gives: candidates of the bit length of
// bound - 1 until one is below bound.
mpz_class model_below(const mpz_class& bound, std::mt19937_64& g) {
    const mpz_class top = bound - 1;
    const std::size_t k = top == 0 ? 0 : mpz_sizeinbase(top.get_mpz_t(), 2);
    for (;;) {
        mpz_class r = model_bits(k, g);
        if (r < bound) return r;
    }
}

// The exact value of an F that holds an integer.
template <class F>
mpz_class exact_value(F f) {
    int e = 0;
    const F m = std::frexp(std::fabs(f), &e);
    constexpr int p = std::numeric_limits<F>::digits;
    mpz_class v = shapes::from_u64(static_cast<uint64_t>(std::ldexp(m, p)));
    if (e >= p) {
        v <<= static_cast<unsigned long>(e - p);
    } else {
        v >>= static_cast<unsigned long>(p - e);
    }
    return f < 0 ? mpz_class(-v) : v;
}

// Whether f is the F nearest to v: within half the gap to each neighbour.
template <class F>
bool nearest(F f, const mpz_class& v) {
    const mpz_class here = exact_value(f);
    const F up = std::nextafter(f, std::numeric_limits<F>::infinity());
    const F down = std::nextafter(f, -std::numeric_limits<F>::infinity());
    const mpz_class twice = 2 * (v - here);
    const mpz_class gap_down = here - exact_value(down);
    const mpz_class gap_up = std::isfinite(up) ? exact_value(up) - here : gap_down;
    return twice <= gap_up && -twice <= gap_down;
}

// Whether long double sums keep the type's digits: 1 + 2^(1 - digits) is
// not 1 (valgrind runs them in double precision).
bool long_double_has_its_digits() {
    constexpr int digits = std::numeric_limits<long double>::digits;
    volatile long double one = 1, tiny = std::ldexp(1.0L, 1 - digits);
    const long double sum = one + tiny;
    return sum != one;
}

}  // namespace

// Decimal `<<` under a locale whose grouping comes from the input (up to
// three sizes of 0..7, or CHAR_MAX), with showpos and a width: the text less
// the fill and the separators is GMP's, the separators where the sizes put
// them, a long long's text where the value fits one.
void program::print_grouped() {
    const uint8_t how = in_.byte();
    std::string grouping;
    for (unsigned k = 0; k < (how & 3); ++k) {
        const uint8_t g = in_.byte();
        grouping += g == 0xFF ? static_cast<char>(CHAR_MAX) : static_cast<char>(g % 8);
    }
    note_int("how", how);
    const std::locale loc = shapes::grouping_locale(grouping, '\'');
    const auto write = [&](const auto& v) {
        std::ostringstream os;
        os.imbue(loc);
        if (how & 4) os.setf(std::ios_base::showpos);
        os.setf((how & 8) ? std::ios_base::internal : std::ios_base::right,
                std::ios_base::adjustfield);
        os.fill('#');
        os.width(how >> 4);
        os << v;
        return os.str();
    };
    const arbitrary& x = x_[b_];
    const mpz_class& v = m_[b_];
    const std::string text = write(x);
    if (v.fits_slong_p()) {
        expect(text == write(static_cast<long long>(v.get_si())), "grouped << as a long long's",
               b_);
    }
    // The digits, and the separators' places from the right.
    std::string digits;
    std::vector<std::size_t> places;
    for (std::size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (c >= '0' && c <= '9') digits.insert(digits.begin(), c);
        if (c == '\'') places.push_back(digits.size());
    }
    expect(digits == mpz_class(abs(v)).get_str(), "grouped << has GMP's digits", b_);
    std::vector<std::size_t> want;
    std::size_t at = 0;
    const std::string sizes = grouping.substr(0, grouping.find('\0'));  // C's string ends there
    for (std::size_t k = 0; !sizes.empty(); ++k) {
        const char g = sizes[std::min(k, sizes.size() - 1)];
        if (g <= 0 || g == CHAR_MAX || digits.size() - at <= static_cast<std::size_t>(g)) break;
        at += static_cast<std::size_t>(g);
        want.push_back(at);
    }
    expect(places == want, "grouped << puts the separators where the grouping says", b_);
}

// Text of the operand. Variant 0: to_chars in a base from the input into a
// buffer of a length from the input (short: nothing written); 1: parse with
// base 0 of its text behind a prefix from the input, into the receiver; 2:
// float and long double, each the nearest; 3: the text under an option
// string from the input, its digits GMP's.
void program::text_out() {
    const arbitrary& x = x_[b_];
    const mpz_class& v = m_[b_];
    const uint8_t how = in_.byte();
    note_int("how", how);
    switch (variant_) {
        case 0: {
            const int base = 2 + how % 35;
            const std::string want = v.get_str(base);
            const std::size_t room =
                in_.byte() % 2 ? want.size() + in_.byte() % 3 : (want.size() * in_.byte()) / 256;
            std::string buffer(room + 1, '#');
            const std::to_chars_result r = to_chars(&buffer[0], &buffer[0] + room, x, base);
            if (room < want.size()) {
                expect(r.ec == std::errc::value_too_large && r.ptr == &buffer[0] + room &&
                           buffer == std::string(room + 1, '#'),
                       "to_chars into a short buffer", b_);
            } else {
                expect(r.ec == std::errc() && std::string(&buffer[0], r.ptr) == want &&
                           buffer[want.size()] == '#',
                       "to_chars against GMP", b_);
            }
            return;
        }
        case 1: {
            static const char* const prefixes[] = {"0x", "0X", "0o", "0O", "0b", "0B", "", ""};
            static const int bases[] = {16, 16, 8, 8, 2, 2, 10, 10};
            const unsigned k = how & 7;
            std::string text = (how & 8) ? " " : "";
            text += v < 0 ? "-" : (how & 16) ? "+" : "";
            text += prefixes[k];
            const std::size_t digits_at = text.size();
            text += mpz_class(abs(v)).get_str((how & 32) ? -bases[k] : bases[k]);
            if (how & 64) text += '\t';
            if (how & 128) {
                // A leading zero: refused in decimal unless the value is 0.
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(digits_at), '0');
                if (bases[k] == 10 && v != 0) {
                    expect_throws<std::invalid_argument>([&] { arbitrary::parse(text, 0); },
                                                         "parse of a decimal leading zero");
                    return;
                }
            }
            detail_ += "text=" + text + " ";
            put(a_, arbitrary::parse(text, 0), v);
            return;
        }
        case 2:
            // The least magnitude that rounds past the greatest float: 2^128 - 2^103.
            if (abs(v) < (mpz_class(1) << 128) - (mpz_class(1) << 103)) {
                expect(nearest(static_cast<float>(x), v), "float is the nearest", b_);
            } else {
                expect_throws<std::range_error>([&] { (void)static_cast<float>(x); },
                                                "float beyond its range");
            }
            // Where long double arithmetic has its digits (not under valgrind,
            // which runs it in double precision).
            if (long_double_has_its_digits())
                expect(nearest(static_cast<long double>(x), v), "long double is the nearest", b_);
            return;
        default: {
            arbitrary_detail::format_options opts;
            opts.type = "dxXobB"[how % 6];
            opts.alternate = (how & 8) != 0;
            opts.sign = "-+ "[(how >> 4) % 3];
            opts.align = "\0<>^"[how >> 6];
            opts.zero = opts.align == 0 && (how & 1);
            opts.width = in_.byte();
            opts.localized = true;
            const std::string text = arbitrary_detail::format_text(x, opts, "\3\2", '\'');
            const int base = opts.type == 'd'                       ? 10
                             : opts.type == 'o'                     ? 8
                             : opts.type == 'b' || opts.type == 'B' ? 2
                                                                    : 16;
            // Less the fill, the separators, the sign and the prefix: GMP's digits.
            std::string digits;
            std::size_t start = 0;
            while (start < text.size() && (text[start] == ' ' || text[start] == '0' ||
                                           text[start] == '-' || text[start] == '+'))
                ++start;
            if (opts.alternate && base != 10 && base != 8) ++start;  // the x or b of the prefix
            for (std::size_t i = start; i < text.size(); ++i)
                if (text[i] != ' ' && text[i] != '\'') digits += text[i];
            mpz_class got;
            const bool read = digits.empty() ? true : got.set_str(digits, base) == 0;
            expect(read && got == abs(v) && text.size() >= opts.width,
                   "format_text against GMP's digits", b_);
            return;
        }
    }
}

// Random numbers from a std::mt19937_64 seeded from the input. Variant 0:
// random_bits of up to 1,023 bits; 1: random_exact_bits (0 must throw); 2:
// random_below the operand (a bound <= 0 must throw); 3: random_range from
// the operand to the remainder slot (lo > hi must throw).
void program::random() {
    const uint32_t seed = in_.word();
    const std::size_t n = (static_cast<std::size_t>(in_.byte()) << 2 | (in_.byte() & 3)) % 1024;
    note_int("seed", seed);
    note_int("n", static_cast<int64_t>(n));
    std::mt19937_64 g(seed), model(seed);
    switch (variant_) {
        case 0:
            put(a_, arbitrary::random_bits(n, g), model_bits(n, model));
            return;
        case 1: {
            if (n == 0) {
                expect_throws<std::domain_error>([&] { arbitrary::random_exact_bits(n, g); },
                                                 "random_exact_bits of no bits");
                return;
            }
            mpz_class want = model_bits(n, model);
            mpz_setbit(want.get_mpz_t(), n - 1);
            put(a_, arbitrary::random_exact_bits(n, g), want);
            return;
        }
        case 2:
            if (m_[b_] <= 0) {
                expect_throws<std::domain_error>([&] { arbitrary::random_below(x_[b_], g); },
                                                 "random_below a bound <= 0");
                return;
            }
            {
                const mpz_class want = model_below(m_[b_], model);
                put(a_, arbitrary::random_below(x_[b_], g), want);
            }
            return;
        default:
            if (m_[b_] > m_[c_]) {
                expect_throws<std::domain_error>(
                    [&] { arbitrary::random_range(x_[b_], x_[c_], g); }, "random_range lo > hi");
                return;
            }
            {
                const mpz_class want = m_[b_] + model_below(m_[c_] - m_[b_] + 1, model);
                put(a_, arbitrary::random_range(x_[b_], x_[c_], g), want);
            }
            return;
    }
}

// Variant 0: the operand's two's-complement bytes in a length of the
// shortest plus 0..3 (or one short, which must throw), read back into the
// receiver; 1: its unsigned bytes (a negative operand must throw); 2: its
// words of 1..16 bytes in a layout from the input, against GMP's, read back
// into the receiver; 3: input bytes read as words into the receiver.
void program::bytes() {
    const uint8_t how = in_.byte();
    const order o = (how & 1) ? order::big : order::little;
    const order in_word = (how & 2) ? order::big : order::little;
    const std::size_t size = 1 + ((how >> 2) & 15);
    const arbitrary& x = x_[b_];
    const mpz_class& v = m_[b_];
    note_int("how", how);
    switch (variant_) {
        case 0: {
            const std::size_t shortest = to_bytes(x, o, sign::twos_complement).size();
            const unsigned extra = how >> 6;
            if (extra == 3 && shortest > 0 && v != -1) {
                expect_throws<std::overflow_error>(
                    [&] { (void)to_bytes(x, shortest - 1, o, sign::twos_complement); },
                    "to_bytes one byte short");
                return;
            }
            const std::size_t length = shortest + (extra == 3 ? 0 : extra);
            const std::vector<uint8_t> b = to_bytes(x, length, o, sign::twos_complement);
            mpz_class wrapped = v;
            if (v < 0) wrapped += mpz_class(1) << (8 * length);
            std::vector<uint8_t> want = gmp_words(wrapped, o == order::big ? 1 : -1, 1, 0);
            if (o == order::big) want.insert(want.begin(), length - want.size(), 0);
            if (o == order::little) want.resize(length, 0);
            expect(b == want, "to_bytes against GMP", b_);
            put(a_, arbitrary::from_bytes(b, o, sign::twos_complement), v);
            return;
        }
        case 1:
            if (v < 0) {
                expect_throws<std::overflow_error>([&] { (void)to_bytes(x, o); },
                                                   "to_bytes of a negative value unsigned");
                return;
            }
            expect(to_bytes(x, o) == gmp_words(v, o == order::big ? 1 : -1, 1, 0),
                   "unsigned to_bytes against GMP", b_);
            put(a_, arbitrary::from_bytes(to_bytes(x, o), o), v);
            return;
        case 2: {
            const int gmp_order = o == order::big ? 1 : -1;
            const int gmp_endian = in_word == order::big ? 1 : -1;
            const std::vector<uint8_t> w = export_words(x, size, o, in_word);
            expect(w == gmp_words(abs(v), gmp_order, size, gmp_endian), "export_words against GMP",
                   b_);
            put(a_, arbitrary::import_words(w.data(), w.size() / size, size, o, in_word), abs(v));
            return;
        }
        default: {
            std::vector<uint8_t> w(size * (in_.byte() % 24));
            for (uint8_t& c : w)
                c = in_.byte();
            mpz_class want;
            mpz_import(want.get_mpz_t(), w.size() / size, o == order::big ? 1 : -1, size,
                       in_word == order::big ? 1 : -1, 0, w.data());
            put(a_, arbitrary::import_words(w.data(), w.size() / size, size, o, in_word), want);
            return;
        }
    }
}

}  // namespace fuzz
