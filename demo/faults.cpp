#include "demo/faults.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>

namespace faults {
namespace {

int32_t pass_under_way = -1;

// Thrown at the first line that did not reach standard output, with the
// errno of the write that failed: a failed stream writes nothing more, so no
// later call has set errno since.
struct output_failed {
    int error;
};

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
    _exit(fault_status);
}

}  // namespace

void install_handlers() {
    std::set_new_handler(out_of_memory);
}

std::ostream& line_end(std::ostream& out) {
    out << std::endl;
    if (!out) throw output_failed{errno};
    return out;
}

void flush_checked(std::ostream& out) {
    if (!out.flush()) throw output_failed{errno};
}

void set_pass_under_way(int32_t pass) {
    pass_under_way = pass;
}

int status_of_fault() {
    try {
        throw;
    } catch (const output_failed& failure) {
        std::cerr << "root_digits: write error";
        if (failure.error != 0) std::cerr << ": " << std::strerror(failure.error);
        std::cerr << std::endl;
        return fault_status;
    } catch (const std::bad_alloc&) {
        // An allocation that failed without the handler (one that does not
        // call it, such as a too-large size): the same notice.
        out_of_memory();
    }
}

}  // namespace faults
