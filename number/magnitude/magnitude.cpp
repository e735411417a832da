// Views of a number's magnitude, and numbers from magnitudes.
#include "number/magnitude/magnitude.h"

#include <algorithm>  // IWYU pragma: keep
#include <cassert>
#include <cstring>
#include <memory>
#include <utility>

#include "number/bits/bits.h"
#include "number/kernel/kernel.h"
#include "number/wide/div.h"
#include "number/wide/div_short.h"
#include "number/wide/mul.h"
#include "number/wide/ntt.h"

namespace magnitude {

arbitrary to_number(std::vector<uint16_t> limbs, bool negative) {
    arbitrary x;
    const std::size_t n = kernel::significant(limbs.data(), limbs.size());
    // Two limbs hold at most 32 bits and go through load_integer; a longer value cannot fit
    // int32_t, so it stays in limb form, cut to n limbs.
    if (n <= 2) {
        x.load_integer(negative, kernel::low_word(limbs.data(), n));
        return x;
    }
    limbs.resize(n);
    x.limbs = std::move(limbs);
    x.non_negative = !negative;
    return x;
}

uint64_t bits_at(const uint16_t* m, std::size_t n, std::size_t p) {
    const std::size_t i = p / 16;
    const unsigned s = p % 16;
    // 64 bits that start inside a limb reach into a fifth one: p = 20 gives i = 1 and s = 4, so
    // the low 60 bits come from limbs 1 to 4 and the top 4 from limb 5.
    uint64_t limb[5];
    for (std::size_t k = 0; k < 5; ++k)
        limb[k] = i + k < n ? m[i + k] : 0u;
    const uint64_t low = limb[0] | limb[1] << 16 | limb[2] << 32 | limb[3] << 48;
    // With s == 0 the other branch would shift by 64, which is undefined.
    return s == 0 ? low : low >> s | limb[4] << (64 - s);
}

void load_words(wide::wlimb* w, const uint16_t* m, std::size_t n) {
    const std::size_t wn = (n + 3) / 4;
    w[wn - 1] = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(w, m, n * sizeof(uint16_t));
#else
    std::fill(w, w + wn, 0);
    for (std::size_t i = 0; i < n; ++i)
        w[i / 4] |= static_cast<wide::wlimb>(m[i]) << (16 * (i % 4));
#endif
}

namespace {

// m[0..n) = the low n limbs of w.
void store_limbs(uint16_t* m, const wide::wlimb* w, std::size_t n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(m, w, n * sizeof(uint16_t));
#else
    for (std::size_t i = 0; i < n; ++i)
        m[i] = static_cast<uint16_t>(w[i / 4] >> (16 * (i % 4)));
#endif
}

// w[0..k) = m[0..n) as wide limbs, the top one padded with zero limbs, and
// k the count without zero top wide limbs (0 for a zero run); w holds
// (n + 3) / 4. Whole wide limbs by fixed 8-byte copies, which the compiler
// turns into loads, the top partial one limb by limb: no call for the short
// operands this is for.
std::size_t read_wide(wide::wlimb* w, const uint16_t* m, std::size_t n) {
    const std::size_t whole = n / 4;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (std::size_t i = 0; i < whole; ++i)
        std::memcpy(w + i, m + 4 * i, sizeof(wide::wlimb));
#else
    for (std::size_t i = 0; i < whole; ++i)
        w[i] = kernel::low_value(m + 4 * i, 4);
#endif
    std::size_t k = whole;
    if (n % 4 != 0) {
        const uint16_t* top = m + 4 * whole;
        wide::wlimb t = top[0];
        if (n % 4 > 1) t |= static_cast<wide::wlimb>(top[1]) << 16;
        if (n % 4 > 2) t |= static_cast<wide::wlimb>(top[2]) << 32;
        w[k++] = t;
    }
    return wide::significant(w, k);
}

}  // namespace

std::vector<wide::wlimb> to_words(const uint16_t* m, std::size_t n) {
    std::vector<wide::wlimb> w((n + 3) / 4);
    if (n != 0) load_words(w.data(), m, n);
    return w;
}

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// A limb that may be read out of the bytes of wide limbs (GCC's and Clang's
// may_alias, as for char): the limbs of a little-endian run of wide limbs.
typedef uint16_t __attribute__((__may_alias__)) limb_alias;
#endif

// The low `limbs` limbs of w without their zero top limbs: past the zero top
// wide limbs, those of the top one, from its bit width unless `limbs` cuts
// that wide limb.
std::size_t significant_limbs(const wide::wlimb* w, std::size_t limbs) {
    const std::size_t top = wide::significant(w, (limbs + 3) / 4);
    std::size_t n = top == 0 ? 0 : 4 * (top - 1) + (bits::bit_width(w[top - 1]) + 15) / 16;
    if (n > limbs) {
        n = limbs;
        while (n > 0 && static_cast<uint16_t>(w[(n - 1) / 4] >> (16 * ((n - 1) % 4))) == 0)
            --n;
    }
    return n;
}

// x := the number whose magnitude is the low `limbs` limbs of w (zero top
// limbs allowed), negated when `negative`, normalized. Its limbs go into x's
// own storage when that holds them (a dividend given up for its quotient or
// remainder, a receiver: nothing allocated, nothing can fail), else into one
// new block with room for a carry limb, so that a sum on the result (as in
// a * b + c) grows in place; none in small form. Either way one copy straight
// from the wide limbs, no zeros written first. A failure to get memory
// throws std::bad_alloc with x as it was. w must not lie in x's limbs.
void put_words(arbitrary& x, const wide::wlimb* w, std::size_t limbs, bool negative) {
    const std::size_t n = significant_limbs(w, limbs);
    if (n <= 2) {
        x.load_integer(negative, static_cast<uint32_t>(n == 0 ? 0 : w[0]));
        return;
    }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The wide limbs' bytes are the limbs.
    const limb_alias* from = reinterpret_cast<const limb_alias*>(w);
    if (x.limbs.size() >= n) {
        // Cut (nothing written) and overwritten: a dividend's own limbs.
        x.limbs.resize(n);
        std::memcpy(x.limbs.data(), w, n * sizeof(uint16_t));
    } else if (x.limbs.capacity() >= n) {
        x.limbs.assign(from, from + n);  // within the capacity: no allocation
    } else {
        std::vector<uint16_t> fresh;
        fresh.reserve(n + 1);
        fresh.assign(from, from + n);
        x.limbs.swap(fresh);
    }
#else
    std::vector<uint16_t> fresh;
    std::vector<uint16_t>& to = x.limbs.capacity() >= n ? x.limbs : fresh;
    if (&to == &fresh) fresh.reserve(n + 1);
    to.resize(n);
    store_limbs(to.data(), w, n);
    if (&to == &fresh) x.limbs.swap(fresh);
#endif
    x.small_value = 0;
    x.non_negative = !negative;
}

// The number put_words makes, in a number of its own (no storage to reuse:
// its block is made in place, no exchange of blocks).
arbitrary number_of_words(const wide::wlimb* w, std::size_t limbs, bool negative) {
    arbitrary x;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const std::size_t n = significant_limbs(w, limbs);
    if (n > 2) {
        const limb_alias* from = reinterpret_cast<const limb_alias*>(w);
        x.limbs.reserve(n + 1);
        x.limbs.assign(from, from + n);
        x.small_value = 0;
        x.non_negative = !negative;
        return x;
    }
#endif
    put_words(x, w, limbs, negative);
    return x;
}

}  // namespace

arbitrary from_wide_limbs(const wide::wlimb* w, std::size_t n, bool negative) {
    return number_of_words(w, 4 * n, negative);
}

arbitrary from_wide_limbs_above(const wide::wlimb* w, std::size_t n, std::size_t zero_words,
                                bool negative) {
    const std::size_t top = wide::significant(w, n);
    assert(top != 0);
    const std::size_t below = 4 * zero_words;
    const std::size_t own = 4 * (top - 1) + (bits::bit_width(w[top - 1]) + 15) / 16;
    arbitrary x;
    if (below + own <= 2) {
        x.load_integer(negative, static_cast<uint32_t>(w[0]));
        return x;
    }
    // One allocation with room for a carry limb, as the products' results;
    // the zeros below w's limbs are the resize's.
    x.limbs.reserve(below + own + 1);
    x.limbs.resize(below + own);
    store_limbs(x.limbs.data() + below, w, own);
    x.non_negative = !negative;
    return x;
}

namespace {

// The product of x[0..X) by y[0..Y) for X >= Y, 1 to 6 wide limbs each.
using fixed_product = void (*)(wide::wlimb*, const wide::wlimb*, const wide::wlimb*);
constexpr fixed_product fixed_products[6][6] = {
    {wide::mul_fixed<1, 1>, nullptr, nullptr, nullptr, nullptr, nullptr},
    {wide::mul_fixed<2, 1>, wide::mul_fixed<2, 2>, nullptr, nullptr, nullptr, nullptr},
    {wide::mul_fixed<3, 1>, wide::mul_fixed<3, 2>, wide::mul_fixed<3, 3>, nullptr, nullptr,
     nullptr},
    {wide::mul_fixed<4, 1>, wide::mul_fixed<4, 2>, wide::mul_fixed<4, 3>, wide::mul_fixed<4, 4>,
     nullptr, nullptr},
    {wide::mul_fixed<5, 1>, wide::mul_fixed<5, 2>, wide::mul_fixed<5, 3>, wide::mul_fixed<5, 4>,
     wide::mul_fixed<5, 5>, nullptr},
    {wide::mul_fixed<6, 1>, wide::mul_fixed<6, 2>, wide::mul_fixed<6, 3>, wide::mul_fixed<6, 4>,
     wide::mul_fixed<6, 5>, wide::mul_fixed<6, 6>}};

// The square of x[0..N), 2 to 8 wide limbs (all that the short products
// take), its products off the diagonal once, column by column in registers
// (wide::sqr_columns).
using fixed_square = void (*)(wide::wlimb*, const wide::wlimb*);
constexpr fixed_square fixed_squares[7] = {
    wide::sqr_columns<2>, wide::sqr_columns<3>, wide::sqr_columns<4>, wide::sqr_columns<5>,
    wide::sqr_columns<6>, wide::sqr_columns<7>, wide::sqr_columns<8>};

// z[0..xn+yn) = x[0..xn) * y[0..yn), xn >= yn >= 1, for factors of up to
// short_product_limbs limbs: for factors this short the product tier's
// dispatch and set-up cost more than the products. Both within six wide
// limbs: the rows unrolled at their lengths (a 2 by 2 product 145 -> 49
// instructions, callgrind; 6 by 6, 10^2 digits, 56 -> 54 ns against the
// mulx rows, 8 by 8 68 -> 76, so not there: best of 5 runs of 5,000,000 on
// core 6 of the AMD EPYC); a longer x: by a y of up to four, one row of
// products a wide limb of y, inline; from five, the basecase's rows on the
// machine's multiply (mulx, adcx, adox) where it has them.
void short_rows(wide::wlimb* z, const wide::wlimb* x, std::size_t xn, const wide::wlimb* y,
                std::size_t yn) {
    assert(xn >= yn && yn >= 1);
    if (xn <= 6) {
        fixed_products[xn - 1][yn - 1](z, x, y);
        return;
    }
    if (yn > 4) {
        wide::mul_basecase(z, x, xn, y, yn);
        return;
    }
    z[xn] = wide::mul_1(z, x, xn, y[0]);
    for (std::size_t j = 1; j < yn; ++j)
        z[xn + j] = wide::addmul_1(z + j, x, xn, y[j]);
}

}  // namespace

arbitrary product(const uint16_t* x, std::size_t xn, const uint16_t* y, std::size_t yn,
                  bool negative) {
    if (xn <= short_product_limbs && yn <= short_product_limbs) {
        // Straight from the limbs into wide limbs on the stack, their zero
        // top limbs dropped there, and from the product into the result.
        constexpr std::size_t most = short_product_limbs / 4;
        wide::wlimb wx[most], wy[most], wz[2 * most];
        const bool square = x == y && xn == yn;
        std::size_t xw = read_wide(wx, x, xn);
        std::size_t yw = square ? xw : read_wide(wy, y, yn);
        if (xw == 0 || yw == 0) return arbitrary();
        // A square of one wide limb is one product; from two, unrolled at
        // its length.
        static_assert(most <= 8, "a fixed square for every short length");
        if (square && xw == 1) {
            wz[1] = wide::mul_wide(wx[0], wx[0], wz[0]);
        } else if (square) {
            fixed_squares[xw - 2](wz, wx);
        } else if (xw >= yw) {
            short_rows(wz, wx, xw, wy, yw);
        } else {
            short_rows(wz, wy, yw, wx, xw);
        }
        return number_of_words(wz, 4 * (xw + yw), negative);
    }
    assert(xn >= 1 && yn >= 1);
    const bool square = x == y && xn == yn;
    if (xn < yn) {
        std::swap(x, y);
        std::swap(xn, yn);
    }
    const std::size_t xw = (xn + 3) / 4, yw = (yn + 3) / 4;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // One transform over the whole product: it reads the limbs in place as
    // the number's little-endian bytes and writes the product's straight into
    // the result's limbs, so neither the operands nor the product are copied
    // (at 10^8 digits the copies were a third of the product's memory). The
    // scratch, then the limbs (with room for a carry limb), are allocated
    // before anything is written.
    if (wide::whole_transform(xw, yw, square)) {
        std::unique_ptr<wide::wlimb[]> s(
            new wide::wlimb[square ? wide::sqr_scratch(xw) : wide::mul_scratch(xw, yw)]);
        std::vector<uint16_t> limbs;
        limbs.reserve(4 * (xw + yw) + 1);
        limbs.resize(4 * (xw + yw));
        wide::ntt_mul_bytes(reinterpret_cast<unsigned char*>(limbs.data()),
                            reinterpret_cast<const unsigned char*>(x), 2 * xn,
                            reinterpret_cast<const unsigned char*>(y), 2 * yn, s.get());
        s.reset();
        return to_number(std::move(limbs), negative);
    }
#endif
    // The rows of the shortest products need no scratch.
    const bool rows = !square && yw <= 4;
    const std::size_t scratch = rows     ? 0
                                : square ? wide::sqr_scratch(xw)
                                         : wide::mul_scratch(xw, yw);
    const std::size_t size = xw + (square ? 0 : yw) + xw + yw + scratch;
    wide::wlimb local[stack_product_wlimbs];
    std::unique_ptr<wide::wlimb[]> heap;
    if (size > stack_product_wlimbs) heap.reset(new wide::wlimb[size]);
    wide::wlimb* const wx = heap ? heap.get() : local;
    wide::wlimb* const wy = square ? wx : wx + xw;
    wide::wlimb* const wz = wy + (square ? xw : yw);
    wide::wlimb* const s = wz + xw + yw;
    load_words(wx, x, xn);
    if (square) {
        wide::sqr(wz, wx, xw, s);
    } else {
        load_words(wy, y, yn);
        if (rows) {
            // One row of products per wide limb of y, inline: for factors
            // this short the dispatch and the basecase's own set-up cost
            // more than the products.
            wz[xw] = wide::mul_1(wz, wx, xw, wy[0]);
            for (std::size_t j = 1; j < yw; ++j)
                wz[xw + j] = wide::addmul_1(wz + j, wx, xw, wy[j]);
        } else {
            wide::mul(wz, wx, xw, wy, yw, s);
        }
    }
    return number_of_words(wz, xn + yn, negative);
}

namespace {

// *q and *r (either null: not made) from the quotient's wide limbs wq (an - bn
// + 1 limbs at most: a < 2^(16an), b >= 2^(16(bn-1))) and the remainder's wr
// (bn limbs at most), as divide gives them: a single result straight into
// its number, in the number's own limbs where they hold it; two each into a
// number of its own first, so that a failure to get memory for the second
// leaves the first as it was.
void deliver(const wide::wlimb* wq, const wide::wlimb* wr, std::size_t an, std::size_t bn,
             bool q_negative, bool r_negative, arbitrary* q, arbitrary* r) {
    if (r == nullptr) {
        put_words(*q, wq, an - bn + 1, q_negative);
    } else if (q == nullptr) {
        put_words(*r, wr, bn, r_negative);
    } else {
        arbitrary quotient = number_of_words(wq, an - bn + 1, q_negative);
        arbitrary rest = number_of_words(wr, bn, r_negative);
        *q = std::move(quotient);
        *r = std::move(rest);
    }
}

}  // namespace

void divide(const uint16_t* a, std::size_t an, const uint16_t* b, std::size_t bn, bool q_negative,
            bool r_negative, arbitrary* q, arbitrary* r) {
    assert(an >= bn && bn >= 1 && b[bn - 1] != 0);
    const std::size_t aw = (an + 3) / 4, bw = (bn + 3) / 4, qw = aw - bw + 1;
    if (an <= short_dividend_limbs && bn <= short_divisor_limbs &&
        (bw == 1 || bw < wide::recursive_division_threshold())) {
        // Short operands: read straight into wide limbs on the stack, no
        // scratch. One wide limb: div_1, its reciprocal from the processor's
        // 128-by-64 division. More: the short division's 3-by-2 steps.
        wide::wlimb wa[short_dividend_limbs / 4], wb[short_divisor_limbs / 4],
            wq[short_dividend_limbs / 4], wr[short_divisor_limbs / 4];
        read_wide(wa, a, an);
        read_wide(wb, b, bn);
        if (bw == 1) {
            wr[0] = wide::div_1(wq, wa, aw, wb[0]);
        } else {
            wide::divrem_short(wq, wr, wa, aw, wb, bw);
        }
        deliver(wq, wr, an, bn, q_negative, r_negative, q, r);
        return;
    }
    // A divisor of two wide limbs: the short division, which needs no scratch
    // (dividends of 4 to 8 wide limbs in 0.74 to 0.9 of the schoolbook's
    // time, best of 20 loops of 20,000 divisions). From three wide limbs the
    // schoolbook stays: bench/scaling.py's a/b and a%b of 3 wide limbs and of
    // 10^2 digits ran 5 to 15% slower by the short division (core 12 of a
    // shared AMD EPYC). Not from its 3-by-2 step's first correction, which
    // 64% of random operands take: taken without a branch it was no faster.
    const bool short_division =
        bw == 2 && bw < wide::recursive_division_threshold() && aw <= wide::short_dividend_wlimbs;
    const std::size_t size =
        aw + bw + qw + bw + (short_division ? 0 : wide::divrem_scratch(aw, bw));
    wide::wlimb local[stack_division_wlimbs];
    std::unique_ptr<wide::wlimb[]> heap;
    if (size > stack_division_wlimbs) heap.reset(new wide::wlimb[size]);
    wide::wlimb* const wa = heap ? heap.get() : local;
    wide::wlimb* const wb = wa + aw;
    wide::wlimb* const wq = wb + bw;
    wide::wlimb* const wr = wq + qw;
    load_words(wa, a, an);
    load_words(wb, b, bn);
    if (short_division)
        wide::divrem_short(wq, wr, wa, aw, wb, bw);
    else
        wide::divrem(wq, wr, wa, aw, wb, bw, wr + bw);
    deliver(wq, wr, an, bn, q_negative, r_negative, q, r);
}

}  // namespace magnitude
