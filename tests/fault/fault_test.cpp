// The operations under faults. Each operation, on operands of every shape, is
// run with its n-th allocation failing, for n = 1, 2, 3, ... until it runs
// through; a traced division likewise with its k-th key wait throwing. After
// every failure the receiver, the operand and the remainder hold the values
// they had and still work as numbers; the run that goes through gives what
// the same operation gives with no fault at all.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <functional>
#include <ios>
#include <limits>
#include <locale>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/wide/div.h"
#include "number/wide/gcd.h"
#include "number/wide/radix.h"
#include "tests/fault/failing_allocation.h"
#include "tests/support/grouping_punct.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_threshold.h"
#include "tests/support/scoped_trace.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::limbs_of;
using shapes::text;
using shapes::value_of;

// The numbers an operation works on: receiver, operand, remainder, and the
// word `divmod` returns.
struct numbers {
    arbitrary a;
    arbitrary b;
    arbitrary r;
    uint32_t word = 0;
};

struct fault_case {
    std::string name;
    std::function<numbers()> make;            // fresh operands, with no fault armed
    std::function<void(numbers&)> operation;  // what runs under the fault
};

// A way to make an operation fail at its n-th chance.
struct fault_kind {
    const char* name;
    std::function<void(long)> arm;  // the n-th chance from now fails
    std::function<void()> disarm;
    std::function<bool()> reached;  // whether the armed chance came
    // Whether `e` is what the fault throws.
    std::function<bool(const std::exception_ptr&)> is_fault;
};

// What the key wait throws when it is made to fail.
struct key_refused {};

long key_waits_left = 0;  // before the refused one; 0: none is refused
bool key_refusal_reached = false;

// Whether `e` holds an exception of type E.
template <class E>
bool holds(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

const fault_kind failing_allocation_kind{"allocation", failing_allocation::fail_at,
                                         failing_allocation::disarm, failing_allocation::reached,
                                         holds<std::bad_alloc>};

const fault_kind refused_key_kind{"key wait",
                                  [](long n) {
                                      key_waits_left = n;
                                      key_refusal_reached = false;
                                  },
                                  [] { key_waits_left = 0; }, [] { return key_refusal_reached; },
                                  holds<key_refused>};

// The key wait of the traced divisions here: counts, and throws at the
// refused one.
void counted_key_wait() {
    if (key_waits_left > 0 && --key_waits_left == 0) {
        key_refusal_reached = true;
        throw key_refused{};
    }
}

// Empty when `x` holds `value`, writes it, and takes part in arithmetic as
// that value; else what is wrong.
std::string wrong_with(const arbitrary& x, const mpz_class& value) {
    if (value_of(x) != value) {
        return describe(x) + " holds " + value_of(x).get_str() + ", not " + value.get_str();
    }
    if (text(x) != value.get_str()) return describe(x) + " writes as " + text(x);
    arbitrary y = x;
    y += 1;
    y *= 3;
    y -= 3;
    if (value_of(y) != 3 * value) return describe(x) + " gives a wrong (x + 1) * 3 - 3";
    return {};
}

// Runs the case with its n-th chance failing for n = 1, 2, ... until a run
// meets no failure. Returns how many runs failed; records every wrong value.
long run_until_it_goes_through(const fault_case& c, const fault_kind& kind) {
    SCOPED_TRACE(c.name);
    numbers expected = c.make();
    c.operation(expected);
    const mpz_class result[] = {value_of(expected.a), value_of(expected.b), value_of(expected.r)};
    for (long n = 1; n < 100000; ++n) {
        numbers s = c.make();
        const mpz_class before[] = {value_of(s.a), value_of(s.b), value_of(s.r)};
        std::exception_ptr thrown;
        kind.arm(n);
        try {
            c.operation(s);
        } catch (...) {
            thrown = std::current_exception();
        }
        kind.disarm();
        const bool reached = kind.reached();
        const arbitrary* after[] = {&s.a, &s.b, &s.r};
        const char* names[] = {"receiver", "operand", "remainder"};
        if (!reached) {
            // The run went through: the values of a run with no fault.
            EXPECT_FALSE(thrown) << "threw with no fault at run " << n;
            for (int k = 0; k < 3; ++k) {
                const std::string wrong = wrong_with(*after[k], result[k]);
                EXPECT_EQ(wrong, "") << "the " << names[k] << " after the run that went through";
            }
            EXPECT_EQ(s.word, expected.word);
            return n - 1;
        }
        if (!thrown) {
            // The failure was absorbed (a trace stream that failed silently):
            // then the result must be whole.
            for (int k = 0; k < 3; ++k) {
                const std::string wrong = wrong_with(*after[k], result[k]);
                EXPECT_EQ(wrong, "")
                    << "the " << names[k] << " after an absorbed " << kind.name << " failure " << n;
                if (!wrong.empty()) return n;
            }
            continue;
        }
        EXPECT_TRUE(kind.is_fault(thrown))
            << "another exception at " << kind.name << " failure " << n;
        for (int k = 0; k < 3; ++k) {
            const std::string wrong = wrong_with(*after[k], before[k]);
            EXPECT_EQ(wrong, "") << "the " << names[k] << " after " << kind.name << " failure "
                                 << n;
            if (!wrong.empty()) return n;  // one report a case
        }
    }
    ADD_FAILURE() << "never went through";
    return 0;
}

// ---- the operands ----

struct shape {
    const char* name;
    std::function<arbitrary()> make;
};

// Limb form with every limb at 0xFFFF and no spare capacity: any growth must
// allocate.
arbitrary all_ones_exact(std::size_t limbs) {
    arbitrary x;
    x.limbs = std::vector<uint16_t>(limbs, 0xFFFF);
    x.limbs.shrink_to_fit();
    x.non_negative = true;
    return x;
}

arbitrary exact(arbitrary x) {
    x.limbs.shrink_to_fit();
    return x;
}

const std::vector<shape>& operand_shapes() {
    static const std::vector<shape> all = {
        {"small 12345", [] { return arbitrary(12345); }},
        {"small -7", [] { return arbitrary(-7); }},
        {"small 0", [] { return arbitrary(0); }},
        {"small INT32_MIN", [] { return arbitrary(INT32_MIN); }},
        {"small 0x7FFFFFFF", [] { return arbitrary(0x7FFFFFFF); }},
        {"one limb 0xFFFF", [] { return exact(limbs_of(mpz_class(0xFFFF))); }},
        {"limb zero with zero tops", [] { return exact(limbs_of(mpz_class(0), 2)); }},
        {"3 limbs with zero tops",
         [] { return exact(limbs_of(mpz_class("-123456789012345"), 2)); }},
        {"2^640-1, exact capacity", [] { return all_ones_exact(40); }},
        {"-(2^640-1), exact capacity",
         [] {
             arbitrary x = all_ones_exact(40);
             x.non_negative = false;
             return x;
         }},
        {"24 limbs, negative",
         [] {
             return exact(
                 limbs_of(-mpz_class("1234567890abcdeffedcba98765432101234567890abcdeffedcba"
                                     "9876543210123456789abcdef0fedcba987654321",
                                     16)));
         }},
    };
    return all;
}

const int32_t int_operands[] = {1, -1, 65535, 0x7FFFFFFF, INT32_MIN, 0, 0x10000};

numbers with(const shape& a, const shape& b) {
    numbers s;
    s.a = a.make();
    s.b = b.make();
    s.r = exact(limbs_of(mpz_class(-77), 1));
    return s;
}

using maker = std::function<numbers()>;

// Calls `pair` with every two operand shapes (receiver, operand) and `single`
// with every shape alone (the receiver its own operand): a name, the maker of
// the numbers, and the operand's value.
template <class Pair, class Single>
void for_every_shape(Pair pair, Single single) {
    for (const shape& a : operand_shapes()) {
        for (const shape& b : operand_shapes()) {
            pair(std::string(a.name) + " and " + b.name, maker([a, b] { return with(a, b); }),
                 value_of(b.make()));
        }
        single(std::string(a.name), maker([a] { return with(a, a); }), value_of(a.make()));
    }
}

// Addition, subtraction and multiplication with numbers (both overloads,
// and the receiver as its own operand) and with ints; negation; assignment.
std::vector<fault_case> arithmetic_cases() {
    std::vector<fault_case> cases;
    const auto pair = [&](const std::string& name, const maker& make, const mpz_class&) {
        cases.push_back({name + ": +=", make, [](numbers& s) { s.a += s.b; }});
        cases.push_back({name + ": -=", make, [](numbers& s) { s.a -= s.b; }});
        cases.push_back({name + ": *=", make, [](numbers& s) { s.a *= s.b; }});
        cases.push_back({name + ": += const", make, [](numbers& s) { s.a += std::as_const(s.b); }});
        cases.push_back({name + ": -= const", make, [](numbers& s) { s.a -= std::as_const(s.b); }});
        cases.push_back({name + ": += temporary", make, [](numbers& s) { s.a += arbitrary(s.b); }});
        cases.push_back({name + ": -= temporary", make, [](numbers& s) { s.a -= arbitrary(s.b); }});
        cases.push_back({name + ": *= const", make, [](numbers& s) { s.a *= std::as_const(s.b); }});
        cases.push_back({name + ": =", make, [](numbers& s) { s.a = s.b; }});
    };
    const auto single = [&](const std::string& name, const maker& make, const mpz_class&) {
        cases.push_back({name + ": += itself", make, [](numbers& s) { s.a += s.a; }});
        cases.push_back({name + ": -= itself", make, [](numbers& s) { s.a -= s.a; }});
        cases.push_back({name + ": *= itself", make, [](numbers& s) { s.a *= s.a; }});
        cases.push_back({name + ": negate", make, [](numbers& s) { s.a.negate(); }});
        for (const int32_t n : int_operands) {
            const std::string with_n = name + " and int " + std::to_string(n);
            cases.push_back({with_n + ": +=", make, [n](numbers& s) { s.a += n; }});
            cases.push_back({with_n + ": -=", make, [n](numbers& s) { s.a -= n; }});
            cases.push_back({with_n + ": *=", make, [n](numbers& s) { s.a *= n; }});
        }
    };
    for_every_shape(pair, single);
    return cases;
}

// Divisions: by every non-zero divisor shape, with the three numbers
// distinct, the remainder the receiver, and the divisor the receiver; and
// `divmod` by words on both sides of 0xFFFF.
std::vector<fault_case> division_cases() {
    std::vector<fault_case> cases;
    const auto pair = [&](const std::string& name, const maker& make, const mpz_class& divisor) {
        if (divisor == 0) return;
        cases.push_back({name + ": divide", make, [](numbers& s) { s.a.divide(s.b, s.r); }});
        cases.push_back({name + ": divide, remainder in the receiver", make,
                         [](numbers& s) { s.a.divide(s.b, s.a); }});
    };
    const auto single = [&](const std::string& name, const maker& make, const mpz_class& value) {
        if (value != 0) {
            cases.push_back(
                {name + ": divide by itself", make, [](numbers& s) { s.a.divide(s.a, s.r); }});
        }
        for (const uint32_t w : {10u, 0xFFFFu, 0x10000u, 0x12345u, 0xFFFFFFFFu}) {
            cases.push_back({name + ": divmod " + std::to_string(w), make,
                             [w](numbers& s) { s.word = s.a.divmod(w); }});
        }
    };
    for_every_shape(pair, single);
    return cases;
}

// Values of the integer type T at its edges and at the widths where a number
// changes its limb count: its least and greatest, 0, 1 and -1, and those of
// 2^31 - 1, 2^31, 2^32, 2^48 + 5 and 2^63 and their negations that T holds.
template <class T>
std::vector<T> edge_values() {
    std::vector<T> values = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0),
                             T(1)};
    if (std::is_signed<T>::value) values.push_back(T(-1));
    for (const uint64_t m : {uint64_t{0x7FFFFFFF}, uint64_t{0x80000000}, uint64_t{0x100000000},
                             uint64_t{0x0001000000000005}, uint64_t{1} << 63}) {
        if (m <= static_cast<uint64_t>(std::numeric_limits<T>::max())) values.push_back(T(m));
        if (std::is_signed<T>::value &&
            m - 1 <= static_cast<uint64_t>(std::numeric_limits<T>::max()))
            values.push_back(static_cast<T>(-static_cast<int64_t>(m - 1) - 1));
    }
    return values;
}

// Assignment from v to every receiver shape, and construction from it (the
// new number then taken by the receiver).
template <class T>
void add_integer_case(std::vector<fault_case>& cases, const std::string& value, T v) {
    for (const shape& a : operand_shapes()) {
        const maker make = [a] { return with(a, a); };
        cases.push_back({std::string(a.name) + " = " + value, make, [v](numbers& s) { s.a = v; }});
        cases.push_back(
            {std::string(a.name) + " takes a number built from " + value, make, [v](numbers& s) {
                 arbitrary made(v);
                 s.a.take(made);  // allocates nothing
             }});
    }
}

// add_integer_case for every value of edge_values<T>().
template <class T>
void add_integer_cases(std::vector<fault_case>& cases, const char* type) {
    for (const T v : edge_values<T>())
        add_integer_case(cases, type + std::string(" ") + std::to_string(v), v);
}

// Every integer type of up to 64 bits, the character types among them, and
// the 128-bit types where the compiler has them.
std::vector<fault_case> integer_cases() {
    std::vector<fault_case> cases;
    add_integer_cases<signed char>(cases, "signed char");
    add_integer_cases<unsigned char>(cases, "unsigned char");
    add_integer_cases<char>(cases, "char");
    add_integer_cases<char16_t>(cases, "char16_t");
    add_integer_cases<char32_t>(cases, "char32_t");
    add_integer_cases<wchar_t>(cases, "wchar_t");
    add_integer_cases<short>(cases, "short");
    add_integer_cases<unsigned short>(cases, "unsigned short");
    add_integer_cases<int>(cases, "int");
    add_integer_cases<unsigned>(cases, "unsigned");
    add_integer_cases<long>(cases, "long");
    add_integer_cases<unsigned long>(cases, "unsigned long");
    add_integer_cases<long long>(cases, "long long");
    add_integer_cases<unsigned long long>(cases, "unsigned long long");
#ifdef ARBITRARY_HAS_INT128
    // The 128-bit types at the widths of five to eight limbs and their ends.
    using arbitrary_detail::int128;
    using arbitrary_detail::uint128;
    const uint128 all = ~uint128{0};
    for (const unsigned bits : {64u, 65u, 100u, 127u}) {
        const uint128 u = (uint128{1} << bits) + 5;
        add_integer_case(cases, "unsigned __int128 2^" + std::to_string(bits) + "+5", u);
        add_integer_case(cases, "__int128 -2^" + std::to_string(bits) + "-5",
                         static_cast<int128>(0u - (u & (all >> 1))));
    }
    // Values that the 128-bit types pass on to the narrower paths: small
    // form, and two to four limbs.
    for (const uint64_t m : {uint64_t{0}, uint64_t{1}, uint64_t{0x80000000}, uint64_t{1} << 63}) {
        add_integer_case(cases, "unsigned __int128 " + std::to_string(m), uint128{m});
        add_integer_case(cases, "__int128 -" + std::to_string(m), -static_cast<int128>(m));
    }
    add_integer_case(cases, "unsigned __int128 max", all);
    add_integer_case(cases, "__int128 min", static_cast<int128>(~(all >> 1)));
#endif
    return cases;
}

// The in-place bit changes and steps: set_bit, clear_bit and flip_bit at
// positions within the low limb, at a word edge, past the int32 range and
// far above every operand (where storage grows, and a negative number's
// carry runs past its top), and ++ and --.
std::vector<fault_case> bit_cases() {
    std::vector<fault_case> cases;
    const auto pair = [](const std::string&, const maker&, const mpz_class&) {};
    const auto single = [&](const std::string& name, const maker& make, const mpz_class&) {
        for (const std::size_t n : {std::size_t{0}, std::size_t{17}, std::size_t{31},
                                    std::size_t{40}, std::size_t{639}, std::size_t{2000}}) {
            const std::string at = name + " bit " + std::to_string(n);
            cases.push_back({at + ": set_bit", make, [n](numbers& s) { s.a.set_bit(n); }});
            cases.push_back({at + ": clear_bit", make, [n](numbers& s) { s.a.clear_bit(n); }});
            cases.push_back({at + ": flip_bit", make, [n](numbers& s) { s.a.flip_bit(n); }});
        }
        cases.push_back({name + ": ++", make, [](numbers& s) { ++s.a; }});
        cases.push_back({name + ": --", make, [](numbers& s) { --s.a; }});
        cases.push_back({name + ": postfix ++", make, [](numbers& s) { s.b = s.a++; }});
        cases.push_back({name + ": postfix --", make, [](numbers& s) { s.b = s.a--; }});
    };
    for_every_shape(pair, single);
    return cases;
}

// The value type's untraced divisions and the number theory on the wide tier:
// every two shapes and two long operands past the recursive division's
// threshold, each result assigned to one of the three numbers. The test runs
// them at the default thresholds, with the recursion forced at every level,
// and with Newton's division forced too.
std::vector<fault_case> value_word_cases() {
    std::vector<shape> all = operand_shapes();
    all.push_back(
        {"700 limbs", [] { return exact(limbs_of((mpz_class(1) << 11200) / 7 - 12345)); }});
    all.push_back({"-333 limbs", [] { return exact(limbs_of(-(mpz_class(1) << 5328) / 3 + 1)); }});
    std::vector<fault_case> cases;
    for (const shape& a : all) {
        for (const shape& b : all) {
            const std::string name = std::string(a.name) + " and " + b.name;
            const maker make = [a, b] { return with(a, b); };
            const mpz_class divisor = value_of(b.make());
            cases.push_back({name + ": pow", make, [](numbers& s) { s.r = pow(s.b, 3); }});
            cases.push_back({name + ": isqrt", make, [](numbers& s) { s.r = isqrt(abs(s.a)); }});
            if (divisor == 0) continue;
            cases.push_back({name + ": /", make, [](numbers& s) { s.r = s.a / s.b; }});
            cases.push_back({name + ": %", make, [](numbers& s) { s.r = s.a % s.b; }});
            cases.push_back({name + ": /=", make, [](numbers& s) { s.a /= s.b; }});
            cases.push_back({name + ": %=", make, [](numbers& s) { s.a %= s.b; }});
            cases.push_back(
                {name + ": temporary / b", make, [](numbers& s) { s.r = arbitrary(s.a) / s.b; }});
            cases.push_back(
                {name + ": temporary % b", make, [](numbers& s) { s.r = arbitrary(s.a) % s.b; }});
            cases.push_back({name + ": divrem", make, [](numbers& s) {
                                 auto qr = divrem(s.a, s.b);
                                 s.a.take(qr.first);
                                 s.r.take(qr.second);
                             }});
            if (abs(divisor) < 2) continue;
            cases.push_back({name + ": powmod", make,
                             [](numbers& s) { s.r = powmod(s.a, 1000003, abs(s.b)); }});
        }
    }
    return cases;
}

// Roots, the square test, inverses and floor division of every two shapes,
// each result assigned to the remainder slot: iroot on both paths (an
// estimated root, Newton's iteration on the long shapes), inverses where
// they exist (the caller forces half gcds from four words), powmod with a
// negative exponent, floor_div and floor_mod by every non-zero divisor.
std::vector<fault_case> vocabulary_value_cases() {
    std::vector<fault_case> cases;
    const auto pair = [&](const std::string& name, const maker& make, const mpz_class& divisor) {
        cases.push_back({name + ": iroot 3", make, [](numbers& s) { s.r = iroot(s.a, 3); }});
        cases.push_back({name + ": iroot 4", make, [](numbers& s) { s.r = iroot(abs(s.a), 4); }});
        cases.push_back({name + ": is_square", make,
                         [](numbers& s) { s.word = is_square(s.a * s.a) + is_square(s.a); }});
        if (divisor == 0) return;
        cases.push_back(
            {name + ": floor_div", make, [](numbers& s) { s.r = floor_div(s.a, s.b); }});
        cases.push_back(
            {name + ": floor_mod", make, [](numbers& s) { s.r = floor_mod(s.a, s.b); }});
        const mpz_class a = value_of(make().a);
        if (gcd(a, divisor) != 1) return;
        cases.push_back({name + ": invmod", make, [](numbers& s) { s.r = invmod(s.a, s.b); }});
        if (abs(divisor) < 2) return;
        cases.push_back({name + ": powmod, negative exponent", make,
                         [](numbers& s) { s.r = powmod(s.a, -3, abs(s.b)); }});
    };
    for_every_shape(pair, [](const std::string&, const maker&, const mpz_class&) {});
    return cases;
}

// Text in every way and base, and gcd, with the divide-and-conquer
// conversions and the half gcd reached on these short operands (leaves of one
// chunk and one word, half gcds from four words; the caller sets them): a
// number written and read back, texts read into the receiver, gcds of every
// two shapes and of a long pair.
std::vector<fault_case> text_and_gcd_cases() {
    std::vector<fault_case> cases;
    const auto pair = [&](const std::string& name, const maker& make, const mpz_class&) {
        cases.push_back({name + ": gcd", make, [](numbers& s) { s.a = gcd(s.a, s.b); }});
    };
    const auto single = [&](const std::string& name, const maker& make, const mpz_class&) {
        for (const int base : {2, 7, 10, 16, 36}) {
            const std::string in = name + " in base " + std::to_string(base);
            cases.push_back({in + ": to_string, parse", make, [base](numbers& s) {
                                 s.b = arbitrary::parse(to_string(s.a, base), base);
                             }});
        }
    };
    for_every_shape(pair, single);
    // 200 digits of each base, a long run of its top digit among them.
    const auto long_text = [](int base) {
        static const char digit[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        std::string t = "-";
        for (int i = 0; i < 200; ++i)
            t += i >= 120 && i < 180 ? digit[base - 1] : digit[(7 * i + 3) % base];
        return t;
    };
    const maker receiver = [] { return with(operand_shapes()[10], operand_shapes()[8]); };
    for (const int base : {7, 10, 36}) {
        const std::string in = " in base " + std::to_string(base);
        const std::string t = long_text(base);
        cases.push_back({"from_chars" + in, receiver, [t, base](numbers& s) {
                             from_chars(t.data(), t.data() + t.size(), s.a, base);
                         }});
        cases.push_back(
            {"parse" + in, receiver, [t, base](numbers& s) { s.a = arbitrary::parse(t, base); }});
    }
    cases.push_back({">> with badbit exceptions", receiver, [t = long_text(10)](numbers& s) {
                         std::istringstream in(t);
                         in.exceptions(std::ios_base::badbit);
                         in >> s.a;
                     }});
    cases.push_back({"gcd of long numbers",
                     [] {
                         numbers s;
                         const mpz_class g = (mpz_class(1) << 700) - 1;
                         s.a = limbs_of(g * ((mpz_class(1) << 900) + 7));
                         s.b = limbs_of(-g * ((mpz_class(1) << 800) + 3));
                         s.r = exact(limbs_of(mpz_class(-77), 1));
                         return s;
                     },
                     [](numbers& s) { s.a = gcd(s.a, s.b); }});
    return cases;
}

// Products on the wide tier, through each of its algorithms at their default
// thresholds (5 by 9 and 24 by 21 limbs the short product's unrolled rows,
// 24 by 40 limbs is schoolbook on words, 600 Karatsuba, 1,200 Toom-3, 6,000
// the transform, 3,000 by 100 cut into pieces), as values and
// inside pow, isqrt and powmod with an even modulus: the receiver takes the
// result only once it is whole.
std::vector<fault_case> product_cases() {
    const auto big = [](std::size_t limbs, bool negative) {
        mpz_class v = 1;
        v <<= 16 * limbs - 1;
        v -= 12345;
        v /= 7;  // a mix of limb values, the top limb not 0
        return exact(limbs_of(negative ? mpz_class(-v) : v));
    };
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {5, 9}, {24, 21}, {24, 40}, {600, 600}, {1200, 1200}, {6000, 6000}, {3000, 100}};
    std::vector<fault_case> cases;
    for (const auto& size : sizes) {
        const std::size_t an = size.first, bn = size.second;
        const std::string name = std::to_string(an) + " by " + std::to_string(bn) + " limbs";
        const maker make = [=] {
            numbers s;
            s.a = big(an, false);
            s.b = big(bn, true);
            s.r = exact(limbs_of(mpz_class(-77), 1));
            return s;
        };
        cases.push_back({name + ": a = a * b", make, [](numbers& s) { s.a = s.a * s.b; }});
        cases.push_back({name + ": a = b * a", make, [](numbers& s) { s.a = s.b * s.a; }});
        cases.push_back({name + ": a = a * a", make, [](numbers& s) { s.a = s.a * s.a; }});
        cases.push_back(
            {name + ": r = a * b moved", make, [](numbers& s) { s.r = arbitrary(s.a) * s.b; }});
        if (an <= 1200) {
            cases.push_back(
                {name + ": r = pow(b, 5)", make, [](numbers& s) { s.r = pow(s.b, 5); }});
            cases.push_back({name + ": r = isqrt(a)", make, [](numbers& s) { s.r = isqrt(s.a); }});
            cases.push_back({name + ": r = powmod(a, 3, 2 |b|)", make,
                             [](numbers& s) { s.r = powmod(s.a, 3, abs(s.b) * 2); }});
        }
    }
    return cases;
}

// Bytes of every shape, written and read back into the operand slot: two's
// complement in both orders, and GMP's word layouts.
std::vector<fault_case> bytes_cases() {
    using order = arbitrary::byte_order;
    using sign = arbitrary::byte_sign;
    std::vector<fault_case> cases;
    const auto pair = [](const std::string&, const maker&, const mpz_class&) {};
    const auto single = [&](const std::string& name, const maker& make, const mpz_class&) {
        for (const order o : {order::little, order::big}) {
            const std::string in = name + (o == order::big ? " big" : " little");
            cases.push_back({in + ": to_bytes, from_bytes", make, [o](numbers& s) {
                                 s.b =
                                     arbitrary::from_bytes(to_bytes(s.a, o, sign::twos_complement),
                                                           o, sign::twos_complement);
                             }});
            cases.push_back({in + ": export_words, import_words", make, [o](numbers& s) {
                                 const std::vector<uint8_t> w = export_words(s.a, 3, o, order::big);
                                 s.b = arbitrary::import_words(w.data(), w.size() / 3, 3, o,
                                                               order::big);
                             }});
        }
    };
    for_every_shape(pair, single);
    return cases;
}

// Random numbers into the operand slot, from an engine seeded afresh in
// each run, so the run that goes through gives the same number.
std::vector<fault_case> random_cases() {
    std::vector<fault_case> cases;
    const auto pair = [](const std::string&, const maker&, const mpz_class&) {};
    const auto single = [&](const std::string& name, const maker& make, const mpz_class& value) {
        cases.push_back({name + ": random_bits 700", make, [](numbers& s) {
                             std::mt19937_64 g(1);
                             s.b = arbitrary::random_bits(700, g);
                         }});
        cases.push_back({name + ": random_range -|a|..|a|", make, [](numbers& s) {
                             std::mt19937 g(2);
                             s.b = arbitrary::random_range(-abs(s.a), abs(s.a), g);
                         }});
        if (value <= 0) return;
        cases.push_back({name + ": random_below a", make, [](numbers& s) {
                             std::mt19937 g(3);
                             s.b = arbitrary::random_below(s.a, g);
                         }});
    };
    for_every_shape(pair, single);
    return cases;
}

// Exact division, divisibility, roots and floored division with their
// remainders, the extended gcd, the symbols and the primes, over every shape
// and on long primes and pseudoprimes (the Montgomery tests' scratch): the
// results go to the remainder slot or the word only once they are whole.
std::vector<fault_case> number_theory_cases() {
    std::vector<fault_case> cases;
    const auto pair = [&](const std::string& name, const maker& make, const mpz_class& divisor) {
        cases.push_back({name + ": gcdext", make, [](numbers& s) {
                             std::tuple<arbitrary, arbitrary, arbitrary> g = gcdext(s.a, s.b);
                             s.r = std::get<1>(g) + std::get<2>(g);
                         }});
        cases.push_back({name + ": kronecker", make, [](numbers& s) {
                             s.word = static_cast<uint32_t>(kronecker(s.a, s.b) + 1);
                         }});
        if (divisor == 0) return;
        cases.push_back(
            {name + ": divexact", make, [](numbers& s) { s.r = divexact(s.a * s.b, s.b); }});
        cases.push_back(
            {name + ": divisible", make, [](numbers& s) { s.word = divisible(s.a, s.b) ? 1 : 2; }});
        cases.push_back({name + ": floor_divrem", make, [](numbers& s) {
                             std::pair<arbitrary, arbitrary> qr = floor_divrem(s.a, s.b);
                             s.r = qr.first + qr.second;
                         }});
        if (divisor < 0 || mpz_even_p(divisor.get_mpz_t())) return;
        cases.push_back({name + ": jacobi", make,
                         [](numbers& s) { s.word = static_cast<uint32_t>(jacobi(s.a, s.b) + 1); }});
    };
    const auto single = [&](const std::string& name, const maker& make, const mpz_class& value) {
        cases.push_back({name + ": rootrem 3", make, [](numbers& s) {
                             std::pair<arbitrary, arbitrary> rr = rootrem(s.a, 3);
                             s.r = rr.first + rr.second;
                         }});
        cases.push_back({name + ": is_probable_prime", make,
                         [](numbers& s) { s.word = is_probable_prime(s.a) ? 1 : 2; }});
        cases.push_back({name + ": next_prime", make, [](numbers& s) { s.r = next_prime(s.a); }});
        if (value < 0) return;
        cases.push_back({name + ": sqrtrem", make, [](numbers& s) {
                             std::pair<arbitrary, arbitrary> rr = sqrtrem(s.a);
                             s.r = rr.first + rr.second;
                         }});
        if (value <= 2) return;
        cases.push_back({name + ": prev_prime", make, [](numbers& s) { s.r = prev_prime(s.a); }});
    };
    for_every_shape(pair, single);
    // A 1,279-bit Mersenne prime and a composite Mersenne number (a strong
    // pseudoprime to base 2, so the Lucas test runs to its end); the prime
    // after 2^130, through the sieve.
    const auto power_of_two_less = [](unsigned bits, int less) {
        return [bits, less] {
            numbers s;
            s.a = (arbitrary(1) << bits) - less;
            s.b = arbitrary(7);
            s.r = arbitrary(-77);
            return s;
        };
    };
    for (const unsigned bits : {1279u, 1277u}) {
        cases.push_back({"2^" + std::to_string(bits) + " - 1: is_probable_prime",
                         power_of_two_less(bits, 1),
                         [](numbers& s) { s.word = is_probable_prime(s.a) ? 1 : 2; }});
    }
    cases.push_back({"2^130: next_prime", power_of_two_less(130, 0),
                     [](numbers& s) { s.r = next_prime(s.a); }});
    cases.push_back({"2^130: prev_prime", power_of_two_less(130, 0),
                     [](numbers& s) { s.r = prev_prime(s.a); }});
    return cases;
}

// Text into a buffer, text read with the base from its prefix, and the
// text under the format options, on every shape: each result into the operand
// slot, read back where it is text.
std::vector<fault_case> formatting_cases() {
    std::vector<fault_case> cases;
    const auto pair = [](const std::string&, const maker&, const mpz_class&) {};
    const auto single = [&](const std::string& name, const maker& make, const mpz_class&) {
        for (const int base : {2, 10, 36}) {
            cases.push_back(
                {name + ": to_chars in base " + std::to_string(base), make, [base](numbers& s) {
                     char buffer[800];
                     const std::to_chars_result r =
                         to_chars(buffer, buffer + sizeof buffer, s.a, base);
                     s.b = arbitrary::parse(std::string(buffer, r.ptr), base);
                 }});
        }
        cases.push_back({name + ": parse with base 0", make, [](numbers& s) {
                             s.b = arbitrary::parse(" -0x" + to_string(abs(s.a), 16) + " ", 0);
                         }});
        cases.push_back({name + ": format_text", make, [](numbers& s) {
                             arbitrary_detail::format_options opts;
                             opts.width = 300;
                             opts.align = '^';
                             opts.localized = true;
                             const std::string text =
                                 arbitrary_detail::format_text(s.a, opts, "\3", ',');
                             std::string digits;
                             for (const char c : text)
                                 if (c != ' ' && c != ',') digits += c;
                             s.b = arbitrary::parse(digits);
                         }});
    };
    for_every_shape(pair, single);
    return cases;
}

// The combinatorial numbers into the operand slot: each function once past
// its word table (the sieve, the packed words, the product trees, the runs
// of the doubling), and the binomial of every shape on both sides of the
// switch from the factors to Kummer's exponents (k = 12 and 200; 12345 takes
// the exponents at 200).
std::vector<fault_case> combinatorics_cases() {
    std::vector<fault_case> cases;
    const maker first = [] { return with(operand_shapes()[8], operand_shapes()[0]); };
    const std::pair<const char*, std::function<arbitrary()>> fixed[] = {
        {"factorial 300", [] { return arbitrary::factorial(300); }},
        {"double_factorial 301", [] { return arbitrary::double_factorial(301); }},
        {"primorial 1000", [] { return arbitrary::primorial(1000); }},
        {"fibonacci 5000", [] { return arbitrary::fibonacci(5000); }},
        {"lucas 4096", [] { return arbitrary::lucas(4096); }},
        {"lucas 5001", [] { return arbitrary::lucas(5001); }},
        {"binomial 2000 1000", [] { return arbitrary::binomial(2000, 1000); }},
    };
    for (const auto& f : fixed) {
        const std::function<arbitrary()> call = f.second;
        cases.push_back({f.first, first, [call](numbers& s) { s.b = call(); }});
    }
    const auto pair = [](const std::string&, const maker&, const mpz_class&) {};
    const auto single = [&](const std::string& name, const maker& make, const mpz_class&) {
        for (const int k : {12, 200}) {
            cases.push_back({name + ": binomial k " + std::to_string(k), make,
                             [k](numbers& s) { s.b = arbitrary::binomial(s.a, k); }});
        }
    };
    for_every_shape(pair, single);
    return cases;
}

// Runs every case under the fault; returns how many runs failed. A trace
// `sink` is emptied after each case.
long run_all(const std::vector<fault_case>& cases, const fault_kind& kind,
             std::ostringstream* sink = nullptr) {
    long failures = 0;
    for (const fault_case& c : cases) {
        failures += run_until_it_goes_through(c, kind);
        if (sink != nullptr) {
            sink->str("");
            sink->clear();
        }
    }
    return failures;
}

TEST(FailingAllocation, ArithmeticKeepsEveryValue) {
    EXPECT_GT(run_all(arithmetic_cases(), failing_allocation_kind), 0)
        << "no allocation was ever failed";
}

TEST(FailingAllocation, BitChangesAndStepsKeepEveryValue) {
    EXPECT_GT(run_all(bit_cases(), failing_allocation_kind), 0) << "no allocation was ever failed";
}

TEST(FailingAllocation, DivisionKeepsEveryValue) {
    const scoped_trace untraced;
    EXPECT_GT(run_all(division_cases(), failing_allocation_kind), 0)
        << "no allocation was ever failed";
}

TEST(FailingAllocation, ValueDivisionsRootsAndPowersKeepEveryValue) {
    const std::vector<fault_case> cases = value_word_cases();
    EXPECT_GT(run_all(cases, failing_allocation_kind), 0) << "no allocation was ever failed";
    const shapes::scoped_threshold recursive(wide::recursive_division_threshold(), 2);
    EXPECT_GT(run_all(cases, failing_allocation_kind), 0);
    const shapes::scoped_threshold newton(wide::newton_division_threshold(), 3);
    const shapes::scoped_threshold steps(wide::newton_reciprocal_threshold(), 3);
    EXPECT_GT(run_all(cases, failing_allocation_kind), 0);
}

// With the trace written (its lines allocate too) and keys waited for.
TEST(FailingAllocation, TracedDivisionKeepsEveryValue) {
    std::ostringstream sink;
    const scoped_trace traced(&sink, counted_key_wait);
    EXPECT_GT(run_all(division_cases(), failing_allocation_kind, &sink), 0);
}

TEST(FailingAllocation, TextAndGcdKeepEveryValue) {
    const shapes::scoped_threshold read(wide::from_digits_leaf_chunks(), 1);
    const shapes::scoped_threshold write(wide::to_digits_leaf_words(), 1);
    const shapes::scoped_threshold half(wide::half_gcd_threshold(), 4);
    const shapes::scoped_threshold base(wide::half_gcd_base_threshold(), 4);
    EXPECT_GT(run_all(text_and_gcd_cases(), failing_allocation_kind), 0)
        << "no allocation was ever failed";
    // With Newton's division from 3 wide limbs, so that the conversion's
    // powers are prepared (their reciprocals kept) and divided by.
    const shapes::scoped_threshold newton(wide::newton_division_threshold(), 3);
    const shapes::scoped_threshold steps(wide::newton_reciprocal_threshold(), 3);
    EXPECT_GT(run_all(text_and_gcd_cases(), failing_allocation_kind), 0);
    // With the scaled remainder tree from every power, leaves of one chunk:
    // its table and stack allocated apart, its root's division.
    const shapes::scoped_threshold tree(wide::to_digits_fraction_words(), 0);
    const shapes::scoped_threshold leaves(wide::to_digits_fraction_chunks(), 1);
    EXPECT_GT(run_all(text_and_gcd_cases(), failing_allocation_kind), 0);
}

TEST(FailingAllocation, RootsInversesAndFloorDivisionKeepEveryValue) {
    const shapes::scoped_threshold half(wide::half_gcd_threshold(), 4);
    const shapes::scoped_threshold base(wide::half_gcd_base_threshold(), 4);
    EXPECT_GT(run_all(vocabulary_value_cases(), failing_allocation_kind), 0)
        << "no allocation was ever failed";
}

TEST(FailingAllocation, ProductsKeepEveryValue) {
    EXPECT_GT(run_all(product_cases(), failing_allocation_kind), 0)
        << "no allocation was ever failed";
}

TEST(FailingAllocation, ToCharsParseAndFormattingKeepEveryValue) {
    EXPECT_GT(run_all(formatting_cases(), failing_allocation_kind), 0)
        << "no allocation was ever failed";
}

TEST(FailingAllocation, RandomNumbersKeepEveryValue) {
    EXPECT_GT(run_all(random_cases(), failing_allocation_kind), 0)
        << "no allocation was ever failed";
}

TEST(FailingAllocation, NumberTheoryAndPrimesKeepEveryValue) {
    const shapes::scoped_threshold half(wide::half_gcd_threshold(), 4);
    const shapes::scoped_threshold base(wide::half_gcd_base_threshold(), 4);
    EXPECT_GT(run_all(number_theory_cases(), failing_allocation_kind), 0)
        << "no allocation was ever failed";
}

TEST(FailingAllocation, CombinatorialNumbersKeepEveryValue) {
    EXPECT_GT(run_all(combinatorics_cases(), failing_allocation_kind), 0)
        << "no allocation was ever failed";
}

TEST(FailingAllocation, BytesKeepEveryValue) {
    EXPECT_GT(run_all(bytes_cases(), failing_allocation_kind), 0)
        << "no allocation was ever failed";
}

// A stream buffer over a fixed array: it allocates nothing itself, so every
// failed allocation of an insertion is the inserter's own.
class fixed_buffer : public std::streambuf {
public:
    fixed_buffer() { setp(text_, text_ + sizeof text_); }
    std::string str() const { return std::string(pbase(), pptr()); }

private:
    char text_[4000];
};

// `<<` in decimal (grouped by the locale, padded), hex and oct, with an
// allocation failing at each chance in turn: with an empty exception mask
// the stream is left bad and nothing escapes; with badbit in the mask the
// std::bad_alloc comes out, the stream bad too; the run that goes through
// writes the whole text.
TEST(FailingAllocation, InsertionSetsBadbit) {
    const std::locale grouped = shapes::grouping_locale("\3", ',');
    long failures = 0;
    for (const shape& a : operand_shapes()) {
        for (const std::ios_base::fmtflags base :
             {std::ios_base::dec, std::ios_base::hex, std::ios_base::oct}) {
            for (const bool masked : {false, true}) {
                SCOPED_TRACE(std::string(a.name) + (masked ? ", badbit in the mask" : ""));
                const arbitrary x = a.make();
                std::string expected;
                for (long n = 1; n < 10000; ++n) {
                    fixed_buffer buffer;
                    std::ostream os(&buffer);
                    os.imbue(grouped);
                    os.setf(base, std::ios_base::basefield);
                    os.width(60);
                    if (masked) os.exceptions(std::ios_base::badbit);
                    bool bad_alloc = false, other = false;
                    // << takes its number by value: the copy is the caller's
                    // allocation, made here before the failures are armed,
                    // and moved in, so every failure below is the insertion's.
                    arbitrary argument = x;
                    failing_allocation::fail_at(n);
                    try {
                        os << std::move(argument);
                    } catch (const std::bad_alloc&) {
                        bad_alloc = true;
                    } catch (...) {
                        other = true;
                    }
                    failing_allocation::disarm();
                    EXPECT_FALSE(other) << "another exception at failure " << n;
                    if (!failing_allocation::reached()) {
                        EXPECT_FALSE(bad_alloc);
                        EXPECT_TRUE(os.good());
                        std::ostringstream plain;
                        plain.imbue(grouped);
                        plain.setf(base, std::ios_base::basefield);
                        plain.width(60);
                        plain << x;
                        EXPECT_EQ(buffer.str(), plain.str());
                        break;
                    }
                    ++failures;
                    EXPECT_TRUE(os.bad()) << "failure " << n;
                    EXPECT_EQ(bad_alloc, masked) << "failure " << n;
                }
            }
        }
    }
    EXPECT_GT(failures, 0) << "no allocation was ever failed";
}

// Assignment and construction from an integer of every width, on receivers of
// both forms: storage is obtained before the receiver changes, so a failure
// leaves its value (x = INT64_MIN on a small x, 2^48 + 5 on a one-limb x).
TEST(FailingAllocation, IntegerAssignmentAndConstructionKeepEveryValue) {
    EXPECT_GT(run_all(integer_cases(), failing_allocation_kind), 0)
        << "no allocation was ever failed";
}

// The text constructor: a failure leaves no number behind and nothing
// allocated (the sanitizer build checks for leaks); the receiver, which takes
// the number only once the text is read, keeps its value.
TEST(FailingAllocation, TextConstructorThrowsCleanly) {
    const char* texts[] = {"12345",
                           "-2147483648",
                           "1234567890123456789012345678901234567890",
                           "-98765432109876543210",
                           " 14142135623731",
                           "12,345,678,901,234"};
    long failures = 0;
    for (const char* t : texts) {
        const fault_case c{std::string("text \"") + t + "\"",
                           [] { return with(operand_shapes()[8], operand_shapes()[0]); },
                           [t](numbers& s) {
                               arbitrary read(t);
                               s.a.take(read);  // allocates nothing
                           }};
        failures += run_until_it_goes_through(c, failing_allocation_kind);
    }
    EXPECT_GT(failures, 0);
}

// A key wait that throws at each key read of a traced division in turn:
// dividend, divisor and remainder as they were. With the trace lines written,
// and without them, the key waits alone.
TEST(ThrowingKeyWait, TracedDivisionKeepsEveryValue) {
    std::ostringstream sink;
    {
        const scoped_trace traced(&sink, counted_key_wait);
        EXPECT_GT(run_all(division_cases(), refused_key_kind, &sink), 0)
            << "no division waited for a key";
    }
    const scoped_trace keys_only(nullptr, counted_key_wait);
    EXPECT_GT(run_all(division_cases(), refused_key_kind), 0);
}

}  // namespace

// ---- allocations of short operands ----

// The allocations that f makes: the first fault that f does not reach is one
// past the last of them.
long allocations_of(const std::function<void()>& f) {
    for (long n = 1;; ++n) {
        failing_allocation::fail_at(n);
        try {
            f();
        } catch (const std::bad_alloc&) {
        }
        failing_allocation::disarm();
        if (!failing_allocation::reached()) return n - 1;
    }
}

// Products and divisions of numbers of 1 to 6 wide limbs, and of such a
// number by an int, and the reading of their text, allocate their results'
// limbs and nothing else (a result in small form, none).
TEST(Allocations, ShortOperandsAllocateOnlyTheirResults) {
    std::mt19937_64 rng(0x5EED2705u);
    for (std::size_t words = 1; words <= 6; ++words) {
        mpz_class ga = 0, gb = 0, gc = 0;
        for (std::size_t i = 0; i < words; ++i) {
            ga = (ga << 64) + shapes::from_u64(rng() | 1);
            gb = (gb << 64) + shapes::from_u64(rng() | 1);
        }
        gc = ga >> (32 * words);  // half as many words
        const arbitrary a = limbs_of(ga), b = limbs_of(gb), c = limbs_of(gc), k(1000003);
        struct row {
            const char* name;
            std::function<arbitrary()> operation;
            long most;
        };
        const row rows[] = {
            {"a * b", [&] { return a * b; }, 1},
            {"a * b + c", [&] { return a * b + c; }, 1},
            {"(a * b + c) % b", [&] { return (a * b + c) % b; }, 1},
            {"(a * b) / b", [&] { return a * b / b; }, 1},
            {"r = a; r %= c",
             [&] {
                 arbitrary r = a;
                 r %= c;
                 return r;
             },
             1},
            {"a % c", [&] { return a % c; }, 1},
            {"a / c", [&] { return a / c; }, 1},
            {"a % k (small)", [&] { return a % k; }, 0},
            {"a / k", [&] { return a / k; }, 1},
        };
        for (const row& r : rows) {
            arbitrary out;
            const long n = allocations_of([&] { out = r.operation(); });
            EXPECT_LE(n, r.most) << r.name << " on " << words << " wide limbs: " << describe(out);
        }
        // Text of the same numbers in: the result's limbs alone.
        const std::string decimal = ga.get_str();
        std::istringstream in(decimal);
        const std::pair<const char*, std::function<void(arbitrary&)>> reads[] = {
            {"from_chars",
             [&](arbitrary& x) { from_chars(decimal.data(), decimal.data() + decimal.size(), x); }},
            {"parse", [&](arbitrary& x) { x = arbitrary::parse(decimal); }},
            {">>",
             [&](arbitrary& x) {
                 in.clear();
                 in.seekg(0);
                 in >> x;
             }},
        };
        for (const auto& read : reads) {
            arbitrary x;
            const long n = allocations_of([&] { read.second(x); });
            EXPECT_LE(n, 1) << read.first << " of " << decimal;
            EXPECT_EQ(value_of(x), ga) << read.first << " of " << decimal;
        }
    }
}
