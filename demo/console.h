// The console layer of the program: the closing pause and the display of
// Big5 text on a UTF-8 terminal.
#ifndef ARBITRARY_DEMO_CONSOLE_H
#define ARBITRARY_DEMO_CONSOLE_H

#include <iconv.h>

#include <iosfwd>
#include <streambuf>
#include <string>

// A stream buffer that takes Big5 bytes and passes them on to `target` as
// UTF-8. A lead byte whose trail byte has not arrived yet is held back, so a
// character is never split across two writes; every sync (std::endl, flush)
// passes on all complete characters and syncs the target. A byte that is not
// Big5 is passed on as U+FFFD.
class big5_to_utf8_buffer : public std::streambuf {
public:
    explicit big5_to_utf8_buffer(std::streambuf* target);
    ~big5_to_utf8_buffer() override;
    big5_to_utf8_buffer(const big5_to_utf8_buffer&) = delete;
    big5_to_utf8_buffer& operator=(const big5_to_utf8_buffer&) = delete;

    // Passes on what is held back, a dangling lead byte included (as U+FFFD).
    void finish();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    // Converts and passes on the complete characters of `pending_`.
    bool convert(bool final_flush);

    std::streambuf* target_;
    iconv_t converter_;
    std::string pending_;
};

// For the life of the object, std::cout shows Big5 as UTF-8 when standard
// output is a terminal and the locale's character set (after
// setlocale(LC_ALL, "")) is UTF-8. Everywhere else the bytes go out unchanged.
class console_output {
public:
    console_output();
    ~console_output();
    console_output(const console_output&) = delete;
    console_output& operator=(const console_output&) = delete;

private:
    big5_to_utf8_buffer* filter_ = nullptr;
    std::streambuf* original_ = nullptr;
};

// The closing pause. With a terminal on standard input: writes a prompt line
// to `out` and waits for one key, no echo, no Enter needed (read_console_key:
// a key of several bytes, such as an arrow key's escape sequence, is read
// whole; the terminal is given back whatever caught signal ends or stops the
// run meanwhile).
// Without one: returns at once and writes nothing.
void pause_console(std::ostream& out);

#endif
