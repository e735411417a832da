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

view::view(const arbitrary& x) {
    if (x.limbs.empty()) {
        const uint32_t m = arbitrary::int_magnitude(x.small_value);
        word_[0] = static_cast<uint16_t>(m);
        word_[1] = static_cast<uint16_t>(m >> 16);
        data_ = word_;
        size_ = kernel::significant(word_, 2);
        negative_ = x.small_value < 0;
    } else {
        data_ = x.limbs.data();
        size_ = kernel::significant(data_, x.limbs.size());
        negative_ = !x.non_negative && size_ != 0;
    }
}

arbitrary to_number(std::vector<uint16_t> limbs, bool negative) {
    arbitrary x;
    const std::size_t n = kernel::significant(limbs.data(), limbs.size());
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
    uint64_t limb[5];
    for (std::size_t k = 0; k < 5; ++k)
        limb[k] = i + k < n ? m[i + k] : 0u;
    const uint64_t low = limb[0] | limb[1] << 16 | limb[2] << 32 | limb[3] << 48;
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

}  // namespace

std::vector<wide::wlimb> to_words(const uint16_t* m, std::size_t n) {
    std::vector<wide::wlimb> w((n + 3) / 4);
    if (n != 0) load_words(w.data(), m, n);
    return w;
}

namespace {

// The number whose magnitude is the low `limbs` limbs of w (zero top limbs
// allowed), negated when `negative`, normalized: its own limbs the one
// allocation, none in small form.
arbitrary number_of_words(const wide::wlimb* w, std::size_t limbs, bool negative,
                          std::vector<uint16_t>* storage = nullptr) {
    // The significant limbs: past the zero top wide limbs, those of the top one.
    // From the top wide limb's bit width, unless `limbs` cuts that wide limb.
    const std::size_t top = wide::significant(w, (limbs + 3) / 4);
    std::size_t n = top == 0 ? 0 : 4 * (top - 1) + (bits::bit_width(w[top - 1]) + 15) / 16;
    if (n > limbs) {
        n = limbs;
        while (n > 0 && static_cast<uint16_t>(w[(n - 1) / 4] >> (16 * ((n - 1) % 4))) == 0)
            --n;
    }
    arbitrary x;
    if (n <= 2) {
        x.load_integer(negative, static_cast<uint32_t>(n == 0 ? 0 : w[0]));
        return x;
    }
    // With room for a carry limb, so that a sum on the result (as in
    // a * b + c) grows in place. Through limbs on the stack where they fit,
    // so that the vector is made from them at once (a resize would first
    // write zeros).
    // The storage given when it holds the limbs and the carry limb, so that
    // nothing is allocated (and nothing can fail) once it is taken.
    if (storage != nullptr && storage->capacity() >= n + 1) x.limbs.swap(*storage);
    if (x.limbs.size() >= n) {
        // The storage's own limbs, cut to n (nothing written) and overwritten.
        x.limbs.resize(n);
        store_limbs(x.limbs.data(), w, n);
        x.non_negative = !negative;
        return x;
    }
    x.limbs.reserve(n + 1);
    uint16_t local[64];
    if (n <= sizeof local / sizeof local[0]) {
        store_limbs(local, w, n);
        x.limbs.assign(local, local + n);
    } else {
        x.limbs.resize(n);
        store_limbs(x.limbs.data(), w, n);
    }
    x.non_negative = !negative;
    return x;
}

}  // namespace

arbitrary from_wide_limbs(const wide::wlimb* w, std::size_t n, bool negative,
                          std::vector<uint16_t>* storage) {
    return number_of_words(w, 4 * n, negative, storage);
}

arbitrary from_wide_limbs_above(const wide::wlimb* w, std::size_t n, std::size_t zero_words,
                                bool negative) {
    if (zero_words == 0) return from_wide_limbs(w, n, negative);
    const std::size_t top = wide::significant(w, n);
    assert(top != 0);
    // Past 2^64, so in limb form; its top limb is w's top nonzero one.
    const std::size_t below = 4 * zero_words;
    const std::size_t own = 4 * (top - 1) + (bits::bit_width(w[top - 1]) + 15) / 16;
    arbitrary x;
    x.limbs.reserve(below + own + 1);
    x.limbs.resize(below + own);
    store_limbs(x.limbs.data() + below, w, own);
    x.non_negative = !negative;
    return x;
}

arbitrary product(const uint16_t* x, std::size_t xn, const uint16_t* y, std::size_t yn,
                  bool negative) {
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

void divide(const uint16_t* a, std::size_t an, const uint16_t* b, std::size_t bn, bool q_negative,
            bool r_negative, arbitrary* q, arbitrary* r, std::vector<uint16_t>* storage) {
    assert(an >= bn && bn >= 1 && b[bn - 1] != 0);
    const std::size_t aw = (an + 3) / 4, bw = (bn + 3) / 4, qw = aw - bw + 1;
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
    // a < 2^(16an) and b >= 2^(16(bn-1)): the quotient has an - bn + 1 limbs
    // at most, within its qw wide limbs.
    arbitrary quotient, rest;
    // The storage given, once a and b are read, to the one result asked for.
    if (q != nullptr)
        quotient = number_of_words(wq, an - bn + 1, q_negative, r == nullptr ? storage : nullptr);
    if (r != nullptr) rest = number_of_words(wr, bn, r_negative, q == nullptr ? storage : nullptr);
    if (q != nullptr) *q = std::move(quotient);
    if (r != nullptr) *r = std::move(rest);
}

}  // namespace magnitude
