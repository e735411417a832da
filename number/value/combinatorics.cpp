// Factorials, double factorials, binomial coefficients, primorials, and the
// Fibonacci and Lucas numbers, on runs of wide limbs.
//
// The factorials and the binomial are built from their primes: a sieve lists
// the primes up to n, Legendre's formula (Kummer's, for the binomial) gives
// each one's exponent, and the odd part is the product over the exponents'
// bits, from the top: R = R^2 * P_j, P_j the product of the primes whose
// exponent has bit j set, each P_j a balanced product tree of the primes
// packed into words. The power of two is one shift at the end. Fibonacci and
// Lucas numbers double their index a bit at a time with two squares per bit
// and one product for the last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "number/arbitrary.h"
#include "number/bits/bits.h"
#include "number/magnitude/magnitude.h"
#include "number/wide/mul.h"
#include "number/wide/wide.h"

namespace {

using wide::wlimb;
using run = std::vector<wlimb>;

// The primes up to n (n < 2^32), by a sieve of Eratosthenes over the odd
// numbers, one bit each.
std::vector<uint32_t> primes_to(uint64_t n) {
    std::vector<uint32_t> primes;
    if (n < 2) return primes;
    primes.push_back(2);
    // Bit i stands for 2i + 1, for 2i + 1 <= n.
    const uint64_t count = (n + 1) / 2;
    std::vector<uint64_t> composite((count + 63) / 64);
    for (uint64_t i = 1; i < count; ++i) {
        if ((composite[i / 64] >> (i % 64) & 1) != 0) continue;
        const uint64_t p = 2 * i + 1;
        if (p * p <= n)
            for (uint64_t j = p * p / 2; j < count; j += p)
                composite[j / 64] |= uint64_t{1} << (j % 64);
    }
    // About n / ln n of them: room for n / (ln n - 1.1), above the count for
    // every n from 60 (Rosser and Schoenfeld), with a margin below.
    primes.reserve(
        static_cast<std::size_t>(n < 1000 ? 200 : n / (bits::bit_width(n) * 0.69 - 1.1)));
    for (uint64_t w = 0; w < composite.size(); ++w) {
        uint64_t free = ~composite[w];
        if (w == 0) free &= ~uint64_t{1};  // 1 is no prime
        while (free != 0) {
            const uint64_t i = 64 * w + static_cast<uint64_t>(bits::trailing_zeros(free));
            free &= free - 1;
            if (i >= count) break;
            primes.push_back(static_cast<uint32_t>(2 * i + 1));
        }
    }
    return primes;
}

// The exponent of p in n!: sum of floor(n / p^i), i >= 1 (Legendre).
uint64_t legendre(uint64_t n, uint64_t p) {
    uint64_t e = 0;
    while (n >= p) {
        n /= p;
        e += n;
    }
    return e;
}

// Factors packed into words: each word the product of consecutive factors
// while it fits in 64 bits.
class packer {
public:
    void add(uint64_t f) {
        if (f == 1) return;
        if (word_ > UINT64_MAX / f) {
            words_.push_back(word_);
            word_ = 1;
        }
        word_ *= f;
    }
    // The words, the last one flushed.
    std::vector<uint64_t> words() {
        if (word_ != 1) words_.push_back(word_);
        word_ = 1;
        return std::move(words_);
    }
    bool empty() const { return word_ == 1 && words_.empty(); }

private:
    std::vector<uint64_t> words_;
    uint64_t word_ = 1;
};

// x[0..xn) * y[0..yn) as a run without zero top limbs; either order.
run times(const run& x, const run& y) {
    const run& a = x.size() >= y.size() ? x : y;
    const run& b = x.size() >= y.size() ? y : x;
    run z(a.size() + b.size());
    wide::mul(z.data(), a.data(), a.size(), b.data(), b.size());
    z.resize(wide::significant(z.data(), z.size()));
    return z;
}

run squared(const run& x) {
    run z(2 * x.size());
    wide::sqr(z.data(), x.data(), x.size());
    z.resize(wide::significant(z.data(), z.size()));
    return z;
}

// Below this many words a product tree multiplies word by word (mul_1, the
// run growing by a word a step), above it splits in two halves.
constexpr std::size_t tree_leaf = 24;

// The product of the nonzero words f[0..m), m >= 1, by a balanced tree.
run product_tree(const uint64_t* f, std::size_t m) {
    if (m <= tree_leaf) {
        run z(m);
        z[0] = f[0];
        std::size_t n = 1;
        for (std::size_t i = 1; i < m; ++i) {
            const wlimb carry = wide::mul_1(z.data(), z.data(), n, f[i]);
            if (carry != 0) z[n++] = carry;
        }
        z.resize(n);
        return z;
    }
    const std::size_t half = m / 2;
    return times(product_tree(f, half), product_tree(f + half, m - half));
}

run product_of(std::vector<uint64_t> words) {
    if (words.empty()) return run{1};
    return product_tree(words.data(), words.size());
}

// The number x[0..n) * 2^shift, non-negative.
arbitrary to_number(const run& x, uint64_t shift) {
    const std::size_t offset = shift / 64;
    const unsigned s = static_cast<unsigned>(shift % 64);
    std::vector<wlimb> z(offset + x.size() + 1);
    if (s == 0) {
        std::copy(x.begin(), x.end(), z.begin() + static_cast<std::ptrdiff_t>(offset));
    } else {
        z[offset + x.size()] = wide::lshift(z.data() + offset, x.data(), x.size(), s);
    }
    return magnitude::from_words(z.data(), z.size(), false);
}

// prod p^e(p) over the odd primes, e(p) given by `exponent`, times
// 2^two_exponent: the exponents' bits from the top, R = R^2 * P_j.
template <class exponent_of>
arbitrary from_primes(const std::vector<uint32_t>& primes, exponent_of exponent,
                      uint64_t two_exponent) {
    packer levels[64];
    int top = -1;
    for (std::size_t i = 1; i < primes.size(); ++i) {
        uint64_t e = exponent(primes[i]);
        if (e == 0) continue;
        top = std::max(top, static_cast<int>(bits::bit_width(e)) - 1);
        for (int j = 0; e != 0; ++j, e >>= 1)
            if ((e & 1) != 0) levels[j].add(primes[i]);
    }
    if (top < 0) return to_number(run{1}, two_exponent);
    run r = product_of(levels[top].words());
    for (int j = top - 1; j >= 0; --j) {
        r = squared(r);
        if (!levels[j].empty()) r = times(r, product_of(levels[j].words()));
    }
    return to_number(r, two_exponent);
}

// Refuses a result of about `bits` bits that no number can hold, and one
// whose primes could not be listed (n from 2^32: more than 2^36 bits).
void check_room(double bits, uint64_t n, const char* what) {
    if (bits >= static_cast<double>(magnitude::storable_bits())) throw std::length_error(what);
    if (n >= (uint64_t{1} << 32)) throw std::bad_alloc();
}

// n! for n < 2^32.
arbitrary factorial_of(uint64_t n) {
    const std::vector<uint32_t> primes = primes_to(n);
    return from_primes(
        primes, [n](uint64_t p) { return legendre(n, p); },
        n - static_cast<uint64_t>(bits::ones(n)));
}

// F(k) and F(k - 1) for 1 <= k <= 93.
void small_fibonacci(uint64_t k, uint64_t& f, uint64_t& previous) {
    previous = 0;
    f = 1;
    for (uint64_t i = 1; i < k; ++i) {
        const uint64_t next = f + previous;
        previous = f;
        f = next;
    }
}

// A run of fixed room with its significant length.
struct number_run {
    run w;
    std::size_t n = 0;
};

// z := x + y (lengths xn, yn), z's room enough; z may be x or y.
std::size_t add_runs(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn) {
    if (xn < yn) {
        std::swap(x, y);
        std::swap(xn, yn);
    }
    const wlimb carry = wide::add(z, x, xn, y, yn);
    z[xn] = carry;
    return xn + (carry != 0);
}

// z := x - y >= 0; z may be x.
std::size_t sub_runs(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn) {
    wide::sub(z, x, xn, y, yn);
    return wide::significant(z, xn);
}

// z := x * 2^s for 0 < s < 64; room for xn + 1.
std::size_t shift_run(wlimb* z, const wlimb* x, std::size_t xn, unsigned s) {
    const wlimb out = wide::lshift(z, x, xn, s);
    z[xn] = out;
    return xn + (out != 0);
}

// z := x + a (a >= 0) or x - a (a < 0, x >= |a|), a word.
std::size_t add_small(wlimb* z, std::size_t n, int a) {
    if (a >= 0) {
        const wlimb carry = wide::add_1(z, z, n, static_cast<wlimb>(a));
        z[n] = carry;
        return n + (carry != 0);
    }
    wide::sub_1(z, z, n, static_cast<wlimb>(-a));
    return wide::significant(z, n);
}

// F(k) into f and F(k - 1) into g for k = n >> skip, skip >= 1 and n >= 64,
// by doubling from the top bits of n: with a = F(k), b = F(k - 1),
//   F(2k + 1) = 4a^2 - b^2 + 2(-1)^k,  F(2k - 1) = a^2 + b^2,
//   F(2k) = F(2k + 1) - F(2k - 1).
// Returns k's parity. The runs have room for F(n) and a word more.
bool fibonacci_pair(uint64_t n, unsigned skip, number_run& f, number_run& g) {
    unsigned shift = static_cast<unsigned>(bits::bit_width(n)) - 6;  // n >> shift in [32, 63]
    uint64_t k = n >> shift;
    uint64_t fk = 0, fk1 = 0;
    small_fibonacci(k, fk, fk1);
    f.w[0] = fk;
    f.n = 1;
    g.w[0] = fk1;
    g.n = fk1 != 0;
    const std::size_t room = f.w.size();
    run s1(room), s2(room);
    while (shift > skip) {
        --shift;
        const bool bit = (n >> shift & 1) != 0;
        // s1 = a^2, s2 = b^2.
        wide::sqr(s1.data(), f.w.data(), f.n);
        std::size_t n1 = wide::significant(s1.data(), 2 * f.n);
        std::size_t n2 = 0;
        if (g.n != 0) {
            wide::sqr(s2.data(), g.w.data(), g.n);
            n2 = wide::significant(s2.data(), 2 * g.n);
        }
        // f = 4a^2 - b^2 + 2(-1)^k = F(2k + 1).
        std::size_t fn = shift_run(f.w.data(), s1.data(), n1, 2);
        fn = sub_runs(f.w.data(), f.w.data(), fn, s2.data(), n2);
        fn = add_small(f.w.data(), fn, (k & 1) != 0 ? -2 : 2);
        // g = a^2 + b^2 = F(2k - 1).
        std::size_t gn = add_runs(g.w.data(), s1.data(), n1, s2.data(), n2);
        if (!bit) {
            // (F(2k), F(2k - 1)): F(2k) = F(2k + 1) - F(2k - 1).
            fn = sub_runs(f.w.data(), f.w.data(), fn, g.w.data(), gn);
            k = 2 * k;
        } else {
            // (F(2k + 1), F(2k)): F(2k) = F(2k + 1) - F(2k - 1).
            gn = sub_runs(g.w.data(), f.w.data(), fn, g.w.data(), gn);
            k = 2 * k + 1;
        }
        f.n = fn;
        g.n = gn;
    }
    return (k & 1) != 0;
}

// F(n), or L(n) when `lucas`, for n >= 64: the pair at k = n >> 1, then one
// product:
//   F(2k) = a (a + 2b),            F(2k + 1) = (2a + b)(2a - b) + 2(-1)^k,
//   L(2k) = (a + 2b)^2 - 2(-1)^k,  L(2k + 1) = (a + 2b)(3a + b) - (-1)^k.
run sequence(uint64_t n, bool lucas) {
    const std::size_t room =
        static_cast<std::size_t>(static_cast<double>(n) * 0.6942419136306174 / 64) + 4;
    number_run f, g;
    f.w.assign(room, 0);
    g.w.assign(room, 0);
    const bool odd_k = fibonacci_pair(n, 1, f, g);
    const bool odd_n = (n & 1) != 0;
    run x(room / 2 + 3), y(room / 2 + 3);
    std::size_t xn = 0, yn = 0;
    int correction = 0;
    if (!lucas && !odd_n) {
        // a and a + 2b.
        std::copy(f.w.begin(), f.w.begin() + static_cast<std::ptrdiff_t>(f.n), x.begin());
        xn = f.n;
        yn = shift_run(y.data(), g.w.data(), g.n, 1);
        yn = add_runs(y.data(), y.data(), yn, f.w.data(), f.n);
    } else if (!lucas) {
        // 2a + b and 2a - b.
        xn = shift_run(x.data(), f.w.data(), f.n, 1);
        std::copy(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(xn), y.begin());
        yn = sub_runs(y.data(), y.data(), xn, g.w.data(), g.n);
        xn = add_runs(x.data(), x.data(), xn, g.w.data(), g.n);
        correction = odd_k ? -2 : 2;
    } else {
        // a + 2b, and 3a + b for an odd n.
        xn = shift_run(x.data(), g.w.data(), g.n, 1);
        xn = add_runs(x.data(), x.data(), xn, f.w.data(), f.n);
        if (odd_n) {
            yn = shift_run(y.data(), f.w.data(), f.n, 1);
            yn = add_runs(y.data(), y.data(), yn, f.w.data(), f.n);
            yn = add_runs(y.data(), y.data(), yn, g.w.data(), g.n);
            correction = odd_k ? 1 : -1;
        } else {
            correction = odd_k ? 2 : -2;
        }
    }
    f.w = run();
    g.w = run();
    run z(2 * std::max(xn, yn) + 1);
    std::size_t zn = 0;
    if (lucas && !odd_n) {
        wide::sqr(z.data(), x.data(), xn);
        zn = wide::significant(z.data(), 2 * xn);
    } else {
        if (xn < yn) {
            x.swap(y);
            std::swap(xn, yn);
        }
        wide::mul(z.data(), x.data(), xn, y.data(), yn);
        zn = wide::significant(z.data(), xn + yn);
    }
    zn = add_small(z.data(), zn, correction);
    z.resize(zn);
    return z;
}

// L(n) for n >= 64: for n = m 2^t with m odd, L(m), then t squares,
// L(2k) = L(k)^2 - 2(-1)^k: one square per trailing zero bit of n, where
// doubling costs two.
run lucas_run(uint64_t n) {
    const unsigned t = bits::trailing_zeros(n);
    const uint64_t m = n >> t;
    run l;
    if (m < 64) {
        uint64_t f = 0, previous = 0;
        small_fibonacci(m, f, previous);
        l = run{f + 2 * previous};
    } else {
        l = sequence(m, true);
    }
    for (unsigned i = 0; i < t; ++i) {
        run z(2 * l.size() + 1);
        wide::sqr(z.data(), l.data(), l.size());
        std::size_t zn = wide::significant(z.data(), 2 * l.size());
        zn = add_small(z.data(), zn, i == 0 ? 2 : -2);  // k = m 2^i is odd only for i = 0
        z.resize(zn);
        l = std::move(z);
    }
    return l;
}

}  // namespace

arbitrary arbitrary_detail::factorial(uint64_t n) {
    if (n < 21) {
        uint64_t f = 1;
        for (uint64_t i = 2; i <= n; ++i)
            f *= i;
        return arbitrary(f);
    }
    // log2(n!) < n log2(n).
    check_room(static_cast<double>(n) * bits::bit_width(n), n,
               "arbitrary: a factorial that cannot be stored");
    return factorial_of(n);
}

arbitrary arbitrary_detail::double_factorial(uint64_t n) {
    if (n < 34) {
        uint64_t f = 1;
        for (uint64_t i = n; i > 1; i -= 2)
            f *= i;
        return arbitrary(f);
    }
    check_room(static_cast<double>(n) * bits::bit_width(n) / 2 + 64, n,
               "arbitrary: a double factorial that cannot be stored");
    const uint64_t m = n / 2;
    if ((n & 1) == 0) {
        // (2m)!! = 2^m m!.
        const std::vector<uint32_t> primes = primes_to(m);
        return from_primes(
            primes, [m](uint64_t p) { return legendre(m, p); },
            m + m - static_cast<uint64_t>(bits::ones(m)));
    }
    // (2m + 1)!! = (2m + 1)! / (2^m m!): the odd primes' exponents in n!
    // less theirs in m!.
    const std::vector<uint32_t> primes = primes_to(n);
    return from_primes(
        primes, [n, m](uint64_t p) { return legendre(n, p) - legendre(m, p); }, 0);
}

arbitrary arbitrary_detail::primorial(uint64_t n) {
    if (n < 2) return arbitrary(1);
    // The product of the primes up to n is below e^(1.01624 n) (Rosser and
    // Schoenfeld's bound on theta(n)): under 1.4662 n bits.
    check_room(static_cast<double>(n) * 1.4662 + 64, n,
               "arbitrary: a primorial that cannot be stored");
    const std::vector<uint32_t> primes = primes_to(n);
    packer words;
    for (const uint32_t p : primes)
        words.add(p);
    return to_number(product_of(words.words()), 0);
}

arbitrary arbitrary_detail::fibonacci(uint64_t n) {
    if (n < 64) {
        uint64_t f = 0, previous = 0;
        if (n == 0) return arbitrary(0);
        small_fibonacci(n, f, previous);
        return arbitrary(f);
    }
    const run f = sequence(n, false);
    return magnitude::from_words(f.data(), f.size(), false);
}

arbitrary arbitrary_detail::lucas(uint64_t n) {
    if (n < 64) {
        if (n == 0) return arbitrary(2);
        uint64_t f = 0, previous = 0;
        small_fibonacci(n, f, previous);
        return arbitrary(f + 2 * previous);
    }
    const run l = lucas_run(n);
    return magnitude::from_words(l.data(), l.size(), false);
}

namespace {

// The binomial takes Kummer's exponents for a shorter side k of at least
// n / binomial_prime_ratio, the k factors and a division below. The sieve
// and the exponents cost O(n) whatever k; the factors O(M(k log n) log k)
// and the division by k! about as much again. Chosen by timing binomial(n,
// n / d) for n = 10^4 to 10^8 and d = 4 to 4096 with each way forced (this
// file built with the ratio at 1 and at 10^11), best of 3, pinned to one
// core of an AMD EPYC: the crossing lies near n / 32 at n = 10^5 and near
// n / 200 at 10^7 and 10^8; at n = 10^6 the primes take 2.4 ms at n / 64
// where the factors take 7.9 ms, 2.0 ms at n / 256 where the factors take
// 0.49 ms. arbitrary_bench's binomial_k_n_64 and binomial_k_n_256 rows
// (bench/vocabulary_bench.cpp) time the two sides beside GMP.
constexpr uint64_t binomial_prime_ratio = 128;

// Balanced product of the numbers t[0..m), m >= 1.
arbitrary product_tree(const arbitrary* t, std::size_t m) {
    if (m == 1) return t[0];
    const std::size_t half = m / 2;
    return product_tree(t, half) * product_tree(t + half, m - half);
}

// n (n - 1) ... (n - k + 1) / k! for n >= k >= 1, by the product of the k
// factors and one exact division.
arbitrary falling_over_factorial(const arbitrary& n, uint64_t k) {
    uint64_t w = 0;
    arbitrary numerator;
    if (n.magnitude_u64(w)) {
        packer words;
        for (uint64_t i = 0; i < k; ++i)
            words.add(w - i);
        numerator = to_number(product_of(words.words()), 0);
    } else {
        std::vector<arbitrary> terms;
        terms.reserve(k);
        for (uint64_t i = 0; i < k; ++i)
            terms.push_back(n - arbitrary(i));
        numerator = product_tree(terms.data(), terms.size());
    }
    return numerator / arbitrary_detail::factorial(k);
}

}  // namespace

arbitrary arbitrary::binomial(const arbitrary& n, const arbitrary& k_number) {
    if (k_number.sign() < 0) throw std::domain_error("arbitrary: binomial with a negative k");
    // binomial(-n, k) = (-1)^k binomial(n + k - 1, k), as GMP's mpz_bin_ui.
    if (n.sign() < 0) {
        arbitrary r = binomial(-n + k_number - 1, k_number);
        if (k_number.test_bit(0)) r.negate();
        return r;
    }
    if (n < k_number) return arbitrary(0);
    // The shorter side: binomial(n, k) = binomial(n, n - k), at least 2^k
    // for k <= n / 2, so k beyond 64 bits cannot be stored.
    const arbitrary other = n - k_number;
    const arbitrary& shorter = other < k_number ? other : k_number;
    uint64_t k = 0;
    if (!shorter.magnitude_u64(k))
        throw std::length_error("arbitrary: a binomial coefficient that cannot be stored");
    uint64_t w = 0;
    const bool word = n.magnitude_u64(w);
    if (k == 0) return arbitrary(1);
    if (k == 1) return +n;
    // Kummer's exponents need the primes up to n: for n below 2^32 and k at
    // least n / binomial_prime_ratio; otherwise, the k factors and a division.
    if (!word || w >= (uint64_t{1} << 32) || k < w / binomial_prime_ratio) {
        // binomial(n, k) >= 2^k for k <= n / 2: from k = 2^32, more than 2^32
        // bits, beyond what the factors' list is made for.
        if (k >= (uint64_t{1} << 32)) throw std::bad_alloc();
        return falling_over_factorial(n, k);
    }
    const uint64_t r = w - k;
    const std::vector<uint32_t> primes = primes_to(w);
    // The exponent of p: the carries when adding k and n - k in base p,
    // as the sum over i of floor(n/p^i) - floor(k/p^i) - floor(r/p^i).
    return from_primes(
        primes,
        [w, k, r](uint64_t p) {
            uint64_t e = 0;
            for (uint64_t a = w, b = k, c = r; a >= p;) {
                a /= p;
                b /= p;
                c /= p;
                e += a - b - c;
            }
            return e;
        },
        static_cast<uint64_t>(bits::ones(k) + bits::ones(r) - bits::ones(w)));
}
