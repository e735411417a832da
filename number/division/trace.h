// arbitrary: where the traced long division writes its trace and how it
// waits between steps, and the one-key read from a terminal behind that wait.
// Included by number/arbitrary.h; a program includes that header.
#ifndef ARBITRARY_NUMBER_DIVISION_TRACE_H
#define ARBITRARY_NUMBER_DIVISION_TRACE_H

#include <functional>
#include <iosfwd>

// Where long division writes its trace and how it waits between steps.
// Each level writes five lines ("<dividend>/<divisor>", "q=", "mod=",
// "value1=", "*this += value1 = ") and calls `wait_key` after the first,
// third, fourth and fifth. By default the lines go to std::cout and
// `wait_key` is `console_key`; `divide`, `div_word` and `divmod` read these
// settings, which a program that wants neither trace nor waits sets once:
//     long_division_trace() = division_trace{nullptr, nullptr};
struct division_trace {
    std::ostream* stream;            // null: no trace is written
    std::function<void()> wait_key;  // empty: no wait
};
// The process-wide trace settings (single-threaded use).
division_trace& long_division_trace();

// Reads one key from a terminal on standard input without waiting for a line
// end, the terminal echoing it when `echo` is set, and puts the terminal's
// settings back as they were. Returns false at once, reading nothing, when
// standard input is not a terminal or does not take the one-key settings.
// While it waits, a signal whose default action ends the process (hangup,
// interrupt, quit, termination, the user signals, alarm, broken pipe, ...)
// puts the settings back and then ends the process by that signal; a stop
// (SIGTSTP) puts them back before the process stops, and the one-key mode
// returns when it is continued. A signal that the caller ignores or handles
// is left to the caller. The caller's handlers and signal mask are as they
// were when it returns. Single-threaded use.
bool read_console_key(bool echo);
// The trace's default key wait: one key, echoed (read_console_key(true)).
void console_key();

#endif
