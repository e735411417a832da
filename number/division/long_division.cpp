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
//
// The trace is a parameter of the algorithm: the members pass the
// process-wide `long_division_trace()`. The
// results are built in locals and handed to the caller's numbers at the end,
// so a key wait or an allocation that throws leaves all three as they were.
#include "number/division/long_division.h"

#include <cassert>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "number/arbitrary.h"
#include "number/form/errors.h"
#include "number/kernel/kernel.h"

namespace {

// The lines of a level and the key waits between them; a null trace, a null
// stream or an empty wait writes or waits for nothing. Each line ends with
// std::endl, which flushes.
class trace_writer {
public:
    explicit trace_writer(const division_trace* trace) : trace_(trace) {}

    // The level's dividend over the divisor, then a key.
    void dividend(const arbitrary& t, const arbitrary& d) const {
        line(t, "/", d);
        wait();
    }
    // The quotient limb and its multiple of the divisor, then a key.
    void multiple(uint32_t q, const arbitrary& m) const {
        line("q=", q);
        line("mod=", m);
        wait();
    }
    // What the level leaves, then a key.
    void rest(const arbitrary& t) const {
        line("value1=", t);
        wait();
    }
    // The quotient from this level down, then a key.
    void quotient(const arbitrary& q) const {
        line("*this += value1 = ", q);
        wait();
    }

private:
    template <typename... Parts>
    void line(const Parts&... parts) const {
        if (trace_ == nullptr || trace_->stream == nullptr) return;
        (*trace_->stream << ... << parts) << std::endl;
    }
    void wait() const {
        if (trace_ != nullptr && trace_->wait_key) trace_->wait_key();
    }

    const division_trace* trace_;
};

// dst := src as copy assignment would leave it (a small source keeps dst's
// flag), taking src's storage instead of copying: never throws.
void assign_taking(arbitrary& dst, arbitrary& src) noexcept {
    if (src.limbs.empty()) {
        dst.small_value = src.small_value;
        dst.limbs.clear();
    } else {
        dst.take(src);
    }
}

// |d| * q * 65536^s, non-negative. Precondition: d in limb form.
void shifted_multiple(arbitrary& p, const arbitrary& d, uint32_t q, uint32_t s) {
    assert(!d.limbs.empty());
    p = d;
    if (s != 0) p.limbs.insert(p.limbs.begin(), s, 0);
    if (q != 1) p.mul_word(q);
    p.non_negative = true;
}

// |d| * q * 65536^s <= |t|. Since the low s limbs of the multiple are zero,
// this is |d| * q <= floor(|t| / 65536^s): only t's limbs from s up are read.
// `product` is scratch of d's limb count plus one.
// Preconditions: both in limb form, q <= 0xFFFF.
bool multiple_fits(const arbitrary& t, const arbitrary& d, uint32_t q, uint32_t s,
                   std::vector<uint16_t>& product) {
    assert(!t.limbs.empty() && !d.limbs.empty());
    assert(q <= 0xFFFFu && product.size() == d.limbs.size() + 1);
    const std::size_t m = d.limbs.size();
    product[m] = kernel::mul_limb(product.data(), d.limbs.data(), m, static_cast<uint16_t>(q));
    const std::size_t pn = kernel::significant(product.data(), m + 1);
    const std::size_t tn = t.significant_limbs();
    if (tn <= s) return pn == 0;  // floor(|t| / 65536^s) is 0
    return kernel::compare_runs(product.data(), pn, t.limbs.data() + s, tn - s) <= 0;
}

// The largest q in [low, high] with |d| * q * 65536^s <= |t|.
// Precondition: q = low fits.
uint32_t exact_digit(const arbitrary& t, const arbitrary& d, uint32_t low, uint32_t high,
                     uint32_t s, std::vector<uint16_t>& product) {
    while (low < high) {
        const uint32_t mid = low + (high - low + 1) / 2;
        if (multiple_fits(t, d, mid, s, product)) {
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
    assert(!d.limbs.empty() && d.limbs.back() != 0);
    assert(!t.limbs.empty() && t.limbs.back() != 0);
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
quotient_limb next_quotient_limb(const arbitrary& t, const arbitrary& d,
                                 std::vector<uint16_t>& product) {
    assert(!t.limbs.empty() && t.limbs.back() != 0 && !t.magnitude_less(d));
    assert(!d.limbs.empty() && d.limbs.back() != 0 && d.limbs.size() <= t.limbs.size());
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
    if (multiple_fits(t, d, q, s, product)) return {q, s};
    uint32_t low, high;
    limb_bounds(t, d, s, low, high);
    if (!two_limb_estimate && s != 0 && low == 0 &&
        (high == 0 || !multiple_fits(t, d, 1, s, product))) {
        --s;
        limb_bounds(t, d, s, low, high);
    }
    if (low == 0) low = 1;
    q = exact_digit(t, d, low, high, s, product);
    return {q, s};
}

}  // namespace

namespace long_division {

void div_magnitude(arbitrary& x, const arbitrary& divisor, arbitrary& remainder,
                   const division_trace* trace) {
    assert(&x != &divisor && &x != &remainder && &divisor != &remainder);
    assert(!x.limbs.empty() && x.limbs.back() != 0 && !x.magnitude_less(divisor));
    assert(!divisor.limbs.empty() && divisor.limbs.back() != 0);
    const trace_writer writer(trace);
    const bool dividend_non_negative = x.non_negative;
    // The partial remainder, which keeps the dividend's sign (or is zero).
    arbitrary t(0);
    t = x;
    arbitrary multiple;
    std::vector<uint16_t> product(divisor.limbs.size() + 1);
    std::vector<quotient_limb> levels;

    do {
        // Zero top limbs off, so the estimate reads the true top limbs. The
        // dividend has none; a later partial remainder keeps more than two.
        t.limbs.resize(t.significant_limbs());
        writer.dividend(t, divisor);

        const quotient_limb limb = next_quotient_limb(t, divisor, product);
        levels.push_back(limb);

        shifted_multiple(multiple, divisor, limb.q, limb.s);
        multiple.non_negative = t.non_negative;
        writer.multiple(limb.q, multiple);

        t -= multiple;  // |t| >= |multiple|: the sign stays (or t is 0)
        writer.rest(t);
    } while (needs_a_level(t, divisor));

    // No level below: one 32-bit division, or t is the remainder itself.
    arbitrary rest;
    rest.non_negative = multiple.non_negative;
    divide(t, divisor, rest, trace);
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
        writer.quotient(level);
        level.normalize();
        assign_taking(t, level);
    }
    t.normalize();
    rest.normalize();
    // Nothing below throws.
    assign_taking(x, t);
    remainder.take(rest);
}

void divide(arbitrary& x, const arbitrary& divisor, arbitrary& remainder,
            const division_trace* trace) {
    if (divisor == 0) throw std::domain_error(errors::division_by_zero);
    if (&remainder == &x || &remainder == &divisor || &divisor == &x) {
        // Work on copies where the three overlap. The remainder is written
        // last, so an object passed as both receiver and remainder ends
        // holding the remainder.
        arbitrary quotient(x);
        const arbitrary d(divisor);
        arbitrary r;
        divide(quotient, d, r, trace);
        assign_taking(x, quotient);
        assign_taking(remainder, r);
        return;
    }

    const bool quotient_negative = x.is_negative() != divisor.is_negative();
    const bool dividend_negative = x.is_negative();

    // The levels want a trimmed limb-form divisor; zero top limbs and the
    // small form are only shapes. The dividend's shapes are handled likewise.
    arbitrary d(divisor);
    to_trimmed_limbs(d);

    if (x.magnitude_less(d)) {
        remainder = x;
        if (!remainder.is_negative()) remainder.non_negative = true;  // no negative zero
        x = 0;
        return;
    }
    if (needs_a_level(x, d)) {
        x.limbs.resize(x.significant_limbs());
        // The quotient comes back with the dividend's sign, the remainder too.
        div_magnitude(x, d, remainder, trace);
        if (quotient_negative != dividend_negative) x.negate();  // limb form or |x| <= 0xFFFF
        return;
    }
    // At most two significant limbs (or small form): one 32-bit division of
    // the magnitudes, signed afterwards.
    const uint32_t m =
        x.limbs.empty() ? arbitrary::int_magnitude(x.small_value) : x.magnitude_word();
    const uint32_t dm = d.magnitude_word();
    // Small when they fit in int32_t, else two limbs; the flags stay true.
    arbitrary q, r;
    q.load_integer(false, m / dm);
    r.load_integer(false, m % dm);
    if (quotient_negative) q.negate();
    if (dividend_negative) r.negate();
    x.take(q);
    remainder.take(r);
}

}  // namespace long_division

void arbitrary::div_magnitude(const arbitrary& divisor, arbitrary& remainder) {
    if (divisor == 0) throw std::domain_error(errors::division_by_zero);
    long_division::div_magnitude(*this, divisor, remainder, &long_division_trace());
}

arbitrary& arbitrary::divide(const arbitrary& divisor, arbitrary& remainder) {
    long_division::divide(*this, divisor, remainder, &long_division_trace());
    return *this;
}
