// Division rounded toward minus infinity, as Python's // and %.
#include <utility>

#include "number/arbitrary.h"

namespace {

// The truncated remainder r of a division by b is one step past the floored
// one when r != 0 and the signs of r and b differ.
bool steps_back(const arbitrary& r, const arbitrary& b) {
    return r.sign() != 0 && (r.sign() < 0) != (b.sign() < 0);
}

}  // namespace

arbitrary floor_div(const arbitrary& a, const arbitrary& b) {
    std::pair<arbitrary, arbitrary> qr = divrem(a, b);
    if (steps_back(qr.second, b)) return qr.first - 1;
    return std::move(qr.first);
}

arbitrary floor_mod(const arbitrary& a, const arbitrary& b) {
    arbitrary r = a % b;
    if (steps_back(r, b)) return r + b;
    return r;
}

std::pair<arbitrary, arbitrary> floor_divrem(const arbitrary& a, const arbitrary& b) {
    std::pair<arbitrary, arbitrary> qr = divrem(a, b);
    if (steps_back(qr.second, b)) {
        qr.first = std::move(qr.first) - 1;
        qr.second = std::move(qr.second) + b;
    }
    return qr;
}
