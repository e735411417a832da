// Long division of a number by a number, traced level by level.
//
// Each level guesses one quotient limb from the top limbs, subtracts that
// multiple of the divisor and goes on with what is left while it still has
// more than two limbs and is not below the divisor; the last partial remainder
// is divided by one 32-bit division (or is the remainder itself). The guess
// from the divisor's top limb alone can be too large; it is lowered to the
// exact limb before it is used, so a partial remainder never changes sign and
// every level fixes one quotient limb at a lower position than the level
// before it: there are at most as many levels as quotient limbs.
//
// The levels run in a loop, not as nested calls, so that the depth of a long
// quotient never touches the call stack. A level's last trace line (the
// quotient so far) can only be written once the levels below it are done; the
// levels' limbs are kept on an explicit stack and those lines are written as
// it unwinds, innermost level first, as nesting would write them.
#include <ostream>
#include <stdexcept>
#include <vector>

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

// |d| * q * 65536^s <= |t|. Since the low s limbs of the multiple are zero,
// this is |d| * q <= floor(|t| / 65536^s): only t's limbs from s up are read.
// Preconditions: both in limb form, q <= 0xFFFF.
bool multiple_fits(const arbitrary& t, const arbitrary& d, uint32_t q, uint32_t s) {
    arbitrary p;
    p.limbs.reserve(d.limbs.size() + 1);  // room for the carry limb
    p.limbs = d.limbs;
    p.mul_word(q);
    const std::size_t pn = p.significant_limbs();
    const std::size_t tn = t.significant_limbs();
    const std::size_t top = tn > s ? tn - s : 0;  // limbs of floor(|t| / 65536^s)
    if (pn != top) return pn < top;
    for (std::size_t i = pn; i-- > 0;) {
        if (p.limbs[i] != t.limbs[i + s]) return p.limbs[i] < t.limbs[i + s];
    }
    return true;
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

// Bounds of the exact limb q = floor(|t| / (|d| * 65536^s)), from the top of
// the divisor (its top two limbs, or its one limb) against the limbs of t that
// face it. With D those top limbs and Th the limbs of t from k = s + (limbs of
// d below D) up:
//     Th / (D + 1) < |t| / (|d| * 65536^s) < (Th + 1) / D,
// so floor(Th / (D + 1)) <= q <= floor(Th / D). For two limbs D >= 65536, and
// Th < (D + 1) * 65536 since t < d * 65536^(s+1); the bounds are then less
// than one apart, so at most one multiple decides between them. For one limb
// the upper bound is exact.
// Preconditions: d in limb form with a non-zero top limb; t in limb form with
// no zero top limb and |t| < |d| * 65536^(s+1).
void limb_bounds(const arbitrary& t, const arbitrary& d, uint32_t s, uint32_t& low,
                 uint32_t& high) {
    const std::size_t m = d.limbs.size();
    const std::size_t top_limbs = m >= 2 ? 2 : 1;
    uint64_t top = d.limbs[m - 1];
    if (top_limbs == 2) top = (top << 16) | d.limbs[m - 2];
    const std::size_t k = s + m - top_limbs;
    uint64_t facing = 0;  // at most three limbs
    for (std::size_t i = t.limbs.size(); i-- > k;)
        facing = (facing << 16) | t.limbs[i];
    const uint64_t upper = facing / top;
    const uint64_t lower = top_limbs == 2 ? facing / (top + 1) : upper;
    high = static_cast<uint32_t>(upper < 0xFFFFu ? upper : 0xFFFFu);
    low = static_cast<uint32_t>(lower < high ? lower : high);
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

// Whether dividing x by d takes a traced level: x has more than two limbs
// (zero top limbs aside) and its magnitude is not below d's. Otherwise one
// 32-bit division, or none, finishes the division.
bool needs_a_level(const arbitrary& x, const arbitrary& d) {
    return x.significant_limbs() > 2 && !x.magnitude_less(d);
}

// One quotient limb of a level: the limb q at position s.
struct quotient_limb {
    uint32_t q;
    uint32_t s;
};

// The exact quotient limb of t by d at the highest position it can take.
// Preconditions: t in limb form with a non-zero top limb, |t| >= |d|; d in
// limb form with a non-zero top limb, no more limbs than t.
quotient_limb next_quotient_limb(const arbitrary& t, const arbitrary& d) {
    uint32_t s = static_cast<uint32_t>(t.limbs.size() - d.limbs.size());
    const uint32_t top = d.limbs.back();
    const uint32_t h = t.limbs.back();
    const uint32_t h2 = t.limbs.size() > 1 ? t.limbs[t.limbs.size() - 2] : 0u;
    uint32_t q;
    bool two_limb_estimate = false;
    if (top > h && s != 0) {
        q = ((h << 16) + h2) / top;  // h < top, so q <= 0xFFFF
        --s;
        two_limb_estimate = true;
    } else {
        q = h / top;  // q <= h <= 0xFFFF
    }

    // Both estimates divide an upper bound of t's top by a lower bound of
    // d's top, so they are never below the exact limb at position s, which
    // is at most 0xFFFF since t < d * 65536^(s+1). Where the estimate's
    // multiple fits, the estimate is that limb. Otherwise the limb lies
    // between the bounds from d's top two limbs. The one-limb estimate at
    // s > 0 is the only one whose exact limb can be 0 (d's lower limbs push
    // d * 65536^s above t); that limb then belongs one position down, where it
    // is at least 1. Every other exact limb is at least 1, since |t| >= |d|.
    if (multiple_fits(t, d, q, s)) return {q, s};
    uint32_t low, high;
    limb_bounds(t, d, s, low, high);
    if (!two_limb_estimate && s != 0 && low == 0 && (high == 0 || !multiple_fits(t, d, 1, s))) {
        --s;
        limb_bounds(t, d, s, low, high);
    }
    if (low == 0) low = 1;
    q = exact_digit(t, d, low, high, s);
    return {q, s};
}

}  // namespace

void arbitrary::div_magnitude(const arbitrary& divisor, arbitrary& remainder) {
    const bool dividend_non_negative = non_negative;
    // The partial remainder, which keeps the dividend's sign (or is zero).
    arbitrary t(0);
    t = *this;
    std::vector<quotient_limb> levels;

    do {
        // Zero top limbs off, so the estimate reads the true top limbs. The
        // dividend has none; a later partial remainder keeps more than two.
        t.limbs.resize(t.significant_limbs());
        trace_line(t, "/", divisor);
        trace_wait();

        const quotient_limb limb = next_quotient_limb(t, divisor);
        levels.push_back(limb);

        shifted_multiple(remainder, divisor, limb.q, limb.s);
        remainder.non_negative = t.non_negative;
        trace_line("q=", limb.q);
        trace_line("mod=", remainder);
        trace_wait();

        t -= remainder;  // |t| >= |remainder|: the sign stays (or t is 0)
        trace_line("value1=", t);
        trace_wait();
    } while (needs_a_level(t, divisor));

    // No level below: one 32-bit division, or t is the remainder itself.
    t.divide(divisor, remainder);
    // divide signs the quotient by both signs; the levels' quotients carry the
    // dividend's sign alone.
    if (divisor.is_negative()) t.negate();

    // Innermost level first: its quotient limb plus the quotient below it.
    for (std::size_t i = levels.size(); i-- > 0;) {
        arbitrary level(0);
        level.limbs.assign(levels[i].s + 1, 0);
        level.limbs[levels[i].s] = static_cast<uint16_t>(levels[i].q);
        level.non_negative = dividend_non_negative;
        level += t;
        trace_line("*this += value1 = ", level);
        trace_wait();
        level.normalize();
        t = level;
    }
    *this = t;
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

    // The levels want a trimmed limb-form divisor; zero top limbs and the
    // small form are only shapes. The dividend's shapes are handled likewise.
    arbitrary d(divisor);
    to_trimmed_limbs(d);

    if (magnitude_less(d)) {
        remainder = *this;
        if (!remainder.is_negative()) remainder.non_negative = true;  // no negative zero
        *this = 0;
        return *this;
    }
    if (needs_a_level(*this, d)) {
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
