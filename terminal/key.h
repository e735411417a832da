// arbitrary: the one-key read from a terminal on standard input, the default
// key wait of the long-division trace and the key read of programs built on
// the library. It knows nothing of numbers; the division reaches it only
// through the trace's default `wait_key`.
#ifndef ARBITRARY_TERMINAL_KEY_H
#define ARBITRARY_TERMINAL_KEY_H

// Reads one key from a terminal on standard input without waiting for a line
// end, the terminal echoing it when `echo` is set, and puts the terminal's
// settings back as they were. A key that sends several bytes is read whole as
// far as its bytes have arrived (an escape sequence such as an arrow key's
// ESC [ A, a UTF-8 character), so none of it is left for the next reader.
// Returns whether a key was read: false at once, reading nothing, when
// standard input is not a terminal or does not take the one-key settings.
// From the background of its terminal it waits, stopped by SIGTTIN, until it
// is brought to the foreground, and only then leaves line mode.
// While it waits, every signal that can be caught is handled while it is at
// its default action: one whose default ends the process (with a core or
// without: hangup, interrupt, quit, termination, the faults when sent, the
// real-time signals, ...) puts the settings back and then ends the process
// by that signal at its default action; a stop (SIGTSTP, SIGTTIN, SIGTTOU)
// puts them back before the process stops, and the one-key mode returns when
// it is continued, also after SIGSTOP. SIGKILL and SIGSTOP cannot be caught:
// SIGKILL leaves the one-key mode in place (`stty sane` puts a terminal back).
// A signal that the caller ignores or handles is left to the caller. The
// caller's handlers and signal mask are as they were when it returns.
// Single-threaded use.
bool read_console_key(bool echo);
// The trace's default key wait: one key, echoed (read_console_key(true)).
void console_key();

#endif
