// ++ and --, as += 1 and -= 1.
#include "number/arbitrary.h"

// Prefix forms return the number itself; postfix forms copy it before the step and return that old
// value.
arbitrary& arbitrary::operator++() {
    return *this += 1;
}

arbitrary& arbitrary::operator--() {
    return *this -= 1;
}

arbitrary arbitrary::operator++(int) {
    arbitrary before(*this);
    *this += 1;
    return before;
}

arbitrary arbitrary::operator--(int) {
    arbitrary before(*this);
    *this -= 1;
    return before;
}
