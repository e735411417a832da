// Fuzz operations: numbers built from ints, texts and limb shapes; the
// in-place arithmetic with numbers and ints; negation, assignment, copies and
// the forms (normalize, widen).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_program.h"
#include "tests/support/number_shapes.h"
#include "tests/support/text_oracle.h"

namespace fuzz {

void program::build_int() {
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
void program::build_text() {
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
void program::fill_runs(std::vector<uint16_t>& limbs, std::size_t n) {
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

void program::build_limbs() {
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
void program::arith(arbitrary& x, Operand&& y) {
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

void program::mirror(mpz_class& m, const mpz_class& y) {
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

bool program::too_big(std::size_t receiver, std::size_t operand) const {
    const std::size_t bound = code_ == op_mul || code_ == op_mul_int
                                  ? receiver + operand
                                  : std::max(receiver, operand) + 1;
    return bound > kMaxLimbs;
}

// The operand is another slot or the receiver itself, passed by
// non-const reference (which may promote it, never changing its value) or
// by const reference, as the variant says.
void program::with_number() {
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

void program::with_int() {
    const int32_t v = in_.any_int();
    note_int("n", v);
    if (too_big(widened_size(x_[a_]), 2)) return;
    arith(x_[a_], v);
    mirror(m_[a_], of_int(v));
}

void program::negate() {
    x_[a_].negate();
    m_[a_] = -m_[a_];
}

void program::assign() {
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

void program::copy() {
    const arbitrary c(x_[b_]);
    expect(same_fields(c, x_[b_]), "a copy holds the source's fields", b_);
    x_[a_] = c;
    m_[a_] = m_[b_];
}

void program::normalize() {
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

void program::widen() {
    arbitrary& x = x_[a_];
    if (variant_ & 1) {
        x.widen_for_mul();
        expect(!x.limbs.empty() || (x.small_value >= -0x8000 && x.small_value <= 0x7FFF),
               "widen_for_mul leaves the band in small form", a_);
    } else {
        x.widen_for_add();
        expect(!x.limbs.empty() || (x.small_value >= -0x3FFFFFFF && x.small_value <= 0x3FFFFFFE),
               "widen_for_add leaves the band in small form", a_);
    }
    if (!before_[a_].limbs.empty()) {
        expect(same_fields(x, before_[a_]), "widening leaves limb form alone", a_);
    }
}

}  // namespace fuzz
