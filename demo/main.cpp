// root_digits: finds and traces the decimal digits of the square root of 2,
// one digit per pass, then shows exact products.
//
// The exit status is 0 once everything is written; 2 when the number of
// places cannot be read (the run goes on without a digit pass) or the
// command line is not understood (nothing runs); faults::fault_status at the
// first line that does not reach standard output and when memory runs out.
#include <clocale>
#include <cstdint>
#include <iostream>

#include "demo/command_line.h"
#include "demo/console.h"
#include "demo/faults.h"
#include "demo/messages.h"
#include "demo/stages.h"

int main(int argc, char** argv) try {
    faults::install_handlers();
    std::setlocale(LC_ALL, "");
    const console_output console;

    const command asked = read_command_line(argc, argv);
    switch (asked.what) {
        case command::action::help:
            write_help(std::cout);
            faults::flush_checked(std::cout);
            return 0;
        case command::action::version:
            write_version(std::cout);
            faults::flush_checked(std::cout);
            return 0;
        case command::action::usage_error:
            std::cerr << "root_digits: " << asked.error << '\n';
            write_usage(std::cerr);
            return usage_status;
        case command::action::run:
            break;
    }

    // The count from the argument, or after the prompt from standard input.
    // One that cannot be read runs no digit pass, the rest as usual.
    count_reading count;
    if (asked.places != nullptr) {
        count = read_count(asked.places);
    } else {
        std::cout << messages::prompt;
        count = read_count(std::cin);
    }
    if (!count.ok()) std::cerr << count_error(count, asked.places) << std::endl;
    const int32_t length = count.ok() ? count.value : -1;

    arbitrary testM = root_search(length);
    showcase(testM);

    pause_console(std::cout);
    faults::flush_checked(std::cout);
    return count.ok() ? 0 : usage_status;
} catch (...) {
    return faults::status_of_fault();
}
