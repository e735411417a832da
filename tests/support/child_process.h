// Test support: a program run as a child process, its standard input,
// output and error on pipes (or its output on a full device, closed, or
// closed early by the reader), under a time limit and resource limits; or
// run on a pseudo-terminal, as a user at a console runs it.
#ifndef ARBITRARY_TESTS_SUPPORT_CHILD_PROCESS_H
#define ARBITRARY_TESTS_SUPPORT_CHILD_PROCESS_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/terminal.h"

extern char** environ;

namespace child_process {

// Every run ends well within this; a run that does not is killed.
constexpr auto run_limit = std::chrono::seconds(60);

// The program of a run, its arguments and its environment: the current one
// with LC_ALL, LANG and LANGUAGE replaced when a locale is given. Built
// before the fork, so that the child only calls execve.
class environment {
public:
    environment(const char* program, const char* locale,
                const std::vector<std::string>& arguments = {})
        : program_(program), arguments_(arguments) {
        argv_.push_back(const_cast<char*>(program_));
        for (std::string& a : arguments_)
            argv_.push_back(a.data());
        argv_.push_back(nullptr);
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (locale != nullptr && (entry.rfind("LC_", 0) == 0 || entry.rfind("LANG=", 0) == 0 ||
                                      entry.rfind("LANGUAGE=", 0) == 0)) {
                continue;
            }
            entries_.push_back(entry);
        }
        if (locale != nullptr) {
            entries_.push_back(std::string("LC_ALL=") + locale);
            entries_.push_back(std::string("LANG=") + locale);
        }
        for (std::string& e : entries_)
            pointers_.push_back(e.data());
        pointers_.push_back(nullptr);
    }

    // The pointers point into `arguments_` and `entries_`.
    environment(const environment&) = delete;
    environment& operator=(const environment&) = delete;

    [[noreturn]] void exec_program() const {
        execve(program_, argv_.data(), pointers_.data());
        _exit(127);
    }

private:
    const char* program_;
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

// Writes to a pipe whose reader has gone give EPIPE instead of a signal.
class sigpipe_ignored {
public:
    sigpipe_ignored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &saved_);
    }
    ~sigpipe_ignored() { sigaction(SIGPIPE, &saved_, nullptr); }
    sigpipe_ignored(const sigpipe_ignored&) = delete;
    sigpipe_ignored& operator=(const sigpipe_ignored&) = delete;

private:
    struct sigaction saved_ {};
};

struct run_result {
    std::string out;
    std::string err;
    bool exited = false;  // ended through exit, not a signal or the time limit
    int exit_status = -1;
    int end_signal = 0;  // the signal that ended it, if one did
};

inline void record_status(int status, run_result& result) {
    result.exited = WIFEXITED(status);
    result.exit_status = result.exited ? WEXITSTATUS(status) : -1;
    result.end_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Reaps `pid`, filling the exit fields of `result`.
inline void reap(pid_t pid, run_result& result) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    record_status(status, result);
}

// Where standard output goes in a run.
enum class output_to {
    pipe,               // read to the end
    pipe_closed_early,  // closed here after the first bytes
    full_device,        // /dev/full: every write fails with ENOSPC
    closed,             // no standard output at all
};

struct run_setup {
    std::vector<std::string> arguments;  // after the program's name
    std::string input;
    const char* locale = nullptr;  // null: the current environment's
    bool close_stdin = false;      // no standard input at all, instead of `input`
    output_to output = output_to::pipe;
    bool sigpipe_ignored = false;
    std::size_t address_space_kib = 0;  // 0: no limit
};

// Runs `program` with `setup.input` on a pipe as standard input (or with
// standard input closed), standard error on a pipe, standard output as asked;
// no core file. A run past the time limit is killed.
inline run_result run_with(const char* program, const run_setup& setup) {
    run_result result;
    const environment env(program, setup.locale, setup.arguments);
    int in[2];
    int out[2];
    int err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return result;
    }
    const int full = setup.output == output_to::full_device ? open("/dev/full", O_WRONLY) : -1;
    const sigpipe_ignored no_sigpipe;
    const pid_t pid = fork();
    if (pid == 0) {
        terminal::inherited_signals_at_default();
        if (setup.close_stdin) {
            close(STDIN_FILENO);
        } else {
            dup2(in[0], STDIN_FILENO);
        }
        if (setup.output == output_to::closed) {
            close(STDOUT_FILENO);
        } else {
            dup2(full >= 0 ? full : out[1], STDOUT_FILENO);
        }
        dup2(err[1], STDERR_FILENO);
        struct sigaction pipe_action {};
        pipe_action.sa_handler = setup.sigpipe_ignored ? SIG_IGN : SIG_DFL;
        sigemptyset(&pipe_action.sa_mask);
        sigaction(SIGPIPE, &pipe_action, nullptr);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        if (setup.address_space_kib != 0) {
            const rlim_t bytes = static_cast<rlim_t>(setup.address_space_kib) * 1024;
            const rlimit address_space{bytes, bytes};
            setrlimit(RLIMIT_AS, &address_space);
        }
        env.exec_program();
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (full >= 0) close(full);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        close(in[1]);
        close(out[0]);
        close(err[0]);
        return result;
    }

    fcntl(in[1], F_SETFL, O_NONBLOCK);
    int to_child = in[1];
    if (setup.close_stdin || setup.input.empty()) {
        close(to_child);
        to_child = -1;
    }
    int from_out = out[0];
    if (setup.output == output_to::full_device || setup.output == output_to::closed) {
        close(from_out);
        from_out = -1;
    }
    int from_err = err[0];
    const std::string& input = setup.input;
    std::size_t written = 0;
    const auto deadline = std::chrono::steady_clock::now() + run_limit;
    bool timed_out = false;
    while (from_out >= 0 || from_err >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            timed_out = true;
            break;
        }
        pollfd fds[3] = {{to_child, POLLOUT, 0}, {from_out, POLLIN, 0}, {from_err, POLLIN, 0}};
        if (poll(fds, 3, 200) < 0) {
            if (errno == EINTR) continue;
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            break;
        }
        if (to_child >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = write(to_child, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // A reader that has gone (EPIPE) takes no more: the rest is unread.
            if (written == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                close(to_child);
                to_child = -1;
            }
        }
        int* readers[2] = {&from_out, &from_err};
        std::string* sinks[2] = {&result.out, &result.err};
        for (int k = 0; k < 2; ++k) {
            if (*readers[k] < 0 || (fds[k + 1].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buf[65536];
            const ssize_t n = read(*readers[k], buf, sizeof buf);
            if (n > 0) {
                sinks[k]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(*readers[k]);
                *readers[k] = -1;
            }
        }
        if (setup.output == output_to::pipe_closed_early && from_out >= 0 && !result.out.empty()) {
            close(from_out);
            from_out = -1;
        }
    }
    for (int fd : {to_child, from_out, from_err}) {
        if (fd >= 0) close(fd);
    }
    if (timed_out) {
        kill(pid, SIGKILL);
        ADD_FAILURE() << "the program did not end within the time limit";
    }
    reap(pid, result);
    if (timed_out) result.exited = false;
    return result;
}

// ---- on a terminal ----

// Reads from `fd` into `screen` until `wanted` appears in it; false when the
// deadline passes or the terminal closes first.
inline bool read_until(int fd, std::string& screen, const std::string& wanted,
                       std::chrono::steady_clock::time_point deadline) {
    while (screen.find(wanted) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            screen.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

using terminal::read_for;

// Reads the terminal into `screen` until the program `pid` has ended and
// its last output is in; kills it at the deadline.
inline run_result await_end(pid_t pid, int master, std::string& screen,
                            std::chrono::steady_clock::time_point deadline) {
    run_result result;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        read_for(master, screen, std::chrono::milliseconds(50));
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            record_status(status, result);
        }
    }
    if (!ended) {
        kill(pid, SIGKILL);
        reap(pid, result);
        result.exited = false;
        ADD_FAILURE() << "the program did not end within the time limit";
    }
    read_for(master, screen, std::chrono::milliseconds(100));
    return result;
}

using terminal::pseudo_terminal;

// Starts the program with the terminal side of `tty` as its standard output
// and error; standard input is the terminal too, or `input` when that is not
// -1. By default in a session of its own with the terminal as its
// controlling terminal, so that keys such as Ctrl-C send their signals. As
// a job of this session instead (a process group of its own, as a shell
// starts it), a stop takes effect: in a session of its own the program's
// group would be orphaned, and the kernel discards stops sent to such a
// group.
inline pid_t spawn(const pseudo_terminal& tty, const environment& env, int input,
                   bool own_session = true) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    terminal::inherited_signals_at_default();
    if (own_session) {
        setsid();
    } else {
        setpgid(0, 0);
    }
    const int fd = open(tty.name().c_str(), own_session ? O_RDWR : O_RDWR | O_NOCTTY);
    if (fd < 0) _exit(126);
    dup2(input >= 0 ? input : fd, STDIN_FILENO);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    if (fd > STDERR_FILENO) close(fd);
    env.exec_program();
}

}  // namespace child_process

#endif  // ARBITRARY_TESTS_SUPPORT_CHILD_PROCESS_H
