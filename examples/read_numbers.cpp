// Reads decimal numbers from standard input, one per line (blanks around a
// number are allowed, blank lines are skipped), and prints their count, sum,
// product and gcd, then each number in hexadecimal. A line that is not a
// number is reported on standard error with its line number and left out;
// the exit status is then 1.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "number/arbitrary.h"

int main() {
    std::vector<arbitrary> numbers;
    bool rejected = false;
    std::string line;
    for (long n = 1; std::getline(std::cin, line); ++n) {
        if (line.find_first_not_of(" \t\r\n\v\f") == std::string::npos) continue;
        try {
            numbers.push_back(arbitrary::parse(line));
        } catch (const std::invalid_argument& e) {
            std::cerr << "line " << n << ": " << e.what() << '\n';
            rejected = true;
        }
    }

    arbitrary sum = 0;
    arbitrary product = 1;
    arbitrary common = 0;  // gcd(0, x) is |x|
    for (const arbitrary& x : numbers) {
        sum += x;
        product *= x;
        common = gcd(common, x);
    }
    std::cout << "numbers: " << numbers.size() << '\n';
    std::cout << "sum: " << sum << '\n';
    std::cout << "product: " << product << '\n';
    std::cout << "gcd: " << common << '\n';
    std::cout << "in hexadecimal:\n";
    for (const arbitrary& x : numbers)
        std::cout << "  " << to_string(x, 16) << '\n';
    return rejected ? 1 : 0;
}
