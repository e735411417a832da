// Addition, subtraction, multiplication, ordering, negation, assignment, copy
// and text construction against GMP, on random numbers of every shape the
// representation allows (small form across the widening bands and the int
// edges, limb form with runs of 0x0000 and 0xFFFF limbs, zero top limbs,
// limb-form zeros of either flag) and random ints. Each check looks at the
// value of the receiver and of every operand the operator may have widened,
// and at the structural promises that are cheap to see: the form of results
// that must stay small, normalized results of the subtraction kernels,
// limb counts of the kernels that never trim. Fixed seeds; the first failing
// case of a test is printed with its operands and ends that test.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"
#include "tests/support/text_oracle.h"

namespace {

using shapes::describe;
using shapes::value_of;

bool in_add_band(int32_t v) {
    return v >= -0x3FFFFFFF && v <= 0x3FFFFFFE;
}
bool in_mul_band(int32_t v) {
    return v >= -0x8000 && v <= 0x7FFF;
}

// The operand bounds of the plain 32-bit path of `+=` and `-=` with an int.
bool in_add_int_path(int32_t n) {
    return n >= -0x40000000 && n <= 0x3FFFFFFF;
}

// What widening leaves of x: x itself in limb form or inside the band, else
// two limbs of its magnitude with the sign of the small value.
arbitrary widened(const arbitrary& x, bool (*band)(int32_t)) {
    if (!x.limbs.empty() || band(x.small_value)) return x;
    const uint32_t m = x.small_value < 0 ? 0u - static_cast<uint32_t>(x.small_value)
                                         : static_cast<uint32_t>(x.small_value);
    return shapes::limb_form({static_cast<uint16_t>(m & 0xFFFFu), static_cast<uint16_t>(m >> 16)},
                             x.small_value >= 0);
}

// The shape that only `normalize` gives: small within -0xFFFF..0xFFFF, or at
// least two limbs with a non-zero top.
bool normalized(const arbitrary& x) {
    if (x.limbs.empty()) return x.small_value >= -0xFFFF && x.small_value <= 0xFFFF;
    return x.limbs.size() >= 2 && x.limbs.back() != 0;
}

std::string pair_text(const arbitrary& x, const arbitrary& y) {
    return "x = " + describe(x) + ", y = " + describe(y);
}

std::string int_text(const arbitrary& x, int32_t n) {
    return "x = " + describe(x) + ", n = " + std::to_string(n);
}

// A word weighted to the edges of the one-limb and two-limb paths.
uint32_t any_word(shapes::generator& gen) {
    switch (gen.pick(4)) {
        case 0:
            return gen.pick(0x10000);
        case 1:
            return 0xFFFFu - 2u + gen.pick(5);
        case 2:
            return static_cast<uint32_t>(gen.any_int());
        default:
            return static_cast<uint32_t>(gen.engine()());
    }
}

// ---- arithmetic: +=, -=, *= with every kind of operand ----

enum class op { add, sub, mul };
const op all_ops[] = {op::add, op::sub, op::mul};

const char* op_text(op o) {
    switch (o) {
        case op::add:
            return "+=";
        case op::sub:
            return "-=";
        default:
            return "*=";
    }
}

mpz_class exact(op o, const mpz_class& a, const mpz_class& b) {
    switch (o) {
        case op::add:
            return a + b;
        case op::sub:
            return a - b;
        default:
            return a * b;
    }
}

// r op= x, with the overload that the operand's type picks: `arbitrary&`,
// `const arbitrary&` or int.
template <class Operand>
void apply(op o, arbitrary& r, Operand&& x) {
    switch (o) {
        case op::add:
            r += x;
            break;
        case op::sub:
            r -= x;
            break;
        case op::mul:
            r *= x;
            break;
    }
}

// The structural promises of r := x op y through the `arbitrary&` overload.
// Returns an empty text when they hold.
std::string number_form_fault(op o, const arbitrary& x, const arbitrary& y, const arbitrary& r) {
    if (o == op::mul) {
        const arbitrary xw = widened(x, in_mul_band);
        const arbitrary yw = widened(y, in_mul_band);
        const bool small = xw.limbs.empty() && yw.limbs.empty();
        if (small != r.limbs.empty()) return "product in the wrong form";
        // A limb-form product is signed by the factors' signs, a zero factor
        // counting as non-negative (so a limb-form zero can keep a false flag).
        const auto non_negative = [](const arbitrary& f) {
            return f.limbs.empty() ? f.small_value >= 0 : f.non_negative;
        };
        if (!small && r.non_negative != (non_negative(xw) == non_negative(yw)))
            return "product flag";
        if (!xw.limbs.empty() && !yw.limbs.empty()) {
            const std::size_t a = xw.limbs.size(), n = yw.limbs.size();
            const std::size_t low = n == 1 ? a : a + n - 1;
            if (r.limbs.size() != low && r.limbs.size() != low + 1) return "product limb count";
        }
        return "";
    }
    const arbitrary xw = widened(x, in_add_band);
    const arbitrary yw = widened(y, in_add_band);
    if (xw.limbs.empty() && yw.limbs.empty()) {
        return r.limbs.empty() ? "" : "sum of small values left small form";
    }
    if (xw.limbs.empty() || yw.limbs.empty()) return "";
    const bool subtracts = (xw.non_negative == yw.non_negative) == (o == op::sub);
    if (subtracts) return normalized(r) ? "" : "subtraction kernel result not normalized";
    const std::size_t longest = std::max(xw.limbs.size(), yw.limbs.size());
    if (r.limbs.size() != longest && r.limbs.size() != longest + 1) return "sum limb count";
    return "";
}

// The structural promises of r := x op n through the int overload.
std::string int_form_fault(op o, const arbitrary& x, int32_t n, const arbitrary& r) {
    if (o == op::mul) {
        const arbitrary xw = widened(x, in_mul_band);
        const bool small = xw.limbs.empty() && in_mul_band(n);
        if (small != r.limbs.empty()) return "product in the wrong form";
        if (!xw.limbs.empty()) {
            if (r.limbs.size() < xw.limbs.size()) return "product trimmed";
            // The sign of the int decides, 0 counting as non-negative.
            if (r.non_negative != ((n >= 0) == xw.non_negative)) return "product flag";
        }
        return "";
    }
    const arbitrary xw = widened(x, in_add_band);
    if (xw.limbs.empty()) {
        if (in_add_int_path(n) && !r.limbs.empty()) return "plain 32-bit path left small form";
        return "";
    }
    const bool subtracts = ((n >= 0) == xw.non_negative) == (o == op::sub);
    if (subtracts) return normalized(r) ? "" : "sub_word result not normalized";
    if (r.limbs.size() < xw.limbs.size()) return "add_word trimmed";
    return "";
}

TEST(Differential, Arithmetic) {
    shapes::generator gen(0x5EED0001u);
    std::size_t cases = 0;
    for (int iteration = 0; iteration < 12000 && !HasFailure(); ++iteration) {
        // Now and then numbers long enough that a product's scratch leaves
        // the stack.
        const std::size_t longest = gen.pick(16) == 0 ? 120 : 40;
        const arbitrary x = gen.any(longest);
        const arbitrary y = gen.any(longest);
        const int32_t n = gen.any_int();
        const mpz_class vx = value_of(x);
        const mpz_class vy = value_of(y);
        for (op o : all_ops) {
            const std::string name = op_text(o);

            // arbitrary&: the operand keeps its value, widened at most.
            arbitrary r = x;
            arbitrary w = y;
            apply(o, r, w);
            const arbitrary expected_w = widened(y, o == op::mul ? in_mul_band : in_add_band);
            if (value_of(r) != exact(o, vx, vy) || describe(w) != describe(expected_w) ||
                (!w.limbs.empty() && w.non_negative != expected_w.non_negative)) {
                ADD_FAILURE() << "x " << name << " y (arbitrary&), " << pair_text(x, y)
                              << "\n  got x = " << describe(r) << " = " << value_of(r)
                              << ", y = " << describe(w) << "\n  want x = " << exact(o, vx, vy)
                              << ", y = " << describe(expected_w);
                break;
            }
            // Promotion leaves small_value at 0.
            if (!w.limbs.empty() && y.limbs.empty() && w.small_value != 0) {
                ADD_FAILURE() << "promoted operand kept small_value " << w.small_value << ", "
                              << pair_text(x, y);
                break;
            }
            const std::string fault = number_form_fault(o, x, y, r);
            if (!fault.empty()) {
                ADD_FAILURE() << fault << ": x " << name << " y, " << pair_text(x, y) << " gave "
                              << describe(r);
                break;
            }

            // const arbitrary&: the same value, the operand untouched.
            arbitrary rc = x;
            const arbitrary yc = y;
            apply(o, rc, yc);
            if (value_of(rc) != exact(o, vx, vy) || describe(yc) != describe(y)) {
                ADD_FAILURE() << "x " << name << " y (const arbitrary&), " << pair_text(x, y)
                              << "\n  got x = " << describe(rc) << ", y = " << describe(yc);
                break;
            }

            // The receiver itself, through both overloads.
            arbitrary s = x;
            apply(o, s, s);
            arbitrary sc = x;
            apply(o, sc, static_cast<const arbitrary&>(sc));
            const mpz_class self = exact(o, vx, vx);
            if (value_of(s) != self || value_of(sc) != self ||
                (o == op::sub && (describe(s) != "small 0" || describe(sc) != "small 0"))) {
                ADD_FAILURE() << "x " << name << " x, x = " << describe(x) << "\n  got "
                              << describe(s) << " and (const) " << describe(sc) << ", want "
                              << self;
                break;
            }

            // An int.
            arbitrary ri = x;
            apply(o, ri, n);
            const std::string int_fault = int_form_fault(o, x, n, ri);
            if (value_of(ri) != exact(o, vx, mpz_class(static_cast<long>(n))) ||
                !int_fault.empty()) {
                ADD_FAILURE() << "x " << name << " n, " << int_text(x, n) << "\n  got "
                              << describe(ri) << " = " << value_of(ri) << ", want "
                              << exact(o, vx, mpz_class(static_cast<long>(n))) << " " << int_fault;
                break;
            }
            cases += 4;
        }
    }
    RecordProperty("cases", static_cast<int>(cases));
    EXPECT_GE(cases, 100000u);
}

// Chains: one number through a run of random operations, so that later
// steps meet the shapes the earlier ones left (zero top limbs of products,
// limb-form zeros, plain-path sums beyond the widening bounds, normalized
// differences), each step against GMP.
TEST(Differential, Chains) {
    shapes::generator gen(0x5EED0006u);
    std::size_t cases = 0;
    for (int chain = 0; chain < 3000 && !HasFailure(); ++chain) {
        arbitrary r = gen.any(8);
        mpz_class v = value_of(r);
        for (int step = 0; step < 40; ++step) {
            const op o = all_ops[gen.pick(3)];
            const arbitrary before = r;
            const unsigned kind = gen.pick(4);
            arbitrary x = gen.any(o == op::mul ? 3 : 8);
            const arbitrary x_before = x;
            const int32_t n = gen.any_int();
            mpz_class operand = value_of(x);
            std::string what;
            switch (kind) {
                case 0:
                    apply(o, r, x);
                    what = "arbitrary& " + describe(x_before);
                    break;
                case 1:
                    apply(o, r, static_cast<const arbitrary&>(x));
                    what = "const arbitrary& " + describe(x_before);
                    break;
                case 2:
                    operand = v;
                    apply(o, r, r);
                    what = "itself";
                    break;
                default:
                    operand = static_cast<long>(n);
                    apply(o, r, n);
                    what = "int " + std::to_string(n);
                    break;
            }
            v = exact(o, v, operand);
            if (value_of(r) != v || value_of(x) != value_of(x_before)) {
                ADD_FAILURE() << "chain " << chain << " step " << step << ": " << describe(before)
                              << " " << op_text(o) << " " << what << "\n  got " << describe(r)
                              << ", want " << v << "; operand now " << describe(x);
                break;
            }
            ++cases;
            // Keep the numbers short: start again from a fresh one.
            if (r.limbs.size() > 60) {
                r = gen.any(8);
                v = value_of(r);
            }
        }
    }
    RecordProperty("cases", static_cast<int>(cases));
}

// ---- the magnitude kernels, on limb-form receivers ----

// The value a subtraction kernel must leave: |x| - m with x's sign, the sign
// flipped when m was larger; the flag kept through `normalize`.
bool sub_kernel_holds(const arbitrary& x, const mpz_class& m, const arbitrary& r) {
    const mpz_class mx = abs(value_of(x));
    const bool flag = mx >= m ? x.non_negative : !x.non_negative;
    const mpz_class magnitude = abs(mx - m);
    return normalized(r) && r.non_negative == flag &&
           value_of(r) == (flag ? magnitude : -magnitude);
}

// |r| = expected with x's flag and x's limbs never dropped (count `low` or
// one more).
bool growing_kernel_holds(const arbitrary& x, const mpz_class& expected, const arbitrary& r,
                          std::size_t low) {
    return !r.limbs.empty() && r.non_negative == x.non_negative && abs(value_of(r)) == expected &&
           (r.limbs.size() == low || r.limbs.size() == low + 1);
}

TEST(Differential, Kernels) {
    shapes::generator gen(0x5EED0002u);
    std::size_t cases = 0;
    for (int iteration = 0; iteration < 12000 && !HasFailure(); ++iteration) {
        const std::size_t longest = gen.pick(16) == 0 ? 120 : 40;
        const arbitrary x = gen.limbs(longest);
        const arbitrary y = gen.limbs(longest);
        const uint32_t w = any_word(gen);
        const uint16_t v = static_cast<uint16_t>(any_word(gen));
        const mpz_class mx = abs(value_of(x));
        const mpz_class my = abs(value_of(y));
        const mpz_class mw(static_cast<unsigned long>(w));
        const mpz_class mv(static_cast<unsigned long>(v));
        const std::size_t a = x.limbs.size();
        const std::size_t n = y.limbs.size();
        const std::string operands =
            pair_text(x, y) + ", w = " + std::to_string(w) + ", v = " + std::to_string(v);

        arbitrary r = x;
        r.add_magnitude(y);
        EXPECT_TRUE(growing_kernel_holds(x, mx + my, r, std::max(a, n)))
            << "add_magnitude, " << operands << " gave " << describe(r);
        r = x;
        r.add_magnitude(r);
        EXPECT_TRUE(growing_kernel_holds(x, 2 * mx, r, a))
            << "add_magnitude of itself, " << operands << " gave " << describe(r);
        r = x;
        r.sub_magnitude(y);
        EXPECT_TRUE(sub_kernel_holds(x, my, r))
            << "sub_magnitude, " << operands << " gave " << describe(r);
        r = x;
        r.sub_magnitude(r);
        EXPECT_TRUE(sub_kernel_holds(x, mx, r))
            << "sub_magnitude of itself, " << operands << " gave " << describe(r);
        r = x;
        r.mul_magnitude(y);
        EXPECT_TRUE(growing_kernel_holds(x, mx * my, r, n == 1 ? a : a + n - 1))
            << "mul_magnitude, " << operands << " gave " << describe(r);
        r = x;
        r.mul_magnitude(r);
        EXPECT_TRUE(growing_kernel_holds(x, mx * mx, r, a == 1 ? 1 : 2 * a - 1))
            << "mul_magnitude of itself, " << operands << " gave " << describe(r);

        // The word operations: one-limb kernels up to 0xFFFF, a two-limb
        // temporary above.
        r = x;
        r.add_word(w);
        EXPECT_TRUE(
            growing_kernel_holds(x, mx + mw, r, w > 0xFFFF ? std::max<std::size_t>(a, 2) : a))
            << "add_word, " << operands << " gave " << describe(r);
        r = x;
        r.sub_word(w);
        EXPECT_TRUE(sub_kernel_holds(x, mw, r))
            << "sub_word, " << operands << " gave " << describe(r);
        r = x;
        r.mul_word(w);
        EXPECT_TRUE(growing_kernel_holds(x, mx * mw, r, w > 0xFFFF ? a + 1 : a))
            << "mul_word, " << operands << " gave " << describe(r);
        r = x;
        r.add_limb(v);
        EXPECT_TRUE(growing_kernel_holds(x, mx + mv, r, a))
            << "add_limb, " << operands << " gave " << describe(r);
        r = x;
        r.sub_limb(v);
        EXPECT_TRUE(sub_kernel_holds(x, mv, r))
            << "sub_limb, " << operands << " gave " << describe(r);
        r = x;
        r.mul_limb(v);
        EXPECT_TRUE(growing_kernel_holds(x, mx * mv, r, a))
            << "mul_limb, " << operands << " gave " << describe(r);
        cases += 12;
    }
    RecordProperty("cases", static_cast<int>(cases));
}

// ---- ordering ----

// y near x: the same value in another shape, one limb changed, the negation,
// or an independent number.
arbitrary partner(shapes::generator& gen, const arbitrary& x) {
    arbitrary y = x;
    switch (gen.pick(5)) {
        case 0:  // the same value with zero limbs added at the top
            if (y.limbs.empty()) y.promote();
            y.limbs.resize(y.limbs.size() + 1 + gen.pick(3), 0);
            return y;
        case 1:  // the same value trimmed
            y.normalize();
            return y;
        case 2:  // one limb changed
            if (!y.limbs.empty()) {
                y.limbs[gen.pick(y.limbs.size())] = static_cast<uint16_t>(gen.engine()());
                return y;
            }
            return gen.any();
        case 3:
            y.negate();
            return y;
        default:
            return gen.any();
    }
}

TEST(Differential, Ordering) {
    shapes::generator gen(0x5EED0003u);
    std::size_t cases = 0;
    for (int iteration = 0; iteration < 30000 && !HasFailure(); ++iteration) {
        const arbitrary x = gen.any();
        const arbitrary y = partner(gen, x);
        // An int beside x's value now and then, so that the int tests meet
        // equal and adjacent values.
        int32_t n = gen.any_int();
        if (gen.pick(4) == 0 && value_of(x).fits_sint_p()) {
            const long near = value_of(x).get_si() + static_cast<long>(gen.pick(3)) - 1;
            if (near >= INT32_MIN && near <= INT32_MAX) n = static_cast<int32_t>(near);
        }
        const std::string x_before = describe(x);
        const std::string y_before = describe(y);
        const mpz_class vx = value_of(x);
        const mpz_class vy = value_of(y);
        const int c = sgn(vx - vy);
        const int ci = sgn(vx - static_cast<long>(n));

        const bool number_tests = (x > y) == (c > 0) && (x < y) == (c < 0) &&
                                  (x >= y) == (c >= 0) && (x <= y) == (c <= 0) &&
                                  (x == y) == (c == 0) && (x != y) == (c != 0);
        const bool int_tests = (x > n) == (ci > 0) && (x < n) == (ci < 0) &&
                               (x == n) == (ci == 0) && (x != n) == (ci != 0);
        bool kernels = true;
        const int cm = cmp(abs(vx), abs(vy));
        if (!y.limbs.empty()) kernels = kernels && x.magnitude_less(y) == (cm < 0);
        if (!x.limbs.empty() && !y.limbs.empty())
            kernels = kernels && x.magnitude_greater(y) == (cm > 0);
        const uint32_t w =
            x.limbs.empty() || gen.pick(2) == 0 ? arbitrary::int_magnitude(n) : any_word(gen);
        if (!x.limbs.empty()) {
            const int cw = cmp(abs(vx), mpz_class(static_cast<unsigned long>(w)));
            kernels = kernels && x.magnitude_greater_word(w) == (cw > 0) &&
                      x.magnitude_less_word(w) == (cw < 0);
        }
        const bool unchanged = describe(x) == x_before && describe(y) == y_before;
        // The sign and length helpers read values too.
        const std::size_t bits = mpz_sizeinbase(vx.get_mpz_t(), 2);
        const bool helpers =
            x.is_negative() == (vx < 0) &&
            (x.limbs.empty() || x.significant_limbs() == (vx == 0 ? 0 : (bits + 15) / 16));
        if (!number_tests || !int_tests || !kernels || !unchanged || !helpers) {
            ADD_FAILURE() << "ordering of " << pair_text(x, y) << ", n = " << n << ", w = " << w
                          << " (values " << vx << ", " << vy << "): numbers " << number_tests
                          << ", ints " << int_tests << ", kernels " << kernels << ", unchanged "
                          << unchanged << ", is_negative and significant_limbs " << helpers;
        }
        cases += 3;
    }
    RecordProperty("cases", static_cast<int>(cases));
}

// ---- negate, assignment, copy ----

TEST(Differential, NegateAssignCopy) {
    shapes::generator gen(0x5EED0004u);
    std::size_t cases = 0;
    for (int iteration = 0; iteration < 30000 && !HasFailure(); ++iteration) {
        const arbitrary x = gen.any();
        const arbitrary y = gen.any();
        const int32_t n = gen.any_int();
        const mpz_class vx = value_of(x);
        const std::string operands = pair_text(x, y) + ", n = " + std::to_string(n);

        // negate: the flag alone in limb form, the value in small form, the
        // small -2^31 to two limbs.
        arbitrary r = x;
        r.negate();
        EXPECT_EQ(value_of(r), -vx) << "negate, " << operands;
        if (!x.limbs.empty()) {
            EXPECT_TRUE(r.limbs == x.limbs && r.non_negative != x.non_negative)
                << "negate, " << operands;
        } else if (x.small_value == INT32_MIN) {
            EXPECT_EQ(describe(r), "limbs[0x0000 0x8000] +") << "negate, " << operands;
        } else {
            EXPECT_TRUE(r.limbs.empty()) << "negate, " << operands;
        }

        // Copy: every field, and independent storage.
        arbitrary c(x);
        EXPECT_TRUE(c.small_value == x.small_value && c.limbs == x.limbs &&
                    c.non_negative == x.non_negative)
            << "copy, " << operands;
        c *= 3;
        c += 1;
        EXPECT_EQ(value_of(x), vx) << "copy, " << operands;

        // Assignment of a number: the source's form; a small source keeps
        // the receiver's flag.
        arbitrary a = x;
        a = y;
        EXPECT_EQ(value_of(a), value_of(y)) << "assignment, " << operands;
        if (y.limbs.empty()) {
            EXPECT_TRUE(a.limbs.empty() && a.small_value == y.small_value &&
                        a.non_negative == x.non_negative)
                << "assignment, " << operands << " gave " << describe(a);
        } else {
            EXPECT_TRUE(a.limbs == y.limbs && a.non_negative == y.non_negative &&
                        a.small_value == 0)
                << "assignment, " << operands << " gave " << describe(a);
        }
        arbitrary self = x;
        self = static_cast<const arbitrary&>(self);
        EXPECT_TRUE(self.small_value == x.small_value && self.limbs == x.limbs &&
                    self.non_negative == x.non_negative)
            << "self assignment, " << operands;

        // Assignment of an int: small form, the flag kept.
        arbitrary ai = x;
        ai = n;
        EXPECT_TRUE(ai.limbs.empty() && ai.small_value == n && ai.non_negative == x.non_negative)
            << "int assignment, " << operands << " gave " << describe(ai);
        cases += 5;
    }
    RecordProperty("cases", static_cast<int>(cases));
}

// ---- construction from text ----

// A text of digits, signs, blanks and junk bytes (never NUL), its length
// weighted to the eight-byte boundary of the two paths.
std::string any_text(shapes::generator& gen) {
    static const char junk[] = " \t\n+-,.xa_";
    std::size_t length;
    switch (gen.pick(3)) {
        case 0:
            length = 6 + gen.pick(6);
            break;
        case 1:
            length = gen.pick(16);
            break;
        default:
            length = gen.pick(61);
            break;
    }
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned kind = gen.pick(16);
        if (kind < 11) {
            text += static_cast<char>('0' + gen.pick(10));
        } else if (kind < 15) {
            text += junk[gen.pick(sizeof junk - 1)];
        } else {
            text += static_cast<char>(0x80 + gen.pick(0x80));
        }
    }
    if (!text.empty() && gen.pick(3) == 0) text[0] = "-+ "[gen.pick(3)];
    return text;
}

TEST(Differential, Text) {
    shapes::generator gen(0x5EED0005u);
    std::size_t cases = 0;
    for (int iteration = 0; iteration < 30000 && !HasFailure(); ++iteration) {
        const std::string text = any_text(gen);
        const arbitrary x(text.c_str());
        const mpz_class want = oracle::text_value(text.c_str());
        // The short path gives small form; the long one small form up to
        // 0x4FFFF and otherwise trimmed limbs with the sign of the first byte.
        bool form = true;
        if (text.size() <= 8 || abs(want) <= 0x4FFFF) {
            form = x.limbs.empty();
        } else {
            form = normalized(x) && !x.limbs.empty() && x.non_negative == (text[0] != '-');
        }
        if (value_of(x) != want || !form) {
            std::string bytes;
            for (unsigned char ch : text) {
                if (ch >= 0x20 && ch < 0x7F) {
                    bytes += static_cast<char>(ch);
                } else {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02X", ch);
                    bytes += buf;
                }
            }
            ADD_FAILURE() << "text \"" << bytes << "\" (" << text.size() << " bytes) gave "
                          << describe(x) << ", want " << want;
        }
        ++cases;
    }
    RecordProperty("cases", static_cast<int>(cases));
}

}  // namespace
