// Bytes: to_bytes and from_bytes against a table of Python's int.to_bytes,
// and against GMP's mpz_export and mpz_import on numbers of every shape;
// export_words and import_words against GMP on every word layout.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "tests/support/normal_form.h"
#include "tests/support/value_shapes.h"

namespace {

using order = arbitrary::byte_order;
using sign = arbitrary::byte_sign;
using shapes::describe;
using shapes::normalized;
using shapes::value_of;

// One case of the table: value is decimal text of any size, and bytes is what the conversion must
// give for that length, byte order and signedness.
struct python_row {
    const char* value;
    std::size_t length;
    bool big;
    bool is_signed;
    const char* bytes;  // hex, or "overflow"
    bool shortest;      // the shortest length that reads back as the value
};

const python_row python_rows[] = {
#include "tests/value/data/bytes_table.inc"
};

// Two lowercase digits for each byte, high half first, in the order of the vector, so that no
// bytes give an empty string. The table's text is compared with this exactly, so its digits must
// be lowercase too.
std::string hex(const std::vector<uint8_t>& b) {
    static const char digit[] = "0123456789abcdef";
    std::string t;
    for (uint8_t c : b) {
        t += digit[c >> 4];
        t += digit[c & 15];
    }
    return t;
}

// GMP's bytes of |v| in the word layout, as mpz_export writes them.
std::vector<uint8_t> gmp_export(const mpz_class& v, int word_order, std::size_t size, int endian) {
    // mpz_sizeinbase reports 1 for zero, so zero is handled apart and counts as no bits.
    const std::size_t bits = v == 0 ? 0 : mpz_sizeinbase(v.get_mpz_t(), 2);
    // Rounds the bits up to whole words and adds one spare word. For 17 bits in words of 2 bytes
    // that is 2 words, 4 bytes, plus 2. The spare keeps the buffer from being empty for zero;
    // mpz_export allocates its own memory when handed a null pointer.
    std::vector<uint8_t> out((bits + 8 * size - 1) / (8 * size) * size + size);
    std::size_t count = 0;
    mpz_export(out.data(), &count, word_order, size, endian, 0, v.get_mpz_t());
    // mpz_export reports the words it wrote, so this drops the spare one. Zero writes none and
    // comes back as an empty vector.
    out.resize(count * size);
    return out;
}

mpz_class gmp_import(const std::vector<uint8_t>& in, int word_order, std::size_t size, int endian) {
    mpz_class v;
    // The word count is a whole division, so in.size() has to be a multiple of size or the last
    // bytes are ignored. The result is never negative, since mpz_import reads no sign.
    mpz_import(v.get_mpz_t(), in.size() / size, word_order, size, endian, 0, in.data());
    return v;
}

std::vector<uint8_t> random_bytes(shapes::generator& gen, std::size_t n) {
    std::vector<uint8_t> b(n);
    // Drawn once for the whole vector: style 0 makes all its bytes 0x00 or 0xFF, and the other
    // styles draw each byte freely.
    const unsigned style = gen.pick(4);  // runs of 0x00 and 0xFF sometimes
    for (uint8_t& c : b)
        c = style == 0 ? static_cast<uint8_t>(gen.pick(2) ? 0xFF : 0x00)
                       : static_cast<uint8_t>(gen.pick(256));
    return b;
}

TEST(Bytes, PythonTable) {
    for (const python_row& r : python_rows) {
        const mpz_class v(r.value);
        const order o = r.big ? order::big : order::little;
        const sign s = r.is_signed ? sign::twos_complement : sign::unsigned_value;
        const std::string expected = r.bytes;
        // The bytes must depend on the value alone, so each row is repeated for every form that
        // every_shape gives of it.
        for (const arbitrary& x : shapes::every_shape(v)) {
            SCOPED_TRACE(std::string(r.value) + " length " + std::to_string(r.length) +
                         (r.big ? " big" : " little") + (r.is_signed ? " signed " : " ") +
                         describe(x));
            if (expected == "overflow") {
                EXPECT_THROW(to_bytes(x, r.length, o, s), std::overflow_error);
                // When to_bytes picks the length itself, a value cannot be too long for it. In the
                // overflow rows that leaves a negative value asked for as unsigned as the case
                // that must still throw.
                if (!r.is_signed && v < 0) {
                    EXPECT_THROW(to_bytes(x, o, s), std::overflow_error);
                }
                continue;
            }
            std::vector<uint8_t> b;
            ASSERT_NO_THROW(b = to_bytes(x, r.length, o, s));
            EXPECT_EQ(hex(b), expected);
            if (!r.is_signed) {
                // Leaving out the sign argument must mean unsigned.
                EXPECT_EQ(hex(to_bytes(x, r.length, o)), expected);
            }
            // Python reads its own bytes back as the value, but for -1 in no bytes.
            if (r.length != 0 || v == 0) {
                // No bytes read back as 0, so a zero length returns the value just when that value
                // is 0. This is why -1 in no bytes is kept out.
                const arbitrary back = arbitrary::from_bytes(b, o, s);
                EXPECT_EQ(value_of(back), v);
                EXPECT_TRUE(normalized(back)) << describe(back);
            }
            if (r.shortest) {
                EXPECT_EQ(hex(to_bytes(x, o, s)), expected);
            }
        }
    }
}

TEST(Bytes, ErrorsNameTheirCause) {
    try {
        // Eight bytes are ample for -1 in two's complement, so the sign is what is refused, and
        // the message has to say so and not blame the length.
        to_bytes(arbitrary(-1), 8, order::big);
        ADD_FAILURE() << "no throw";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "arbitrary: to_bytes: a negative value has no unsigned bytes");
    }
    try {
        // One signed byte ends at 127, so 128 is the first positive value that does not fit.
        to_bytes(arbitrary(128), 1, order::big, sign::twos_complement);
        ADD_FAILURE() << "no throw";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "arbitrary: to_bytes: the value does not fit the length");
    }
    EXPECT_THROW(export_words(arbitrary(1), 0, order::big, order::big), std::invalid_argument);
    const uint8_t byte = 1;
    EXPECT_THROW(arbitrary::import_words(&byte, 1, 0, order::big, order::big),
                 std::invalid_argument);
    // (SIZE_MAX / 2 + 1) * 2 wraps to 0 in size_t, so a plain product would look like an empty
    // input. The throw also has to come before any read, as the pointer has a single byte behind
    // it.
    EXPECT_THROW(arbitrary::import_words(&byte, SIZE_MAX / 2 + 1, 2, order::big, order::big),
                 std::length_error);
}

// to_bytes of every shape against mpz_export, and back through from_bytes;
// two's complement against the value modulo 2^(8 length).
TEST(Bytes, AgainstGmpOnEveryShape) {
    shapes::generator gen(0xB17E5001u);
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        const arbitrary x = gen.any(gen.pick(10) == 0 ? 200 : 12);
        const mpz_class v = value_of(x);
        const std::string before = describe(x);
        SCOPED_TRACE(before + " = " + v.get_str());
        const mpz_class m = abs(v);
        // With words of one byte the order alone places the bytes, highest first for 1 and lowest
        // first for -1. The endian argument changes nothing.
        const std::vector<uint8_t> gmp_big = gmp_export(m, 1, 1, 1);
        if (v >= 0) {
            EXPECT_EQ(to_bytes(x, order::big), gmp_big);
            EXPECT_EQ(to_bytes(x, order::little), gmp_export(m, -1, 1, -1));
        } else {
            EXPECT_THROW(to_bytes(x, order::big), std::overflow_error);
        }
        const std::vector<uint8_t> shortest = to_bytes(x, order::little, sign::twos_complement);
        // Up to two bytes more than needed, so that the sign has to be extended into them: 0x00
        // for a non-negative value and 0xFF for a negative one.
        const std::size_t length = shortest.size() + gen.pick(3);
        const std::vector<uint8_t> b = to_bytes(x, length, order::little, sign::twos_complement);
        mpz_class wrapped = v;
        // Two's complement in length bytes is the value plus 2^(8 length) when negative. For -2 in
        // one byte this is 254, the byte 0xFE.
        if (v < 0) wrapped += mpz_class(1) << (8 * length);
        std::vector<uint8_t> expected = gmp_export(wrapped, -1, 1, -1);
        // mpz_export writes no high zero bytes. In little-endian order those belong at the end, so
        // growing the vector with zeros restores them: 5 in two bytes is 05 00.
        expected.resize(length, 0);
        EXPECT_EQ(b, expected);
        EXPECT_EQ(value_of(arbitrary::from_bytes(b, order::little, sign::twos_complement)), v);
        // One byte fewer than the shortest never holds the value (-1 in no
        // bytes is Python's exception, in the table).
        if (!shortest.empty() && v != -1) {
            // The condition above also keeps size() - 1 from wrapping to a huge length when the
            // shortest form is empty.
            EXPECT_THROW(to_bytes(x, shortest.size() - 1, order::little, sign::twos_complement),
                         std::overflow_error);
        }
        EXPECT_EQ(describe(x), before) << "to_bytes changed its operand";
    }
}

TEST(Bytes, FromBytesAgainstGmp) {
    shapes::generator gen(0xB17E5002u);
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        const std::vector<uint8_t> b = random_bytes(gen, gen.pick(10) == 0 ? 300 : gen.pick(20));
        SCOPED_TRACE(hex(b));
        const mpz_class u = gmp_import(b, 1, 1, 1);
        const arbitrary x = arbitrary::from_bytes(b.data(), b.size(), order::big);
        EXPECT_EQ(value_of(x), u);
        EXPECT_TRUE(normalized(x)) << describe(x);
        // The same bytes back to front and read as little-endian must give the same number.
        std::vector<uint8_t> reversed(b.rbegin(), b.rend());
        EXPECT_EQ(value_of(arbitrary::from_bytes(reversed, order::little)), u);
        mpz_class s = u;
        // A set top bit in the first byte makes the number negative by taking off 2^(8 size). FF
        // 00 reads as 65280 unsigned, and less 65536 it is -256.
        if (!b.empty() && (b[0] & 0x80) != 0) s -= mpz_class(1) << (8 * b.size());
        const arbitrary y = arbitrary::from_bytes(b, order::big, sign::twos_complement);
        EXPECT_EQ(value_of(y), s);
        EXPECT_TRUE(normalized(y)) << describe(y);
        // from_bytes(to_bytes(x)) == x, and the bytes come back as they were.
        EXPECT_EQ(to_bytes(y, b.size(), order::big, sign::twos_complement), b);
    }
}

// Every layout GMP has (words of 1 to 16 bytes, either word order, bytes
// little, big or native within a word) on numbers of every shape.
TEST(Bytes, WordsAgainstGmpOnEveryLayout) {
    // Pairs the number's own constant with GMP's code for the same layout, so one loop variable
    // drives both sides.
    struct layout {
        order o;
        int gmp;
    };
    // Word order has no native entry because mpz_export and mpz_import take just 1 or -1 there.
    // Their 0 for native applies to the bytes within a word.
    const layout word_orders[] = {{order::little, -1}, {order::big, 1}};
    const layout endians[] = {{order::little, -1}, {order::big, 1}, {order::native, 0}};
    // The odd sizes put word boundaries in the middle of 16-bit limbs, and 9 and 16 are wider than
    // a 64-bit word.
    const std::size_t sizes[] = {1, 2, 3, 4, 5, 7, 8, 9, 16};
    shapes::generator gen(0xB17E5003u);
    for (int i = 0; i < 400 && !HasFailure(); ++i) {
        const arbitrary x = gen.any(gen.pick(8) == 0 ? 100 : 10);
        // The words carry no sign, so both the export and the number read back are compared with
        // |x|. A negative x does not come back as itself.
        const mpz_class m = abs(value_of(x));
        for (std::size_t size : sizes) {
            for (const layout& w : word_orders) {
                for (const layout& e : endians) {
                    SCOPED_TRACE(describe(x) + " size " + std::to_string(size) + " order " +
                                 std::to_string(w.gmp) + " endian " + std::to_string(e.gmp));
                    // The two orders are independent. 0x010203 in words of 2 bytes, high word
                    // first but little-endian within each, is 01 00 03 02.
                    const std::vector<uint8_t> words = export_words(x, size, w.o, e.o);
                    ASSERT_EQ(words, gmp_export(m, w.gmp, size, e.gmp));
                    const arbitrary back =
                        arbitrary::import_words(words.data(), words.size() / size, size, w.o, e.o);
                    EXPECT_EQ(value_of(back), m);
                    EXPECT_TRUE(normalized(back)) << describe(back);
                    // Words with zeros and high bits anywhere, GMP reading the same.
                    const std::vector<uint8_t> any = random_bytes(gen, size * gen.pick(12));
                    EXPECT_EQ(value_of(arbitrary::import_words(any.data(), any.size() / size, size,
                                                               w.o, e.o)),
                              gmp_import(any, w.gmp, size, e.gmp));
                }
            }
        }
    }
}

}  // namespace
