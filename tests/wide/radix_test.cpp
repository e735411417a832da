// Text by divide and conquer (number/wide/radix.h): reading and writing in
// every base, each algorithm forced around its threshold and far past it
// (leaves of one chunk, of a few, the built defaults, and one leaf for the
// whole text, which is the linear algorithm alone), against GMP's
// mpz_set_str / mpz_get_str, on the texts that reach the carries: runs of
// the top digit, powers of the base and their neighbours, runs of zeros,
// leading zeros and signs.
#include "number/wide/radix.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "number/arbitrary.h"
#include "number/wide/digits.h"
#include "number/wide/div.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"
#include "tests/support/scoped_threshold.h"

namespace {

using shapes::describe;
using shapes::normalized;
using shapes::value_of;

struct leaves {
    const char* name;
    std::size_t read, write;
    // The scaled remainder tree's leaves (chunks) and the powers it starts
    // from (wide limbs).
    std::size_t fraction_chunks, fraction_words;
};

// Every split taken down to one chunk or word, the tree from every power;
// a few; the built defaults; the division tree alone; none at all.
std::vector<leaves> every_leaves() {
    return {{"one", 1, 1, 1, 0},
            {"few", 3, 2, 2, 0},
            {"defaults", wide::from_digits_leaf_chunks(), wide::to_digits_leaf_words(),
             wide::to_digits_fraction_chunks(), wide::to_digits_fraction_words()},
            {"divisions", 3, 2, SIZE_MAX, SIZE_MAX},
            {"linear", SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX}};
}

// The thresholds of `l` for the scope.
struct scoped_leaves {
    explicit scoped_leaves(const leaves& l)
        : read(wide::from_digits_leaf_chunks(), l.read),
          write(wide::to_digits_leaf_words(), l.write),
          chunks(wide::to_digits_fraction_chunks(), l.fraction_chunks),
          words(wide::to_digits_fraction_words(), l.fraction_words) {}
    shapes::scoped_threshold read, write, chunks, words;
};

const char digit_chars[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Texts of `n` digits of `base` (n >= 1) whose values sit where the
// conversions carry: b^n - 1, b^(n-1), b^(n-1) - 1 and + 1, random digits,
// random runs of zeros and of the top digit, and random digits behind
// leading zeros.
std::vector<std::string> hard_texts(shapes::generator& gen, int base, std::size_t n) {
    const char top = digit_chars[base - 1];
    std::vector<std::string> t;
    t.push_back(std::string(n, top));
    t.push_back("1" + std::string(n - 1, '0'));
    if (n > 1) t.push_back(std::string(n - 1, top));
    if (n > 1) t.push_back("1" + std::string(n - 2, '0') + "1");
    std::string random, runs;
    for (std::size_t i = 0; i < n; ++i)
        random += digit_chars[gen.pick(static_cast<std::size_t>(base))];
    while (runs.size() < n) {
        const std::size_t len = 1 + gen.pick(60);
        const char c = gen.pick(3) == 0 ? digit_chars[gen.pick(static_cast<std::size_t>(base))]
                                        : (gen.pick(2) ? '0' : top);
        runs.append(len, c);
    }
    runs.resize(n);
    runs[0] = '1';
    t.push_back(random);
    t.push_back(runs);
    t.push_back(std::string(1 + gen.pick(40), '0') + random);
    return t;
}

// Reads `text` (maybe signed) every way there is and writes it back, each
// against GMP.
void check_text(const std::string& text, int base) {
    const mpz_class v(text, base);
    const std::string shown = "base " + std::to_string(base) + ": " + text.substr(0, 60) +
                              (text.size() > 60 ? "... (" + std::to_string(text.size()) + ")" : "");
    arbitrary x(77);
    const auto r = from_chars(text.data(), text.data() + text.size(), x, base);
    ASSERT_EQ(r.ec, std::errc{}) << shown;
    ASSERT_EQ(r.ptr, text.data() + text.size()) << shown;
    ASSERT_EQ(value_of(x), v) << shown;
    ASSERT_TRUE(normalized(x)) << describe(x);

    const arbitrary p = arbitrary::parse(" " + text + "\n", base);
    ASSERT_EQ(value_of(p), v) << shown;
    ASSERT_TRUE(normalized(p)) << describe(p);
    if (base == 10) {
        std::istringstream in(text + " 5");
        arbitrary s, after;
        in >> s >> after;
        ASSERT_TRUE(in) << shown;
        ASSERT_EQ(value_of(s), v) << shown;
        ASSERT_EQ(after, 5) << shown;
    }
    ASSERT_EQ(to_string(x, base), v.get_str(base)) << shown;
    if (base == 10) {
        ASSERT_EQ(to_string(x), v.get_str()) << shown;
    }
}

// The lengths around the splits of `base` for the leaf sizes set now: one
// chunk, one leaf, two and three leaves, one either side of each.
std::vector<std::size_t> lengths_around(int base, std::size_t leaf) {
    const std::size_t k = wide::chunk_of(static_cast<unsigned>(base)).digits;
    std::vector<std::size_t> n = {1, 2, k - 1, k, k + 1, 2 * k + 1};
    if (leaf < 1000) {
        for (std::size_t m : {leaf, 2 * leaf, 3 * leaf, 4 * leaf + 1}) {
            n.push_back(m * k - 1);
            n.push_back(m * k);
            n.push_back(m * k + 1);
        }
    }
    return n;
}

// The one digit table (number/wide/digits.h), both ways: every byte's value
// against the "C" locale's classes, every digit character read back, and the
// uppercase of every byte.
TEST(DigitTable, EveryByteAndEveryDigit) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(testing::Message() << "byte " << c);
        unsigned want = 36;
        if (c >= '0' && c <= '9') want = static_cast<unsigned>(c - '0');
        if (c >= 'a' && c <= 'z') want = static_cast<unsigned>(c - 'a' + 10);
        if (c >= 'A' && c <= 'Z') want = static_cast<unsigned>(c - 'A' + 10);
        EXPECT_EQ(wide::digit_value(static_cast<char>(c)), want);
    }
    EXPECT_EQ(sizeof wide::digit_chars, 37u);
    for (unsigned d = 0; d < 36; ++d)
        EXPECT_EQ(wide::digit_value(wide::digit_chars[d]), d) << "digit " << d;
    // Uppercase: the letters alone change, each to the digit of the same value.
    std::string every_byte(256, '\0');
    for (int c = 0; c < 256; ++c)
        every_byte[static_cast<std::size_t>(c)] = static_cast<char>(c);
    std::string upper = every_byte;
    wide::uppercase_digits(&upper[0], &upper[0] + upper.size());
    for (int c = 0; c < 256; ++c) {
        const char was = every_byte[static_cast<std::size_t>(c)];
        const char now = upper[static_cast<std::size_t>(c)];
        const bool letter = (c >= 'a' && c <= 'z');
        EXPECT_EQ(now, letter ? static_cast<char>(c - 'a' + 'A') : was) << "byte " << c;
        EXPECT_EQ(wide::digit_value(now), wide::digit_value(was)) << "byte " << c;
    }
}

// The room for `count` digits: enough for the largest value of that many
// digits (base^count - 1), and the bound of ceil(log2(base)) bits a digit, so
// never more than one wide limb above it.
TEST(RadixConversion, WordsForDigitsHoldTheLargestValue) {
    for (unsigned base = 2; base <= 36; ++base) {
        unsigned per_digit = 0;
        while ((1u << per_digit) < base)
            ++per_digit;
        for (std::size_t count : {1, 2, 3, 19, 63, 64, 65, 127, 128, 129, 1000, 4096, 100001}) {
            SCOPED_TRACE(testing::Message() << count << " digits of base " << base);
            mpz_class largest;
            mpz_ui_pow_ui(largest.get_mpz_t(), base, count);
            largest -= 1;
            const std::size_t words = wide::words_for_digits(count, base);
            EXPECT_GE(64 * words, mpz_sizeinbase(largest.get_mpz_t(), 2));
            EXPECT_EQ(words, (count * per_digit + 63) / 64 + 1);
        }
    }
}

TEST(RadixConversion, EveryBaseAroundTheSplits) {
    shapes::generator gen(0x5AD1C001u);
    for (const leaves& l : every_leaves()) {
        SCOPED_TRACE(l.name);
        const scoped_leaves scoped(l);
        for (int base = 2; base <= 36 && !HasFailure(); ++base) {
            for (std::size_t n : lengths_around(base, l.read)) {
                for (const std::string& t : hard_texts(gen, base, n)) {
                    check_text(t, base);
                    check_text("-" + t, base);
                }
            }
        }
    }
}

TEST(RadixConversion, RandomLengthsInEveryBase) {
    shapes::generator gen(0x5AD1C002u);
    for (const leaves& l : every_leaves()) {
        SCOPED_TRACE(l.name);
        const scoped_leaves scoped(l);
        for (int i = 0; i < 4 && !HasFailure(); ++i) {
            for (int base = 2; base <= 36; ++base) {
                const std::size_t n = 1 + gen.pick(gen.pick(4) == 0 ? 4000 : 400);
                for (const std::string& t : hard_texts(gen, base, n))
                    check_text(gen.pick(2) ? "-" + t : t, base);
            }
        }
    }
}

TEST(RadixConversion, FarPastTheThresholds) {
    // Many levels of the power table with the defaults, and with leaves of
    // one chunk the deepest tree; decimal and a base whose chunk is short.
    shapes::generator gen(0x5AD1C003u);
    for (const leaves& l : every_leaves()) {
        if (l.read == SIZE_MAX) continue;  // the linear algorithm: covered above
        SCOPED_TRACE(l.name);
        const scoped_leaves scoped(l);
        for (int base : {10, 36, 7}) {
            for (const std::string& t : hard_texts(gen, base, 30000 + gen.pick(3000)))
                check_text(t, base);
        }
    }
}

// With Newton's division from 9 wide limbs, every power of the table past
// that divides by its prepared reciprocal from its second division on.
TEST(RadixConversion, PreparedPowersAgainstGmp) {
    shapes::generator gen(0x5AD1C005u);
    const shapes::scoped_threshold by_newton(wide::newton_division_threshold(), 9);
    const shapes::scoped_threshold steps(wide::newton_reciprocal_threshold(), 9);
    const shapes::scoped_threshold write(wide::to_digits_leaf_words(), 2);
    const shapes::scoped_threshold divisions(wide::to_digits_fraction_words(), SIZE_MAX);
    for (int base : {10, 7})
        for (const std::size_t digits : {std::size_t{700}, std::size_t{5000}})
            for (const std::string& t : hard_texts(gen, base, digits + gen.pick(300)))
                check_text(t, base);
}

// wide::to_digits of v against GMP's mpz_get_str, the room's bytes before
// the first digit left as they were.
void check_words(const mpz_class& v, unsigned base) {
    const std::size_t n = mpz_size(v.get_mpz_t());
    std::vector<wide::wlimb> x(n);
    mpz_export(x.data(), nullptr, -1, sizeof(wide::wlimb), 0, 0, v.get_mpz_t());
    std::string buffer(wide::digits_for_words(n, base), '#');
    char* end = &buffer[0] + buffer.size();
    char* first = wide::to_digits(end, x.data(), n, base);
    ASSERT_EQ(std::string(first, end), v.get_str(static_cast<int>(base)))
        << "base " << base << ", " << n << " words";
    ASSERT_EQ(std::string(&buffer[0], first),
              std::string(static_cast<std::size_t>(first - &buffer[0]), '#'));
}

// The scaled remainder tree from every power, with leaves of 1, 2, 3 and 16
// chunks: random numbers are written by it (no text given up), and the
// numbers whose splits fall in a run of zeros or of the top digit (base^k,
// base^k - 1, runs across the splits) are given up and written by the
// division tree, each against GMP.
TEST(RadixConversion, ScaledRemainderTreeAgainstGmp) {
    shapes::generator gen(0x5AD1C006u);
    const shapes::scoped_threshold write(wide::to_digits_leaf_words(), 2);
    const shapes::scoped_threshold words(wide::to_digits_fraction_words(), 0);
    for (const std::size_t chunks : {1, 2, 3, 16}) {
        SCOPED_TRACE(testing::Message() << chunks << " chunks a leaf");
        const shapes::scoped_threshold leaf(wide::to_digits_fraction_chunks(), chunks);
        for (const unsigned base : {10u, 7u, 36u, 3u}) {
            for (int i = 0; i < 12 && !HasFailure(); ++i) {
                const std::size_t n = 3 + gen.pick(i % 4 == 0 ? 2500 : 150);
                std::vector<wide::wlimb> x(n);
                for (wide::wlimb& w : x)
                    w = (static_cast<wide::wlimb>(gen.pick(1u << 31)) << 33) ^
                        (static_cast<wide::wlimb>(gen.pick(1u << 31)) << 2) ^ gen.pick(4);
                x[n - 1] |= 1;
                mpz_class v;
                mpz_import(v.get_mpz_t(), n, -1, sizeof(wide::wlimb), 0, 0, x.data());
                const std::size_t before = wide::to_digits_fraction_fallbacks();
                check_words(v, base);
                EXPECT_EQ(wide::to_digits_fraction_fallbacks(), before)
                    << "a random number given up, base " << base << ", " << n << " words";
            }
            const std::size_t before = wide::to_digits_fraction_fallbacks();
            const std::size_t k = wide::chunk_of(base).digits;
            for (const std::size_t digits : {std::size_t{40} * k, 333 * k + 5, 2000 * k - 1}) {
                for (const std::string& t : hard_texts(gen, static_cast<int>(base), digits))
                    check_words(mpz_class(t, static_cast<int>(base)), base);
            }
            EXPECT_GT(wide::to_digits_fraction_fallbacks(), before) << "base " << base;
        }
    }
}

// The built defaults, and the tree's power threshold at a power's length
// (1,412 nonzero wide limbs for B^2048 in decimal) and one past it, on
// numbers long enough that top() splits by that power and by the next.
TEST(RadixConversion, ScaledRemainderTreeAtItsThreshold) {
    shapes::generator gen(0x5AD1C007u);
    for (const std::size_t words :
         {std::size_t{1412}, std::size_t{1413}, wide::to_digits_fraction_words()}) {
        SCOPED_TRACE(testing::Message() << "the tree from " << words << " wide limbs");
        const shapes::scoped_threshold from(wide::to_digits_fraction_words(), words);
        for (const std::size_t digits :
             {std::size_t{80000}, std::size_t{99000}, std::size_t{175000}}) {
            for (const std::string& t : hard_texts(gen, 10, digits + gen.pick(1000)))
                check_words(mpz_class(t, 10), 10);
        }
    }
}

TEST(RadixConversion, WordRunsBothWays) {
    // The kernels on their own: words to digits to words, zero words and
    // all-ones words included, and the digits' count bound met.
    shapes::generator gen(0x5AD1C004u);
    for (const leaves& l : every_leaves()) {
        SCOPED_TRACE(l.name);
        const scoped_leaves scoped(l);
        for (int i = 0; i < 60 && !HasFailure(); ++i) {
            const std::size_t n = 1 + gen.pick(i % 10 == 0 ? 600 : 60);
            std::vector<wide::wlimb> x(n);
            for (wide::wlimb& w : x) {
                switch (gen.pick(4)) {
                    case 0:
                        w = 0;
                        break;
                    case 1:
                        w = ~wide::wlimb{0};
                        break;
                    default:
                        w = (static_cast<wide::wlimb>(gen.pick(1u << 31)) << 33) ^
                            gen.pick(1u << 31);
                }
            }
            const unsigned base = 2 + static_cast<unsigned>(gen.pick(35));
            std::string buffer(wide::digits_for_words(n, base), '#');
            char* end = &buffer[0] + buffer.size();
            char* first = wide::to_digits(end, x.data(), n, base);
            const std::string digits(first, end);
            mpz_class v;
            mpz_import(v.get_mpz_t(), n, -1, sizeof(wide::wlimb), 0, 0, x.data());
            ASSERT_EQ(digits, v == 0 ? std::string() : v.get_str(static_cast<int>(base)))
                << "base " << base << ", " << n << " words";
            if (digits.empty()) continue;
            std::vector<wide::wlimb> back(wide::words_for_digits(digits.size(), base), 7);
            const std::size_t m = wide::from_digits(back.data(), first, digits.size(), base);
            ASSERT_EQ(m, wide::significant(x.data(), n));
            for (std::size_t j = 0; j < m; ++j)
                ASSERT_EQ(back[j], x[j]) << "word " << j << ", base " << base;
        }
    }
}

}  // namespace
