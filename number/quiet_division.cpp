// The limb kernels of the quiet long division.
#include "number/quiet_division.h"

#include <cassert>
#include <cstring>

#include "number/limb_words.h"

namespace quiet {

uint16_t shift_left(uint16_t* r, const uint16_t* a, std::size_t n, unsigned s) {
    assert(s < 16);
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

uint16_t shift_right(uint16_t* r, const uint16_t* a, std::size_t n, unsigned s) {
    assert(s < 16);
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

uint32_t submul_limb(uint16_t* u, const uint16_t* v, std::size_t n, uint16_t q) {
    assert(u + n <= v || v + n <= u);
    // Four limbs per step as 64-bit words V, U. q * V is 80 bits, built from
    // two 48-bit halves: low 64 bits P and the part above, H (below 2^16).
    // Two carries run beside each other: `carry`, what the product below
    // adds to this word (below 2^17 with its own overflow), and `borrow` of
    // the subtraction (0 or 1); neither waits for the other's step.
    uint64_t carry = 0;
    uint64_t borrow = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint64_t V = limb_words::load_four(v + i);
        const uint64_t low = (V & 0xFFFFFFFFu) * q;  // < 2^48
        const uint64_t high = (V >> 32) * q;         // < 2^48
        const uint64_t P = low + (high << 32);
        uint64_t H = (high >> 32) + static_cast<uint64_t>(P < low);
        const uint64_t T = P + carry;  // q*V + carry = H*2^64 + T
        H += static_cast<uint64_t>(T < P);
        const uint64_t U = limb_words::load_four(u + i);
        const uint64_t D = U - T;
        // U - T borrows, or (D == 0 only then) D - borrow does: never both.
        const uint64_t next_borrow =
            static_cast<uint64_t>(U < T) | static_cast<uint64_t>(D < borrow);
        limb_words::store_four(u + i, D - borrow);
        borrow = next_borrow;
        carry = H;
    }
    // The rest limb by limb, both carries in one: t <= 0xFFFF*0xFFFF + 2^17.
    uint32_t taken = static_cast<uint32_t>(carry + borrow);
    for (; i < n; ++i) {
        const uint32_t t = static_cast<uint32_t>(v[i]) * q + taken;
        const uint16_t low = static_cast<uint16_t>(t);
        taken = (t >> 16) + static_cast<uint32_t>(u[i] < low);
        u[i] = static_cast<uint16_t>(u[i] - low);
    }
    return taken;
}

uint32_t add_limbs(uint16_t* u, const uint16_t* v, std::size_t n) {
    uint32_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        carry += static_cast<uint32_t>(u[i]) + v[i];
        u[i] = static_cast<uint16_t>(carry);
        carry >>= 16;
    }
    return carry;
}

uint16_t divide_by_limb(uint16_t* q, const uint16_t* a, std::size_t n, uint16_t d) {
    assert(d != 0);
    // r < d before each step, so r*65536 + limb < 2^32 and each quotient limb
    // fits in 16 bits.
    uint32_t r = 0;
    for (std::size_t i = n; i-- > 0;) {
        r = (r << 16) | a[i];
        q[i] = static_cast<uint16_t>(r / d);
        r %= d;
    }
    return static_cast<uint16_t>(r);
}

uint16_t estimate_quotient_limb(uint16_t u2, uint16_t u1, uint16_t u0, uint16_t v1, uint16_t v0) {
    assert(v1 >= 0x8000u && u2 <= v1);
    const uint32_t top = (static_cast<uint32_t>(u2) << 16) | u1;
    uint32_t q;
    uint32_t r;  // top - q * v1
    if (u2 == v1) {
        q = 0xFFFF;  // top / v1 is 65536 or more: the largest limb
        r = top - q * v1;
    } else {
        q = top / v1;
        r = top % v1;
    }
    // While r < 65536, (r, u0) is the next limb's view of what is left; q is
    // too large when q * v0 exceeds it. Each step adds v1 >= 0x8000 to r, so
    // this runs at most twice.
    while (r <= 0xFFFFu && q * v0 > ((r << 16) | u0)) {
        --q;
        r += v1;
    }
    return static_cast<uint16_t>(q);
}

std::size_t divide_limbs(uint16_t* q, uint16_t* u, std::size_t m, const uint16_t* v,
                         std::size_t n) {
    assert(n >= 2 && m >= n);
    assert(v[n - 1] >= 0x8000u && u[m] < v[n - 1]);
    std::size_t added_back = 0;
    // Window j is u[j..j+n]; its top n limbs are below v, so its quotient by
    // v is one limb.
    for (std::size_t j = m - n + 1; j-- > 0;) {
        uint16_t* const w = u + j;
        uint16_t digit = estimate_quotient_limb(w[n], w[n - 1], w[n - 2], v[n - 1], v[n - 2]);
        const uint32_t taken = submul_limb(w, v, n, digit);
        if (taken > w[n]) {
            // The estimate was the exact limb plus one: the window went
            // negative by less than v, so one v brings it back (with a carry
            // out of the top that cancels the borrow).
            --digit;
            const uint32_t carry = add_limbs(w, v, n);
            assert(taken - w[n] == 1 && carry == 1);
            (void)carry;
            ++added_back;
        } else {
            assert(taken == w[n]);
        }
        w[n] = 0;  // the window's remainder is below v: n limbs
        if (q != nullptr) q[j] = digit;
    }
    return added_back;
}

}  // namespace quiet
