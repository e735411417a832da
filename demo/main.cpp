// root_digits: finds and traces the decimal digits of the square root of 2,
// one digit per pass, then shows exact products.
//
// Every number is a local of this routine and lives until it returns.
//
// The run ends with status 1 and one line on standard error at the first
// line that does not reach standard output (a full disk, a closed output, a
// reader that has gone when SIGPIPE is ignored), and when memory runs out.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <new>

#include "demo/console.h"
#include "demo/messages.h"
#include "number/arbitrary.h"

namespace {

// The digit pass under way, or -1 outside the digit search; named when memory
// runs out.
int32_t pass_under_way = -1;

// Thrown at the first line that did not reach standard output, with the
// errno of the write that failed: a failed stream writes nothing more, so no
// later call has set errno since.
struct output_failed {
    int error;
};

// Ends the line (flushing it) and checks that it, and everything before it,
// reached standard output, the library's writes included.
std::ostream& line_end(std::ostream& out) {
    out << std::endl;
    if (!out) throw output_failed{errno};
    return out;
}

// Appends the decimal digits of a non-negative `value` at `at`.
char* append_decimal(char* at, int32_t value) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *at++ = digits[--n];
    return at;
}

// The new handler: with no memory to be had, no exception may be either, so
// the notice is put together in place and written directly, and the run
// ends at once. Every line written before is already flushed.
[[noreturn]] void out_of_memory() {
    static const char notice[] = "root_digits: out of memory";
    static const char in_pass[] = " in pass ";
    char line[sizeof notice + sizeof in_pass + 12];
    char* end = std::copy(notice, notice + sizeof notice - 1, line);
    if (pass_under_way >= 0) {
        end = std::copy(in_pass, in_pass + sizeof in_pass - 1, end);
        end = append_decimal(end, pass_under_way);
    }
    *end++ = '\n';
    const ssize_t written = write(STDERR_FILENO, line, static_cast<std::size_t>(end - line));
    static_cast<void>(written);  // nothing more to be done if that fails
    _exit(1);
}

}  // namespace

int main() try {
    std::set_new_handler(out_of_memory);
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
    std::cout << "NO = " << NO << line_end;

    // Pass i finds digit i: the largest d with (testM + d)^2 <= NO = 2*100^i,
    // as the first candidate j whose square exceeds NO, minus one. Candidate 0
    // never exceeds NO and candidate 10 always does.
    for (int32_t i = 0; length >= 0; ++i) {
        pass_under_way = i;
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
    pass_under_way = -1;

    // The showcase: exact products of fixed operands and of the root digits.
    arbitrary test(" 14142135623731");
    std::cout << "test = " << test << line_end;
    test *= test;
    std::cout << test << line_end;

    arbitrary test1(" 14142135623731");
    arbitrary test2(" 14142135623731");
    std::cout << "test1 = " << test1 << line_end;
    std::cout << "test2 = " << test2 << line_end;
    test1 *= test2;
    std::cout << messages::label_test1_times_test2 << test1 << std::endl << line_end;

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

    pause_console(std::cout);
    if (!std::cout.flush()) throw output_failed{errno};
    return 0;
} catch (const output_failed& failure) {
    std::cerr << "root_digits: write error";
    if (failure.error != 0) std::cerr << ": " << std::strerror(failure.error);
    std::cerr << std::endl;
    return 1;
} catch (const std::bad_alloc&) {
    out_of_memory();
}
