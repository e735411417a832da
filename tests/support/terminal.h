// Test support: a pseudo-terminal to run a key read on, its settings compared
// whole, and waits on what a child process does with it.
#ifndef ARBITRARY_TESTS_SUPPORT_TERMINAL_H
#define ARBITRARY_TESTS_SUPPORT_TERMINAL_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace terminal {

// A pseudo-terminal in canonical mode, with echo as asked, whose output keeps
// line ends as they are (no CR LF). Its terminal side stays open here as
// well, to hand to a child and to read back the settings it leaves.
class pseudo_terminal {
public:
    explicit pseudo_terminal(bool echo = true) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0) return;
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        if (grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        name_ = ptsname(master_);
        slave_ = open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0 || tcgetattr(slave_, &settings_) != 0) return;
        settings_.c_oflag &= static_cast<tcflag_t>(~ONLCR);
        settings_.c_lflag |= ICANON;
        if (echo) {
            settings_.c_lflag |= ECHO;
        } else {
            settings_.c_lflag &= static_cast<tcflag_t>(~ECHO);
        }
        ok_ = tcsetattr(slave_, TCSANOW, &settings_) == 0 && tcgetattr(slave_, &settings_) == 0;
    }
    ~pseudo_terminal() {
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    pseudo_terminal(const pseudo_terminal&) = delete;
    pseudo_terminal& operator=(const pseudo_terminal&) = delete;

    bool ok() const { return ok_; }
    int master() const { return master_; }
    int slave() const { return slave_; }
    const std::string& name() const { return name_; }
    // The settings as set up, before any child touched them.
    const termios& settings() const { return settings_; }

    termios current() const {
        termios now{};
        tcgetattr(slave_, &now);
        return now;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string name_;
    termios settings_{};
    bool ok_ = false;
};

// Every flag, the line discipline, the control characters and the speeds.
// In a child the tests start: every signal that the process running the
// tests inherited as ignored goes back to its default action, and nothing is
// blocked. A shell starts a job in the background with SIGINT and SIGQUIT
// ignored, and an exec keeps what is ignored and blocked; the tests expect
// what a program started from an interactive shell gets. Handlers this
// process set itself (a sanitizer's) are left alone.
inline void inherited_signals_at_default() {
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_IGN) continue;
        if ((now.sa_flags & SA_SIGINFO) != 0) continue;
        signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

inline bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_line == b.c_line &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

// The flags of a settings, for failure messages.
inline std::string describe(const termios& t) {
    char text[120];
    std::snprintf(text, sizeof text, "iflag %#x oflag %#x cflag %#x lflag %#x VMIN %d VTIME %d",
                  static_cast<unsigned>(t.c_iflag), static_cast<unsigned>(t.c_oflag),
                  static_cast<unsigned>(t.c_cflag), static_cast<unsigned>(t.c_lflag), t.c_cc[VMIN],
                  t.c_cc[VTIME]);
    return text;
}

// One key without a line end, echoed or not.
inline bool in_one_key_mode(const termios& t, bool echo) {
    return (t.c_lflag & ICANON) == 0 && t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0 &&
           ((t.c_lflag & ECHO) != 0) == echo;
}

// Polls the settings of `tty` until they are in one-key mode; false if they
// are not within `limit`.
inline bool await_one_key_mode(const pseudo_terminal& tty, bool echo,
                               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!in_one_key_mode(tty.current(), echo)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Whatever arrives on `fd` within `quiet`, appended to `screen`.
inline void read_for(int fd, std::string& screen, std::chrono::milliseconds quiet) {
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, static_cast<int>(quiet.count())) > 0) {
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return;
        screen.append(buf, static_cast<std::size_t>(n));
    }
}

// How a child ended, or that it stopped.
struct child_state {
    bool ended = false;  // false: still running at the deadline (then killed)
    bool exited = false;
    int exit_status = -1;
    int end_signal = 0;
    bool core_dumped = false;
    bool stopped = false;
    int stop_signal = 0;
};

// Waits for `pid` to end, or to stop when `until_stopped`; a child still
// running at the deadline is killed and reaped, and reported not ended.
inline child_state await_child(pid_t pid, bool until_stopped = false,
                               std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    child_state state;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t got = waitpid(pid, &status, until_stopped ? WUNTRACED | WNOHANG : WNOHANG);
        if (got == pid) break;
        if (got < 0 && errno != EINTR) return state;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            kill(pid, SIGCONT);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return state;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.stopped = WIFSTOPPED(status);
    state.stop_signal = state.stopped ? WSTOPSIG(status) : 0;
    state.ended = !state.stopped;
    state.exited = WIFEXITED(status);
    state.exit_status = state.exited ? WEXITSTATUS(status) : -1;
    state.end_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    state.core_dumped = WIFSIGNALED(status) && WCOREDUMP(status);
    return state;
}

}  // namespace terminal

#endif
