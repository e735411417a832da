// Addition and subtraction: signed operators over magnitude kernels.
#include <utility>

#include "number/arbitrary.h"
#include "number/limb_words.h"

// ---- signed operators ----

arbitrary& arbitrary::operator+=(arbitrary& x) {
    widen_for_add();
    x.widen_for_add();
    if (limbs.empty() && x.limbs.empty()) {
        small_value += x.small_value;  // both in -0x3FFFFFFF..0x3FFFFFFE
    } else if (x.limbs.empty()) {
        *this += x.small_value;
    } else if (limbs.empty()) {
        const int32_t a = small_value;
        *this = x;
        *this += a;
    } else if (non_negative == x.non_negative) {
        add_magnitude(x);
    } else {
        sub_magnitude(x);
    }
    return *this;
}

arbitrary& arbitrary::operator-=(arbitrary& x) {
    widen_for_add();
    x.widen_for_add();
    if (limbs.empty() && x.limbs.empty()) {
        small_value -= x.small_value;  // both in -0x3FFFFFFF..0x3FFFFFFE
    } else if (x.limbs.empty()) {
        *this -= x.small_value;
    } else if (limbs.empty()) {
        const int32_t a = small_value;
        *this = x;
        *this -= a;  // x - a
        negate();    // a - x
    } else if (non_negative == x.non_negative) {
        sub_magnitude(x);
    } else {
        add_magnitude(x);
    }
    return *this;
}

arbitrary& arbitrary::operator+=(const arbitrary& x) {
    arbitrary copy(x);
    return *this += copy;
}

arbitrary& arbitrary::operator-=(const arbitrary& x) {
    arbitrary copy(x);
    return *this -= copy;
}

arbitrary& arbitrary::operator+=(int32_t n) {
    widen_for_add();
    if (!limbs.empty()) {
        if ((n >= 0) == non_negative) {
            add_word(int_magnitude(n));
        } else {
            sub_word(int_magnitude(n));
        }
    } else if (n > 0x3FFFFFFF || n < -0x40000000) {
        // Exchange: the receiver takes n, which the nested call promotes, and
        // the former value (inside the widening band) becomes the operand.
        std::swap(n, small_value);
        *this += n;
    } else {
        small_value += n;  // -0x3FFFFFFF..0x3FFFFFFE plus -0x40000000..0x3FFFFFFF
    }
    return *this;
}

arbitrary& arbitrary::operator-=(int32_t n) {
    widen_for_add();
    if (!limbs.empty()) {
        if ((n >= 0) == non_negative) {
            sub_word(int_magnitude(n));
        } else {
            add_word(int_magnitude(n));
        }
    } else if (n > 0x3FFFFFFF || n < -0x40000000) {
        std::swap(n, small_value);
        *this -= n;  // operand - former value, always on the limb path
        negate();    // former value - operand; a small result is within +-0xFFFF
    } else {
        small_value -= n;  // -0x3FFFFFFF..0x3FFFFFFE minus -0x40000000..0x3FFFFFFF
    }
    return *this;
}

// ---- word operations ----

void arbitrary::add_word(uint32_t w) {
    if (w > 0xFFFFu) {
        arbitrary operand;
        operand.load_word(w);
        add_magnitude(operand);
    } else {
        add_limb(static_cast<uint16_t>(w));
    }
}

void arbitrary::sub_word(uint32_t w) {
    if (w > 0xFFFFu) {
        arbitrary operand;
        operand.load_word(w);
        sub_magnitude(operand);
    } else {
        sub_limb(static_cast<uint16_t>(w));
    }
}

// ---- kernels ----

namespace {

// Receiver limbs hold 65536^k - d after a borrow left the top limb; make them
// d and flip the sign. Precondition: limb form, a borrow left the top.
void complement_fix_up(arbitrary& r) {
    for (uint16_t& limb : r.limbs)
        limb = static_cast<uint16_t>(0xFFFFu - limb);  // d - 1
    // The receiver is in limb form, so this ends in add_limb(1): d - 1 < 65536^k
    // and adding 1 never carries out of the top limb.
    if (r.non_negative) {
        r += 1;
    } else {
        r -= 1;
    }
    r.non_negative = !r.non_negative;
}

}  // namespace

void arbitrary::add_magnitude(const arbitrary& x) {
    // x may be *this: every limb (or word) of x is read before the receiver's
    // limbs at the same place are written, and the receiver does not grow
    // (same count).
    const std::size_t n = x.limbs.size();
    if (limbs.size() < n) limbs.resize(n, 0);
    const uint16_t* b = x.limbs.data();
    uint16_t* r = limbs.data();
    const std::size_t a = limbs.size();
    // Four limbs per step in 64-bit words where the limbs allow: the word sum
    // carries out exactly when the limb-by-limb columns pass a carry out of
    // the word's top limb, so the limbs and the carry are the same.
    uint64_t carry = 0;  // 0 or 1 between limbs and words
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint64_t u = limb_words::load_four(r + i);
        const uint64_t s = u + limb_words::load_four(b + i);
        const uint64_t t = s + carry;
        carry = static_cast<uint64_t>(s < u) | static_cast<uint64_t>(t < s);
        limb_words::store_four(r + i, t);
    }
    for (; i < n; ++i) {
        carry += static_cast<uint64_t>(r[i]) + b[i];
        r[i] = static_cast<uint16_t>(carry);
        carry >>= 16;
    }
    for (; i + 4 <= a; i += 4) {
        const uint64_t t = limb_words::load_four(r + i) + carry;
        carry = static_cast<uint64_t>(t < carry);
        limb_words::store_four(r + i, t);
    }
    for (; i < a; ++i) {
        carry += r[i];
        r[i] = static_cast<uint16_t>(carry);
        carry >>= 16;
    }
    if (carry != 0) limbs.push_back(static_cast<uint16_t>(carry));
}

void arbitrary::sub_magnitude(const arbitrary& x) {
    const std::size_t n = x.limbs.size();
    if (limbs.size() < n) limbs.resize(n, 0);
    const uint16_t* b = x.limbs.data();
    uint16_t* r = limbs.data();
    const std::size_t a = limbs.size();
    // Biased borrow: each column computes 0x10000 + r - b - borrow, with the
    // pending (1 - borrow) carried in acc; acc >> 16 is 1 when no borrow is
    // pending. Never negative, never above 17 bits.
    // Where the limbs allow, four limbs go per step as 64-bit words with a
    // plain borrow (1 - acc): the word difference borrows exactly when the
    // columns pass a borrow out of the word's top limb.
    uint32_t acc = 1;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint64_t u = limb_words::load_four(r + i);
        const uint64_t v = limb_words::load_four(b + i);
        const uint64_t borrow = 1u - acc;
        const uint64_t d = u - v;
        limb_words::store_four(r + i, d - borrow);
        acc = 1u - (static_cast<uint32_t>(u < v) | static_cast<uint32_t>(d < borrow));
    }
    for (; i < n; ++i) {
        acc += 0xFFFFu + r[i];
        acc -= b[i];
        r[i] = static_cast<uint16_t>(acc);
        acc >>= 16;
    }
    for (; i + 4 <= a; i += 4) {
        const uint64_t u = limb_words::load_four(r + i);
        const uint64_t borrow = 1u - acc;
        limb_words::store_four(r + i, u - borrow);
        acc = 1u - static_cast<uint32_t>(u < borrow);
    }
    for (; i < a; ++i) {
        acc += 0xFFFFu + r[i];
        r[i] = static_cast<uint16_t>(acc);
        acc >>= 16;
    }
    if (acc != 1) complement_fix_up(*this);
    normalize();
}

void arbitrary::add_limb(uint16_t v) {
    uint32_t carry = v;
    for (std::size_t i = 0; i < limbs.size() && carry != 0; ++i) {
        carry += limbs[i];
        limbs[i] = static_cast<uint16_t>(carry);
        carry >>= 16;
    }
    if (carry != 0) limbs.push_back(static_cast<uint16_t>(carry));
}

void arbitrary::sub_limb(uint16_t v) {
    uint32_t acc = 0x10000u - v;
    if (!limbs.empty()) {
        acc += limbs[0];
        limbs[0] = static_cast<uint16_t>(acc);
        acc >>= 16;
    }
    for (std::size_t i = 1; i < limbs.size() && acc != 1; ++i) {
        acc += 0xFFFFu + limbs[i];
        limbs[i] = static_cast<uint16_t>(acc);
        acc >>= 16;
    }
    if (acc != 1) complement_fix_up(*this);
    normalize();
}
