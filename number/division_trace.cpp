// Where long division writes its trace, and the default key wait.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "number/arbitrary.h"

division_trace& long_division_trace() {
    static division_trace trace{&std::cout, console_key};
    return trace;
}

void console_key() {
    if (isatty(STDIN_FILENO) == 0) return;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    // One key without a line end; the terminal echoes it.
    raw.c_lflag &= static_cast<tcflag_t>(~ICANON);
    raw.c_lflag |= ECHO;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
    char key = 0;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}
