// Fuzz operations: the traced divisions (divmod by a word, divide) with the
// trace written to a discarding stream, and the untraced ones (/=, %=, divrem).
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "fuzz/fuzz_program.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_trace.h"

namespace fuzz {

namespace {

// Traced long division prints five numbers per level, so its cost grows with
// the cube of the limb count: a dividend above this many limbs is divided
// with the trace switched off (a null stream pointer: nothing is written).
constexpr std::size_t kMaxTracedLimbs = 24;

// For one division the trace goes to the discarding stream (so its
// formatting runs), or nowhere for a dividend too long to print at every
// level; there are no key waits.
std::ostream* trace_stream_for(const arbitrary& dividend) {
    return dividend.limbs.size() > kMaxTracedLimbs ? nullptr : &null_stream;
}

}  // namespace

void program::divmod() {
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

void program::divide() {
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

// Variant 0: receiver /= operand; 1: receiver %= operand; 2: divrem of
// operand by remainder slot, the quotient to the receiver and then the
// remainder to the remainder slot; 3: the same, the quotient to the
// remainder slot and then the remainder to the receiver.
void program::untraced_division() {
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

}  // namespace fuzz
