// The one-key read from a terminal on standard input: the default key wait of
// the long-division trace, and the key read of programs built on the library.
//
// While it waits the terminal is out of line mode, so a signal that ends or
// stops the process meanwhile must put the settings back first. A signal whose
// default action ends the process restores them, then ends the process by
// that same signal. SIGTSTP restores them, stops the process, and once it is
// continued puts the one-key mode back; so does SIGCONT, for the stops that
// cannot be caught. Only signals at their default action are taken over: one
// that the caller ignores or handles itself is left to the caller.
//
// Outside the read itself the handled signals are blocked, so a handler runs
// only while the terminal is in one-key mode and the settings it reads are
// set; a signal that comes while the read is set up or taken down waits until
// the caller's handlers and mask are back, and then has its usual effect.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <iterator>

#include "number/arbitrary.h"

namespace {

// Asynchronous signals whose default action ends the process. The faults
// (SIGSEGV, SIGBUS, ...) are left alone: waiting for a key raises none.
constexpr int ending_signals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1, SIGUSR2,
    SIGALRM, SIGPIPE, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr std::size_t ending_count = std::size(ending_signals);
// The handled signals: the ending ones, then SIGTSTP and SIGCONT.
constexpr std::size_t handled_count = ending_count + 2;

int handled_signal(std::size_t k) {
    if (k < ending_count) return ending_signals[k];
    return k == ending_count ? SIGTSTP : SIGCONT;
}

// Read by the handlers; written only while every handled signal is blocked.
termios found_settings;  // as the read found them
termios key_settings;    // one key, no line end

void set_action(int sig, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, previous);
}

void set_blocked(int sig, int how) {
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, sig);
    sigprocmask(how, &just_this, nullptr);
}

// Every handled signal is blocked while a handler runs (the mask of each
// action), so the handlers never nest. They make only async-signal-safe calls.
extern "C" void restore_and_end(int sig) {
    tcsetattr(STDIN_FILENO, TCSANOW, &found_settings);
    set_action(sig, SIG_DFL, nullptr);
    // Blocked while its handler runs, the signal stays pending and, now at
    // its default action, ends the process as the handler returns.
    raise(sig);
}

extern "C" void restore_and_stop(int sig) {
    const int saved_errno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &found_settings);
    struct sigaction ours {};
    set_action(sig, SIG_DFL, &ours);
    raise(sig);
    set_blocked(sig, SIG_UNBLOCK);  // the process stops here
    // Continued. From the background the tcsetattr below stops the process
    // again by SIGTTOU until it is brought to the foreground.
    set_blocked(sig, SIG_BLOCK);
    sigaction(sig, &ours, nullptr);
    tcsetattr(STDIN_FILENO, TCSANOW, &key_settings);
    errno = saved_errno;
}

extern "C" void resume_key_mode(int) {
    const int saved_errno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &key_settings);
    errno = saved_errno;
}

bool at_default(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

}  // namespace

bool read_console_key(bool echo) {
    if (isatty(STDIN_FILENO) == 0) return false;
    sigset_t handled;
    sigemptyset(&handled);
    for (std::size_t k = 0; k < handled_count; ++k)
        sigaddset(&handled, handled_signal(k));
    sigset_t caller_mask;
    sigprocmask(SIG_BLOCK, &handled, &caller_mask);

    bool waited = false;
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

        struct sigaction previous[handled_count];
        bool taken[handled_count];
        for (std::size_t k = 0; k < handled_count; ++k) {
            const int sig = handled_signal(k);
            sigaction(sig, nullptr, &previous[k]);
            taken[k] = at_default(previous[k]);
            if (!taken[k]) continue;
            struct sigaction action {};
            action.sa_handler = k < ending_count ? restore_and_end
                                : sig == SIGTSTP ? restore_and_stop
                                                 : resume_key_mode;
            action.sa_mask = handled;
            sigaction(sig, &action, nullptr);
        }

        // A terminal that does not take the settings is no terminal to wait on.
        if (tcsetattr(STDIN_FILENO, TCSANOW, &key_settings) == 0) {
            // The handlers run only here, around the read.
            sigprocmask(SIG_SETMASK, &caller_mask, nullptr);
            char key = 0;
            while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
            }
            sigprocmask(SIG_BLOCK, &handled, nullptr);
            tcsetattr(STDIN_FILENO, TCSANOW, &found_settings);
            waited = true;
        }
        for (std::size_t k = 0; k < handled_count; ++k) {
            if (taken[k]) sigaction(handled_signal(k), &previous[k], nullptr);
        }
    }
    sigprocmask(SIG_SETMASK, &caller_mask, nullptr);
    return waited;
}

void console_key() {
    read_console_key(true);
}
