// Long division of a number by a number, traced level by level.
//
// Each level guesses one quotient limb from the top limbs, subtracts that
// multiple of the divisor and divides what is left through `divide`, which
// comes back here while the partial remainder still has more than two limbs.
// The guess from the divisor's top limb alone can be too large; it is lowered
// to the exact limb before it is used, so a partial remainder never changes
// sign and every level fixes one quotient limb at a lower position than the
// level above it. The nesting is therefore at most one level per quotient
// limb (plus one), and the levels are nested calls.
#include <ostream>
#include <stdexcept>

#include "number/arbitrary.h"

namespace {

void trace_wait() {
    const division_trace& trace = long_division_trace();
    if (trace.wait_key) trace.wait_key();
}

// A trace line: the parts in order, then a line end (which flushes).
template <typename... Parts>
void trace_line(const Parts&... parts) {
    std::ostream* s = long_division_trace().stream;
    if (s == nullptr) return;
    (*s << ... << parts) << std::endl;
}

// |d| * q * 65536^s, non-negative. Precondition: d in limb form.
void shifted_multiple(arbitrary& p, const arbitrary& d, uint32_t q, uint32_t s) {
    p = d;
    if (s != 0) p.limbs.insert(p.limbs.begin(), s, 0);
    if (q != 1) p.mul_word(q);
    p.non_negative = true;
}

// |d| * q * 65536^s <= |t|. Preconditions: both in limb form.
bool multiple_fits(const arbitrary& t, const arbitrary& d, uint32_t q, uint32_t s) {
    arbitrary p;
    shifted_multiple(p, d, q, s);
    return !p.magnitude_greater(t);
}

// The largest q in [low, high] with |d| * q * 65536^s <= |t|.
// Precondition: q = low fits.
uint32_t exact_digit(const arbitrary& t, const arbitrary& d, uint32_t low, uint32_t high,
                     uint32_t s) {
    while (low < high) {
        const uint32_t mid = low + (high - low + 1) / 2;
        if (multiple_fits(t, d, mid, s)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

// value := w, the non-negative word as a number: small when it fits in int32_t.
void assign_word(arbitrary& x, uint32_t w) {
    if (w > 0x7FFFFFFFu) {
        x.load_word(w);
    } else {
        x = static_cast<int32_t>(w);
        x.non_negative = true;
    }
}

// x := x's value with its limbs trimmed, in limb form (a small value is
// promoted). Same value.
void to_trimmed_limbs(arbitrary& x) {
    if (x.limbs.empty()) x.promote();
    x.limbs.resize(x.significant_limbs());
    if (x.limbs.empty()) {
        x.limbs.push_back(0);
        x.non_negative = true;
    }
}

}  // namespace

void arbitrary::div_magnitude(const arbitrary& divisor, arbitrary& remainder) {
    arbitrary t(0);
    t = *this;
    trace_line(*this, "/", divisor);
    trace_wait();

    uint32_t s = static_cast<uint32_t>(t.limbs.size() - divisor.limbs.size());
    const uint32_t top = divisor.limbs.back();
    const uint32_t h = t.limbs.back();
    const uint32_t h2 = t.limbs.size() > 1 ? t.limbs[t.limbs.size() - 2] : 0u;
    uint32_t q;
    bool two_limb_estimate = false;
    if (top > h && s != 0) {
        q = ((h << 16) + h2) / top;  // h < top, so q <= 0xFFFF
        --s;
        two_limb_estimate = true;
    } else {
        q = h / top;
    }

    // The estimate is never below the exact limb at position s. Lower it to
    // that limb; where even 1 is too much at position s (possible only for the
    // one-limb estimate with s > 0), the limb belongs one position down, where
    // the two-limb estimate (capped at 0xFFFF) is again an upper bound.
    if (!multiple_fits(t, divisor, q, s)) {
        if (!two_limb_estimate && s != 0 && !multiple_fits(t, divisor, 1, s)) {
            --s;
            q = ((h << 16) + h2) / top;
            if (q > 0xFFFFu) q = 0xFFFFu;
        }
        q = exact_digit(t, divisor, 1, q, s);
    }

    limbs.assign(s + 1, 0);
    limbs[s] = static_cast<uint16_t>(q);

    shifted_multiple(remainder, divisor, q, s);
    remainder.non_negative = t.non_negative;
    trace_line("q=", q);
    trace_line("mod=", remainder);
    trace_wait();

    t -= remainder;
    trace_line("value1=", t);
    trace_wait();

    t.divide(divisor, remainder);
    // divide gives the partial quotient the sign of (t's sign == divisor's);
    // here it adds to a quotient that carries the dividend's sign.
    if (divisor.is_negative()) t.negate();
    *this += t;
    trace_line("*this += value1 = ", *this);
    trace_wait();

    normalize();
    remainder.normalize();
}

arbitrary& arbitrary::divide(const arbitrary& divisor, arbitrary& remainder) {
    if (divisor == 0) throw std::domain_error("arbitrary: division by zero");
    if (&remainder == this || &remainder == &divisor || &divisor == this) {
        // Work on copies where the three overlap. The remainder is written
        // last, so an object passed as both receiver and remainder ends
        // holding the remainder.
        arbitrary quotient(*this);
        const arbitrary d(divisor);
        arbitrary r;
        quotient.divide(d, r);
        *this = quotient;
        remainder = r;
        return *this;
    }

    const bool quotient_negative = is_negative() != divisor.is_negative();
    const bool dividend_negative = is_negative();

    // The kernel wants a trimmed limb-form divisor; zero top limbs and the
    // small form are only shapes. The dividend's shapes are handled likewise.
    arbitrary d(divisor);
    to_trimmed_limbs(d);

    if (magnitude_less(d)) {
        remainder = *this;
        if (!remainder.is_negative()) remainder.non_negative = true;  // no negative zero
        *this = 0;
        return *this;
    }
    if (significant_limbs() > 2) {
        limbs.resize(significant_limbs());
        // The quotient comes back with the dividend's sign, the remainder too.
        div_magnitude(d, remainder);
        if (quotient_negative != dividend_negative) negate();
        return *this;
    }
    // At most two significant limbs (or small form): one 32-bit division of
    // the magnitudes, signed afterwards.
    const uint32_t m = limbs.empty() ? int_magnitude(small_value) : magnitude_word();
    const uint32_t dm = d.magnitude_word();
    assign_word(*this, m / dm);
    assign_word(remainder, m % dm);
    if (quotient_negative) negate();
    if (dividend_negative) remainder.negate();
    return *this;
}
