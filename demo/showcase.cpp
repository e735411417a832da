/*
 * Squares and multiplies fixed operands, then squares the search's result, writing each value
 * through line_end so that a failed write throws and skips what is left.
 */
#include <iostream>

#include "demo/faults.h"
#include "demo/messages.h"
#include "demo/stages.h"

using faults::line_end;

void showcase(arbitrary& testM) {
    arbitrary test(" 14142135623731");
    std::cout << "test = " << test << line_end;
    test *= test;
    std::cout << test << line_end;

    arbitrary test1(" 14142135623731");
    arbitrary test2(" 14142135623731");
    std::cout << "test1 = " << test1 << line_end;
    std::cout << "test2 = " << test2 << line_end;
    test1 *= test2;
    // std::endl ends the line, so line_end adds a blank one and checks both.
    std::cout << messages::label_test1_times_test2 << test1 << std::endl << line_end;

    // Multiplying 1 by testM twice leaves testM's value intact for the line printed below.
    arbitrary testM_squared("1");
    testM_squared *= testM;
    testM_squared *= testM;
    std::cout << "testM = " << testM << line_end;
    std::cout << "testM^2 = " << testM_squared << std::endl << line_end;

    std::cout << messages::heading_direct_product << line_end;
    arbitrary value1("2319236912369126397126937129751923715");
    arbitrary value2("3464647383471938496123123123");
    value1 *= value2;
    std::cout << messages::label_value1_times_value2 << value1 << std::endl << line_end;
}
