// Multiplies two numbers given as decimal text, compares and divides back.
#include <iostream>

#include "number/arbitrary.h"

int main() {
    const arbitrary a("2319236912369126397126937129751923715");
    const arbitrary b("-3464647383471938496123123123");
    arbitrary product(a);
    product *= b;
    std::cout << "a * b = " << product << '\n';
    std::cout << "a * b < b: " << (product < b ? "yes" : "no") << '\n';

    // Long division writes a trace of its steps and waits for a key between
    // them unless told otherwise.
    long_division_trace() = division_trace{nullptr, nullptr};
    arbitrary quotient(product);
    arbitrary remainder;
    quotient -= 12345;
    quotient.divide(a, remainder);
    std::cout << "(a * b - 12345) / a = " << quotient << " remainder " << remainder << '\n';
    std::cout << "quotient == b: " << (quotient == b ? "yes" : "no") << '\n';
    return 0;
}
