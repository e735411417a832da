// arbitrary used as a built-in integer is: binary operators, division and
// remainder, integers of any width, a hash table of numbers, conversions.
#include <cstdint>
#include <iostream>
#include <unordered_map>

#include "number/arbitrary.h"

int main() {
    arbitrary factorial = 1;
    for (int i = 2; i <= 30; ++i)
        factorial *= i;
    std::cout << "30! = " << factorial << '\n';

    const arbitrary a("2319236912369126397126937129751923715");
    const arbitrary b = int64_t{-3464647383471938496};
    const arbitrary c = a * b + 1;
    const arbitrary q = c / a, r = c % a;  // truncated toward zero, as for ints
    std::cout << "c = a * b + 1 = " << c << '\n';
    std::cout << "c / a = " << q << ", c % a = " << r << '\n';

    // The library's gcd; Euclid's remainders by hand give the same.
    arbitrary x = factorial, y = UINT64_MAX;
    while (y != 0) {
        x %= y;
        swap(x, y);
    }
    std::cout << "gcd(30!, 2^64 - 1) = " << gcd(factorial, UINT64_MAX) << " = " << abs(x) << '\n';

    // Equal values are one key, whatever way they were computed.
    std::unordered_map<arbitrary, int> count;
    ++count[arbitrary(70000)];
    ++count[arbitrary(35000) * 2];
    ++count[10000000000LL / 142857];
    std::cout << "distinct keys: " << count.size() << ", count of 70000: " << count[70000] << '\n';

    // Out to built-in types: exactly when the value fits, else the nearest double.
    if (q.fits<int64_t>()) std::cout << "q as int64_t: " << static_cast<int64_t>(q) << '\n';
    std::cout << "30! as double: " << static_cast<double>(factorial) << '\n';
    std::cout << "1e20 exactly: " << arbitrary(1e20) << '\n';
    return 0;
}
