// `+ - *` that leave their operands alone, unary minus and plus, abs.
//
// Each is the compound operation on a copy of the left operand (or on the
// left operand itself when it is a temporary), with the right operand read in
// place: limb form against limb form goes straight to the magnitude kernels
// (which only read their operand), and a small operand goes in as an int. A
// small left operand against a limb-form right one takes a copy of the right
// operand instead and applies the left value to it as an int. So no path
// copies more than one operand's limbs.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "number/arbitrary.h"
#include "number/kernel/kernel.h"
#include "number/magnitude/magnitude.h"

namespace {

// Which compound operation: the kernels and signs of `+=`, `-=` and `*=`.
enum class operation { add, subtract, multiply };

// a := a op b with the signs of the compound operators, both in limb form.
void limb_operation(arbitrary& a, const arbitrary& b, operation op) {
    const bool same_flags = a.non_negative == b.non_negative;
    switch (op) {
        case operation::add:
        case operation::subtract:
            // Like signs add magnitudes for `+`, unlike signs for `-`.
            if (same_flags == (op == operation::add)) {
                a.add_magnitude(b);
            } else {
                a.sub_magnitude(b);
            }
            break;
        case operation::multiply:
            a.mul_magnitude(b);
            a.non_negative = same_flags;
            break;
    }
}

// a := a op n, the int overloads.
void int_operation(arbitrary& a, int32_t n, operation op) {
    switch (op) {
        case operation::add:
            a += n;
            break;
        case operation::subtract:
            a -= n;
            break;
        case operation::multiply:
            a *= n;
            break;
    }
}

// a := a op b, normalized.
void combine(arbitrary& a, const arbitrary& b, operation op) {
    if (b.limbs.empty()) {
        int_operation(a, b.small_value, op);
    } else if (a.limbs.empty()) {
        // b op a, then for a subtraction the negation: a - b = -(b - a).
        const int32_t value = a.small_value;
        a = b;
        int_operation(a, value, op);
        if (op == operation::subtract) a.negate();
    } else {
        limb_operation(a, b, op);
    }
    a.normalize();
}

// Both in limb form: the product comes from the wide tier straight into the
// result, normalized (the factors' and the product's wide limbs on the stack
// for short factors, so the result's limbs are the one allocation).
bool both_in_limb_form(const arbitrary& a, const arbitrary& b) {
    return !a.limbs.empty() && !b.limbs.empty();
}

arbitrary word_product(const arbitrary& a, const arbitrary& b) {
    const bool negative = a.non_negative != b.non_negative;
    // Short factors are read as they are stored, zero top limbs and all.
    if (a.limbs.size() <= magnitude::short_product_limbs &&
        b.limbs.size() <= magnitude::short_product_limbs)
        return magnitude::product(a.limbs.data(), a.limbs.size(), b.limbs.data(), b.limbs.size(),
                                  negative);
    const magnitude::view x(a), y(b);
    if (x.size() == 0 || y.size() == 0) return arbitrary(0);
    // The same number twice (one run) is a square.
    return magnitude::product(x.data(), x.size(), y.data(), y.size(), negative);
}

// a := a + b straight in a's limbs, true, where that is the common sum of a
// temporary (a product) and a shorter number: both in limb form with like
// signs, a at least as long as b, of two limbs or more with a nonzero top limb
// (so the sum needs no normalizing: it is at least a) and with room for a
// carry limb (so nothing is allocated). The limbs end as combine leaves them
// (add_magnitude, then normalize: a no-op here), without its dispatch.
// Elsewhere false, a unchanged. b may be a.
bool add_into_spare_limb(arbitrary& a, const arbitrary& b) {
    const std::size_t an = a.limbs.size(), bn = b.limbs.size();
    if (bn == 0 || an < bn || an < 2 || a.non_negative != b.non_negative || a.limbs[an - 1] == 0 ||
        a.limbs.capacity() == an)
        return false;
    uint16_t* const r = a.limbs.data();
    const uint16_t carry = kernel::add_into(r, an, b.limbs.data(), bn);
    if (carry != 0) a.limbs.push_back(carry);  // within the capacity
    return true;
}

// a op b into a new number whose limb storage is allocated once, with room
// for the result: the longer operand and a carry limb for a sum or a
// difference, both operands and the limbs an int factor adds for a product.
arbitrary combined(const arbitrary& a, const arbitrary& b, operation op) {
    arbitrary r;
    if (!a.limbs.empty() || !b.limbs.empty()) {
        const std::size_t longer =
            a.limbs.size() > b.limbs.size() ? a.limbs.size() : b.limbs.size();
        r.limbs.reserve(op == operation::multiply ? a.limbs.size() + b.limbs.size() + 2
                                                  : longer + 1);
    }
    r = a;
    combine(r, b, op);
    return r;
}

}  // namespace

arbitrary operator+(const arbitrary& a, const arbitrary& b) {
    return combined(a, b, operation::add);
}

arbitrary operator-(const arbitrary& a, const arbitrary& b) {
    return combined(a, b, operation::subtract);
}

arbitrary operator*(const arbitrary& a, const arbitrary& b) {
    if (both_in_limb_form(a, b)) return word_product(a, b);
    return combined(a, b, operation::multiply);
}

arbitrary operator+(arbitrary&& a, const arbitrary& b) {
    if (add_into_spare_limb(a, b)) return std::move(a);
    combine(a, b, operation::add);
    return std::move(a);
}

arbitrary operator-(arbitrary&& a, const arbitrary& b) {
    combine(a, b, operation::subtract);
    return std::move(a);
}

arbitrary operator*(arbitrary&& a, const arbitrary& b) {
    if (both_in_limb_form(a, b)) return word_product(a, b);
    combine(a, b, operation::multiply);
    return std::move(a);
}

arbitrary operator-(arbitrary a) {
    a.negate();
    a.normalize();
    return a;
}

arbitrary operator+(arbitrary a) {
    a.normalize();
    return a;
}

arbitrary abs(arbitrary a) {
    if (a.sign() < 0) a.negate();
    a.normalize();
    return a;
}
