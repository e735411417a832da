// The one-key read from a terminal on standard input: no read at all without
// a terminal; one key without a line end, echoed or not; the settings, the
// signal handlers and the mask as they were afterwards; and a signal during
// the wait: one that ends the process gives the terminal back first and ends
// it by that signal, a stop gives it back while stopped and the wait goes on
// in one-key mode once continued. The signal cases run the read in a child
// process on a pseudo-terminal.
#include "terminal/key.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "number/arbitrary.h"
#include "tests/support/terminal.h"

#if defined(__has_include)
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif
#endif
#ifndef RUNNING_ON_VALGRIND
#define RUNNING_ON_VALGRIND 0
#endif

namespace {

using terminal::await_child;
using terminal::await_one_key_mode;
using terminal::child_state;
using terminal::describe;
using terminal::pseudo_terminal;
using terminal::same_settings;

// Standard input read from fd for as long as it lives.
class stdin_from {
public:
    explicit stdin_from(int fd) : saved_(dup(STDIN_FILENO)) {
        if (saved_ >= 0) redirected_ = dup2(fd, STDIN_FILENO) == STDIN_FILENO;
    }
    ~stdin_from() {
        if (saved_ < 0) return;
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    stdin_from(const stdin_from&) = delete;
    stdin_from& operator=(const stdin_from&) = delete;
    bool ok() const { return redirected_; }

private:
    int saved_;
    bool redirected_ = false;
};

TEST(ConsoleKey, ReturnsAtOnceWhenInputIsNotATerminal) {
    // Standard input is a pipe holding one byte: the key read must not take it.
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(write(pipe_ends[1], "k", 1), 1);
    ssize_t got = -1;
    char byte = 0;
    {
        stdin_from input(pipe_ends[0]);
        ASSERT_TRUE(input.ok());
        console_key();
        if (fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK) == 0) got = read(STDIN_FILENO, &byte, 1);
    }
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(byte, 'k');
}

// Whether the terminal's local mode flags include flag.
bool terminal_has(int fd, tcflag_t flag) {
    termios mode{};
    return tcgetattr(fd, &mode) == 0 && (mode.c_lflag & flag) != 0;
}

TEST(ConsoleKey, ReadsOneKeyFromATerminalWithEcho) {
    // Standard input is a pseudo-terminal in line mode with echo off. The key
    // read must take a key that comes without a line end, echo it, and put
    // the terminal's mode back.
    const terminal::pseudo_terminal tty(/*echo=*/false);
    if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    const int master = tty.master();
    const int terminal = tty.slave();
    termios mode = tty.settings();

    std::string echoed;
    bool returned = false;
    {
        stdin_from input(terminal);
        ASSERT_TRUE(input.ok());
        std::atomic<bool> done{false};
        std::thread reader([&] {
            console_key();
            done = true;
        });
        // The key goes in once the read has left line mode.
        for (int i = 0; i < 2000 && terminal_has(terminal, ICANON); ++i)
            usleep(1000);
        EXPECT_FALSE(terminal_has(terminal, ICANON)) << "line mode kept while waiting";
        EXPECT_EQ(write(master, "k", 1), 1);
        for (int i = 0; i < 2000 && !done; ++i)
            usleep(1000);
        returned = done;
        // Should the read still wait, a line end lets it finish.
        if (!returned) {
            EXPECT_EQ(write(master, "\n", 1), 1);
        }
        reader.join();
    }
    EXPECT_TRUE(returned) << "one key without a line end did not end the read";
    EXPECT_TRUE(terminal_has(terminal, ICANON));
    EXPECT_FALSE(terminal_has(terminal, ECHO));

    // The echo reaches the other end of the terminal; the key was taken.
    ASSERT_EQ(fcntl(master, F_SETFL, O_NONBLOCK), 0);
    char buffer[16];
    for (int i = 0; i < 200 && echoed.empty(); ++i) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) echoed.assign(buffer, static_cast<std::size_t>(n));
        if (n <= 0) usleep(1000);
    }
    EXPECT_EQ(echoed, "k");
    // Out of line mode, so that a key without a line end would be readable.
    mode.c_lflag &= static_cast<tcflag_t>(~ICANON);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &mode), 0);
    char left = 0;
    EXPECT_LT(read(terminal, &left, 1), 1) << "the key was left unread";
}

// ---- signals during the wait, in a child process ----

// The two ways to read a key: the trace's wait (echoed) and the one without
// echo that the program's closing pause uses.
struct key_read {
    const char* name;
    bool echo;
    bool (*read)();
};

const key_read key_reads[] = {
    {"console_key", true,
     [] {
         console_key();
         return true;
     }},
    {"read_console_key without echo", false, [] { return read_console_key(false); }},
};

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
// The kernel's action of a signal. It also shows the two real-time signals
// that the C library keeps from sigaction (32 and 33), whose handlers the
// library sets once the process has started a thread.
struct kernel_action {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    uint64_t mask;
};

bool kernel_action_of(int sig, kernel_action& action) {
    return syscall(SYS_rt_sigaction, sig, nullptr, &action, sizeof action.mask) == 0;
}

// 32 and 33 at their default action (the end of the process), as in a
// process that never started a thread.
void library_signals_at_default() {
    terminal::inherited_signals_at_default();
    const kernel_action at_default{SIG_DFL, 0, nullptr, 0};
    for (const int sig : {32, 33})
        syscall(SYS_rt_sigaction, sig, &at_default, nullptr, sizeof at_default.mask);
}
#else
void library_signals_at_default() {
    terminal::inherited_signals_at_default();
}
#endif

// Starts a child that reads one key with `how` from the terminal side of
// `tty` as its standard input, then exits 0 (2 if the read did not wait). The
// child has a process group of its own, as a shell runs a job, so that a stop
// takes effect; it writes no core file. Every signal is at its default action
// (this test process may have started threads).
pid_t start_key_read(const pseudo_terminal& tty, const key_read& how) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    library_signals_at_default();
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    dup2(tty.slave(), STDIN_FILENO);
    _exit(how.read() ? 0 : 2);
}

TEST(ConsoleKeySignals, EndingSignalGivesTheTerminalBackThenEndsByIt) {
    const int signals[] = {SIGTERM, SIGUSR1, SIGUSR2, SIGHUP, SIGALRM,
                           SIGPIPE, SIGQUIT, SIGINT,  SIGXCPU};
    for (const key_read& how : key_reads) {
        // Echo on and off before the read: either is given back.
        for (const bool echo_before : {true, false}) {
            for (const int sig : signals) {
                SCOPED_TRACE(::testing::Message() << how.name << ", echo before " << echo_before
                                                  << ", " << strsignal(sig));
                const pseudo_terminal tty(echo_before);
                if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
                const pid_t pid = start_key_read(tty, how);
                ASSERT_GT(pid, 0);
                EXPECT_TRUE(await_one_key_mode(tty, how.echo)) << describe(tty.current());
                kill(pid, sig);
                const child_state end = await_child(pid);
                EXPECT_TRUE(end.ended);
                EXPECT_FALSE(end.exited) << "exit status " << end.exit_status;
                EXPECT_EQ(end.end_signal, sig);
                EXPECT_TRUE(same_settings(tty.current(), tty.settings()))
                    << "before: " << describe(tty.settings())
                    << "\nafter:  " << describe(tty.current());
            }
        }
    }
}

// A stop (SIGTSTP, as Ctrl-Z sends it) gives the terminal back while the
// process is stopped; once continued the wait is in one-key mode again and a
// key without a line end ends it. An uncatchable stop (SIGSTOP) keeps the
// settings, but should the shell put its own back meanwhile, the
// continuation puts the one-key mode back. Then the key is read as usual.
TEST(ConsoleKeySignals, StopGivesTheTerminalBackAndContinueWaitsInOneKeyMode) {
    // valgrind takes every signal itself and has no stop to give a signal
    // raised at its default action: the stop never comes.
    if (RUNNING_ON_VALGRIND) GTEST_SKIP() << "valgrind does not carry out a raised stop";
    for (const key_read& how : key_reads) {
        SCOPED_TRACE(how.name);
        const pseudo_terminal tty(/*echo=*/false);
        if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
        const pid_t pid = start_key_read(tty, how);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(await_one_key_mode(tty, how.echo)) << describe(tty.current());

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(::testing::Message() << "stop " << round + 1);
            kill(pid, SIGTSTP);
            const child_state stop = await_child(pid, /*until_stopped=*/true);
            ASSERT_TRUE(stop.stopped) << "exited " << stop.exited << ", signal " << stop.end_signal;
            EXPECT_EQ(stop.stop_signal, SIGTSTP);
            EXPECT_TRUE(same_settings(tty.current(), tty.settings()))
                << "while stopped: " << describe(tty.current());
            kill(pid, SIGCONT);
            EXPECT_TRUE(await_one_key_mode(tty, how.echo))
                << "after the continuation: " << describe(tty.current());
        }

        kill(pid, SIGSTOP);
        const child_state stop = await_child(pid, /*until_stopped=*/true);
        ASSERT_TRUE(stop.stopped);
        ASSERT_EQ(tcsetattr(tty.slave(), TCSANOW, &tty.settings()), 0);
        kill(pid, SIGCONT);
        EXPECT_TRUE(await_one_key_mode(tty, how.echo))
            << "after SIGSTOP and SIGCONT: " << describe(tty.current());

        std::string screen;
        terminal::read_for(tty.master(), screen, std::chrono::milliseconds(20));
        ASSERT_EQ(write(tty.master(), "k", 1), 1);
        const child_state end = await_child(pid);
        EXPECT_TRUE(end.exited) << "a key without a line end did not end the wait";
        EXPECT_EQ(end.exit_status, 0);
        EXPECT_TRUE(same_settings(tty.current(), tty.settings()))
            << "before: " << describe(tty.settings()) << "\nafter:  " << describe(tty.current());
        terminal::read_for(tty.master(), screen, std::chrono::milliseconds(50));
        EXPECT_EQ(screen, how.echo ? "k" : "");
    }
}

// ---- every signal number ----

// What each signal does at its default action on Linux (signal(7)), written
// down here as the oracle of the sweep.
enum class by_default { ignored, ends, ends_with_core, stops, continues };

by_default default_of(int sig) {
    switch (sig) {
        case SIGCHLD:
        case SIGURG:
        case SIGWINCH:
            return by_default::ignored;
        case SIGCONT:
            return by_default::continues;
        case SIGTSTP:
        case SIGTTIN:
        case SIGTTOU:
            return by_default::stops;
        case SIGQUIT:
        case SIGILL:
        case SIGTRAP:
        case SIGABRT:
        case SIGBUS:
        case SIGFPE:
        case SIGSEGV:
        case SIGXCPU:
        case SIGXFSZ:
        case SIGSYS:
            return by_default::ends_with_core;
        default:
            return by_default::ends;
    }
}

// The last signal number: the kernel's, beyond the C library's SIGRTMAX
// where that is lower.
int last_signal_number() {
    return SIGRTMAX > 64 ? SIGRTMAX : 64;
}

// Sends `sig` to a key read waiting on a fresh terminal, then checks what
// its default action gives: an end by that signal, a stop, or no effect at
// all; in every case the terminal's settings as they were before the read
// while the process is ended or stopped, the one-key mode again once it goes
// on, and after a stop or no effect a key without a line end ends the read.
void deliver_while_waiting(const key_read& how, int sig) {
    SCOPED_TRACE(::testing::Message()
                 << how.name << ", signal " << sig << " (" << strsignal(sig) << ")");
    const pseudo_terminal tty(/*echo=*/true);
    if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    const pid_t pid = start_key_read(tty, how);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(await_one_key_mode(tty, how.echo)) << describe(tty.current());
    kill(pid, sig);
    const by_default action = default_of(sig);
    if (action == by_default::ends || action == by_default::ends_with_core) {
        const child_state end = await_child(pid);
        EXPECT_TRUE(end.ended);
        EXPECT_FALSE(end.exited) << "exit status " << end.exit_status;
        EXPECT_EQ(end.end_signal, sig);
        EXPECT_TRUE(same_settings(tty.current(), tty.settings()))
            << "before: " << describe(tty.settings()) << "\nafter:  " << describe(tty.current());
        return;
    }
    if (action == by_default::stops) {
        const child_state stop = await_child(pid, /*until_stopped=*/true);
        ASSERT_TRUE(stop.stopped) << "exited " << stop.exited << ", signal " << stop.end_signal;
        EXPECT_EQ(stop.stop_signal, sig);
        EXPECT_TRUE(same_settings(tty.current(), tty.settings()))
            << "while stopped: " << describe(tty.current());
        kill(pid, SIGCONT);
    } else {
        // Ignored, or a continuation with nothing stopped: the read waits on.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the read ended without a key";
    }
    EXPECT_TRUE(await_one_key_mode(tty, how.echo)) << "going on: " << describe(tty.current());
    ASSERT_EQ(write(tty.master(), "k", 1), 1);
    const child_state end = await_child(pid);
    EXPECT_TRUE(end.exited) << "a key without a line end did not end the read";
    EXPECT_EQ(end.exit_status, 0);
    EXPECT_TRUE(same_settings(tty.current(), tty.settings()))
        << "before: " << describe(tty.settings()) << "\nafter:  " << describe(tty.current());
}

// Every signal number but the two that cannot be caught, at the wait of both
// key reads: the faults sent with kill and the real-time signals (the C
// library's reserved 32 and 33 among them) too.
TEST(ConsoleKeySignals, EverySignalNumberLeavesTheTerminalAsItWas) {
    for (const key_read& how : key_reads) {
        for (int sig = 1; sig <= last_signal_number(); ++sig) {
            if (sig == SIGKILL || sig == SIGSTOP) continue;
            // valgrind takes every signal itself: it has no stop to give a
            // signal raised at its default action, keeps the last real-time
            // signal for its own use and lets SIGSTKFLT end no process, not
            // even one that never touches it.
            if (RUNNING_ON_VALGRIND && (default_of(sig) == by_default::stops ||
                                        sig == last_signal_number() || sig == SIGSTKFLT))
                continue;
            // A signal that this process handles already (a sanitizer's
            // handlers for the faults) is the caller's, left alone.
            struct sigaction now {};
            if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_DFL &&
                now.sa_handler != SIG_IGN)
                continue;
            deliver_while_waiting(how, sig);
            if (HasFatalFailure()) return;
        }
    }
}

// The signals whose default action ends the process with a core end it with
// a core from the wait too (the core is written into a directory of its own
// and removed). Only where the kernel writes a core as a file in the working
// directory and the limit on its size may be raised.
TEST(ConsoleKeySignals, CoreSignalsEndWithACore) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer writes no core";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer writes no core";
#endif
#endif
    if (RUNNING_ON_VALGRIND) GTEST_SKIP() << "valgrind writes cores of its own";
    std::string pattern;
    if (FILE* f = std::fopen("/proc/sys/kernel/core_pattern", "r")) {
        char line[256] = {};
        if (std::fgets(line, sizeof line, f) != nullptr) pattern = line;
        std::fclose(f);
    }
    if (pattern.empty() || pattern[0] == '|' || pattern.find('/') != std::string::npos)
        GTEST_SKIP() << "cores do not go to the working directory here: " << pattern;
    rlimit limit{};
    if (getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_max != RLIM_INFINITY)
        GTEST_SKIP() << "the core size limit cannot be raised";
    char directory[] = "/tmp/console_key_cores.XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const key_read& how = key_reads[1];  // the pause's read
    for (const int sig :
         {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGXCPU, SIGXFSZ, SIGSYS}) {
        SCOPED_TRACE(strsignal(sig));
        const pseudo_terminal tty;
        if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            library_signals_at_default();
            const rlimit any_core{RLIM_INFINITY, RLIM_INFINITY};
            if (chdir(directory) != 0 || setrlimit(RLIMIT_CORE, &any_core) != 0) _exit(3);
            dup2(tty.slave(), STDIN_FILENO);
            _exit(how.read() ? 0 : 2);
        }
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(await_one_key_mode(tty, how.echo)) << describe(tty.current());
        kill(pid, sig);
        const child_state end = await_child(pid);
        EXPECT_EQ(end.end_signal, sig);
        EXPECT_TRUE(end.core_dumped);
        EXPECT_TRUE(same_settings(tty.current(), tty.settings()))
            << "after: " << describe(tty.current());
        const std::string remove = std::string("rm -f ") + directory + "/core*";
        EXPECT_EQ(std::system(remove.c_str()), 0);
    }
    EXPECT_EQ(rmdir(directory), 0);
}

// What the read leaves of the caller's signal settings, checked in a child:
// the disposition and mask of every signal, as before the read; where the
// kernel's view is at hand, that of every signal number up to 64.
struct signal_settings {
    struct sigaction actions[NSIG];
    sigset_t mask;
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
    kernel_action kernel[65];
#endif

    static signal_settings now() {
        signal_settings s{};
        for (int sig = 1; sig < NSIG; ++sig)
            sigaction(sig, nullptr, &s.actions[sig]);
        sigprocmask(SIG_BLOCK, nullptr, &s.mask);
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
        for (int sig = 1; sig <= 64; ++sig)
            kernel_action_of(sig, s.kernel[sig]);
#endif
        return s;
    }

    // The first signal whose settings differ, or 0.
    int first_difference(const signal_settings& other) const {
        for (int sig = 1; sig < NSIG; ++sig) {
            const struct sigaction& a = actions[sig];
            const struct sigaction& b = other.actions[sig];
            bool same = a.sa_handler == b.sa_handler && a.sa_flags == b.sa_flags &&
                        sigismember(&mask, sig) == sigismember(&other.mask, sig);
            for (int m = 1; m < NSIG && same; ++m)
                same = sigismember(&a.sa_mask, m) == sigismember(&b.sa_mask, m);
            if (!same) return sig;
        }
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
        for (int sig = 1; sig <= 64; ++sig) {
            const kernel_action& a = kernel[sig];
            const kernel_action& b = other.kernel[sig];
            if (a.handler != b.handler || a.flags != b.flags || a.mask != b.mask) return sig;
        }
#endif
        return 0;
    }
};

volatile sig_atomic_t caller_handler_calls = 0;

extern "C" void count_call(int) {
    caller_handler_calls = caller_handler_calls + 1;
}

// Signals the caller ignores (a hangup, a stop from the background read, a
// real-time signal), ones it handles (a user signal, a fault sent with kill,
// a stop from the keyboard) and ones it blocks stay the caller's during the
// wait: none ends or stops it. Afterwards every signal's handler and the mask
// are as before, the blocked signals still pending.
TEST(ConsoleKeySignals, CallerSignalSettingsStayAndComeBack) {
    const pseudo_terminal tty;
    if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        library_signals_at_default();
        for (const int sig : {SIGHUP, SIGTTIN, SIGRTMIN + 6})
            signal(sig, SIG_IGN);
        struct sigaction counting {};
        counting.sa_handler = count_call;
        sigemptyset(&counting.sa_mask);
        for (const int sig : {SIGUSR1, SIGSEGV, SIGTSTP})
            sigaction(sig, &counting, nullptr);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR2);
        sigaddset(&blocked, SIGRTMIN);
        sigprocmask(SIG_BLOCK, &blocked, nullptr);
        // Every action set once through the C library, which adds flags of
        // its own (its restorer) to what it sets, so that both snapshots have
        // them.
        for (int sig = 1; sig < NSIG; ++sig) {
            struct sigaction action {};
            if (sigaction(sig, nullptr, &action) == 0) sigaction(sig, &action, nullptr);
        }
        const signal_settings before = signal_settings::now();
        dup2(tty.slave(), STDIN_FILENO);
        console_key();
        const signal_settings after = signal_settings::now();
        sigset_t pending;
        sigpending(&pending);
        char text[160];
        std::snprintf(text, sizeof text,
                      "first difference %d, caller handler calls %d, SIGUSR2 pending %d, "
                      "SIGRTMIN pending %d",
                      before.first_difference(after), static_cast<int>(caller_handler_calls),
                      sigismember(&pending, SIGUSR2), sigismember(&pending, SIGRTMIN));
        const ssize_t n = write(report[1], text, std::strlen(text));
        _exit(n > 0 ? 0 : 1);
    }
    close(report[1]);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(await_one_key_mode(tty, true)) << describe(tty.current());
    for (const int sig :
         {SIGHUP, SIGTTIN, SIGRTMIN + 6, SIGUSR1, SIGSEGV, SIGTSTP, SIGUSR2, SIGRTMIN})
        kill(pid, sig);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the wait ended before the key";
    EXPECT_EQ(write(tty.master(), "k", 1), 1);
    const child_state end = await_child(pid);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exit_status, 0);
    std::string text;
    terminal::read_for(report[0], text, std::chrono::milliseconds(100));
    close(report[0]);
    EXPECT_EQ(text,
              "first difference 0, caller handler calls 3, SIGUSR2 pending 1, SIGRTMIN pending 1");
    EXPECT_TRUE(same_settings(tty.current(), tty.settings()));
}

// A process left in the background of a terminal whose job control is gone
// (its process group orphaned) may read the settings but not change them:
// the read is refused, so there is no wait and nothing is read. The process
// tree: a keeper that reaps what is orphaned, a session leader holding the
// terminal, a middle process that leaves the reader orphaned in a group of
// its own, and the reader.
TEST(ConsoleKeySignals, NoWaitWhenTheTerminalRefusesTheSettings) {
    const pseudo_terminal tty;
    if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    ASSERT_EQ(write(tty.master(), "k\n", 2), 2);  // a whole line waits to be read
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    const pid_t keeper = fork();
    if (keeper == 0) {
        terminal::inherited_signals_at_default();
        if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) _exit(3);
        const pid_t keeper_pid = getpid();
        int hold[2];
        if (pipe(hold) != 0) _exit(3);
        if (fork() == 0) {
            setsid();
            const int controlling = open(tty.name().c_str(), O_RDWR);
            if (controlling < 0) _exit(3);
            const pid_t middle = fork();
            if (middle == 0) {
                setpgid(0, 0);
                if (fork() == 0) {
                    while (getppid() != keeper_pid)
                        usleep(1000);
                    dup2(controlling, STDIN_FILENO);
                    const auto start = std::chrono::steady_clock::now();
                    const bool waited = read_console_key(false);
                    const auto took = std::chrono::steady_clock::now() - start;
                    char text[64];
                    std::snprintf(text, sizeof text, "waited %d, quick %d", waited,
                                  took < std::chrono::seconds(2));
                    const ssize_t n = write(report[1], text, std::strlen(text));
                    _exit(n > 0 ? 0 : 1);
                }
                _exit(0);
            }
            waitpid(middle, nullptr, 0);
            close(hold[1]);
            char byte = 0;
            while (read(hold[0], &byte, 1) < 0 && errno == EINTR) {
            }
            _exit(0);
        }
        close(hold[0]);
        close(hold[1]);
        while (wait(nullptr) > 0 || errno == EINTR) {
        }
        _exit(0);
    }
    close(report[1]);
    ASSERT_GT(keeper, 0);
    const child_state end = await_child(keeper);
    std::string text;
    terminal::read_for(report[0], text, std::chrono::milliseconds(100));
    close(report[0]);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exit_status, 0);
    EXPECT_EQ(text, "waited 0, quick 1");
    EXPECT_TRUE(same_settings(tty.current(), tty.settings()));
    ASSERT_EQ(fcntl(tty.slave(), F_SETFL, O_NONBLOCK), 0);
    char line[8];
    EXPECT_EQ(read(tty.slave(), line, sizeof line), 2) << "the waiting line was taken";
}

// A read started in the background of its controlling terminal does not
// touch the settings: the read stops the process by SIGTTIN, with the
// terminal as it was; continued in the background it stops again, and once
// its group is brought to the foreground and continued, the one-key mode is
// set and a key ends the read. The session leader holding the terminal plays
// the shell: it moves the reader between background and foreground and
// reports what it saw on a pipe.
TEST(ConsoleKeySignals, BackgroundReadWaitsForTheForegroundBeforeLeavingLineMode) {
    if (RUNNING_ON_VALGRIND) GTEST_SKIP() << "valgrind does not carry out a raised stop";
    const pseudo_terminal tty;
    if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    const pid_t shell = fork();
    if (shell == 0) {
        terminal::inherited_signals_at_default();
        setsid();
        const int controlling = open(tty.name().c_str(), O_RDWR);
        if (controlling < 0) _exit(3);
        signal(SIGTTOU, SIG_IGN);  // the shell sets the foreground from anywhere
        const pid_t reader = fork();
        if (reader == 0) {
            signal(SIGTTOU, SIG_DFL);
            setpgid(0, 0);
            dup2(controlling, STDIN_FILENO);
            _exit(read_console_key(false) ? 0 : 2);
        }
        setpgid(reader, reader);
        int status = 0;
        const auto stopped_by = [&]() {
            if (waitpid(reader, &status, WUNTRACED) != reader || !WIFSTOPPED(status)) return 0;
            return WSTOPSIG(status);
        };
        char text[200];
        const int first_stop = stopped_by();
        const bool kept_first = same_settings(tty.current(), tty.settings());
        kill(reader, SIGCONT);  // still in the background
        const int second_stop = stopped_by();
        const bool kept_second = same_settings(tty.current(), tty.settings());
        tcsetpgrp(controlling, reader);
        kill(reader, SIGCONT);
        std::snprintf(text, sizeof text,
                      "stopped by %d, settings kept %d; again by %d, kept %d; to the front\n",
                      first_stop, kept_first, second_stop, kept_second);
        if (write(report[1], text, std::strlen(text)) <= 0) _exit(4);
        waitpid(reader, &status, 0);
        tcsetpgrp(controlling, getpgrp());
        std::snprintf(text, sizeof text, "exit %d", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (write(report[1], text, std::strlen(text)) <= 0) _exit(4);
        _exit(0);
    }
    close(report[1]);
    ASSERT_GT(shell, 0);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
        terminal::read_for(report[0], text, std::chrono::milliseconds(10));
    EXPECT_EQ(text, "stopped by " + std::to_string(SIGTTIN) + ", settings kept 1; again by " +
                        std::to_string(SIGTTIN) + ", kept 1; to the front\n");
    EXPECT_TRUE(await_one_key_mode(tty, false)) << describe(tty.current());
    EXPECT_EQ(write(tty.master(), "k", 1), 1);
    const child_state end = await_child(shell);
    terminal::read_for(report[0], text, std::chrono::milliseconds(100));
    close(report[0]);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exit_status, 0);
    EXPECT_EQ(text.substr(text.find('\n') + 1), "exit 0");
    EXPECT_TRUE(same_settings(tty.current(), tty.settings()));
}

// ---- keys that send several bytes ----

// A key is read whole, as far as its bytes have come: what the terminal holds
// afterwards is exactly what was typed after the key. Each key is written in
// one piece, as a terminal sends it, once the read waits.
TEST(ConsoleKey, ReadsAKeyOfSeveralBytesWhole) {
    struct typed {
        const char* name;
        std::string bytes;
        std::string left;
    };
    const typed cases[] = {
        {"one byte, one left", "kj", "j"},
        {"arrow up (CSI)", "\x1b[A", ""},
        {"arrow up, then a key", "\x1b[Aj", "j"},
        {"F1 (SS3)", "\x1bOPj", "j"},
        {"F5, a parameter", "\x1b[15~j", "j"},
        {"Ctrl-Right, two parameters", "\x1b[1;5Cj", "j"},
        {"F1 on the Linux console", "\x1b[[Aj", "j"},
        {"Alt-x", "\x1bxj", "j"},
        {"Alt-Up", "\x1b\x1b[Aj", "j"},
        {"Escape alone", "\x1b", ""},
        {"two bytes of UTF-8", "\xc3\xa9j", "j"},
        {"three bytes of UTF-8", "\xe2\x82\xacj", "j"},
        {"four bytes of UTF-8", "\xf0\x9f\x98\x80j", "j"},
    };
    for (const key_read& how : key_reads) {
        for (const typed& c : cases) {
            SCOPED_TRACE(::testing::Message() << how.name << ", " << c.name);
            const pseudo_terminal tty(/*echo=*/false);
            if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
            const pid_t pid = start_key_read(tty, how);
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(await_one_key_mode(tty, how.echo)) << describe(tty.current());
            ASSERT_EQ(write(tty.master(), c.bytes.data(), c.bytes.size()),
                      static_cast<ssize_t>(c.bytes.size()));
            const child_state end = await_child(pid);
            EXPECT_TRUE(end.exited);
            EXPECT_EQ(end.exit_status, 0);
            // What is left, read without waiting for a line end.
            termios mode = tty.settings();
            mode.c_lflag &= static_cast<tcflag_t>(~ICANON);
            mode.c_cc[VMIN] = 0;
            mode.c_cc[VTIME] = 0;
            ASSERT_EQ(tcsetattr(tty.slave(), TCSANOW, &mode), 0);
            std::string left;
            char buffer[16];
            ssize_t n;
            while ((n = read(tty.slave(), buffer, sizeof buffer)) > 0)
                left.append(buffer, static_cast<std::size_t>(n));
            EXPECT_EQ(left, c.left);
        }
    }
}

}  // namespace
