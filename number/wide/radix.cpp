// Radix conversion of wide limb runs by divide and conquer.
#include "number/wide/radix.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "number/bits/bits.h"
#include "number/wide/digits.h"
#include "number/wide/div.h"
#include "number/wide/mul.h"
#include "number/wide/ntt.h"

namespace wide {

namespace {

// The texts whose scaled remainder tree gave up (to_digits_fraction_fallbacks).
std::atomic<std::size_t> fallbacks{0};

// The value of the 8 decimal digits at p, in three steps on one 64-bit word
// instead of eight dependent multiply-adds: the bytes as the word's bytes
// (the first digit lowest), less '0' each; every byte i then
// 10 d_i + d_(i+1) (at most 99: no carry between bytes), the even ones the
// pairs p_0..p_3; and the top half of (p_0 + p_2 2^32)(100 + 10^6 2^32) +
// (p_1 + p_3 2^32)(1 + 10^4 2^32) is 10^6 p_0 + 10^4 p_1 + 100 p_2 + p_3, the
// low halves (100 p_0 + p_1 and p_1) carrying nothing into it.
inline std::uint32_t eight_digits(const char* p) {
    std::uint64_t v = text_word(p) - 0x3030303030303030u;
    v = v * 10 + (v >> 8);
    constexpr std::uint64_t pairs_mask = 0x000000FF000000FFu;
    v = ((v & pairs_mask) * (100 + (std::uint64_t{1000000} << 32)) +
         ((v >> 16) & pairs_mask) * (1 + (std::uint64_t{10000} << 32))) >>
        32;
    return static_cast<std::uint32_t>(v);
}

// The value of the digits [p, p + len); len <= the chunk's digits, so it fits.
inline wlimb chunk_value(const char* p, std::size_t len, unsigned base) {
    wlimb v = 0;
    if (base == 10) {
        for (; len >= 8; p += 8, len -= 8)
            v = v * 100000000 + eight_digits(p);
        for (std::size_t i = 0; i < len; ++i)
            v = v * 10 + (static_cast<unsigned char>(p[i]) - unsigned{'0'});
    } else {
        for (std::size_t i = 0; i < len; ++i)
            v = v * base + digit_value(p[i]);
    }
    return v;
}

// z[0..return) = the value of [first, first + count), not trimmed: one mul_1
// pass by B a chunk, the first chunk taking the digits left over. z holds
// words_for_digits(count, base) wide limbs.
std::size_t linear_from_digits(wlimb* z, const char* first, std::size_t count, unsigned base,
                               const radix_chunk& c) {
    std::size_t n = 0;
    std::size_t take = count % c.digits == 0 ? c.digits : count % c.digits;
    for (const char* p = first; p != first + count; p += take, take = c.digits) {
        // The first chunk meets n == 0, so its shorter width needs no power.
        const wlimb carry = mul_1(z, z, n, c.power, chunk_value(p, take, base));
        if (carry != 0 || n == 0) z[n++] = carry;
    }
    return n;
}

// A power of the chunk, B^e = data[0..size) * 2^(64 shift): its zero low
// wide limbs (B is even in an even base: 10^19 = 2^19 5^19, so about 30% of a
// decimal power's wide limbs) are left out of every product and division, the
// data in a slot carved from one allocation made up front.
struct power {
    wlimb* data;
    std::size_t size;   // data[size - 1] != 0, data[0] != 0
    std::size_t shift;  // zero wide limbs below data

    std::size_t wlimbs() const { return size + shift; }
};

// The power p^2 into `slot` (2 p.size wide limbs), its zero low wide limbs counted
// into the shift.
power squared(const power& p, wlimb* slot) {
    sqr(slot, p.data, p.size);
    std::size_t n = significant(slot, 2 * p.size), low = 0;
    while (slot[low] == 0)
        ++low;
    return {slot + low, n - low, 2 * p.shift + low};
}

// ---- writing ----

// Writes the `count` lowest digits of r in Base backwards to end just before
// `end`, returns the first; a compile-time base, so that each division by it
// is a multiplication.
template <unsigned Base>
char* write_chunk(char* end, wlimb r, std::size_t count) {
    constexpr wlimb b = Base < 2 ? 2 : Base;  // the entries 0 and 1 are never called
    for (std::size_t i = 0; i < count; ++i) {
        *--end = digit_chars[r % b];
        r /= b;
    }
    return end;
}

// "00" "01" ... "99": two decimal digits at a time.
constexpr struct digit_pairs {
    char text[200];
    constexpr digit_pairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
} pairs{};

// The 8 digits of v < 10^8 backwards before `end`, all on one 64-bit word:
// v = 10^4 h + l as two 32-bit lanes; each lane x = 100 a + b with
// a = floor(x 5243 / 2^19) (exact below 43,699; x 5243 < 2^26, so no lane
// reaches the next) as four 16-bit lanes; each z = 10 c + d with
// c = floor(z 103 / 2^10) (exact below 179) as eight bytes, the first digit
// the lowest byte, plus '0' each. The masks drop what the shifts bring down
// from the lane above. Checked against every v below 10^8.
inline char* write_eight(char* end, std::uint32_t v) {
    const std::uint64_t hl = (v / 10000) | (std::uint64_t{v % 10000} << 32);
    const std::uint64_t a = ((hl * 5243) >> 19) & 0x0000007F0000007Fu;
    const std::uint64_t y = a | ((hl - a * 100) << 16);
    const std::uint64_t c = ((y * 103) >> 10) & 0x000F000F000F000Fu;
    const std::uint64_t digits = (c | ((y - c * 10) << 8)) + 0x3030303030303030u;
    end -= 8;
    for (unsigned i = 0; i < 8; ++i)
        end[i] = static_cast<char>(digits >> (8 * i));
    return end;
}

// A whole decimal chunk (19 digits) in three parts below 10^8, each on 32 bits.
template <>
char* write_chunk<10>(char* end, wlimb r, std::size_t count) {
    if (count != 19) {
        for (std::size_t i = 0; i < count; ++i) {
            *--end = static_cast<char>('0' + r % 10);
            r /= 10;
        }
        return end;
    }
    end = write_eight(end, static_cast<std::uint32_t>(r % 100000000));
    r /= 100000000;
    end = write_eight(end, static_cast<std::uint32_t>(r % 100000000));
    const std::uint32_t top = static_cast<std::uint32_t>(r / 100000000);  // below 1000
    end -= 3;
    end[0] = static_cast<char>('0' + top / 100);
    end[1] = pairs.text[2 * (top % 100)];
    end[2] = pairs.text[2 * (top % 100) + 1];
    return end;
}

using chunk_writer = char* (*)(char*, wlimb, std::size_t);

template <std::size_t... B>
constexpr std::array<chunk_writer, sizeof...(B)> writers_of(std::index_sequence<B...>) {
    return {{&write_chunk<static_cast<unsigned>(B)>...}};
}

// writers[b] for b in 2..36 (0 and 1 stand for nothing and are never called).
constexpr std::array<chunk_writer, 37> writers = writers_of(std::make_index_sequence<37>{});

// The number of digits of r in `base`, 0 for 0.
std::size_t digit_count(wlimb r, unsigned base) {
    std::size_t n = 0;
    for (; r != 0; r /= base)
        ++n;
    return n;
}

// The digits of t[0..tn) (trimmed), a chunk per pass of a division by B,
// written backwards before `end`; exactly `width` digits (leading zeros)
// when width != 0, else without leading zeros. Returns the first; t is used
// up. Precondition: t below base^width when width != 0.
char* leaf_digits(char* end, wlimb* t, std::size_t tn, std::size_t width, unsigned base,
                  const radix_chunk& chunk, chunk_writer write) {
    char* const stop = end - width;
    while (tn != 0) {
        const wlimb r = div_1(t, t, tn, chunk.power);
        tn = significant(t, tn);
        end = write(end, r, tn != 0 || width != 0 ? chunk.digits : digit_count(r, base));
    }
    if (width != 0) {
        assert(end >= stop);
        std::fill(stop, end, '0');
        end = stop;
    }
    return end;
}

// Scratch taken and given back in stack order from one allocation sized up
// front.
class word_stack {
public:
    word_stack(wlimb* base, std::size_t size) : top_(base), limit_(base + size) {}
    wlimb* take(std::size_t n) {
        assert(n <= static_cast<std::size_t>(limit_ - top_));
        wlimb* p = top_;
        top_ += n;
        return p;
    }
    wlimb* mark() const { return top_; }
    void release(wlimb* mark) { top_ = mark; }

private:
    wlimb* top_;
    [[maybe_unused]] wlimb* limit_;  // for the assertion
};

// The writing of one conversion: the base, its chunk and the power table
// P_j = B^(2^j), j = 0..J.
struct writer {
    unsigned base;
    radix_chunk chunk;
    chunk_writer write;
    std::vector<power> powers;
    word_stack* stack;
    // The powers long enough for Newton's division, each prepared at its
    // second division (its reciprocal then serves every later division by
    // it; the longest powers, divided by once, keep no reciprocal), in
    // storage reserved for all of them up front.
    std::vector<prepared_divisor> prepared;
    std::vector<std::size_t> prepared_at;  // each power's offset in storage
    std::vector<unsigned> divisions;       // by each power so far
    std::vector<wlimb> storage;
    // The scaled remainder tree: its leaves' level (2^level chunks, the most
    // to_digits_fraction_chunks() allows) and W_j for each power's level.
    std::size_t fraction_leaf_level = SIZE_MAX;  // no tree until reserve_fraction
    std::vector<std::size_t> fraction_words;

    // Sets the tree's levels; returns the scratch its largest root takes.
    std::size_t reserve_fraction(std::size_t n) {
        const std::size_t chunks = std::max<std::size_t>(to_digits_fraction_chunks(), 1);
        fraction_leaf_level = 0;
        while (fraction_leaf_level + 1 < powers.size() &&
               (std::size_t{1} << (fraction_leaf_level + 1)) <= chunks)
            ++fraction_leaf_level;
        std::size_t most = 0, node = 0;
        for (std::size_t j = 0; j < powers.size(); ++j) {
            if (j <= fraction_leaf_level) {
                fraction_words.push_back((std::size_t{1} << j) + 1);
                node = fraction_words[j];  // the leaf's copy
                continue;
            }
            const power& p = powers[j - 1];
            fraction_words.push_back(fraction_words[j - 1] + p.wlimbs());
            const std::size_t w = fraction_words[j], fn = w - p.shift;
            const std::size_t wrap = wrapped_words(fn, p.size);
            // The low half's product and its scratch, then its tree.
            node = wrap + std::max(wrapped_scratch(wrap, fn, p.size), node);
            // fraction_top: the quotient (below xn + w + 1 <= n + w + 1
            // wide limbs), then the dividend (below n + w) and the remainder,
            // or the tree.
            most = std::max(most, n + w + 1 + std::max(n + w + powers[j].size, node));
        }
        if (fraction_leaf_level + 1 >= powers.size()) return 0;  // no tree above a leaf
        // top()'s chain: each quotient at most W_j - |P_j| + 1 <= 2^level + 2 + j
        // wide limbs longer than its xn + 1 (sum the |P_i| below j), and the
        // one level where the tree gives up: r's division too (n + 1).
        return most +
               powers.size() * ((std::size_t{1} << fraction_leaf_level) + 3 + powers.size()) + n +
               1;
    }

    void reserve_prepared() {
        prepared.assign(powers.size(), prepared_divisor{nullptr, nullptr, 0, 0, 0});
        divisions.assign(powers.size(), 0);
        std::size_t words = 0;
        for (const power& p : powers) {
            prepared_at.push_back(words);
            if (p.size >= newton_division_threshold()) words += prepared_divisor_words(p.size);
        }
        storage.resize(words);
    }

    // The prepared divisor of powers[j], or null: one division by it so far,
    // too short for Newton's division, or no room reserved.
    const prepared_divisor* prepared_power(std::size_t j) {
        const power& p = powers[j];
        if (j >= prepared.size() || p.size < newton_division_threshold() ||
            prepared_at[j] + prepared_divisor_words(p.size) > storage.size() || ++divisions[j] < 2)
            return nullptr;
        if (prepared[j].d == nullptr)
            prepared[j] = prepare_divisor(p.data, p.size, storage.data() + prepared_at[j]);
        return &prepared[j];
    }

    // The digits of x[0..xn) (trimmed), a chunk per pass of a division by B,
    // written backwards before `end`; exactly `width` digits (leading zeros)
    // when width != 0, else without leading zeros. Returns the first.
    // Precondition: x below base^width when width != 0.
    char* leaf(char* end, const wlimb* x, std::size_t xn, std::size_t width) {
        wlimb* const mark = stack->mark();
        wlimb* t = stack->take(xn);
        std::copy(x, x + xn, t);
        end = leaf_digits(end, t, xn, width, base, chunk, write);
        stack->release(mark);
        return end;
    }

    // ---- the scaled remainder tree ----
    //
    // A node of level j stands for 2^j chunks: the first 2^j base-B digits of
    // a fraction phi in [0, 1), held as f[0..W_j) with the bounds
    // f - below <= phi 2^(64 W_j) < f + above (a few units each). Its high
    // half is phi itself, whose first 2^(j-1) chunks are floor(phi P_(j-1));
    // its low half is frac(phi P_(j-1)), the middle wide limbs of one product
    // f P_(j-1): a product where the division tree divides (Bernstein,
    // "Scaled remainder trees", 2004). That product is taken modulo
    // 2^(64N) - 1, N >= the wide limbs of f it needs: one cyclic convolution
    // where the transform multiplies, which folds its top (below P) onto its
    // bottom and so may leave the kept wide limbs one unit high. Each low
    // half adds a unit to either bound (P < 2^(64|P|)), a high half's are 1
    // and 2, so W_j = W_(j-1) + |P_(j-1)| keeps them far below the last kept
    // wide limb. The leaves take a chunk a pass of a mul_1 by B (its carry out
    // is the integer part), dropping one wide limb of precision a pass, so a
    // leaf of m chunks has W = m + 1. A fraction within its bounds of a whole
    // number (a run of zeros or of the top digit across a split: the
    // truncations would decide the digits) is not decided: the tree gives up
    // and the division tree writes that text instead. Cost: a product of
    // about 1.7|P| by 0.7|P| wide limbs a node (a cyclic convolution of
    // 1.7|P| where the transform multiplies) where the division tree divides
    // as long, and one division at the root; the thresholds are in
    // to_digits_fraction_chunks().

    struct bounds {
        wlimb below, above;
    };

    // A node's product f[0..fn) D[0..size) modulo 2^(64n) - 1, n =
    // wrapped_words(fn, size): from `cyclic_from` wide limbs of D the
    // transform's cyclic convolution of length n (ntt_mul_wrap), else
    // mul_wrap (the transform from its own threshold, else the whole product
    // folded). The wrap's length is about 2.4 size where the whole product's
    // transform is 3.4 size, and its Toom-3 costs more yet: timed on core 4
    // of the shared AMD EPYC with the AVX-512 variant, size 89: 11.5 us
    // against 9.4 for the whole product, 177: 20.5 against 22.2, 353: 40.5
    // against 65.5, 706: 82 against 186; with the portable one 26 against
    // 36 at 89, 44 against 100 at 177.
    static constexpr std::size_t cyclic_from = 160;
    static std::size_t wrapped_words(std::size_t fn, std::size_t size) {
        return size >= cyclic_from ? ntt_wrap_length(fn) : wrap_length(fn, size);
    }
    static std::size_t wrapped_scratch(std::size_t n, std::size_t fn, std::size_t size) {
        return size >= cyclic_from ? ntt_scratch(n) : mul_wrap_scratch(n, fn, size);
    }
    static void wrapped(wlimb* t, std::size_t n, const wlimb* f, std::size_t fn, const power& p,
                        wlimb* s) {
        if (p.size >= cyclic_from)
            ntt_mul_wrap(t, n, f, fn, p.data, p.size, s);
        else
            mul_wrap(t, n, f, fn, p.data, p.size, s);
    }

    // The 2^j chunks of the node of level j at f[0..W_j), with its bounds,
    // before `end`; `last` where it ends the root's text, so that what
    // follows its chunks is exactly zero.
    bool fraction_node(char* end, const wlimb* f, std::size_t j, bounds b, bool last) {
        if (j <= fraction_leaf_level) return fraction_leaf(end, f, j, b, last);
        const power& p = powers[j - 1];
        const std::size_t w = fraction_words[j], low_w = fraction_words[j - 1];
        const std::size_t half = static_cast<std::size_t>(chunk.digits) << (j - 1);
        assert(low_w + p.wlimbs() == w && low_w >= 2);
        // The high half: f's top low_w wide limbs, the bounds divided by
        // 2^(64|P|), plus the unit truncated away above.
        if (!fraction_node(end - half, f + p.wlimbs(), j - 1, {b.below != 0 ? 1u : 0u, 2}, false))
            return false;
        // The low half: f P = (f D) 2^(64 s); its fraction's top low_w wide
        // limbs are (f D)[size, w - s), which f's top s wide limbs do not
        // reach.
        wlimb* const mark = stack->mark();
        const std::size_t fn = w - p.shift, n = wrapped_words(fn, p.size);
        wlimb* t = stack->take(n);
        wlimb* const product = stack->mark();
        wrapped(t, n, f, fn, p, stack->take(wrapped_scratch(n, fn, p.size)));
        stack->release(product);
        const wlimb* low = t + p.size;
        // With z = f P: phi P in [z - below P, z + above P) / 2^(64 w). The
        // kept low = floor(z / 2^(64|P|)) mod 2^(64 low_w), plus one where
        // the fold carried into it (that carry wraps it to 0 where low is all
        // ones; a fold past 2^(64 n) - 1 leaves low near 0). Its top wide limb
        // neither 0 nor all ones: the whole part is decided (below, above <=
        // 2^(64 (low_w - 1))), and the low half's bounds grow by a unit each.
        const wlimb top = low[low_w - 1];
        const bool decided = top != 0 && top != ~wlimb{0} &&
                             fraction_node(end, low, j - 1, {b.below + 1, b.above + 1}, last);
        stack->release(mark);
        return decided;
    }

    // The 2^j chunks of the fraction f[0..2^j + 1), a mul_1 by B a chunk
    // (its carry out the chunk), most significant first. The root's last
    // chunk is followed by nothing: phi B^(2^j) is whole, so its fraction is
    // 0 and the carry out c, or c + 1 where the truncations left it just
    // below.
    bool fraction_leaf(char* end, const wlimb* f, std::size_t j, bounds b, bool last) {
        const std::size_t m = std::size_t{1} << j, k = chunk.digits;
        std::size_t n = fraction_words[j];
        assert(n == m + 1);
        wlimb* const mark = stack->mark();
        wlimb* t = stack->take(n);
        std::copy(f, f + n, t);
        char* at = end - m * k;
        bool decided = true;
        for (std::size_t i = 0; i < m; ++i, ++t, --n) {
            // phi B in [z - below B, z + above B) / 2^(64 n), z = t B; its
            // whole part is the carry out while the fraction's top wide limb
            // is neither within below + 1 of 0 nor within above + 1 of all
            // ones (b B < b 2^64 <= b 2^(64 (n - 1)), n >= 2).
            wlimb c = mul_1(t, t, n, chunk.power);
            const wlimb top = t[n - 1];
            if (last && i + 1 == m) {
                // The bounds times B are far below half of 2^(64 n).
                c += top >> 63;
                assert(c < chunk.power);
            } else if (top <= b.below || top >= ~wlimb{0} - b.above) {
                decided = false;
                break;
            }
            write(at + k, c, k);
            at += k;
            // Dropping t[0]: each bound becomes ceil(bound B / 2^64), and
            // the truncation adds a unit above.
            b = {scaled(b.below), 1 + scaled(b.above)};
        }
        stack->release(mark);
        return decided;
    }

    // ceil(v B / 2^64).
    wlimb scaled(wlimb v) const {
        wlimb lo;
        const wlimb hi = mul_wide(v, chunk.power, lo);
        return hi + (lo != 0);
    }

    // Exactly (k << j) digits of x[0..xn) < P_j (trimmed) before `end`:
    // split by P_(j-1), the quotient and the remainder each (k << (j-1)).
    char* padded(char* end, const wlimb* x, std::size_t xn, std::size_t j) {
        const std::size_t width = static_cast<std::size_t>(chunk.digits) << j;
        if (j == 0 || xn <= to_digits_leaf_words()) return leaf(end, x, xn, width);
        const power& p = powers[j - 1];
        const std::size_t half = width / 2;
        wlimb* const mark = stack->mark();
        wlimb* q = stack->take(xn + 1);
        const std::size_t qn = divide(q, x, xn, p);
        if (qn == 0) {
            // x < P_(j-1): its digits are the low half's.
            padded(end, x, xn, j - 1);
            std::fill(end - width, end - half, '0');
        } else {
            const wlimb* r = q + qn;
            padded(end, r, significant(r, p.wlimbs()), j - 1);
            padded(end - half, q, significant(q, qn), j - 1);
        }
        stack->release(mark);
        return end - width;
    }

    // q[0..qn) = floor(x / P) and r = q + qn, r[0..|P|) = x mod P, with qn
    // returned (|P| = p.wide limbs(), qn + |P| = xn + 1: q has room for xn + 1
    // wide limbs); 0, writing nothing, where x < P. With P = D 2^(64s):
    // q = floor(floor(x / 2^(64s)) / D), r = (that division's rest) 2^(64s)
    // + (x mod 2^(64s)).
    std::size_t divide(wlimb* q, const wlimb* x, std::size_t xn, const power& p) {
        const std::size_t hn = xn > p.shift ? xn - p.shift : 0;
        const wlimb* hi = x + p.shift;
        if (hn < p.size || (hn == p.size && compare(hi, p.data, hn) < 0)) return 0;
        const std::size_t qn = hn - p.size + 1;
        wlimb* r = q + qn;
        const prepared_divisor* d = prepared_power(static_cast<std::size_t>(&p - powers.data()));
        if (d != nullptr)
            divrem(q, r + p.shift, hi, hn, *d);
        else
            divrem(q, r + p.shift, hi, hn, p.data, p.size);
        std::copy(x, x + p.shift, r);
        return qn;
    }

    // top() split by P_j through the scaled remainder tree: one division of
    // x 2^(64 W_j) by P_j gives the quotient q and, below it, the fraction
    // f = floor(r 2^(64 W_j) / P_j) of the remainder r (bounds {0, 1}), the
    // root of r's tree; where the tree gives up, r from a second division
    // and the division tree. Precondition: P_j < x, W_j >= the shift of P_j.
    char* fraction_top(char* end, const wlimb* x, std::size_t xn, std::size_t j) {
        const power& p = powers[j];
        const std::size_t w = fraction_words[j];
        // x 2^(64 w) / (D 2^(64 s)) = (x 2^(64 (w - s))) / D, floored.
        const std::size_t un = xn + w - p.shift, qn = un - p.size + 1;
        wlimb* const mark = stack->mark();
        wlimb* quotient = stack->take(qn);
        wlimb* const dividend = stack->mark();
        wlimb* r = stack->take(p.size);
        wlimb* u = stack->take(un);
        std::fill(u, u + w - p.shift, 0);
        std::copy(x, x + xn, u + w - p.shift);
        divrem(quotient, r, u, un, p.data, p.size);
        stack->release(dividend);
        const std::size_t width = static_cast<std::size_t>(chunk.digits) << j;
        if (!fraction_node(end, quotient, j, {0, 1}, true)) {
            // The room's last width digits rewritten from r itself.
            fallbacks.fetch_add(1, std::memory_order_relaxed);
            wlimb* q = stack->take(xn + 1);
            const std::size_t n = divide(q, x, xn, p);
            padded(end, q + n, significant(q + n, p.wlimbs()), j);
        }
        end = top(end - width, quotient + w, significant(quotient + w, qn - w));
        stack->release(mark);
        return end;
    }

    // The digits of x[0..xn) (trimmed, non-zero), no leading zero, before
    // `end`: split by the largest P_j of at most half of x's wide limbs, the
    // remainder written padded, the quotient (not zero: P_j < x) the same
    // way again.
    char* top(char* end, const wlimb* x, std::size_t xn) {
        if (xn <= to_digits_leaf_words() || xn < 2) return leaf(end, x, xn, 0);
        // The power nearest half of x: the largest of at most half its
        // wide limbs, or the next when that is nearer and still shorter than x.
        std::size_t j = 0;
        while (j + 1 < powers.size() && 2 * powers[j + 1].wlimbs() <= xn + 1)
            ++j;
        if (j + 1 < powers.size() && powers[j + 1].wlimbs() < xn &&
            2 * powers[j + 1].wlimbs() - xn < xn - 2 * powers[j].wlimbs())
            ++j;
        const power& p = powers[j];
        assert(p.wlimbs() < xn);  // so P < x: a quotient of at least 1
        if (j > fraction_leaf_level && p.size >= to_digits_fraction_words() &&
            fraction_words[j] >= p.shift)
            return fraction_top(end, x, xn, j);
        wlimb* const mark = stack->mark();
        wlimb* q = stack->take(xn + 1);
        const std::size_t qn = divide(q, x, xn, p);
        assert(qn != 0);
        end = padded(end, q + qn, significant(q + qn, p.wlimbs()), j);
        end = top(end, q, significant(q, qn));
        stack->release(mark);
        return end;
    }
};

}  // namespace

namespace {

// chunk_of's answers for bases 0..36 (0 and 1 unused), made once at compile
// time: every short text asks for its base's chunk, and the loop that finds it
// (a division and up to 63 checked products) cost more than the reading of a
// 20-digit decimal text itself.
constexpr struct radix_chunks {
    radix_chunk of[37];
    constexpr radix_chunks() : of() {
        for (unsigned base = 0; base <= 36; ++base) {
            radix_chunk c{0, 1};
            while (base >= 2 && c.power <= std::numeric_limits<wlimb>::max() / base) {
                c.power *= base;
                ++c.digits;
            }
            of[base] = c;
        }
    }
} radix_chunk_table;

}  // namespace

radix_chunk chunk_of(unsigned base) {
    assert(base >= 2 && base <= 36);
    return radix_chunk_table.of[base];
}

namespace {

// The decimal chunk, as constants for the short decimal reader.
constexpr unsigned decimal_chunk_digits = radix_chunk_table.of[10].digits;
constexpr wlimb decimal_chunk_power = radix_chunk_table.of[10].power;
static_assert(decimal_chunk_digits == 19, "10^19 < 2^64 < 10^20");

}  // namespace

std::size_t words_for_digits(std::size_t count, unsigned base) {
    assert(base >= 2 && base <= 36);
    // Each digit is below 2^6 (base <= 36 < 64): bits below 6*count, and at
    // most ceil(log2(base)) = bit_width(base - 1) bits a digit.
    const unsigned per_digit = bits::bit_width(base - 1);
    return count / wlimb_bits * per_digit +
           (count % wlimb_bits * per_digit + wlimb_bits - 1) / wlimb_bits + 1;
}

// Default from bench/tune_text_gcd.cpp (core 4 of the shared AMD EPYC, texts
// of up to two leaves read linearly, 8 digits a step): in us, leaves of 32 /
// 64 chunks, 3,000 digits 7.0 / 8.1, 10^4 46.5 / 49.4, 3*10^4 217 / 223,
// 10^5 1,300 / 1,333 (8 and 16 within 2% of 32 throughout), 3*10^5 4,351 /
// 3,898; texts of up to 64 chunks (1,216 digits) stay linear, as with
// leaves of 64 before (1,000 digits: 1.1 us, and by the tree of leaves of
// 32 1.3). With the leaves then widened to 2^L of 32 to 65 chunks (the top
// product balanced), parse alternated with the build before on core 4:
// 3,000 digits 6.7 -> 6.1 us, 10^4 43.9 -> 37.9, 3*10^4 201 -> 192, 10^5
// 1,190 -> 885.
std::size_t& from_digits_leaf_chunks() {
    static std::size_t leaf = 32;
    return leaf;
}

std::size_t from_digits(wlimb* z, const char* first, std::size_t count, unsigned base) {
    assert(base >= 2 && base <= 36 && count >= 1);
    if (base == 10 && count <= 2 * decimal_chunk_digits) {
        // Up to two decimal chunks (below 10^38 < 2^127): the low 19 digits
        // and those above them as two words, joined by one product; the
        // divisions by a chunk's digits that the general loop takes (its base
        // not known at compile time) cost about as much as the reading.
        const std::size_t high = count > decimal_chunk_digits ? count - decimal_chunk_digits : 0;
        const wlimb low = chunk_value(first + high, count - high, 10);
        if (high == 0) {
            z[0] = low;
            return low != 0 ? 1 : 0;
        }
        wlimb product_low;
        const wlimb product_high =
            mul_wide(chunk_value(first, high, 10), decimal_chunk_power, product_low);
        z[0] = product_low + low;
        z[1] = product_high + (z[0] < low ? 1 : 0);  // below 2^127: no carry out
        return significant(z, 2);
    }
    const radix_chunk c = chunk_of(base);
    const std::size_t chunks = (count + c.digits - 1) / c.digits;
    const std::size_t least = std::max<std::size_t>(from_digits_leaf_chunks(), 1);
    // Up to two leaves, linearly: a second leaf's passes cost less than the
    // power B^leaf and the product by it.
    if ((chunks + 1) / 2 <= least)
        return significant(z, linear_from_digits(z, first, count, base, c));
    // 2^L leaves of `least` to 2 `least` + 1 chunks (chunks / 2^L >= least >
    // chunks / 2^(L+1)), so that the top block is as long as those below it
    // and the top product is balanced: with leaves of `least` chunks alone a
    // top block of a few chunks would take the square of the longest power
    // and a product by it of those few chunks (10^4 digits, leaves of 32:
    // 527 chunks, the top product 15 chunks by B^512, the square 177 wide
    // limbs).
    std::size_t tops = 1;
    while (chunks / tops / 2 >= least)
        tops *= 2;
    const std::size_t leaf = (chunks + tops - 1) / tops;

    // Leaves of `leaf` chunks, the blocks counted from the last digit: block j
    // holds the digits [count - (j+1)*leaf*k, count - j*leaf*k), the top one
    // what is left. A block at level l (leaf blocks at level 0) is below
    // P_l = B^(leaf*2^l) and has a slot of stride s_l = s_0 * 2^l wide limbs,
    // s_0 = |P_0|: P_(l+1) = P_l^2 has at most 2|P_l| wide limbs and a block's
    // product hi*P_l (|hi| <= |P_l|) writes at most 2 s_l.
    std::size_t blocks = (chunks + leaf - 1) / leaf;
    const std::size_t leaf_digits = leaf * c.digits;
    // |P_0| <= leaf + 1 (B^leaf < 2^(64 leaf)); levels until one block is left.
    std::size_t levels = 0;
    for (std::size_t b = blocks; b > 1; b = (b + 1) / 2)
        ++levels;
    const std::size_t s0 = leaf + 1;
    // The power table holds P_0..P_(levels-1), P_l in a slot of s0 * 2^l
    // wide limbs; a level buffer holds ceil(blocks/2^l) slots of s0 * 2^l wide limbs,
    // at most 2^levels * s0 (blocks <= 2^levels).
    const std::size_t level_words = s0 << levels;
    std::size_t power_words = 0;
    for (std::size_t l = 0; l < levels; ++l)
        power_words += s0 << l;
    std::vector<wlimb> arena(power_words + 2 * level_words, 0);  // its one allocation
    std::vector<power> powers(levels);
    {
        wlimb* at = arena.data();
        // P_0 = B^leaf by leaf - 1 passes of mul_1 by B.
        at[0] = c.power;
        std::size_t n = 1;
        for (std::size_t i = 1; i < leaf; ++i) {
            const wlimb carry = mul_1(at, at, n, c.power);
            if (carry != 0) at[n++] = carry;
        }
        std::size_t low = 0;
        while (at[low] == 0)
            ++low;
        powers[0] = {at + low, n - low, low};
        for (std::size_t l = 1; l < levels; ++l)
            powers[l] = squared(powers[l - 1], at + (s0 << l) - s0);
    }
    wlimb* from = arena.data() + power_words;
    wlimb* to = from + level_words;
    for (std::size_t j = 0; j < blocks; ++j) {
        const std::size_t end = count - std::min(count, j * leaf_digits);
        const std::size_t begin = end - std::min(end, leaf_digits);
        linear_from_digits(from + j * s0, first + begin, end - begin, base, c);
    }
    std::size_t stride = s0;
    for (std::size_t l = 0; l < levels; ++l) {
        // Slot j of `to` = slot 2j+1 * P_l + slot 2j, or slot 2j alone at the
        // top of an odd count.
        const power& p = powers[l];
        const std::size_t pairs = (blocks + 1) / 2;
        for (std::size_t j = 0; j < pairs; ++j) {
            wlimb* out = to + j * 2 * stride;
            const wlimb* lo = from + 2 * j * stride;
            const std::size_t hn = 2 * j + 1 < blocks ? significant(lo + stride, stride) : 0;
            if (hn == 0) {
                std::copy(lo, lo + stride, out);
                std::fill(out + stride, out + 2 * stride, 0);
                continue;
            }
            const wlimb* hi = lo + stride;
            // hi*P = hi*D 2^(64s), P = D 2^(64s).
            std::fill(out, out + p.shift, 0);
            if (hn >= p.size) {
                mul(out + p.shift, hi, hn, p.data, p.size);
            } else {
                mul(out + p.shift, p.data, p.size, hi, hn);
            }
            // hi*P + lo < (hi + 1)*P <= 2^(64 hn) * P: no carry out of hn + |P|;
            // lo < P has at most |P| wide limbs.
            const std::size_t n = hn + p.wlimbs();
            const wlimb carry = add(out, out, n, lo, significant(lo, stride));
            assert(carry == 0);
            (void)carry;
            std::fill(out + n, out + 2 * stride, 0);
        }
        blocks = pairs;
        stride *= 2;
        std::swap(from, to);
    }
    const std::size_t n = significant(from, stride);
    std::copy(from, from + n, z);
    return n;
}

std::size_t to_digits_fraction_fallbacks() {
    return fallbacks.load(std::memory_order_relaxed);
}

std::size_t digits_for_words(std::size_t n, unsigned base) {
    // A value below 2^(64n) has at most floor(64n / floor(log2(base))) + 1
    // digits.
    unsigned low_bits = 0;
    while ((2u << low_bits) <= base)
        ++low_bits;
    return n * wlimb_bits / low_bits + 1;
}

// Default from bench/tune_text_gcd.cpp on an AMD EPYC: leaves of 8 to 15
// wide limbs the fastest at every size from 50 wide limbs (30 within 3%, 60 and more
// slower by 5 to 30%).
std::size_t& to_digits_leaf_words() {
    static std::size_t leaf = 15;
    return leaf;
}

// Default from bench/tune_text_gcd.cpp (core 4 of the shared AMD EPYC, the
// tree from powers of 3,000 wide limbs, its products by mul_wrap alone): leaves of 8 to 64 chunks
// within the noise of each other from 5,000 to 200,000 wide limbs (16: 149 ms at 100,000, 318 ms at
// 200,000, against 217 and 498 by divisions); a leaf of m chunks costs m^2/2 wide limb products, a
// level above it one product of about 1.7 by 0.7 times its length.
std::size_t& to_digits_fraction_chunks() {
    static std::size_t leaf = 16;
    return leaf;
}

// Default from bench/tune_text_gcd.cpp (core 4 of the shared AMD EPYC, the
// nodes' products cyclic from 160 wide limbs): the tree's root is one
// division with a quotient as long as x, where the division tree's first
// split has one as long as x's excess over the power, so the tree pays
// where the levels below it are many and long. In ms, by divisions / with
// the tree from powers of 1,000 / of 3,000 wide limbs: 5,000 wide limbs
// 3.52 / 3.91 / 3.56, 15,000 13.9 / 11.7 / 12.3, 50,000 59.4 / 46.7 /
// 46.4, 200,000 306 / 214 / 218; from 100 or 300, 5,000 took 4.4 and 4.2.
std::size_t& to_digits_fraction_words() {
    static std::size_t words = 3000;
    return words;
}

char* to_digits(char* end, const wlimb* x, std::size_t n, unsigned base) {
    assert(base >= 2 && base <= 36);
    n = significant(x, n);
    if (n == 0) return end;
    if (n <= to_digits_leaf_words() && n <= 16) {
        // One leaf, its copy on the stack: no allocation.
        wlimb t[16];
        std::copy(x, x + n, t);
        return leaf_digits(end, t, n, 0, base, chunk_of(base), writers[base]);
    }
    writer w{base, chunk_of(base), writers[base], {}, nullptr, {}, {}, {}, {}, SIZE_MAX, {}};
    // Powers P_j while 2|P_j| <= n + 1, the largest top() splits by, and the
    // first past it (or not: below). |P_j| > 2^(j-1) (B > 2^57), so none past j = cap - 1,
    // cap = ceil(log2(n + 1)) + 2; P_j in slot j, of 2^j wide limbs (|P_j| <= 2^j).
    std::size_t cap = 2;
    while ((std::size_t{1} << (cap - 2)) < n + 1)
        ++cap;
    // The scratch, all of it up front: the power table; the chain of top()
    // (q and r of xn + 1 wide limbs at each level, xn shrinking to at most 3/4:
    // below 4n + 5 cap); padded() at depth j (|P_(j-1)| + 1 wide limbs each, below
    // 2^(j+1) + j <= 2n + 2 + cap in all); one leaf's copy (at most n);
    // the scaled remainder tree's (reserve_fraction).
    const std::size_t power_words = (std::size_t{1} << cap) - 1;
    const std::size_t stack_words = 8 * n + 8 * cap + 64;
    // Left as allocated (every word is written before it is read), so that
    // only the words the conversion reaches take memory. The tree splits by
    // powers shorter than x alone: below its threshold, the table and the
    // stack in one allocation; else the table, then (its sizes known) the
    // stack with the tree's scratch, both before a digit is written.
    const bool tree = n > to_digits_fraction_words();
    std::unique_ptr<wlimb[]> table(new wlimb[power_words + (tree ? 0 : stack_words)]);
    w.powers.reserve(cap);
    w.powers.push_back({table.get(), 1, 0});
    table[0] = w.chunk.power;
    // The first past is squared only where top() may split x by it (nearer
    // half of x, the test top() makes): its length is 2a - 1 or 2a, a the
    // last one's, so that is known before its square, the longest of all;
    // for a smaller x top() prefers it the less.
    for (std::size_t a = 1; 2 * a <= n + 1; a = w.powers.back().wlimbs()) {
        const std::size_t least = 2 * a - 1;
        if (2 * least > n + 1 && !(least < n && 2 * a <= n && 2 * least - n < n - 2 * a)) break;
        const std::size_t j = w.powers.size();
        assert(j < cap);
        w.powers.push_back(squared(w.powers.back(), table.get() + ((std::size_t{1} << j) - 1)));
    }
    std::unique_ptr<wlimb[]> arena;
    wlimb* bottom = table.get() + power_words;
    std::size_t words = stack_words;
    if (tree) {
        words += w.reserve_fraction(n);
        arena.reset(new wlimb[words]);
        bottom = arena.get();
    }
    word_stack stack(bottom, words);
    w.stack = &stack;
    w.reserve_prepared();
    return w.top(end, x, n);
}

}  // namespace wide
