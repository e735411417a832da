// Kernels: the long division of one limb run by another, and the shifts
// by less than a limb.
#include "number/kernel/limb_shifts.h"

#include <cassert>
#include <cstring>

#include "number/kernel/kernel.h"

namespace kernel {

namespace {

// p[0..2) := w, the lower limb from the low half (one 32-bit store on a
// little-endian machine).
void store_word(limb* p, word w) {
    p[0] = static_cast<uint16_t>(w);
    p[1] = static_cast<uint16_t>(w >> 16);
}

}  // namespace

limb shift_left(limb* r, const limb* a, std::size_t n, unsigned s) {
    assert(s < 16);
    assert(r >= a || r + n <= a);
    if (n == 0) return 0;
    if (s == 0) {
        if (r != a) std::memmove(r, a, n * sizeof *a);
        return 0;
    }
    const uint16_t out = static_cast<uint16_t>(a[n - 1] >> (16 - s));
    for (std::size_t i = n - 1; i > 0; --i) {
        r[i] = static_cast<uint16_t>((static_cast<uint32_t>(a[i]) << s) | (a[i - 1] >> (16 - s)));
    }
    r[0] = static_cast<uint16_t>(static_cast<uint32_t>(a[0]) << s);
    return out;
}

limb shift_right(limb* r, const limb* a, std::size_t n, unsigned s) {
    assert(s < 16);
    assert(r <= a || a + n <= r);
    if (n == 0) return 0;
    if (s == 0) {
        if (r != a) std::memmove(r, a, n * sizeof *a);
        return 0;
    }
    const uint16_t out = static_cast<uint16_t>(static_cast<uint32_t>(a[0]) << (16 - s));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        r[i] = static_cast<uint16_t>((a[i] >> s) | (static_cast<uint32_t>(a[i + 1]) << (16 - s)));
    }
    r[n - 1] = static_cast<uint16_t>(a[n - 1] >> s);
    return out;
}

uint64_t submul_word(limb* u, const limb* v, std::size_t n, word w) {
    assert(n % 2 == 0);
    assert(u + n <= v || v + n <= u);
    // Per word of v: w * v + carry <= (2^32 - 1)^2 + 2^32 - 1 < 2^64, so the
    // product's carry (below 2^32) and the subtraction's borrow (0 or 1) run
    // as two short chains beside each other. A difference u - low - borrow
    // lies in (-2^32 - 1, 2^32): bit 63 is its borrow. Two words (four limbs)
    // go per step, read and written as one 64-bit word.
    constexpr uint64_t low_half = 0xFFFFFFFFu;
    uint64_t carry = 0;
    uint64_t borrow = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint64_t V = low_value(v + i, 4);
        const uint64_t U = low_value(u + i, 4);
        const uint64_t p0 = (V & low_half) * w + carry;
        const uint64_t p1 = (V >> 32) * w + (p0 >> 32);
        carry = p1 >> 32;
        const uint64_t d0 = (U & low_half) - (p0 & low_half) - borrow;
        const uint64_t d1 = (U >> 32) - (p1 & low_half) - (d0 >> 63);
        borrow = d1 >> 63;
        store_four(u + i, (d0 & low_half) | (d1 << 32));
    }
    if (i < n) {  // one word left
        const uint64_t p = static_cast<uint64_t>(low_word(v + i, 2)) * w + carry;
        carry = p >> 32;
        const uint64_t d = low_word(u + i, 2) - (p & low_half) - borrow;
        store_word(u + i, static_cast<uint32_t>(d));
        borrow = d >> 63;
    }
    return carry + borrow;
}

word estimate_quotient_word(word u2, word u1, word u0, word v1, word v0) {
    assert(v1 >= 0x80000000u && u2 <= v1);
    const uint64_t top = (static_cast<uint64_t>(u2) << 32) | u1;
    uint64_t q;
    uint64_t r;  // top - q * v1
    if (u2 == v1) {
        q = 0xFFFFFFFFu;  // top / v1 is 2^32 or more: the largest word
        r = top - q * v1;
    } else {
        q = top / v1;
        r = top % v1;
    }
    // While r < 2^32, (r, u0) is the next word's view of what is left; q is
    // too large when q * v0 exceeds it. Each step adds v1 >= 2^31 to r, so
    // this runs at most twice.
    while (r <= 0xFFFFFFFFu && q * v0 > ((r << 32) | u0)) {
        --q;
        r += v1;
    }
    return static_cast<uint32_t>(q);
}

std::size_t divide_limbs(limb* q, limb* u, std::size_t m, const limb* v, std::size_t n) {
    assert(n >= 4 && m >= n && n % 2 == 0 && m % 2 == 0);
    assert(v[n - 1] >= 0x8000u && low_word(u + m, 2) < low_word(v + n - 2, 2));
    assert(u + m + 2 <= v || v + n <= u);
    assert(q == nullptr ||
           ((q + (m - n + 2) <= u || u + m + 2 <= q) && (q + (m - n + 2) <= v || v + n <= q)));
    const uint32_t v1 = low_word(v + n - 2, 2);
    const uint32_t v0 = low_word(v + n - 4, 2);
    std::size_t added_back = 0;
    // Window j is u[j..j+n+2), n limbs and a word on top; that word and the
    // limbs below it down to j+2 are below v, so its quotient by v is a word.
    for (std::size_t j = m - n + 2; j != 0;) {
        j -= 2;
        uint16_t* const w = u + j;
        const uint32_t top = low_word(w + n, 2);
        uint32_t digit =
            estimate_quotient_word(top, low_word(w + n - 2, 2), low_word(w + n - 4, 2), v1, v0);
        const uint64_t taken = submul_word(w, v, n, digit);
        if (taken > top) {
            // The estimate was the exact digit plus one: the window went
            // negative by less than v, so one v brings it back (with a carry
            // out of the top that cancels the borrow).
            --digit;
            const limb carry = add_runs(w, w, v, n);
            assert(taken - top == 1 && carry == 1);
            (void)carry;
            ++added_back;
        } else {
            assert(taken == top);
        }
        store_word(w + n, 0);  // the window's remainder is below v: n limbs
        if (q != nullptr) store_word(q + j, digit);
    }
    return added_back;
}

}  // namespace kernel
