// arbitrary: where the traced long division writes its trace and how it
// waits between steps. Included by number/arbitrary.h; a program includes
// that header. The default wait reads one key from the terminal
// (terminal/key.h), which only the division's default settings reach.
#ifndef ARBITRARY_NUMBER_TRACE_TRACE_H
#define ARBITRARY_NUMBER_TRACE_TRACE_H

#include <functional>
#include <iosfwd>

// Where long division writes its trace and how it waits between steps.
// Each level writes five lines ("<dividend>/<divisor>", "q=", "mod=",
// "value1=", "*this += value1 = ") and calls `wait_key` after the first,
// third, fourth and fifth. By default the lines go to std::cout and
// `wait_key` is `console_key` (terminal/key.h); `divide`, `div_word` and `divmod` read these
// settings, which a program that wants neither trace nor waits sets once:
//     long_division_trace() = division_trace{nullptr, nullptr};
struct division_trace {
    std::ostream* stream;            // null: no trace is written
    std::function<void()> wait_key;  // empty: no wait
};
// The process-wide trace settings (single-threaded use).
division_trace& long_division_trace();

#endif
