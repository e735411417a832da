// Primality: trial division, Baillie-PSW, Miller-Rabin rounds, and the next
// and previous primes by a sieve over a window.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "number/arbitrary.h"
#include "number/magnitude/magnitude.h"
#include "number/wide/prime.h"

namespace {

using wide::wlimb;

// The odd primes below 2^16, by Eratosthenes' sieve, once.
const std::vector<uint32_t>& odd_primes() {
    static const std::vector<uint32_t> primes = [] {
        constexpr uint32_t bound = 1u << 16;
        std::vector<bool> composite(bound, false);
        std::vector<uint32_t> found;
        for (uint32_t p = 3; p < bound; p += 2) {
            if (composite[p]) continue;
            found.push_back(p);
            for (uint64_t m = uint64_t{p} * p; m < bound; m += 2 * p)
                composite[m] = true;
        }
        return found;
    }();
    return primes;
}

// How many of odd_primes() lie below the bound.
std::size_t primes_below(uint32_t bound) {
    const std::vector<uint32_t>& p = odd_primes();
    return static_cast<std::size_t>(std::lower_bound(p.begin(), p.end(), bound) - p.begin());
}

// Consecutive primes of odd_primes()[0..count) gathered into products below
// 2^64, so that one pass over a number's words gives its residues modulo
// every prime of a group.
struct prime_group {
    uint64_t product;
    std::size_t first, last;  // odd_primes()[first..last)
};

std::vector<prime_group> groups_of(std::size_t count) {
    const std::vector<uint32_t>& p = odd_primes();
    std::vector<prime_group> groups;
    for (std::size_t i = 0; i < count;) {
        prime_group g{1, i, i};
        while (g.last < count && g.product <= UINT64_MAX / p[g.last])
            g.product *= p[g.last++];
        groups.push_back(g);
        i = g.last;
    }
    return groups;
}

// The trial division's primes: those below 1000.
const std::vector<prime_group>& trial_groups() {
    static const std::vector<prime_group> groups = groups_of(primes_below(1000));
    return groups;
}

// ---- below 2^64 ----

uint64_t mul_mod(uint64_t a, uint64_t b, uint64_t n) {
    return static_cast<uint64_t>(static_cast<arbitrary_detail::uint128>(a) * b % n);
}

uint64_t pow_mod(uint64_t b, uint64_t e, uint64_t n) {
    uint64_t r = 1;
    for (b %= n; e != 0; e >>= 1) {
        if ((e & 1) != 0) r = mul_mod(r, b, n);
        b = mul_mod(b, b, n);
    }
    return r;
}

// Whether n is prime, exactly: trial division by the primes below 1000,
// then Miller-Rabin to the seven bases that no composite below 2^64 passes
// (Jim Sinclair's set).
bool word_is_prime(uint64_t n) {
    if (n < 2) return false;
    if (n % 2 == 0) return n == 2;
    const std::vector<uint32_t>& primes = odd_primes();
    for (std::size_t i = 0; i < primes.size() && primes[i] < 1000; ++i) {
        if (n % primes[i] == 0) return n == primes[i];
    }
    if (n < 1000 * 1000) return true;
    uint64_t d = n - 1;
    unsigned s = 0;
    while (d % 2 == 0) {
        d /= 2;
        ++s;
    }
    for (const uint64_t base :
         {2ull, 325ull, 9375ull, 28178ull, 450775ull, 9780504ull, 1795265022ull}) {
        const uint64_t a = base % n;
        if (a == 0) continue;
        uint64_t x = pow_mod(a, d, n);
        if (x == 1 || x == n - 1) continue;
        bool witness = true;
        for (unsigned r = 1; r < s && witness; ++r) {
            x = mul_mod(x, x, n);
            if (x == n - 1) witness = false;
        }
        if (witness) return false;
    }
    return true;
}

// ---- above it ----

// Whether an odd x >= 2^64 (as words w) with no prime factor below 1000 is
// a Baillie-PSW probable prime: the strong test to base 2, then the strong
// Lucas test with the first D of 5, -7, 9, -11, ... for which (D/x) = -1.
// A square x has no such D; it is told by is_square once five D's gave
// none (a square's symbols are never -1).
bool baillie_psw(const std::vector<wlimb>& w, const arbitrary& x) {
    if (!wide::strong_probable_prime_base2(w.data(), w.size())) return false;
    int64_t d = 5;
    for (int tried = 0;; ++tried) {
        const int j = jacobi(arbitrary(d), x);
        if (j == -1) break;
        if (j == 0) return false;  // |d| < x shares a factor with x
        if (tried == 4 && is_square(x)) return false;
        d = d > 0 ? -(d + 2) : 2 - d;
    }
    return wide::strong_lucas_probable_prime(w.data(), w.size(), d);
}

std::vector<wlimb> words_of(const arbitrary& x) {
    const magnitude::view m(x);
    std::vector<wlimb> w = magnitude::to_words(m.data(), m.size());
    w.resize(wide::significant(w.data(), w.size()));
    return w;
}

// Whether a prime below 1000 divides the words w (of a number above them).
bool has_small_factor(const std::vector<wlimb>& w) {
    const std::vector<uint32_t>& primes = odd_primes();
    for (const prime_group& g : trial_groups()) {
        const uint64_t r = wide::mod_1(w.data(), w.size(), g.product);
        for (std::size_t i = g.first; i < g.last; ++i)
            if (r % primes[i] == 0) return true;
    }
    return false;
}

// The prime nearest to start in one direction, start itself included: start
// odd, above 2^64 - 2^62 (so far above every sieving prime), and the prime
// sought at least 2^64 - 2^62. Windows of odd candidates start + 2j (or
// start - 2j going down), j < window: each prime p below the bound crosses
// out the j with p | start +- 2j, from start's residue modulo p (found for
// groups of primes at once, then stepped by 2*window from window to
// window); the survivors, in order, take Baillie-PSW.
arbitrary sieve_search(arbitrary start, bool up) {
    const std::size_t bits = start.bit_length();
    // The bound grows with the length, as the tests the sieve saves do:
    // 2^11 at 64 bits, 2^15 from 1,024. A candidate costs the bound's primes
    // a step each, a survivor a strong test (a square a bit): at 1,024 bits
    // (arbitrary_bench's next_prime row, on an AMD EPYC) the search took
    // 13.0 ms with the primes below 2^13, 11.3 below 2^14, 11.0 below 2^15
    // and 11.2 below 2^16.
    const uint32_t bound = static_cast<uint32_t>(std::min<std::size_t>(32 * bits, 1u << 15));
    const std::size_t count = std::max<std::size_t>(primes_below(bound), 1);
    const std::vector<uint32_t>& primes = odd_primes();
    const std::size_t window = std::max<std::size_t>(2 * bits, 256);
    std::vector<uint32_t> residue(count);  // start mod p
    {
        const std::vector<wlimb> w = words_of(start);
        for (const prime_group& g : groups_of(count)) {
            const uint64_t r = wide::mod_1(w.data(), w.size(), g.product);
            for (std::size_t i = g.first; i < g.last; ++i)
                residue[i] = static_cast<uint32_t>(r % primes[i]);
        }
    }
    std::vector<bool> crossed(window);
    for (;;) {
        std::fill(crossed.begin(), crossed.end(), false);
        for (std::size_t i = 0; i < count; ++i) {
            const uint64_t p = primes[i], r = residue[i];
            // start + 2j == 0 (mod p): j == -r/2; start - 2j: j == r/2.
            const uint64_t half = (p + 1) / 2;
            const uint64_t j0 = (up ? (p - r) % p : r) * half % p;
            for (uint64_t j = j0; j < window; j += p)
                crossed[j] = true;
        }
        for (std::size_t j = 0; j < window; ++j) {
            if (crossed[j]) continue;
            const arbitrary step = arbitrary(static_cast<uint64_t>(2 * j));
            arbitrary candidate = up ? start + step : start - step;
            if (baillie_psw(words_of(candidate), candidate)) return candidate;
        }
        const arbitrary span(static_cast<uint64_t>(2 * window));
        start = up ? start + span : start - span;
        for (std::size_t i = 0; i < count; ++i) {
            const uint64_t p = primes[i], moved = 2 * window % p;
            residue[i] =
                static_cast<uint32_t>(up ? (residue[i] + moved) % p : (residue[i] + p - moved) % p);
        }
    }
}

// The greatest prime below 2^64: 2^64 - 59.
constexpr uint64_t largest_word_prime = UINT64_MAX - 58;

}  // namespace

bool is_probable_prime(const arbitrary& x) {
    if (x.sign() <= 0) return false;
    uint64_t w = 0;
    if (x.magnitude_u64(w)) return word_is_prime(w);
    if (!x.test_bit(0)) return false;
    const std::vector<wlimb> words = words_of(x);
    if (has_small_factor(words)) return false;
    return baillie_psw(words, x);
}

bool arbitrary::miller_rabin(const arbitrary& x, const arbitrary* bases, std::size_t count) {
    const arbitrary x_minus_1 = x - 1;
    const std::size_t s = x_minus_1.countr_zero();
    const arbitrary d = x_minus_1 >> s;
    for (std::size_t i = 0; i < count; ++i) {
        arbitrary y = powmod(bases[i], d, x);
        if (y == 1 || y == x_minus_1) continue;
        bool witness = true;
        for (std::size_t r = 1; r < s && witness; ++r) {
            y = y * y % x;
            if (y == x_minus_1) witness = false;
        }
        if (witness) return false;
    }
    return true;
}

arbitrary next_prime(const arbitrary& x) {
    if (x < 2) return arbitrary(2);
    uint64_t w = 0;
    if (x.magnitude_u64(w) && w < largest_word_prime) {
        uint64_t c = w + 1;
        if (c > 2 && c % 2 == 0) ++c;
        while (!word_is_prime(c))
            c += 2;
        return arbitrary(c);
    }
    arbitrary start = x + 1;
    if (!start.test_bit(0)) start += 1;
    return sieve_search(std::move(start), true);
}

arbitrary prev_prime(const arbitrary& x) {
    if (x <= 2) throw std::domain_error("arbitrary: prev_prime: no prime below x");
    const arbitrary below = x - 1;
    uint64_t w = 0;
    if (below.magnitude_u64(w)) {
        if (w == 2) return arbitrary(2);
        uint64_t c = w % 2 == 0 ? w - 1 : w;
        while (!word_is_prime(c))
            c -= 2;
        return arbitrary(c);
    }
    arbitrary start = below;
    if (!start.test_bit(0)) start -= 1;
    return sieve_search(std::move(start), false);
}
