#include "demo/console.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>  // IWYU pragma: keep
#include <cstring>
#include <iostream>

#include "terminal/key.h"

namespace {

constexpr char replacement[] = "\xef\xbf\xbd";  // U+FFFD in UTF-8

bool is_lead_byte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

iconv_t open_converter() {
    iconv_t cd = iconv_open("UTF-8", "CP950");
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "BIG5");
    return cd;
}

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

big5_to_utf8_buffer::big5_to_utf8_buffer(std::streambuf* target)
    : target_(target), converter_(open_converter()) {}

big5_to_utf8_buffer::~big5_to_utf8_buffer() {
    finish();
    if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
}

void big5_to_utf8_buffer::finish() {
    convert(true);
    target_->pubsync();
}

big5_to_utf8_buffer::int_type big5_to_utf8_buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    if (pending_.size() >= 4096 && !convert(false)) return traits_type::eof();
    return c;
}

std::streamsize big5_to_utf8_buffer::xsputn(const char* s, std::streamsize n) {
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.size() >= 4096 && !convert(false)) return 0;
    return n;
}

int big5_to_utf8_buffer::sync() {
    if (!convert(false)) return -1;
    return target_->pubsync();
}

bool big5_to_utf8_buffer::convert(bool final_flush) {
    // The complete characters: single bytes, and lead bytes with their trail.
    std::size_t complete = 0;
    while (complete < pending_.size()) {
        if (!is_lead_byte(static_cast<unsigned char>(pending_[complete]))) {
            ++complete;
        } else if (complete + 1 < pending_.size()) {
            complete += 2;
        } else {
            break;
        }
    }
    if (final_flush) complete = pending_.size();

    std::string out;
    out.reserve(complete * 3 / 2 + 16);
    if (converter_ == reinterpret_cast<iconv_t>(-1)) {
        out.assign(pending_, 0, complete);  // no converter: pass the bytes on
    } else {
        char* in = pending_.data();
        std::size_t in_left = complete;
        char chunk[1024];
        while (in_left > 0) {
            char* o = chunk;
            std::size_t o_left = sizeof chunk;
            const std::size_t rc = iconv(converter_, &in, &in_left, &o, &o_left);
            out.append(chunk, sizeof chunk - o_left);
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
                // EILSEQ, or EINVAL for a lead byte left at the very end:
                // show one replacement. A lead byte and a non-ASCII byte after
                // it are one unknown character, as the scan above counted
                // them, so both go: the next character then starts at the
                // same byte however the text was split into writes. An ASCII
                // byte after a lead byte is shown itself.
                const bool unknown_pair = in_left > 1 &&
                                          is_lead_byte(static_cast<unsigned char>(in[0])) &&
                                          static_cast<unsigned char>(in[1]) >= 0x80;
                const std::size_t skip = unknown_pair ? 2 : 1;
                out += replacement;
                in += skip;
                in_left -= skip;
                iconv(converter_, nullptr, nullptr, nullptr, nullptr);
            }
        }
    }
    pending_.erase(0, complete);
    const auto size = static_cast<std::streamsize>(out.size());
    return target_->sputn(out.data(), size) == size;
}

console_output::console_output() {
    if (isatty(STDOUT_FILENO) == 0) return;
    if (!locale_is_utf8()) return;
    std::cout.flush();
    original_ = std::cout.rdbuf();
    filter_ = new big5_to_utf8_buffer(original_);
    std::cout.rdbuf(filter_);
}

console_output::~console_output() {
    if (filter_ == nullptr) return;
    std::cout.flush();
    std::cout.rdbuf(original_);
    delete filter_;
}

void pause_console(std::ostream& out) {
    if (isatty(STDIN_FILENO) == 0) return;
    out << "Press any key to continue . . . " << std::flush;
    read_console_key(/*echo=*/false);
    out << std::endl;
}
