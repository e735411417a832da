// The built root_digits program, run as a separate process: its standard
// output is compared byte for byte with transcripts whose digits come from
// GMP's integer square root (or, for the committed file, from the generator
// script beside it), never from the program itself.
#include <fcntl.h>
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/terminal.h"

namespace {

// Both are defined where the build has the program.
#ifdef ROOT_DIGITS_PATH
constexpr const char* program_path = ROOT_DIGITS_PATH;
constexpr const char* tests_source_dir = TESTS_SOURCE_DIR;
constexpr const char* project_version = PROJECT_VERSION_TEXT;  // the project's, in CMake
#else
constexpr const char* program_path = "";
constexpr const char* tests_source_dir = "";
constexpr const char* project_version = "";
#endif

// ---- the expected output ----

// The Chinese texts of the program, spelled in UTF-8 here.
struct labels {
    std::string prompt;
    std::string checked_product;
    std::string heading;
    std::string long_product;
};

labels utf8_labels() {
    return {"請輸入小數位數長度(例如length=12),length = ", "(正確值)test1*=test2等於  ",
            "(3) 兩大數直接相乘" + std::string(62, '='), "value1*=value2等於 "};
}

// `text` converted from UTF-8 to Big5 by iconv; empty when iconv lacks Big5.
std::string to_big5(const std::string& text) {
    iconv_t cd = iconv_open("BIG5", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in = text;
    std::string out(text.size() * 2, '\0');
    char* in_p = in.data();
    std::size_t in_left = in.size();
    char* out_p = out.data();
    std::size_t out_left = out.size();
    const std::size_t rc = iconv(cd, &in_p, &in_left, &out_p, &out_left);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || in_left != 0) return {};
    out.resize(out.size() - out_left);
    return out;
}

labels big5_labels() {
    const labels u = utf8_labels();
    return {to_big5(u.prompt), to_big5(u.checked_product), to_big5(u.heading),
            to_big5(u.long_product)};
}

// What the program writes for `length` places (no pass at all below 0).
// Pass i finds the last digit d of isqrt(2 * 100^i) and traces the
// candidates 0 .. d + 1.
std::string transcript(int length, const labels& text) {
    std::string out = text.prompt + "NO = 2\n";
    mpz_class test_m = 0;
    for (int i = 0; i <= length; ++i) {
        mpz_class radicand;
        mpz_ui_pow_ui(radicand.get_mpz_t(), 100, static_cast<unsigned long>(i));
        radicand *= 2;
        mpz_class root;
        mpz_sqrt(root.get_mpz_t(), radicand.get_mpz_t());
        const long digit = static_cast<long>(mpz_fdiv_ui(root.get_mpz_t(), 10));
        const std::string radicand_text = radicand.get_str();
        for (long j = 0; j <= digit + 1; ++j) {
            out += "i= " + std::to_string(i) + ", n= " + std::to_string(j) + "\n";
            out += "NO = " + radicand_text + "\n";
        }
        test_m = root * 10;
    }
    const mpz_class factor("14142135623731");
    const mpz_class square = factor * factor;
    out += "test = " + factor.get_str() + "\n" + square.get_str() + "\n";
    out += "test1 = " + factor.get_str() + "\ntest2 = " + factor.get_str() + "\n";
    out += text.checked_product + square.get_str() + "\n\n";
    const mpz_class test_m_squared = test_m * test_m;
    out += "testM = " + test_m.get_str() + "\ntestM^2 = " + test_m_squared.get_str() + "\n\n";
    out += text.heading + "\n";
    const mpz_class product = mpz_class("2319236912369126397126937129751923715") *
                              mpz_class("3464647383471938496123123123");
    out += text.long_product + product.get_str() + "\n\n";
    return out;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of `text` that start with `prefix`, without their line ends.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    }
    return found;
}

// ---- running the program ----

using child_process::await_end;
using child_process::output_to;
using child_process::read_until;
using child_process::run_limit;
using child_process::run_result;
using child_process::run_setup;
using child_process::spawn;
using terminal::pseudo_terminal;
using terminal::read_for;

// A run of root_digits, in the current environment or with a locale.
class child_environment : public child_process::environment {
public:
    explicit child_environment(const char* locale, const std::vector<std::string>& arguments = {})
        : environment(program_path, locale, arguments) {}
};

run_result run_with(const run_setup& setup) {
    return child_process::run_with(program_path, setup);
}

// Runs the program with `input` on a pipe as standard input (or with standard
// input closed), standard output and standard error on pipes of their own.
run_result run_piped(const std::string& input, const char* locale = nullptr,
                     bool close_stdin = false) {
    run_setup setup;
    setup.input = input;
    setup.locale = locale;
    setup.close_stdin = close_stdin;
    return run_with(setup);
}

// A one-line notice: some text and exactly one line end, at the end.
bool is_one_line(const std::string& text) {
    return text.size() > 1 && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

bool locale_installed(const char* name) {
    locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (l == static_cast<locale_t>(nullptr)) return false;
    freelocale(l);
    return true;
}

#define REQUIRE_PROGRAM()                                                   \
    do {                                                                    \
        if (*program_path == '\0') GTEST_SKIP() << "root_digits not built"; \
    } while (0)

// ---- piped runs ----

TEST(ProgramTranscript, TwelvePlacesMatchesCommittedFile) {
    REQUIRE_PROGRAM();
    const std::string expected =
        read_file(std::string(tests_source_dir) + "/transcripts/length_12.out");
    ASSERT_FALSE(expected.empty()) << "transcripts/length_12.out is missing";
    // The committed file (from the generator script) and the transcript built
    // here from GMP must tell the same story.
    ASSERT_EQ(transcript(12, big5_labels()), expected);

    const run_result r = run_piped("12\n");
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected);
}

// Counts whose transcripts are built from the rules, and the structure the
// rules imply, checked directly on the program's output.
TEST(ProgramTranscript, SmallCountsFollowTheRules) {
    REQUIRE_PROGRAM();
    const labels big5 = big5_labels();
    ASSERT_FALSE(big5.prompt.empty()) << "iconv has no Big5";
    struct row {
        const char* input;
        int length;
        int trace_pairs;         // pairs of trace lines over all passes
        const char* last_trace;  // the last "i= " line, or "" for none
        const char* test_m;      // the "testM = " value
    };
    const row rows[] = {
        {"-1\n", -1, 0, "", "0"},
        {"-7\n", -1, 0, "", "0"},
        {"0\n", 0, 3, "i= 0, n= 2", "10"},
        {"1\n", 1, 3 + 6, "i= 1, n= 5", "140"},
        {"2\n", 2, 3 + 6 + 3, "i= 2, n= 2", "1410"},
        // Pass 14 finds the digit 9 and so traces every candidate, 0 to 10.
        {"14\n", 14, -1, "i= 14, n= 10", "1414213562373090"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(std::string("input ") + c.input);
        const run_result r = run_piped(c.input);
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, transcript(c.length, big5));

        const std::vector<std::string> trace = lines_starting(r.out, "i= ");
        if (c.trace_pairs >= 0) {
            EXPECT_EQ(trace.size(), static_cast<std::size_t>(c.trace_pairs));
        }
        EXPECT_EQ(trace.empty() ? std::string() : trace.back(), c.last_trace);
        EXPECT_EQ(lines_starting(r.out, "testM = "),
                  std::vector<std::string>{std::string("testM = ") + c.test_m});
        if (c.length < 0) {
            // No pass: the showcase follows the first "NO = " line directly.
            const std::string start = big5.prompt + "NO = 2\ntest = 14142135623731\n";
            EXPECT_EQ(r.out.substr(0, start.size()), start);
        }
    }
}

TEST(ProgramTranscript, TwoHundredPlacesEndOnTheRootOfTwo) {
    REQUIRE_PROGRAM();
    const run_result r = run_piped("200\n");
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, transcript(200, big5_labels()));

    // 201 digits of the root of 2, then the 0 of the last multiplication by 10.
    mpz_class scaled;
    mpz_ui_pow_ui(scaled.get_mpz_t(), 10, 400);
    scaled *= 2;
    mpz_class root;
    mpz_sqrt(root.get_mpz_t(), scaled.get_mpz_t());
    const std::vector<std::string> test_m = lines_starting(r.out, "testM = ");
    const std::vector<std::string> squared = lines_starting(r.out, "testM^2 = ");
    ASSERT_EQ(test_m.size(), 1u);
    ASSERT_EQ(squared.size(), 1u);
    const std::string digits = test_m[0].substr(8);
    EXPECT_EQ(digits, root.get_str() + "0");
    EXPECT_EQ(digits.size(), 202u);
    // The first and the last digits, as Python's math.isqrt(2 * 10**400) gives them.
    EXPECT_EQ(digits.substr(0, 30), "141421356237309504880168872420");
    EXPECT_EQ(digits.substr(190), "782060571470");
    const mpz_class value(digits);
    EXPECT_EQ(mpz_class(squared[0].substr(10)), value * value);

    const std::vector<std::string> no = lines_starting(r.out, "NO = ");
    ASSERT_FALSE(no.empty());
    EXPECT_EQ(no.back(), "NO = 2" + std::string(400, '0'));  // pass 200: 2 * 100^200
}

// Where standard output is a pipe the Big5 bytes go out unchanged, whatever
// the locale.
TEST(ProgramTranscript, PipedOutputKeepsBig5InEveryLocale) {
    REQUIRE_PROGRAM();
    const std::string expected = transcript(12, big5_labels());
    for (const char* locale : {"C", "C.UTF-8", "en_US.UTF-8", "zh_TW.BIG5"}) {
        if (!locale_installed(locale)) continue;
        SCOPED_TRACE(locale);
        const run_result r = run_piped("12\n", locale);
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.out, expected);
    }
}

// ---- bad input ----

// The notices for a count that cannot be read, each one line on standard
// error; the run goes on without a digit pass and ends with status 2.
const std::string no_number_notice =
    "root_digits: no number of places was read; no digits are computed\n";
const std::string above_range_notice =
    "root_digits: the number of places is out of range: above 2147483647; no digits are computed\n";
const std::string below_range_notice =
    "root_digits: the number of places is out of range: below -2147483648; no digits are "
    "computed\n";

// Each input: the count the integer extraction reads from it, or the notice
// where it reads none. A usable count is run as it is, without a word on
// standard error, status 0 (a negative one too); an unusable one gives its
// notice, no digit pass and status 2.
TEST(ProgramBadInput, EveryInputEndsWithTheOutputOfWhatWasRead) {
    REQUIRE_PROGRAM();
    const labels big5 = big5_labels();
    struct row {
        const char* name;
        std::string input;
        std::optional<int> count;
        const std::string* notice;  // where count is empty
    };
    const std::string mebibyte(1 << 20, '9');
    const std::string* const none = &no_number_notice;
    const std::string* const above = &above_range_notice;
    const std::string* const below = &below_range_notice;
    const row rows[] = {
        {"end of input at once", "", std::nullopt, none},
        {"empty line", "\n", std::nullopt, none},
        {"blank lines", " \t\n\n  \n", std::nullopt, none},
        {"letters", "abc\n", std::nullopt, none},
        {"letters before digits", "x12\n", std::nullopt, none},
        {"minus alone", "-\n", std::nullopt, none},
        {"plus alone", "+\n", std::nullopt, none},
        {"sign then blank", "- 5\n", std::nullopt, none},
        {"just above the int range", "2147483648\n", std::nullopt, above},
        {"just below the int range", "-2147483649\n", std::nullopt, below},
        {"eleven digits", "99999999999\n", std::nullopt, above},
        {"twenty digits", "99999999999999999999\n", std::nullopt, above},
        {"plus and twenty digits", "+99999999999999999999\n", std::nullopt, above},
        {"twenty digits then letters", "99999999999999999999abc\n", std::nullopt, above},
        {"1 MiB line of digits", mebibyte + "\n", std::nullopt, above},
        {"1 MiB negative line", "-" + mebibyte + "\n", std::nullopt, below},
        {"binary bytes", std::string("\0\x01\x02\xff\xfe\x80\n", 7), std::nullopt, none},
        {"Big5 text", "\xa4\xa4\xa4\xe5\n", std::nullopt, none},
        {"count then letters", "12abc\n", 12, nullptr},
        {"count then blank and words", "3 xyz\n", 3, nullptr},
        {"count then binary", std::string("2\0\xff\xfe", 4), 2, nullptr},
        {"count then point", "5.7\n", 5, nullptr},
        {"count then hex marker", "0x10\n", 0, nullptr},
        {"count without line end", "1", 1, nullptr},
        {"second line ignored", "4\n9\n", 4, nullptr},
        {"blanks and plus", " \t +2\n", 2, nullptr},
        {"negative zero", "-0\n", 0, nullptr},
        {"negative count then garbage", "-1garbage\n", -1, nullptr},
        {"the lowest int", "-2147483648\n", -2147483647 - 1, nullptr},
        {"1 MiB of leading zeros", std::string(1 << 20, '0') + "3\n", 3, nullptr},
        {"count then 1 MiB of garbage", "2 " + std::string(1 << 20, 'z') + "\n", 2, nullptr},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const run_result r = run_piped(c.input);
        EXPECT_TRUE(r.exited);
        if (c.count) {
            EXPECT_EQ(r.exit_status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out, transcript(*c.count, big5));
        } else {
            EXPECT_EQ(r.exit_status, 2);
            EXPECT_TRUE(is_one_line(r.err)) << "standard error: " << r.err;
            EXPECT_EQ(r.err, *c.notice);
            EXPECT_EQ(r.out, transcript(-1, big5));
        }
    }
}

TEST(ProgramBadInput, ClosedStandardInputCountsAsNoInput) {
    REQUIRE_PROGRAM();
    const run_result r = run_piped("", nullptr, /*close_stdin=*/true);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_TRUE(is_one_line(r.err)) << "standard error: " << r.err;
    EXPECT_EQ(r.err, no_number_notice);
    EXPECT_EQ(r.out, transcript(-1, big5_labels()));
}

// ---- the command line ----

// A run with `arguments` and `input` on standard input.
run_result run_arguments(const std::vector<std::string>& arguments, const std::string& input = "") {
    run_setup setup;
    setup.arguments = arguments;
    setup.input = input;
    return run_with(setup);
}

// What a run that reads `length` from standard input writes after the prompt.
std::string after_the_prompt(int length) {
    const labels big5 = big5_labels();
    return transcript(length, big5).substr(big5.prompt.size());
}

const std::string usage =
    "usage: root_digits [PLACES]\n"
    "       root_digits --help | --version\n";

// A count given as the argument: no prompt and nothing read (standard input
// holds another count); the output is what the run reading the same text
// from standard input writes after its prompt, byte for byte, and the status
// and standard error are that run's too.
TEST(ProgramCommand, CountArgumentWritesWhatTheStdinRunWritesAfterThePrompt) {
    REQUIRE_PROGRAM();
    const labels big5 = big5_labels();
    ASSERT_FALSE(big5.prompt.empty()) << "iconv has no Big5";
    struct row {
        const char* argument;
        int length;
    };
    const row rows[] = {
        {"0", 0},
        {"1", 1},
        {"12", 12},
        {"14", 14},
        {"40", 40},
        {"-1", -1},
        {"-7", -7},
        {"+2", 2},
        {"-0", 0},
        {"007", 7},
        {" 3 ", 3},
        {"\t5", 5},
        {"-2147483648", -2147483647 - 1},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(std::string("argument '") + c.argument + "'");
        const run_result from_stdin = run_piped(std::string(c.argument) + "\n");
        const run_result r = run_arguments({c.argument}, "3\n");
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, after_the_prompt(c.length));
        ASSERT_EQ(from_stdin.out.compare(0, big5.prompt.size(), big5.prompt), 0);
        EXPECT_EQ(r.out, from_stdin.out.substr(big5.prompt.size()));
        EXPECT_EQ(r.exit_status, from_stdin.exit_status);
        EXPECT_EQ(r.err, from_stdin.err);
    }
    // After "--" an argument that looks like an option is the count.
    const run_result r = run_arguments({"--", "-5"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, after_the_prompt(-1));
}

// A count argument that cannot be read as an int: its notice, naming the
// argument, then the run without a digit pass (what the stdin run writes
// after the prompt for no count), status 2. Unlike standard input, an
// argument holds the count and nothing else.
TEST(ProgramCommand, UnreadableCountArgumentSaysWhyAndExitsTwo) {
    REQUIRE_PROGRAM();
    struct row {
        const char* argument;
        const char* notice;  // without "root_digits: " and the end
    };
    const row rows[] = {
        {"abc", "'abc' is not a number of places"},
        {"", "'' is not a number of places"},
        {" ", "' ' is not a number of places"},
        {"-", "'-' is not a number of places"},
        {"12abc", "'12abc' is not a number of places"},
        {"5.7", "'5.7' is not a number of places"},
        {"0x10", "'0x10' is not a number of places"},
        {"1 2", "'1 2' is not a number of places"},
        {"99999999999", "the number of places '99999999999' is out of range: above 2147483647"},
        {"2147483648", "the number of places '2147483648' is out of range: above 2147483647"},
        {"-2147483649", "the number of places '-2147483649' is out of range: below -2147483648"},
        {"99999999999999999999x",
         "the number of places '99999999999999999999x' is out of range: above 2147483647"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(std::string("argument '") + c.argument + "'");
        const run_result r = run_arguments({"--", c.argument});
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.err, std::string("root_digits: ") + c.notice + "; no digits are computed\n");
        EXPECT_EQ(r.out, after_the_prompt(-1));
    }
}

// Every message quotes its argument as a shell reads it back, as coreutils
// quote a file name: control bytes and bytes outside printable ASCII escaped
// inside $'...', a quote as \', and a long argument cut at 64 bytes with
// "..." after it, so that nothing raw reaches the terminal and the line
// stays short.
TEST(ProgramCommand, ArgumentsAreQuotedEscapedAndCut) {
    REQUIRE_PROGRAM();
    const std::string digits_64(64, '9');
    const std::string huge(130000, '9');
    struct row {
        std::vector<std::string> arguments;
        std::string error;  // without "root_digits: " and the end
        bool usage;         // the usage follows (the command line not understood)
    };
    const row rows[] = {
        // An escape sequence, a line end, a tab, a carriage return, DEL, a
        // Big5 byte pair: escaped, in runs, between runs of printable bytes.
        {{"\033[31mred"},
         "$'\\033''[31mred' is not a number of places; no digits are computed",
         false},
        {{"a\nb"}, "'a'$'\\n''b' is not a number of places; no digits are computed", false},
        {{"1\t\r\x7f"},
         "'1'$'\\t\\r\\177' is not a number of places; no digits are computed",
         false},
        {{"\xa4\x40"}, "$'\\244''@' is not a number of places; no digits are computed", false},
        {{"\x01\x1b\xff"},
         "$'\\001\\033\\377' is not a number of places; no digits are computed",
         false},
        {{"\a\b\f\v"}, "$'\\a\\b\\f\\v' is not a number of places; no digits are computed", false},
        // Quotes, alone, inside and at the ends.
        {{"it's"}, "'it'\\''s' is not a number of places; no digits are computed", false},
        {{"'"}, "\\' is not a number of places; no digits are computed", false},
        {{"''x'"}, "\\'\\''x'\\' is not a number of places; no digits are computed", false},
        // At 64 bytes whole; from 65 cut, "..." after the quote.
        {{digits_64},
         "the number of places '" + digits_64 +
             "' is out of range: above 2147483647; no digits are computed",
         false},
        {{digits_64 + "9"},
         "the number of places '" + digits_64 +
             "'... is out of range: above 2147483647; no digits are computed",
         false},
        {{huge},
         "the number of places '" + digits_64 +
             "'... is out of range: above 2147483647; no digits are computed",
         false},
        {{std::string(63, 'x') + "\033"},
         "'" + std::string(63, 'x') + "'$'\\033' is not a number of places; no digits are computed",
         false},
        {{std::string(64, 'x') + "\033"},
         "'" + std::string(64, 'x') + "'... is not a number of places; no digits are computed",
         false},
        // The command line's own messages quote the same way.
        {{"--\033]0;title\a"}, "unknown option '--'$'\\033'']0;title'$'\\a'", true},
        {{"1", huge}, "one number of places only; '" + digits_64 + "'... is one more", true},
        {{"1", "\n"}, "one number of places only; $'\\n' is one more", true},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = c.arguments;
        if (!c.usage) arguments.insert(arguments.begin(), "--");
        const run_result r = run_arguments(arguments, "3\n");
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.err, "root_digits: " + c.error + "\n" + (c.usage ? usage : std::string()));
        EXPECT_EQ(r.out, c.usage ? std::string() : after_the_prompt(-1));
        // Nothing outside printable ASCII but the line ends.
        for (const char byte : r.err)
            ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << int(byte);
    }
}

// --help and --version write to standard output, read nothing and exit 0;
// an error anywhere on the command line wins over both, --help over
// --version.
TEST(ProgramCommand, HelpAndVersion) {
    REQUIRE_PROGRAM();
    const std::string version = std::string("root_digits (arbitrary) ") + project_version + "\n";
    const run_result help = run_arguments({"--help"}, "3\n");
    EXPECT_TRUE(help.exited);
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.compare(0, usage.size(), usage), 0) << help.out;
    // It says what the trace lines mean and what each status says.
    for (const char* part : {"\n  NO = 2 ", "\n  i= I, n= J ", "\n  NO = N ", "2*100^I",
                             "(testM + J)^2 > N", "its digit is J - 1", "\n  testM = T ",
                             "\nExit status:\n", "\n  0  ", "\n  1  ", "\n  2  ", "--version"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << "no '" << part << "' in the help";
    }
    struct row {
        std::vector<std::string> arguments;
        const std::string* out;
    };
    const row rows[] = {
        {{"-h"}, &help.out},
        {{"--version", "--help"}, &help.out},
        {{"--help", "5"}, &help.out},
        {{"--version"}, &version},
        {{"12", "--version"}, &version},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const run_result r = run_arguments(c.arguments, "3\n");
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, *c.out);
    }
}

// A command line that is not understood: one line saying what is wrong and
// the usage on standard error, nothing on standard output, status 2.
TEST(ProgramCommand, UnknownOptionOrSecondCountGivesUsageAndExitsTwo) {
    REQUIRE_PROGRAM();
    struct row {
        std::vector<std::string> arguments;
        const char* error;
    };
    const row rows[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--help=1"}, "unknown option '--help=1'"},
        {{"---"}, "unknown option '---'"},
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"--version", "-q"}, "unknown option '-q'"},
        {{"1", "2"}, "one number of places only; '2' is one more"},
        {{"--", "1", "--help"}, "one number of places only; '--help' is one more"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const run_result r = run_arguments(c.arguments, "3\n");
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("root_digits: ") + c.error + "\n" + usage);
    }
}

// The help and the version go through the same checked output as a run: a
// write that fails gives the write error and status 1.
TEST(ProgramCommand, HelpToAFullDeviceIsAWriteError) {
    REQUIRE_PROGRAM();
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        run_setup setup;
        setup.arguments = {option};
        setup.locale = "C";  // error texts in the C library's English
        setup.output = output_to::full_device;
        const run_result r = run_with(setup);
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.err, std::string("root_digits: write error: ") + std::strerror(ENOSPC) + "\n");
    }
}

// ---- output that fails, memory that runs out ----

// So many places that a whole run would take hours: a run that ends within
// the time limit has stopped early.
const std::string endless_input = "20000\n";

std::string write_error(int error) {
    return std::string("root_digits: write error: ") + std::strerror(error) + "\n";
}

// Each way the output can fail: the run ends with status 1 and one line naming
// the cause, early (the input asks for hours of work; the check after each
// line stops it within seconds), and where every write fails, a short run
// just the same.
TEST(ProgramOutputFails, FailingOutputEndsTheRunEarlyWithStatusOne) {
    REQUIRE_PROGRAM();
    struct row {
        const char* name;
        output_to output;
        int error;
    };
    const row rows[] = {
        {"full device", output_to::full_device, ENOSPC},
        {"closed output", output_to::closed, EBADF},
        // With SIGPIPE ignored the first write after the reader has gone
        // fails with EPIPE.
        {"reader gone", output_to::pipe_closed_early, EPIPE},
    };
    for (const row& c : rows) {
        for (const std::string& input : {endless_input, std::string("5\n")}) {
            // A short run's output fits in the pipe: it may be written whole
            // before the reader goes.
            if (c.output == output_to::pipe_closed_early && input != endless_input) continue;
            SCOPED_TRACE(::testing::Message() << c.name << ", input " << input);
            run_setup setup;
            setup.locale = "C";  // error texts in the C library's English
            setup.input = input;
            setup.output = c.output;
            setup.sigpipe_ignored = true;
            const auto start = std::chrono::steady_clock::now();
            const run_result r = run_with(setup);
            EXPECT_TRUE(r.exited);
            EXPECT_EQ(r.exit_status, 1);
            EXPECT_EQ(r.err, write_error(c.error));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
            if (c.output == output_to::pipe_closed_early) {
                EXPECT_FALSE(r.out.empty());
            }
        }
    }
}

// With SIGPIPE at its default, the signal ends the run once the reader has
// gone, as it does any command, and nothing is written on standard error.
TEST(ProgramOutputFails, ReaderGoneWithSigpipeAtItsDefaultEndsTheRunBySigpipe) {
    REQUIRE_PROGRAM();
    run_setup setup;
    setup.input = endless_input;
    setup.output = output_to::pipe_closed_early;
    const run_result r = run_with(setup);
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.end_signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
}

// A stream that works is not disturbed by the checks: the same bytes, status 0.
TEST(ProgramOutputFails, WorkingOutputIsUnchanged) {
    REQUIRE_PROGRAM();
    run_setup setup;
    setup.input = "40\n";
    for (const bool ignored : {false, true}) {
        setup.sigpipe_ignored = ignored;
        const run_result r = run_with(setup);
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, transcript(40, big5_labels()));
    }
}

// The address and thread sanitizers reserve more address space (for their
// shadow memory) than any small limit allows.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ARBITRARY_TESTS_UNDER_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ARBITRARY_TESTS_UNDER_SHADOW_MEMORY 1
#endif
#endif

// The number of the last pass with a trace line in `out`, or -1.
long last_traced_pass(const std::string& out) {
    const std::vector<std::string> trace = lines_starting(out, "i= ");
    return trace.empty() ? -1 : std::stol(trace.back().substr(3));
}

// Under address-space limits from where the program cannot even be loaded up
// to where it runs through, every run either is refused by the loader, runs
// through with the whole transcript, or ends with exactly one line saying
// that memory ran out (and the pass, which the output reached), status 1, no
// signal and so no core; and some limit ends in that notice. How much the
// program needs depends on the build, so the limits are found by stepping
// up, not fixed.
TEST(ProgramOutOfMemory, SmallAddressSpaceEndsWithOneLineAndStatusOne) {
    REQUIRE_PROGRAM();
#ifdef ARBITRARY_TESTS_UNDER_SHADOW_MEMORY
    GTEST_SKIP() << "the sanitizer reserves more address space than any small limit";
#endif
    const int places = 300;
    const std::string expected = transcript(places, big5_labels());
    run_setup setup;
    setup.input = std::to_string(places) + "\n";
    const auto not_loaded = [](const run_result& r) {
        return r.exited && r.exit_status == 127 && r.out.empty();
    };

    // The first limit, in steps of 256 KiB, at which the program is loaded.
    constexpr std::size_t coarse = 256;
    std::size_t loaded = 1024;
    for (; loaded <= (1u << 20); loaded += coarse) {
        setup.address_space_kib = loaded;
        if (!not_loaded(run_with(setup))) break;
    }
    ASSERT_LE(loaded, 1u << 20) << "the program was never loaded";

    // Then in steps of 8 KiB from below it to well past the first limit at
    // which the program runs through.
    const std::regex notice("root_digits: out of memory( in pass ([0-9]+))?\n");
    int refused = 0;
    int out_of_memory = 0;
    int completed = 0;
    std::size_t first_completed = 0;
    for (std::size_t kib = loaded - coarse; first_completed == 0 || kib < first_completed + coarse;
         kib += 8) {
        SCOPED_TRACE(::testing::Message() << "address space limit " << kib << " KiB");
        setup.address_space_kib = kib;
        const run_result r = run_with(setup);
        std::smatch m;
        if (not_loaded(r)) {
            ++refused;
        } else if (r.exited && r.exit_status == 0) {
            ++completed;
            if (first_completed == 0) first_completed = kib;
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(r.out == expected) << "the transcript differs";
        } else if (r.exited && r.exit_status == 1 && std::regex_match(r.err, m, notice)) {
            ++out_of_memory;
            EXPECT_EQ(expected.compare(0, r.out.size(), r.out), 0)
                << "not a prefix of the transcript";
            if (m[2].matched) {
                const long pass = std::stol(m[2].str());
                const long traced = last_traced_pass(r.out);
                EXPECT_TRUE(traced == pass || traced == pass - 1)
                    << "notice for pass " << pass << ", last trace of pass " << traced;
            }
        } else {
            ADD_FAILURE() << "exited " << r.exited << ", status " << r.exit_status << ", signal "
                          << r.end_signal << ", standard error: " << r.err;
        }
        if (kib > loaded + (64u << 10)) {
            ADD_FAILURE() << "the program never ran through";
            break;
        }
    }
    EXPECT_GT(out_of_memory, 0) << refused << " refused, " << completed << " completed";
}

// ---- a terminal ----

constexpr char pause_prompt[] = "Press any key to continue . . . ";

// The program on a pseudo-terminal, as a user at a console runs it: it is
// answered "12" and Enter once the prompt shows, and one key (no Enter) once
// the closing prompt shows. The terminal echoes the answer and does not turn
// line ends into CR LF, so the screen is the program's bytes with "12\n"
// after the prompt.
TEST(ProgramTerminal, ShowsTheTextForTheLocaleAndWaitsForOneKey) {
    REQUIRE_PROGRAM();
    struct row {
        const char* locale;
        bool shown_as_utf8;
    };
    const row rows[] = {
        {"C.UTF-8", true}, {"en_US.UTF-8", true}, {"zh_TW.BIG5", false}, {"C", false}};
    int tried = 0;
    for (const row& c : rows) {
        if (!locale_installed(c.locale)) continue;
        SCOPED_TRACE(c.locale);
        const pseudo_terminal tty;
        if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
        const int master = tty.master();
        const int slave = tty.slave();
        const termios settings = tty.settings();
        const child_environment env(c.locale);
        const pid_t pid = spawn(tty, env, -1);
        ASSERT_GT(pid, 0);
        ++tried;

        const labels text = c.shown_as_utf8 ? utf8_labels() : big5_labels();
        std::string expected = transcript(12, text);
        expected.insert(text.prompt.size(), "12\n");
        expected += pause_prompt;

        const auto deadline = std::chrono::steady_clock::now() + run_limit;
        std::string screen;
        // The prompt comes at once; a program that writes it in another
        // encoding is not waited for long.
        bool waiting = read_until(master, screen, text.prompt,
                                  std::chrono::steady_clock::now() + std::chrono::seconds(5));
        EXPECT_TRUE(waiting) << "no prompt; the screen: " << screen;
        if (waiting) {
            EXPECT_EQ(write(master, "12\n", 3), 3);
            waiting = read_until(master, screen, pause_prompt, deadline);
            EXPECT_TRUE(waiting) << "no closing prompt; the screen: " << screen;
        }
        if (waiting) {
            // Still running, with the terminal in single-key mode, no echo.
            read_for(master, screen, std::chrono::milliseconds(300));
            int status = 0;
            EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "ended without waiting for a key";
            termios during{};
            EXPECT_EQ(tcgetattr(slave, &during), 0);
            EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "not in single-key mode";
            EXPECT_EQ(screen, expected);
            EXPECT_EQ(write(master, "x", 1), 1);
        }

        const run_result result = await_end(pid, master, screen, deadline);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.exit_status, 0);
        // The key is not echoed; the closing prompt's line is ended.
        EXPECT_EQ(screen, expected + "\n");
        termios after{};
        ASSERT_EQ(tcgetattr(slave, &after), 0);
        EXPECT_EQ(after.c_lflag, settings.c_lflag) << "terminal settings not restored";
    }
    if (tried == 0) GTEST_SKIP() << "none of the locales is installed";
}

// The answer piped in, the output on a terminal: the text is shown for the
// terminal's locale, and with no terminal to read a key from the run ends
// without the closing prompt.
TEST(ProgramTerminal, PipedAnswerEndsWithoutWaiting) {
    REQUIRE_PROGRAM();
    const char* locale = locale_installed("C.UTF-8") ? "C.UTF-8" : "en_US.UTF-8";
    if (!locale_installed(locale)) GTEST_SKIP() << "no UTF-8 locale installed";
    const pseudo_terminal tty;
    if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    int answer[2];
    ASSERT_EQ(pipe2(answer, O_CLOEXEC), 0);
    ASSERT_EQ(write(answer[1], "12\n", 3), 3);
    close(answer[1]);
    const child_environment env(locale);
    const pid_t pid = spawn(tty, env, answer[0]);
    close(answer[0]);
    ASSERT_GT(pid, 0);

    std::string screen;
    const run_result result =
        await_end(pid, tty.master(), screen, std::chrono::steady_clock::now() + run_limit);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(screen, transcript(12, utf8_labels()));
}

// The count as an argument, the program on a terminal: no prompt and no
// answer to wait for, the text shown for the terminal's locale, and the
// closing pause still waits for one key.
TEST(ProgramTerminal, CountArgumentSkipsThePromptAndStillPauses) {
    REQUIRE_PROGRAM();
    const char* locale = locale_installed("C.UTF-8") ? "C.UTF-8" : "en_US.UTF-8";
    if (!locale_installed(locale)) GTEST_SKIP() << "no UTF-8 locale installed";
    const pseudo_terminal tty;
    if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    const child_environment env(locale, {"12"});
    const pid_t pid = spawn(tty, env, -1);
    ASSERT_GT(pid, 0);
    const labels text = utf8_labels();
    const std::string expected = transcript(12, text).substr(text.prompt.size()) + pause_prompt;

    const auto deadline = std::chrono::steady_clock::now() + run_limit;
    std::string screen;
    const bool waiting = read_until(tty.master(), screen, pause_prompt, deadline);
    EXPECT_TRUE(waiting) << "no closing prompt; the screen: " << screen;
    if (waiting) {
        EXPECT_TRUE(terminal::await_one_key_mode(tty, /*echo=*/false))
            << terminal::describe(tty.current());
        read_for(tty.master(), screen, std::chrono::milliseconds(20));
        EXPECT_EQ(screen, expected);
        EXPECT_EQ(write(tty.master(), "x", 1), 1);
    }
    const run_result result = await_end(pid, tty.master(), screen, deadline);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(screen, expected + "\n");
}

// Answers the prompt with -1 (no digit pass) and reads the screen until the
// closing prompt shows and the terminal is in one-key mode without echo.
bool reach_the_pause(const pseudo_terminal& tty, std::string& screen,
                     std::chrono::steady_clock::time_point deadline) {
    bool waiting = read_until(tty.master(), screen, big5_labels().prompt,
                              std::chrono::steady_clock::now() + std::chrono::seconds(5));
    if (waiting) {
        EXPECT_EQ(write(tty.master(), "-1\n", 3), 3);
        waiting = read_until(tty.master(), screen, pause_prompt, deadline);
    }
    EXPECT_TRUE(waiting) << "the screen: " << screen;
    if (!waiting) return false;
    const bool one_key = terminal::await_one_key_mode(tty, /*echo=*/false);
    EXPECT_TRUE(one_key) << terminal::describe(tty.current());
    return one_key;
}

// Runs the program to its closing prompt and sends `sig` there, by its key
// on the terminal when `by_key` (the terminal's control character for it),
// else by kill: the program ends by that signal and the terminal settings
// are as before.
void expect_signal_at_the_pause_ends_the_run(int sig, cc_t by_key = 0) {
    SCOPED_TRACE(strsignal(sig));
    const pseudo_terminal tty;
    if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    const child_environment env("C");
    const pid_t pid = spawn(tty, env, -1);
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + run_limit;
    std::string screen;
    if (reach_the_pause(tty, screen, deadline)) {
        if (by_key != 0) {
            const char key = static_cast<char>(tty.settings().c_cc[by_key]);
            EXPECT_EQ(write(tty.master(), &key, 1), 1);
        } else {
            kill(pid, sig);
        }
    }
    const run_result result = await_end(pid, tty.master(), screen, deadline);
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.end_signal, sig);
    EXPECT_TRUE(terminal::same_settings(tty.current(), tty.settings()))
        << "before: " << terminal::describe(tty.settings())
        << "\nafter:  " << terminal::describe(tty.current());
}

// Interrupted at the closing prompt, the program ends by the interrupt as any
// program would, and the terminal is back in line mode with echo.
TEST(ProgramTerminal, InterruptAtThePauseGivesTheTerminalBack) {
    REQUIRE_PROGRAM();
    expect_signal_at_the_pause_ends_the_run(SIGINT, VINTR);
}

// Other signals that end a program, sent while it waits at the closing
// prompt: it ends by each, and the terminal settings are as before.
TEST(ProgramTerminal, EndingSignalAtThePauseGivesTheTerminalBack) {
    REQUIRE_PROGRAM();
    for (const int sig : {SIGTERM, SIGUSR1, SIGALRM, SIGHUP})
        expect_signal_at_the_pause_ends_the_run(sig);
}

// Stopped at the closing prompt (Ctrl-Z, SIGTSTP), the program gives the
// terminal back while it is stopped; continued (fg, SIGCONT), it waits in
// one-key mode again, and one key without a line end, not echoed, ends the
// run with status 0.
TEST(ProgramTerminal, StopAndContinueAtThePauseKeepsWaitingForOneKey) {
    REQUIRE_PROGRAM();
    const pseudo_terminal tty;
    if (!tty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    const child_environment env("C");
    const pid_t pid = spawn(tty, env, -1, /*own_session=*/false);
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + run_limit;
    std::string screen;
    if (reach_the_pause(tty, screen, deadline)) {
        kill(pid, SIGTSTP);
        const terminal::child_state stop = terminal::await_child(pid, /*until_stopped=*/true);
        EXPECT_TRUE(stop.stopped);
        EXPECT_EQ(stop.stop_signal, SIGTSTP);
        EXPECT_TRUE(terminal::same_settings(tty.current(), tty.settings()))
            << "while stopped: " << terminal::describe(tty.current());
        kill(pid, SIGCONT);
        EXPECT_TRUE(terminal::await_one_key_mode(tty, /*echo=*/false))
            << "after the continuation: " << terminal::describe(tty.current());
        read_for(tty.master(), screen, std::chrono::milliseconds(20));
        EXPECT_EQ(write(tty.master(), "x", 1), 1);
    }
    const run_result result = await_end(pid, tty.master(), screen, deadline);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 0);
    const std::string end = std::string(pause_prompt) + "\n";
    EXPECT_EQ(screen.substr(screen.size() - std::min(screen.size(), end.size())), end)
        << "the key was echoed or the line not ended";
    EXPECT_TRUE(terminal::same_settings(tty.current(), tty.settings()))
        << "before: " << terminal::describe(tty.settings())
        << "\nafter:  " << terminal::describe(tty.current());
}

}  // namespace
