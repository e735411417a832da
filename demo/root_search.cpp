#include <cstdint>
#include <iostream>

#include "demo/faults.h"
#include "demo/stages.h"

using faults::line_end;

arbitrary root_search(int32_t length) {
    const int32_t radicand = 2;
    arbitrary NO(0);
    // `testM` holds the digits found so far times 10, `trial` the candidate
    // root, `trial_square` its square.
    arbitrary trial("0");
    arbitrary testM("0");
    arbitrary digit_value("0");
    arbitrary trial_square("1");
    arbitrary ten("10");
    arbitrary hundred("100");
    NO = radicand;
    std::cout << "NO = " << NO << line_end;

    // Pass i finds digit i: the largest d with (testM + d)^2 <= NO = 2*100^i,
    // as the first candidate j whose square exceeds NO, minus one. Candidate 0
    // never exceeds NO and candidate 10 always does.
    for (int32_t i = 0; length >= 0; ++i) {
        faults::set_pass_under_way(i);
        for (int32_t j = 0; j <= 10; ++j) {
            {
                const arbitrary candidate(j);
                digit_value = candidate;
            }
            trial += testM;
            trial += digit_value;
            trial_square *= trial;
            trial_square *= trial;
            std::cout << "i= " << i << ", n= " << j << line_end;
            std::cout << "NO = " << NO << line_end;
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
    faults::set_pass_under_way(-1);
    return testM;
}
