// The Big5-to-UTF-8 filter of the console layer on its own, over a string
// buffer: the program's texts, characters split across writes and flushes,
// ASCII, line ends, bytes that are not Big5, long writes and a failing target.
//
// The filter is built with the program (the console library comes with it),
// so these tests are there exactly when the program is.
#ifdef ROOT_DIGITS_PATH

#include "demo/console.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "demo/messages.h"

namespace {

// A string buffer that counts the syncs it is asked for.
class counting_target : public std::stringbuf {
public:
    int syncs = 0;

protected:
    int sync() override {
        ++syncs;
        return std::stringbuf::sync();
    }
};

// A target that takes nothing.
class refusing_target : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// A stream writing through a filter into a counting string buffer.
struct filtered_stream {
    counting_target target;
    big5_to_utf8_buffer filter{&target};
    std::ostream out{&filter};
};

const char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The program's Big5 texts and what they read as.
struct message {
    const char* name;
    std::string big5;
    std::string utf8;
};

const std::vector<message>& program_messages() {
    static const std::vector<message> texts = {
        {"prompt", messages::prompt, "請輸入小數位數長度(例如length=12),length = "},
        {"label of the checked product", messages::label_test1_times_test2,
         "(正確值)test1*=test2等於  "},
        {"heading of the direct product", messages::heading_direct_product,
         "(3) 兩大數直接相乘=============================================================="},
        {"label of the direct product", messages::label_value1_times_value2, "value1*=value2等於 "},
    };
    return texts;
}

// How many whole Big5 characters (a lead byte 0x81..0xFE and the byte after
// it, or any other single byte) the first n bytes of `big5` hold.
std::size_t whole_characters(const std::string& big5, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++count) {
        const unsigned char c = static_cast<unsigned char>(big5[i]);
        const std::size_t length = c >= 0x81 && c <= 0xFE ? 2 : 1;
        if (i + length > n) break;
        i += length;
    }
    return count;
}

// The first k code points of a UTF-8 text.
std::string first_code_points(const std::string& utf8, std::size_t k) {
    std::size_t i = 0;
    for (; i < utf8.size() && k > 0; --k) {
        do {
            ++i;
        } while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80);
    }
    return utf8.substr(0, i);
}

// True when the text does not end inside a UTF-8 sequence.
bool ends_on_a_character(const std::string& utf8) {
    std::size_t i = utf8.size();
    std::size_t continuation = 0;
    while (i > 0 && (static_cast<unsigned char>(utf8[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++continuation;
    }
    if (i == 0) return continuation == 0;
    const unsigned char lead = static_cast<unsigned char>(utf8[i - 1]);
    const std::size_t wanted = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    return continuation == wanted;
}

// The bytes written through a fresh filter in the given pieces, each piece
// followed by a sync when `sync_each` is set, then a final sync.
std::string through_filter(const std::vector<std::string>& pieces, bool sync_each) {
    counting_target target;
    big5_to_utf8_buffer filter(&target);
    for (const std::string& piece : pieces) {
        filter.sputn(piece.data(), static_cast<std::streamsize>(piece.size()));
        if (sync_each) filter.pubsync();
    }
    filter.pubsync();
    return target.str();
}

TEST(Console, ProgramTextsComeOutAsUtf8) {
    for (const message& m : program_messages()) {
        SCOPED_TRACE(m.name);
        filtered_stream f;
        f.out << m.big5 << std::flush;
        EXPECT_EQ(f.target.str(), m.utf8);
        EXPECT_GE(f.target.syncs, 1) << "a flush must reach the target";
        // Finishing adds nothing: nothing was held back.
        f.filter.finish();
        EXPECT_EQ(f.target.str(), m.utf8);
    }
}

// Every split point of every text, with and without a flush between the two
// writes: the flush passes on exactly the characters completed so far, and
// the end result is the whole text.
TEST(Console, CharacterSplitAcrossTwoWritesIsNeverSplit) {
    for (const message& m : program_messages()) {
        for (std::size_t split = 0; split <= m.big5.size(); ++split) {
            SCOPED_TRACE(::testing::Message() << m.name << ", split at byte " << split);
            const std::string first = m.big5.substr(0, split);
            const std::string second = m.big5.substr(split);
            counting_target target;
            big5_to_utf8_buffer filter(&target);
            filter.sputn(first.data(), static_cast<std::streamsize>(first.size()));
            ASSERT_TRUE(ends_on_a_character(target.str())) << "before the flush";
            filter.pubsync();
            ASSERT_EQ(target.str(), first_code_points(m.utf8, whole_characters(m.big5, split)));
            filter.sputn(second.data(), static_cast<std::streamsize>(second.size()));
            filter.pubsync();
            ASSERT_EQ(target.str(), m.utf8);

            ASSERT_EQ(through_filter({first, second}, false), m.utf8);
        }
    }
}

// One byte at a time through the single-character path, a flush after each.
TEST(Console, OneByteAtATimeWithAFlushAfterEach) {
    for (const message& m : program_messages()) {
        SCOPED_TRACE(m.name);
        filtered_stream f;
        for (std::size_t i = 0; i < m.big5.size(); ++i) {
            f.out.put(m.big5[i]);
            f.out.flush();
            ASSERT_EQ(f.target.str(), first_code_points(m.utf8, whole_characters(m.big5, i + 1)))
                << "after byte " << i;
        }
        EXPECT_EQ(f.target.str(), m.utf8);
    }
}

TEST(Console, AsciiPassesThrough) {
    std::string ascii;
    for (int c = 0; c < 0x80; ++c)
        ascii.push_back(static_cast<char>(c));
    EXPECT_EQ(through_filter({ascii}, false), ascii);
    std::vector<std::string> bytes;
    for (char c : ascii)
        bytes.emplace_back(1, c);
    EXPECT_EQ(through_filter(bytes, true), ascii);
}

// std::endl ends the line and flushes through to the target, which is synced.
TEST(Console, LineEndFlushesThroughToTheTarget) {
    filtered_stream f;
    f.out << messages::label_value1_times_value2 << 42 << std::endl;
    EXPECT_EQ(f.target.str(), "value1*=value2等於 42\n");
    EXPECT_GE(f.target.syncs, 1);
    const int before = f.target.syncs;
    f.out << "NO = " << 2 << std::endl;
    EXPECT_EQ(f.target.str(), "value1*=value2等於 42\nNO = 2\n");
    EXPECT_GT(f.target.syncs, before);
}

// A flush passes on every complete character and holds only a lead byte
// whose trail has not come; a later trail completes it.
TEST(Console, FlushHoldsOnlyADanglingLeadByte) {
    filtered_stream f;
    f.out << "ab\xA4\x40\xA4" << std::flush;  // "ab一" and the lead of 一
    EXPECT_EQ(f.target.str(), "ab一");
    f.out << std::flush;
    EXPECT_EQ(f.target.str(), "ab一");
    f.out << "\x40" << std::flush;
    EXPECT_EQ(f.target.str(), "ab一一");
    // 中 (A4 A4, a trail from the upper range), split by a flush, then a line end.
    f.out << "\xA4" << std::flush << "\xA4" << std::endl;
    EXPECT_EQ(f.target.str(), "ab一一中\n");
}

// Bytes that are not Big5 show as U+FFFD; the text after them is not lost,
// and how the bytes are split into writes does not change what comes out.
TEST(Console, BytesThatAreNotBig5BecomeTheReplacementCharacter) {
    const std::string r = replacement;
    struct row {
        const char* name;
        std::string big5;
        std::string utf8;
    };
    const row rows[] = {
        {"byte 0xFF", "\xFF", r},
        {"byte 0xFF between ASCII", std::string("a\xFF") + "b", "a" + r + "b"},
        {"lead byte before a blank", "\xA4 ok", r + " ok"},
        {"lead byte before a line end", "\xA4\n", r + "\n"},
        {"lead byte before DEL", "\xA4\x7F", r + "\x7F"},
        // A pair the converter does not know (reserved, or user-defined)
        // with an ASCII trail: the trail shows as itself.
        {"user-defined pair with an ASCII trail", "\x81\x40", r + "@"},
        // With a trail from the upper range it is one character: the byte
        // after it starts the next one.
        {"unassigned pair with an upper trail", "\xA3\xC0\x40", r + "@"},
        {"unassigned pair, then a character", "\xA3\xC0\xA4\x40", r + "一"},
        {"user-defined pair with an upper trail", "\x81\xA4\x40", r + "@"},
        {"invalid byte, then a character", "\xFF\xA4\x40", r + "一"},
    };
    for (const row& t : rows) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(through_filter({t.big5}, false), t.utf8);
        for (std::size_t split = 0; split <= t.big5.size(); ++split) {
            const std::vector<std::string> pieces = {t.big5.substr(0, split), t.big5.substr(split)};
            EXPECT_EQ(through_filter(pieces, true), t.utf8) << "split at byte " << split;
        }
    }
}

// A lead byte still held when the filter finishes, or is destroyed, comes
// out as U+FFFD; the rest of what was held comes out with it.
TEST(Console, FinishAndDestructionPassOnWhatIsHeld) {
    counting_target target;
    {
        big5_to_utf8_buffer filter(&target);
        filter.sputn(messages::prompt, static_cast<std::streamsize>(sizeof messages::prompt - 1));
        filter.sputc('\xA4');
    }
    EXPECT_EQ(target.str(), program_messages()[0].utf8 + replacement);
    EXPECT_GE(target.syncs, 1);

    counting_target second;
    big5_to_utf8_buffer filter(&second);
    filter.sputc('\xA4');
    filter.pubsync();
    EXPECT_EQ(second.str(), "");
    filter.finish();
    EXPECT_EQ(second.str(), replacement);
}

// Writes longer than what the filter holds before passing text on, split at
// odd places, so that a character straddles every internal boundary.
TEST(Console, LongWritesAreNeverSplitInsideACharacter) {
    const message& m = program_messages()[0];
    std::string big5 = "a";
    std::string utf8 = "a";
    for (int i = 0; i < 300; ++i) {
        big5 += m.big5;
        utf8 += m.utf8;
    }
    for (std::size_t piece : {big5.size(), std::size_t{4095}, std::size_t{1001}, std::size_t{7}}) {
        SCOPED_TRACE(::testing::Message() << "pieces of " << piece << " bytes");
        counting_target target;
        big5_to_utf8_buffer filter(&target);
        for (std::size_t at = 0; at < big5.size(); at += piece) {
            const std::string part = big5.substr(at, piece);
            filter.sputn(part.data(), static_cast<std::streamsize>(part.size()));
            const std::string so_far = target.str();
            ASSERT_TRUE(ends_on_a_character(so_far)) << "after byte " << at + part.size();
            ASSERT_EQ(so_far, utf8.substr(0, so_far.size()));
        }
        filter.pubsync();
        EXPECT_EQ(target.str(), utf8);
    }
}

TEST(Console, FailingTargetFailsTheStream) {
    refusing_target target;
    big5_to_utf8_buffer filter(&target);
    std::ostream out(&filter);
    out << messages::prompt << std::flush;
    EXPECT_TRUE(out.bad());
}

}  // namespace

#endif
