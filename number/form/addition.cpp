// Addition and subtraction: signed operators over magnitude kernels.
#include <cassert>

#include "number/arbitrary.h"
#include "number/form/strong_guarantee.h"
#include "number/kernel/kernel.h"

// ---- signed operators ----

arbitrary& arbitrary::operator+=(arbitrary& x) {
    widen_for_add();
    x.widen_for_add();
    if (limbs.empty() && x.limbs.empty()) {
        small_value += x.small_value;  // both in -0x3FFFFFFF..0x3FFFFFFE
    } else if (x.limbs.empty()) {
        *this += x.small_value;
    } else if (limbs.empty()) {
        // a + x == x + a, in the receiver's own storage.
        const small_state before = small_state::of(*this);
        *this = x;
        before.or_restore(*this, [&] { *this += before.value; });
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
        const small_state before = small_state::of(*this);
        *this = x;
        before.or_restore(*this, [&] { *this -= before.value; });  // x - a
        negate();  // a - x: a flag flip, or a small value within +-0xFFFF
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

// A temporary operand is its own copy: the receiver ends as the const
// overloads leave it, with no copy of the limbs (one allocation fewer).
arbitrary& arbitrary::operator+=(arbitrary&& x) {
    return *this += x;
}

arbitrary& arbitrary::operator-=(arbitrary&& x) {
    return *this -= x;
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
        const small_state before = small_state::of(*this);
        small_value = n;
        before.or_restore(*this, [&] { *this += before.value; });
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
        const small_state before = small_state::of(*this);
        small_value = n;
        // operand - former value, always on the limb path
        before.or_restore(*this, [&] { *this -= before.value; });
        negate();  // former value - operand; a small result is within +-0xFFFF
    } else {
        small_value -= n;  // -0x3FFFFFFF..0x3FFFFFFE minus -0x40000000..0x3FFFFFFF
    }
    return *this;
}

// ---- kernels ----

namespace {

// After a subtraction that borrowed out of the top, |x| was the larger: the
// limbs hold 65536^k - (|x| - |r|), whose two's complement is the magnitude of
// the difference, and the sign flips.
void flip_after_borrow(arbitrary& r) {
    kernel::negate_run(r.limbs.data(), r.limbs.size());
    r.non_negative = !r.non_negative;
}

}  // namespace
//
// Each obtains the storage of its result before a kernel writes a limb, so a
// failure to get memory leaves the limbs as they were. Room for a carry limb
// is asked for only where the top limbs allow a carry out (their sum plus one
// reaches 65536); elsewhere no limb is appended and nothing is allocated.

void arbitrary::add_word(uint32_t w) {
    assert(!limbs.empty());
    if (w <= 0xFFFFu) {
        add_limb(static_cast<uint16_t>(w));
        return;
    }
    // As the sum with a two-limb magnitude: at least two limbs.
    if (limbs.size() < 2) {
        reserve_limbs(limbs, 3);
        limbs.resize(2, 0);
    }
    const std::size_t a = limbs.size();
    const uint32_t top = limbs[a - 1] + (a == 2 ? w >> 16 : 0u) + 1u;
    if (top > 0xFFFFu) reserve_limbs(limbs, a + 1);
    const uint16_t carry = kernel::add_word(limbs.data(), a, w);
    if (carry != 0) limbs.push_back(carry);
}

void arbitrary::sub_word(uint32_t w) {
    assert(!limbs.empty());
    if (w <= 0xFFFFu) {
        sub_limb(static_cast<uint16_t>(w));
        return;
    }
    if (limbs.size() < 2) limbs.resize(2, 0);
    if (kernel::sub_word(limbs.data(), limbs.size(), w) != 0) flip_after_borrow(*this);
    normalize();
}

void arbitrary::add_magnitude(const arbitrary& x) {
    assert(!limbs.empty() && !x.limbs.empty());
    // x may be *this: the kernel reads every limb of x before it writes the
    // receiver's limb at the same place, and the receiver keeps its count.
    const std::size_t n = x.limbs.size();
    if (limbs.size() < n) {
        reserve_limbs(limbs, n + 1);
        limbs.resize(n, 0);
    }
    const std::size_t a = limbs.size();
    const uint32_t top = limbs[a - 1] + (a == n ? x.limbs[n - 1] : 0u) + 1u;
    if (top > 0xFFFFu) reserve_limbs(limbs, a + 1);
    uint16_t* const r = limbs.data();
    const uint16_t carry = kernel::add_into(r, a, x.limbs.data(), n);
    if (carry != 0) limbs.push_back(carry);
}

void arbitrary::sub_magnitude(const arbitrary& x) {
    assert(!limbs.empty() && !x.limbs.empty());
    const std::size_t n = x.limbs.size();
    if (limbs.size() < n) limbs.resize(n, 0);
    uint16_t* const r = limbs.data();
    uint16_t borrow = kernel::sub_runs(r, r, x.limbs.data(), n);
    borrow = kernel::sub_limb(r + n, limbs.size() - n, borrow);
    if (borrow != 0) flip_after_borrow(*this);
    normalize();
}

void arbitrary::add_limb(uint16_t v) {
    assert(!limbs.empty());
    // A carry leaves only through a top limb of 0xFFFF.
    if (!limbs.empty() && limbs.back() == 0xFFFFu) reserve_limbs(limbs, limbs.size() + 1);
    const uint16_t carry = kernel::add_limb(limbs.data(), limbs.size(), v);
    if (carry != 0) limbs.push_back(carry);
}

void arbitrary::sub_limb(uint16_t v) {
    assert(!limbs.empty());
    if (kernel::sub_limb(limbs.data(), limbs.size(), v) != 0) flip_after_borrow(*this);
    normalize();
}
