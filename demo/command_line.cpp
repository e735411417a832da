/*
 * Sorts the command line into one action, reads the number of places and words the messages for
 * what goes wrong. read_command_line only classifies: the count stays unconverted text in
 * `places`, and one of the two read_count functions turns it into a number later. The overload for
 * an argument runs through the one for a stream, and count_error words a reading that failed. Both
 * kinds of error text pass user input through quote_argument. Errors are handed back as data;
 * printing them and choosing the exit status is left to the caller.
 */
#include "demo/command_line.h"

#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#ifndef ROOT_DIGITS_VERSION
#error "ROOT_DIGITS_VERSION (the project version) is defined by the build"
#endif

namespace {

// A lone "-" is no option, so it is taken as the count and fails there as no number. An empty
// argument stops at the first test, before argument[1] would be read.
bool is_option(const char* argument) {
    return argument[0] == '-' && argument[1] != '\0' && !(argument[1] >= '0' && argument[1] <= '9');
}

// The escape of a byte that is not printable ASCII, as $'...' writes it.
std::string escaped_byte(unsigned char c) {
    switch (c) {
        case '\a':
            return "\\a";
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\v':
            return "\\v";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        default:
            break;
    }
    // Three octal digits cover a byte: two top bits, then three and three. The byte 0x1B gives 0,
    // 3, 3, so \033.
    const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)),
                          static_cast<char>('0' + ((c >> 3) & 7)),
                          static_cast<char>('0' + (c & 7))};
    // The array has no terminating null, so its length of 4 has to be passed.
    return std::string(octal, sizeof octal);
}

}  // namespace

std::string quote_argument(const char* argument) {
    const std::size_t length = std::strlen(argument);
    // The limit counts bytes of the argument, not of the quoted result, which can be longer: one
    // byte may take four characters.
    const std::size_t shown = length > quoted_bytes ? quoted_bytes : length;
    // Runs of printable bytes in '...', runs of the others in $'...'; a
    // quote between them as \'.
    enum class run { none, plain, escaped } open = run::none;
    std::string quoted;
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(argument[i]);
        // A backslash counts as plain, because the shell takes it literally inside '...'.
        const run wanted = c == '\''               ? run::none
                           : c >= 0x20 && c < 0x7F ? run::plain
                                                   : run::escaped;
        // A change of kind closes the open run before the next one starts. For a'b the steps give
        // 'a' then \' then 'b', together 'a'\''b'.
        if (open != wanted && open != run::none) quoted += '\'';
        if (wanted == run::none) {
            quoted += "\\'";
        } else if (open != wanted) {
            quoted += wanted == run::plain ? "'" : "$'";
        }
        open = wanted;
        if (wanted == run::plain) quoted += static_cast<char>(c);
        if (wanted == run::escaped) quoted += escaped_byte(c);
    }
    if (open != run::none) quoted += '\'';
    // Each byte shown adds at least one character, so this is reached only for an empty argument.
    if (quoted.empty()) quoted = "''";
    // Outside the closing quote, so the dots cannot be taken for bytes of the argument.
    if (shown < length) quoted += "...";
    return quoted;
}

// `places` points into argv and is not a copy, so argv must outlive the command returned.
command read_command_line(int argc, char** argv) {
    command c;
    bool help = false;
    bool version = false;
    bool options_ended = false;
    for (int k = 1; k < argc; ++k) {
        const char* argument = argv[k];
        // After "--" even "-h" falls through to the branches below and becomes the count.
        if (!options_ended && is_option(argument)) {
            if (std::strcmp(argument, "--") == 0) {
                options_ended = true;
            } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
                help = true;
            } else if (std::strcmp(argument, "--version") == 0) {
                version = true;
            } else if (c.error.empty()) {
                // Only the first error is kept; the loop still goes on, and later ones are
                // dropped.
                c.error = "unknown option " + quote_argument(argument);
            }
        } else if (c.places == nullptr) {
            c.places = argument;
        } else if (c.error.empty()) {
            c.error = "one number of places only; " + quote_argument(argument) + " is one more";
        }
    }
    // The order of these tests is the precedence. When none holds, `what` keeps its initial value,
    // run.
    if (!c.error.empty()) {
        c.what = command::action::usage_error;
    } else if (help) {
        c.what = command::action::help;
    } else if (version) {
        c.what = command::action::version;
    }
    return c;
}

void write_usage(std::ostream& out) {
    out << "usage: root_digits [PLACES]\n"
           "       root_digits --help | --version\n";
}

void write_help(std::ostream& out) {
    // The help text opens with the same usage lines, so their wording lives in one place.
    write_usage(out);
    // The options listed here are matched by hand in read_command_line; a change to one needs the
    // other.
    out << "\n"
           "Finds the square root of 2 to PLACES decimal places, one digit per pass, and\n"
           "traces every candidate digit; then shows exact products of fixed numbers and\n"
           "the square of the digits found. Without PLACES the number is read from\n"
           "standard input after a prompt (Big5 text, shown as UTF-8 on a UTF-8\n"
           "terminal). A negative number computes no digits. With a terminal on\n"
           "standard input the run ends waiting for one key.\n"
           "\n"
           "Options:\n"
           "  -h, --help     write this text and exit\n"
           "      --version  write the version and exit\n"
           "\n"
           "The lines written:\n"
           "  NO = 2         the radicand, before the first pass\n"
           "  i= I, n= J     pass I (0 finds the integer part, I the I-th place) tries\n"
           "  NO = N         the digit J, N being 2*100^I; with testM the digits found\n"
           "                 so far times 10, the pass ends at the first J for which\n"
           "                 (testM + J)^2 > N, and its digit is J - 1\n"
           "  test = ...     14142135623731, then its square; test1 and test2, the same\n"
           "                 number, and their product\n"
           "  testM = T      the digits found read as one integer, times 10\n"
           "  testM^2 = ...  the square of T\n"
           "  value1*=value2 the product of a 37-digit and a 28-digit number\n"
           "\n"
           "Exit status:\n"
           "  0  everything was written\n"
           "  1  a line could not be written, or memory ran out (one line on standard\n"
           "     error says which); the run stops there\n"
           "  2  the number of places could not be read as an int (no digits, or out of\n"
           "     the int range: the run goes on without a digit pass), or the command\n"
           "     line was not understood (nothing is run)\n";
}

void write_version(std::ostream& out) {
    // The macro is joined to its neighbours as adjacent literals, so the build must define it as a
    // quoted string.
    out << "root_digits (arbitrary) " ROOT_DIGITS_VERSION "\n";
}

count_reading read_count(std::istream& in) {
    // A failed extraction stores the nearest bound for a value outside the
    // int range and 0 where there are no digits; a sentry that finds only
    // blanks before the end stores nothing, leaving the 0 here.
    int32_t value = 0;
    // A count equal to a bound returns here, so a bound seen below means overflow: 2147483647 is
    // read, while 2147483648 fails, stores 2147483647 and is above_range.
    if (in >> value) return {count_reading::outcome::read, value};
    if (value == std::numeric_limits<int32_t>::max()) return {count_reading::outcome::above_range};
    if (value == std::numeric_limits<int32_t>::min()) return {count_reading::outcome::below_range};
    return {count_reading::outcome::no_number};
}

count_reading read_count(const char* argument) {
    // The same extraction as from standard input, so that an argument and the
    // same text piped in give the same count.
    std::istringstream in(argument);
    const count_reading reading = read_count(in);
    // For "12a" the extraction takes 12 and std::ws stops at the a, not at the end, so the whole
    // argument is no number. Testing eof() and not the stream's state matters: for "12" the digits
    // already reached the end, and std::ws may then set failbit. A reading out of range skips this
    // check and keeps its outcome, whatever follows the digits.
    if (reading.ok() && !(in >> std::ws).eof()) return {count_reading::outcome::no_number};
    return reading;
}

std::string count_error(const count_reading& reading, const char* argument) {
    std::string quoted;
    // The leading space belongs to the quoted part, so with a null argument the sentences below
    // close up without a double blank.
    if (argument != nullptr) quoted.append(" ").append(quote_argument(argument));
    std::string line = "root_digits: ";
    switch (reading.result) {
        // Adds no reason, so the line makes sense only for a reading whose ok() is false.
        case count_reading::outcome::read:
            break;
        case count_reading::outcome::no_number:
            line += argument != nullptr ? quote_argument(argument) + " is not a number of places"
                                        : "no number of places was read";
            break;
        case count_reading::outcome::above_range:
            line += "the number of places" + quoted + " is out of range: above " +
                    std::to_string(std::numeric_limits<int32_t>::max());
            break;
        case count_reading::outcome::below_range:
            line += "the number of places" + quoted + " is out of range: below " +
                    std::to_string(std::numeric_limits<int32_t>::min());
            break;
    }
    return line + "; no digits are computed";
}
