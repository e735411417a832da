// The one-key read from a terminal on standard input: the default key wait of
// the long-division trace, and the key read of programs built on the library.
//
// While it waits the terminal is out of line mode, so a signal that ends or
// stops the process meanwhile must put the settings back first. Every signal
// that can be caught is taken over while it is at its default action: one
// whose default ends the process (with a core or without) puts the settings
// back, then ends the process by that same signal at its default action, so
// that the end (and its core) is what it would have been. A stop signal
// (SIGTSTP, SIGTTIN, SIGTTOU) puts them back, stops the process, and once it
// is continued puts the one-key mode back; so does SIGCONT, for the stop that
// cannot be caught (SIGSTOP). SIGKILL cannot be caught: after it the terminal
// keeps the one-key mode until the user puts it back (`stty sane`). A signal
// whose default is to do nothing (SIGCHLD, SIGURG, SIGWINCH) is left alone,
// as is every signal that the caller ignores or handles itself.
//
// Outside the read itself the taken signals are blocked, so a handler runs
// only while the read waits and the settings it reads are set; a signal that
// comes while the read is set up or taken down waits until the caller's
// handlers and mask are back, and then has its usual effect.
//
// The one-key mode is set only from the foreground of the terminal (or on a
// terminal that is no controlling terminal, where there is no job control):
// in the background the read itself stops the process by SIGTTIN, which puts
// nothing back since nothing was set, and the continuation into the
// foreground sets the mode.
//
// A key is read whole: after its first byte, the bytes of an escape sequence
// or of a UTF-8 character that have already arrived are read as well, without
// waiting for more, so that an arrow key's ESC [ A leaves nothing for the
// next reader of the terminal (a terminal sends a key's bytes in one write).
//
// On Linux the signals are set with the system calls themselves: the C
// library refuses its two reserved real-time signals (32 and 33) to
// sigaction and sigprocmask, yet they end the process at their default.
#include "terminal/key.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#include <sys/syscall.h>  // IWYU pragma: keep
#define ARBITRARY_KERNEL_SIGNALS 1
#endif

namespace {

#ifdef ARBITRARY_KERNEL_SIGNALS

// The kernel's own signal interface: a set is one 64-bit word (bit n - 1 for
// signal n), an action the kernel's struct with its restorer.
constexpr int last_signal = 64;
using signal_set = uint64_t;

struct signal_action {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    signal_set mask;
};

void add_signal(signal_set& set, int sig) {
    set |= signal_set{1} << (sig - 1);
}

bool get_action(int sig, signal_action& action) {
    return syscall(SYS_rt_sigaction, sig, nullptr, &action, sizeof(signal_set)) == 0;
}

void put_action(int sig, const signal_action& action) {
    syscall(SYS_rt_sigaction, sig, &action, nullptr, sizeof(signal_set));
}

void set_mask(int how, const signal_set& set, signal_set* previous) {
    syscall(SYS_rt_sigprocmask, how, &set, previous, sizeof(signal_set));
}

// To this thread, where it stays pending while it is blocked.
void raise_here(int sig) {
    syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), sig);
}

extern "C" void no_op(int) {}

// A handler set by the system call needs the C library's way back from a
// handler (its restorer and the flag that names it): taken once from an
// action that the library itself sets, on SIGHUP while SIGHUP is blocked,
// which then gets back exactly the action it had.
signal_action library_model() {
    signal_action previous{};
    get_action(SIGHUP, previous);
    struct sigaction probe {};
    probe.sa_handler = no_op;
    sigemptyset(&probe.sa_mask);
    sigaction(SIGHUP, &probe, nullptr);
    signal_action model{};
    get_action(SIGHUP, model);
    put_action(SIGHUP, previous);
    return model;  // flags: those the library adds to none asked for
}

// Precondition: SIGHUP blocked (the first call takes the library's model).
signal_action handler_action(void (*handler)(int), const signal_set& mask) {
    static const signal_action model = library_model();
    signal_action action = model;
    action.handler = handler;
    action.mask = mask;
    return action;
}

signal_action default_action() {
    return signal_action{SIG_DFL, 0, nullptr, 0};
}

bool at_default(const signal_action& action) {
    return action.handler == SIG_DFL;  // the same field with SA_SIGINFO
}

#else

// Elsewhere, the portable interface: every signal that sigaction takes.
constexpr int last_signal = NSIG - 1;
using signal_set = sigset_t;
using signal_action = struct sigaction;

void add_signal(signal_set& set, int sig) {
    sigaddset(&set, sig);
}

bool get_action(int sig, signal_action& action) {
    return sigaction(sig, nullptr, &action) == 0;
}

void put_action(int sig, const signal_action& action) {
    sigaction(sig, &action, nullptr);
}

void set_mask(int how, const signal_set& set, signal_set* previous) {
    sigprocmask(how, &set, previous);
}

void raise_here(int sig) {
    raise(sig);
}

signal_action handler_action(void (*handler)(int), const signal_set& mask) {
    signal_action action{};
    action.sa_handler = handler;
    action.sa_mask = mask;
    return action;
}

signal_action default_action() {
    signal_action action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    return action;
}

bool at_default(const signal_action& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

#endif

signal_set no_signals() {
    signal_set set{};
#ifndef ARBITRARY_KERNEL_SIGNALS
    sigemptyset(&set);
#endif
    return set;
}

signal_set just(int sig) {
    signal_set set = no_signals();
    add_signal(set, sig);
    return set;
}

// What the read does about a signal at its default action.
enum class takeover { none, end, stop, resume };

takeover takeover_of(int sig) {
    switch (sig) {
        case SIGKILL:
        case SIGSTOP:  // cannot be caught
        case SIGCHLD:
        case SIGURG:
        case SIGWINCH:  // ignored by default
            return takeover::none;
        case SIGTSTP:
        case SIGTTIN:
        case SIGTTOU:
            return takeover::stop;
        case SIGCONT:
            return takeover::resume;
        default:  // every other default ends the process, some with a core
            return takeover::end;
    }
}

// Read by the handlers; written only while every taken signal is blocked.
termios found_settings;                  // as the read found them
termios key_settings;                    // one key, no line end
volatile sig_atomic_t key_mode_set = 0;  // key_settings are in place

// Whether this process may set the terminal: it is in the terminal's
// foreground, or the terminal is not its controlling terminal (-1), or it has
// no foreground group (0), where the kernel lets every process read.
bool may_set_terminal() {
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground <= 0 || foreground == getpgrp();
}

void enter_key_mode() {
    if (may_set_terminal() && tcsetattr(STDIN_FILENO, TCSANOW, &key_settings) == 0)
        key_mode_set = 1;
}

// The settings as they were found, if this read changed them. Every taken
// signal is blocked here (SIGTTOU among them), so a process that is no longer
// in the foreground gives them back too.
void leave_key_mode() {
    if (key_mode_set == 0) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &found_settings);
    key_mode_set = 0;
}

// Every taken signal is blocked while a handler runs (the mask of each
// action), so the handlers never nest. They make only async-signal-safe calls.
extern "C" void restore_and_end(int sig) {
    leave_key_mode();
    put_action(sig, default_action());
    // Blocked while its handler runs, the signal stays pending and, now at
    // its default action, ends the process as the handler returns.
    raise_here(sig);
}

extern "C" void restore_and_stop(int sig) {
    const int saved_errno = errno;
    leave_key_mode();
    signal_action ours{};
    get_action(sig, ours);
    put_action(sig, default_action());
    raise_here(sig);
    set_mask(SIG_UNBLOCK, just(sig), nullptr);  // the process stops here
    // Continued (or never stopped: a stop at its default is discarded in an
    // orphaned process group).
    set_mask(SIG_BLOCK, just(sig), nullptr);
    put_action(sig, ours);
    enter_key_mode();
    errno = saved_errno;
}

extern "C" void resume_key_mode(int) {
    const int saved_errno = errno;
    enter_key_mode();
    errno = saved_errno;
}

// The next byte from standard input if one is already there, without waiting
// for it.
bool pending_byte(unsigned char& byte) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready;
    while ((ready = poll(&input, 1, 0)) < 0 && errno == EINTR) {
    }
    if (ready <= 0 || (input.revents & POLLIN) == 0) return false;
    ssize_t got;
    while ((got = read(STDIN_FILENO, &byte, 1)) < 0 && errno == EINTR) {
    }
    return got == 1;
}

// The rest of a key that sends more than one byte, as far as it has already
// arrived: an escape sequence (ESC, then a CSI "[" with its parameter and
// intermediate bytes up to its final byte, an SS3 "O" and one byte, or one
// byte of a key pressed with Alt, which may itself begin a sequence), or the
// continuation bytes of a UTF-8 character. A lone ESC takes nothing more.
void read_rest_of_key(unsigned char first) {
    constexpr unsigned char escape = 0x1B;
    unsigned char byte = 0;
    if (first >= 0xC2 && first <= 0xF4) {
        const int continuation = first < 0xE0 ? 1 : (first < 0xF0 ? 2 : 3);
        for (int k = 0; k < continuation && pending_byte(byte); ++k) {
        }
        return;
    }
    if (first != escape || !pending_byte(byte)) return;
    if (byte == escape && !pending_byte(byte)) return;  // Alt with a sequence
    if (byte == 'O') {
        pending_byte(byte);
    } else if (byte == '[') {
        // Parameter bytes 0x30..0x3F and intermediate bytes 0x20..0x2F up to
        // the final byte 0x40..0x7E; the Linux console's function keys put
        // one more '[' first. Bounded, should a sequence never end.
        bool first_byte = true;
        for (int k = 0; k < 32 && pending_byte(byte); ++k) {
            if (byte == '[' && first_byte) {
                first_byte = false;
                continue;
            }
            first_byte = false;
            if (byte < 0x20 || byte > 0x3F) break;
        }
    }
}

}  // namespace

bool read_console_key(bool echo) {
    if (isatty(STDIN_FILENO) == 0) return false;
    signal_set handled = no_signals();
    for (int sig = 1; sig <= last_signal; ++sig) {
        if (takeover_of(sig) != takeover::none) add_signal(handled, sig);
    }
    signal_set caller_mask = no_signals();
    set_mask(SIG_BLOCK, handled, &caller_mask);

    bool got_key = false;
    if (tcgetattr(STDIN_FILENO, &found_settings) == 0) {
        key_settings = found_settings;
        key_settings.c_lflag &= static_cast<tcflag_t>(~ICANON);
        if (echo) {
            key_settings.c_lflag |= ECHO;
        } else {
            key_settings.c_lflag &= static_cast<tcflag_t>(~ECHO);
        }
        key_settings.c_cc[VMIN] = 1;
        key_settings.c_cc[VTIME] = 0;

        signal_action previous[last_signal + 1];
        bool taken[last_signal + 1] = {};
        for (int sig = 1; sig <= last_signal; ++sig) {
            const takeover what = takeover_of(sig);
            if (what == takeover::none || !get_action(sig, previous[sig]) ||
                !at_default(previous[sig]))
                continue;
            taken[sig] = true;
            put_action(sig, handler_action(what == takeover::end    ? restore_and_end
                                           : what == takeover::stop ? restore_and_stop
                                                                    : resume_key_mode,
                                           handled));
        }

        // In the foreground a terminal that does not take the settings is no
        // terminal to wait on; in the background the read waits to be let in
        // (an orphaned one, which never is, fails at once).
        key_mode_set = 0;
        enter_key_mode();
        if (key_mode_set != 0 || !may_set_terminal()) {
            // The handlers run only here, around the read.
            set_mask(SIG_SETMASK, caller_mask, nullptr);
            unsigned char key = 0;
            ssize_t got;
            while ((got = read(STDIN_FILENO, &key, 1)) < 0 && errno == EINTR) {
            }
            got_key = got == 1;
            if (got_key) read_rest_of_key(key);
            set_mask(SIG_BLOCK, handled, nullptr);
            leave_key_mode();
        }
        for (int sig = 1; sig <= last_signal; ++sig) {
            if (taken[sig]) put_action(sig, previous[sig]);
        }
    }
    set_mask(SIG_SETMASK, caller_mask, nullptr);
    return got_key;
}

void console_key() {
    read_console_key(true);
}
