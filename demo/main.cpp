// root_digits: finds and traces the decimal digits of the square root of 2,
// one digit per pass, then shows exact products.
//
// Every number is a local of this routine and lives until it returns.
#include <clocale>
#include <cstdint>
#include <iostream>

#include "demo/console.h"
#include "demo/messages.h"
#include "number/arbitrary.h"

int main() {
    std::setlocale(LC_ALL, "");
    const console_output console;

    const int32_t radicand = 2;
    int32_t length = 0;

    std::cout << messages::prompt;
    if (!(std::cin >> length)) {
        // No usable count (no digits, end of input, outside the int range):
        // no digit pass, the rest of the run as usual.
        std::cerr << "root_digits: no number of places was read; no digits are computed"
                  << std::endl;
        length = -1;
    }

    arbitrary NO(0);
    // The square-root search: `testM` holds the digits found so far times 10,
    // `trial` the candidate root, `trial_square` its square.
    arbitrary trial("0");
    arbitrary testM("0");
    arbitrary digit_value("0");
    arbitrary trial_square("1");
    arbitrary ten("10");
    arbitrary hundred("100");
    NO = radicand;
    std::cout << "NO = " << NO << std::endl;

    // Pass i finds digit i: the largest d with (testM + d)^2 <= NO = 2*100^i,
    // as the first candidate j whose square exceeds NO, minus one. Candidate 0
    // never exceeds NO and candidate 10 always does.
    for (int32_t i = 0; length >= 0; ++i) {
        for (int32_t j = 0; j <= 10; ++j) {
            {
                const arbitrary candidate(j);
                digit_value = candidate;
            }
            trial += testM;
            trial += digit_value;
            trial_square *= trial;
            trial_square *= trial;
            std::cout << "i= " << i << ", n= " << j << std::endl;
            std::cout << "NO = " << NO << std::endl;
            if (trial_square > NO) {
                if (i == 0) {
                    testM = j - 1;
                } else {
                    testM += j - 1;
                }
                testM *= ten;
                NO *= hundred;
                trial_square = 1;
                trial = 0;
                break;
            }
            trial_square = 1;
            trial = 0;
        }
        if (i == length) break;  // i never passes length, so it never overflows
    }

    // The showcase: exact products of fixed operands and of the root digits.
    arbitrary test(" 14142135623731");
    std::cout << "test = " << test << std::endl;
    test *= test;
    std::cout << test << std::endl;

    arbitrary test1(" 14142135623731");
    arbitrary test2(" 14142135623731");
    std::cout << "test1 = " << test1 << std::endl;
    std::cout << "test2 = " << test2 << std::endl;
    test1 *= test2;
    std::cout << messages::label_test1_times_test2 << test1 << std::endl << std::endl;

    arbitrary testM_squared("1");
    testM_squared *= testM;
    testM_squared *= testM;
    std::cout << "testM = " << testM << std::endl;
    std::cout << "testM^2 = " << testM_squared << std::endl << std::endl;

    std::cout << messages::heading_direct_product << std::endl;
    arbitrary value1("2319236912369126397126937129751923715");
    arbitrary value2("3464647383471938496123123123");
    value1 *= value2;
    std::cout << messages::label_value1_times_value2 << value1 << std::endl << std::endl;

    pause_console(std::cout);
    return 0;
}
