// What root_digits is asked to do: its command line, and the number of
// places read from an argument or from standard input.
#ifndef ARBITRARY_DEMO_COMMAND_LINE_H
#define ARBITRARY_DEMO_COMMAND_LINE_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

// Exit statuses beside 0 (everything written) and faults::fault_status.
inline constexpr int usage_status = 2;  // a count that cannot be read, a bad option

struct command {
    enum class action { run, help, version, usage_error };
    action what = action::run;
    // run: the count's argument, or null to read it from standard input.
    const char* places = nullptr;
    // usage_error: what is wrong, one line without its line end.
    std::string error;
};

// Options: --help (or -h), --version; "--" ends them. One other argument is
// the number of places; an argument of a '-' and a digit is a negative count,
// not an option. An error anywhere wins over --help and --version, --help
// over --version.
command read_command_line(int argc, char** argv);

// The usage lines, the help text and the version line, each ending in a line
// end.
void write_usage(std::ostream& out);
void write_help(std::ostream& out);
void write_version(std::ostream& out);

// The number of places read as an int is read from a stream: blanks, an
// optional sign, decimal digits.
struct count_reading {
    enum class outcome { read, no_number, above_range, below_range };
    outcome result = outcome::no_number;
    int32_t value = 0;  // read: the count

    bool ok() const { return result == outcome::read; }
};

// Reads the count from `in`, as far as the integer extraction takes it
// (what follows the digits stays unread).
count_reading read_count(std::istream& in);

// Reads the count from an argument, which must hold nothing else but blanks
// around it.
count_reading read_count(const char* argument);

// An argument as the error lines quote it, in the shell's quoting (as
// coreutils quote a file name): printable ASCII inside single quotes ('12a',
// '' for an empty one), a quote as \', every other byte (control bytes, an
// escape sequence, bytes from 0x7F up) escaped inside $'...' as \n, \t, \r,
// \a, \b, \f, \v or three octal digits (\033). An argument longer than
// `quoted_bytes` bytes is cut there and "..." follows the quote, so that a
// line stays short whatever the argument.
inline constexpr std::size_t quoted_bytes = 64;
std::string quote_argument(const char* argument);

// The line (without its line end) that says why `reading` is no count;
// `argument` is the argument it came from, or null for standard input.
std::string count_error(const count_reading& reading, const char* argument);

#endif
