// Products and divisions of numbers in limb form straight through the wide
// tier, with the wide limbs on the stack up to magnitude::stack_product_wlimbs
// and magnitude::stack_division_wlimbs and allocated past them: against GMP
// on every length of limbs across both limits, every sign, zero top limbs and
// results that fit in small form, normalized.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

#include "number/arbitrary.h"
#include "number/magnitude/magnitude.h"
#include "tests/support/normal_form.h"
#include "tests/support/number_shapes.h"
#include "tests/support/value_shapes.h"

namespace {

using shapes::describe;
using shapes::limbs_of;
using shapes::normalized;
using shapes::value_of;

// A magnitude of exactly n limbs: random, all ones, or a power of 2^16 (one
// limb of 1 at the top), the last two the carries' and the estimates' edges.
mpz_class magnitude_of(shapes::generator& gen, std::size_t n, unsigned kind) {
    mpz_class m = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const uint16_t limb = kind == 0   ? static_cast<uint16_t>(gen.engine()() | (i == 0))
                              : kind == 1 ? 0xFFFF
                                          : (i == 0 ? 1 : 0);
        m = (m << 16) + static_cast<unsigned long>(limb);
    }
    return m;
}

// The lengths, in limbs, across a limit of `wlimbs` wide limbs of a block
// that holds about `per` times the operands: every length from a fifth below
// to a fifth above, and the short ones.
std::vector<std::size_t> lengths_across(std::size_t wlimbs, std::size_t per) {
    std::vector<std::size_t> out;
    for (std::size_t n = 1; n <= 24; ++n)
        out.push_back(n);
    const std::size_t edge = 4 * wlimbs / per;
    for (std::size_t n = edge - edge / 5; n <= edge + edge / 5; n += 1 + n % 3)
        out.push_back(n);
    return out;
}

// f(gx, gy, a, b) for x and y under every sign, a and b in limb form with
// zero top limbs or none.
template <typename F>
void every_sign(shapes::generator& gen, const mpz_class& x, const mpz_class& y, F f) {
    for (int signs = 0; signs < 4; ++signs) {
        const mpz_class gx = signs & 1 ? mpz_class(-x) : x;
        const mpz_class gy = signs & 2 ? mpz_class(-y) : y;
        f(gx, gy, limbs_of(gx, gen.pick(2)), limbs_of(gy, gen.pick(2)));
    }
}

TEST(ShortOperands, ProductsMatchGmpAcrossTheStackLimit) {
    shapes::generator gen(0x5EED2703u);
    // The block holds both factors and the product: twice the limbs in all.
    const std::vector<std::size_t> lengths = lengths_across(magnitude::stack_product_wlimbs, 2 * 2);
    for (std::size_t xn : lengths) {
        for (std::size_t yn : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{9},
                               std::size_t{16}, xn}) {
            const unsigned kind = gen.pick(3);
            const mpz_class x = magnitude_of(gen, xn, kind), y = magnitude_of(gen, yn, kind);
            every_sign(gen, x, y,
                       [](const mpz_class& gx, const mpz_class& gy, const arbitrary& a,
                          const arbitrary& b) {
                           const arbitrary p = a * b;
                           ASSERT_EQ(value_of(p), gx * gy) << describe(a) << " * " << describe(b);
                           ASSERT_TRUE(normalized(p)) << describe(p);
                           const arbitrary square = a * a;
                           ASSERT_EQ(value_of(square), gx * gx) << describe(a) << " squared";
                           ASSERT_TRUE(normalized(square)) << describe(square);
                       });
        }
    }
}

// Every length of the short products (1 to short_product_limbs limbs, so
// each of the unrolled squares of 1 to 8 wide limbs), random, all ones and
// powers of 2^16, every sign, with zero top limbs or none: a * a and a * b of
// the same length against GMP.
TEST(ShortOperands, SquaresOfEveryShortLengthMatchGmp) {
    shapes::generator gen(0x5EED2705u);
    for (std::size_t n = 1; n <= magnitude::short_product_limbs; ++n) {
        for (unsigned kind = 0; kind < 3; ++kind) {
            const mpz_class x = magnitude_of(gen, n, kind), y = magnitude_of(gen, n, kind);
            every_sign(gen, x, y,
                       [](const mpz_class& gx, const mpz_class& gy, const arbitrary& a,
                          const arbitrary& b) {
                           const arbitrary square = a * a;
                           ASSERT_EQ(value_of(square), gx * gx) << describe(a) << " squared";
                           ASSERT_TRUE(normalized(square)) << describe(square);
                           const arbitrary p = a * b;
                           ASSERT_EQ(value_of(p), gx * gy) << describe(a) << " * " << describe(b);
                       });
        }
    }
}

TEST(ShortOperands, DivisionsMatchGmpAcrossTheStackLimit) {
    shapes::generator gen(0x5EED2704u);
    // The block holds the dividend, the divisor, the quotient, the remainder
    // and the scratch: about three times the dividend.
    const std::vector<std::size_t> lengths = lengths_across(magnitude::stack_division_wlimbs, 3);
    for (std::size_t an : lengths) {
        for (std::size_t bn : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
                               std::size_t{5}, std::size_t{8}, std::size_t{9}, an / 2 + 1, an}) {
            if (bn > an) continue;
            const unsigned kind = gen.pick(3);
            const mpz_class x = magnitude_of(gen, an, kind), y = magnitude_of(gen, bn, kind);
            every_sign(gen, x, y,
                       [](const mpz_class& gx, const mpz_class& gy, const arbitrary& a,
                          const arbitrary& b) {
                           const auto operands = [&] { return describe(a) + " by " + describe(b); };
                           const arbitrary q = a / b, r = a % b;
                           ASSERT_EQ(value_of(q), shapes::quotient_of(gx, gy)) << operands();
                           ASSERT_EQ(value_of(r), shapes::remainder_of(gx, gy)) << operands();
                           ASSERT_TRUE(normalized(q) && normalized(r))
                               << describe(q) << ", " << describe(r);
                           const std::pair<arbitrary, arbitrary> qr = divrem(a, b);
                           ASSERT_EQ(value_of(qr.first), value_of(q)) << operands();
                           ASSERT_EQ(value_of(qr.second), value_of(r)) << operands();
                           // A temporary dividend, whose limbs the result takes.
                           ASSERT_EQ(value_of(arbitrary(a) / b), value_of(q))
                               << operands() << ", temporary";
                           ASSERT_EQ(value_of(arbitrary(a) % b), value_of(r))
                               << operands() << ", temporary";
                           // Into the dividend.
                           arbitrary in_a = a;
                           in_a %= b;
                           ASSERT_EQ(value_of(in_a), value_of(r)) << operands() << ", %=";
                           arbitrary in_a_too = a;
                           in_a_too /= b;
                           ASSERT_EQ(value_of(in_a_too), value_of(q)) << operands() << ", /=";
                       });
        }
    }
}

// Text of every length from 1 to 300 digits, across the stack buffers of
// `>>` and of the conversion: from_chars, parse and `>>` against GMP.
TEST(ShortOperands, TextOfEveryLengthReadsAsGmp) {
    shapes::generator gen(0x5EED2706u);
    for (std::size_t n = 1; n <= 300; ++n) {
        std::string text = gen.pick(2) ? "-" : "";
        for (std::size_t i = 0; i < n; ++i)
            text += static_cast<char>('0' + (i == 0 ? 1 + gen.pick(9) : gen.pick(10)));
        const mpz_class want(text, 10);
        arbitrary x;
        const auto done = from_chars(text.data(), text.data() + text.size(), x);
        ASSERT_EQ(done.ptr, text.data() + text.size()) << text;
        ASSERT_EQ(value_of(x), want) << text;
        ASSERT_TRUE(normalized(x)) << describe(x);
        ASSERT_EQ(value_of(arbitrary::parse(text)), want) << text;
        std::istringstream in(text + " 7");
        arbitrary y, z;
        in >> y >> z;
        ASSERT_TRUE(in) << text;
        ASSERT_EQ(value_of(y), want) << text;
        ASSERT_EQ(value_of(z), 7) << text;
    }
}

// A wide limb of one kind: random, all ones, the top bit alone, or 1.
mpz_class wide_limb_of(shapes::generator& gen, unsigned kind) {
    switch (kind) {
        case 0:
            return shapes::from_u64(gen.engine()() | 1);
        case 1:
            return shapes::from_u64(~uint64_t{0});
        case 2:
            return shapes::from_u64(uint64_t{1} << 63);
        default:
            return 1;
    }
}

// n wide limbs, the top one of kind `top`, the rest of kind `rest`.
mpz_class wide_limbs_of(shapes::generator& gen, std::size_t n, unsigned top, unsigned rest) {
    mpz_class m = wide_limb_of(gen, top);
    for (std::size_t i = 1; i < n; ++i)
        m = (m << 64) + wide_limb_of(gen, rest);
    return m;
}

// The short division's edges, a = q*d + r built from its parts: divisors of
// 1 to 8 wide limbs whose top wide limb has its top bit set (no shift), is
// all ones or is 1 (a shift by 63), quotients of all-ones wide limbs (each
// step's estimate at its largest) or random ones, remainders of 0, d - 1 or
// random; every sign and zero top limbs, each result read back into the
// dividend (a temporary, /=, %=) and beside divrem.
TEST(ShortOperands, DivisionEdgesFromQuotientAndRemainder) {
    shapes::generator gen(0x5EED2707u);
    for (std::size_t dn : {1, 2, 3, 4, 6, 8}) {
        for (unsigned d_top = 0; d_top < 4; ++d_top) {
            for (std::size_t qn : {1, 2, 5, 9}) {
                for (unsigned q_kind : {0u, 1u}) {
                    for (unsigned r_kind = 0; r_kind < 3; ++r_kind) {
                        const mpz_class d = wide_limbs_of(gen, dn, d_top, gen.pick(2));
                        const mpz_class q = wide_limbs_of(gen, qn, q_kind, q_kind);
                        const mpz_class r = r_kind == 0   ? mpz_class(0)
                                            : r_kind == 1 ? mpz_class(d - 1)
                                                          : mpz_class(d * 7 / 11);
                        every_sign(
                            gen, q * d + r, d,
                            [](const mpz_class& gx, const mpz_class& gy, const arbitrary& a,
                               const arbitrary& b) {
                                const auto operands = [&] {
                                    return describe(a) + " by " + describe(b);
                                };
                                const mpz_class want_q = shapes::quotient_of(gx, gy);
                                const mpz_class want_r = shapes::remainder_of(gx, gy);
                                ASSERT_EQ(value_of(a / b), want_q) << operands();
                                ASSERT_EQ(value_of(a % b), want_r) << operands();
                                const arbitrary q_moved = arbitrary(a) / b;
                                const arbitrary r_moved = arbitrary(a) % b;
                                ASSERT_EQ(value_of(q_moved), want_q) << operands() << ", moved";
                                ASSERT_EQ(value_of(r_moved), want_r) << operands() << ", moved";
                                ASSERT_TRUE(normalized(q_moved) && normalized(r_moved))
                                    << describe(q_moved) << ", " << describe(r_moved);
                                const std::pair<arbitrary, arbitrary> qr = divrem(a, b);
                                ASSERT_EQ(value_of(qr.first), want_q) << operands() << ", divrem";
                                ASSERT_EQ(value_of(qr.second), want_r) << operands() << ", divrem";
                                arbitrary in_q = a, in_r = a;
                                in_q /= b;
                                in_r %= b;
                                ASSERT_EQ(value_of(in_q), want_q) << operands() << ", /=";
                                ASSERT_EQ(value_of(in_r), want_r) << operands() << ", %=";
                                ASSERT_TRUE(normalized(in_q) && normalized(in_r))
                                    << describe(in_q) << ", " << describe(in_r);
                            });
                    }
                }
            }
        }
    }
}

// Quotients alone (a / b and /=) from the operands' top bits: divisors of 64
// bits (the least the top bits take) to 20,000, random, all ones or a power of
// two; quotients of 0 to 65 bits (from 64 the dividend has more than 63 bits
// over the divisor: the full division), remainders of 0, 1, q - 1 and d - q
// (where the top bits' rest is below the estimate and the full division
// decides), d - 1 and random; every sign and zero top limbs, against GMP.
TEST(ShortOperands, QuotientsFromTopBitsMatchGmp) {
    shapes::generator gen(0x5EED2708u);
    for (std::size_t db : {64, 65, 79, 127, 128, 200, 1000, 20000}) {
        for (std::size_t qb : {0, 1, 4, 62, 63, 64, 65}) {
            for (unsigned kind = 0; kind < 3; ++kind) {
                mpz_class d = wide_limbs_of(gen, (db + 63) / 64, kind, kind);
                const std::size_t have = mpz_sizeinbase(d.get_mpz_t(), 2);
                if (have > db) d >>= static_cast<mp_bitcnt_t>(have - db);
                if (have < db) d <<= static_cast<mp_bitcnt_t>(db - have);
                mpz_class q = 0;
                if (qb > 0) {
                    q = shapes::from_u64(gen.engine()() | uint64_t{1} << 63) << 1;
                    q >>= static_cast<mp_bitcnt_t>(65 - qb);
                }
                const mpz_class rs[] = {0,
                                        1,
                                        q > 0 ? mpz_class(q - 1) : mpz_class(0),
                                        mpz_class(d - q),
                                        mpz_class(d - 1),
                                        mpz_class(d * 7 / 11)};
                for (const mpz_class& r : rs) {
                    every_sign(gen, q * d + r, d,
                               [](const mpz_class& gx, const mpz_class& gy, const arbitrary& a,
                                  const arbitrary& b) {
                                   const auto operands = [&] {
                                       return describe(a) + " by " + describe(b);
                                   };
                                   const mpz_class want = shapes::quotient_of(gx, gy);
                                   const arbitrary q_of = a / b;
                                   ASSERT_EQ(value_of(q_of), want) << operands();
                                   ASSERT_TRUE(normalized(q_of)) << describe(q_of);
                                   arbitrary in_a = a;
                                   in_a /= b;
                                   ASSERT_EQ(value_of(in_a), want) << operands() << ", /=";
                                   ASSERT_TRUE(normalized(in_a)) << describe(in_a);
                                   ASSERT_EQ(value_of(divrem(a, b).first), want)
                                       << operands() << ", divrem";
                               });
                }
            }
        }
    }
}

// A zero dividend, small or in limb form with zero limbs only, by divisors of
// 64 bits and more (the quotient-from-top-bits path's range): quotient and
// remainder 0 by every division operator. The path reads the dividend's top
// limb, which a zero's view does not have (caught by the sanitizer builds'
// bounds checks before the guard).
TEST(ShortOperands, QuotientsFromTopBitsOfAZeroDividend) {
    const arbitrary zeros[] = {arbitrary(0), limbs_of(0), limbs_of(0, 5)};
    for (mp_bitcnt_t db : {64, 65, 128, 1000}) {
        const mpz_class d = (mpz_class(1) << (db - 1)) + 0x9E3779B97F4A7C15u;
        for (const arbitrary& a : zeros) {
            for (const mpz_class& gy : {d, mpz_class(-d)}) {
                const arbitrary b = limbs_of(gy);
                const std::string operands = describe(a) + " by " + describe(b);
                ASSERT_EQ(value_of(a / b), 0) << operands;
                ASSERT_EQ(value_of(a % b), 0) << operands;
                arbitrary in_a = a;
                in_a /= b;
                ASSERT_EQ(value_of(in_a), 0) << operands << ", /=";
                ASSERT_TRUE(normalized(in_a)) << describe(in_a);
                const auto qr = divrem(a, b);
                ASSERT_EQ(value_of(qr.first), 0) << operands << ", divrem";
                ASSERT_EQ(value_of(qr.second), 0) << operands << ", divrem";
            }
        }
    }
}

// (a * b + c) % m, the short product, the sum in its carry limb and the
// division into the sum's limbs, on 1 to 8 wide limbs of every kind against
// GMP; and a * b with a factor zero in limb form, with zero top limbs.
TEST(ShortOperands, ModularProductsMatchGmp) {
    shapes::generator gen(0x5EED2708u);
    for (std::size_t n = 1; n <= 8; ++n) {
        for (int round = 0; round < 40; ++round) {
            const unsigned kind = gen.pick(4);
            const mpz_class x = wide_limbs_of(gen, n, gen.pick(2) ? 0 : kind, kind);
            const mpz_class y = wide_limbs_of(gen, 1 + gen.pick(n), 0, kind);
            const mpz_class c = wide_limbs_of(gen, 1 + gen.pick(n), kind, 0);
            const mpz_class m = wide_limbs_of(gen, 1 + gen.pick(n), gen.pick(4), kind);
            const mpz_class gx = gen.pick(2) ? mpz_class(-x) : x;
            const mpz_class gc = gen.pick(2) ? mpz_class(-c) : c;
            const arbitrary a = limbs_of(gx, gen.pick(3)), b = limbs_of(y, gen.pick(3)),
                            ac = limbs_of(gc, gen.pick(3)), am = limbs_of(m, gen.pick(3));
            const arbitrary got = (a * b + ac) % am;
            ASSERT_EQ(value_of(got), shapes::remainder_of(gx * y + gc, m))
                << describe(a) << " * " << describe(b) << " + " << describe(ac) << " mod "
                << describe(am);
            ASSERT_TRUE(normalized(got)) << describe(got);
            const arbitrary zero = limbs_of(0, gen.pick(3));
            ASSERT_EQ(value_of(a * zero), 0) << describe(a) << " * " << describe(zero);
            ASSERT_TRUE(normalized(zero * a)) << describe(zero * a);
        }
    }
}

// A temporary plus a number, the sum written into the temporary's limbs when
// it has room for the carry limb (a product's result has), against the sum
// of the same operands held const: the same limbs, sign and form, and GMP's
// value. Temporaries of 1 to 8 wide limbs of every kind (all ones carry up
// and out of the top), addends from one limb to a wide limb longer, every
// sign, zero top limbs on either, the carry limb's room there or not.
TEST(ShortOperands, SumsIntoATemporaryAsTheConstSum) {
    shapes::generator gen(0x5EED2709u);
    for (std::size_t n = 1; n <= 8; ++n) {
        for (int round = 0; round < 60; ++round) {
            const unsigned kind = gen.pick(4);
            const mpz_class x = wide_limbs_of(gen, n, gen.pick(2) ? 0 : kind, kind);
            const mpz_class y = round % 3 == 0
                                    ? mpz_class(gen.engine()() % 0xFFFF + 1)
                                    : wide_limbs_of(gen, 1 + gen.pick(n + 1), kind, kind);
            every_sign(gen, x, y,
                       [&](const mpz_class& gx, const mpz_class& gy, const arbitrary& a,
                           const arbitrary& b) {
                           const arbitrary want = a + b;
                           arbitrary t = a;
                           if (round % 2 == 0) t.limbs.reserve(t.limbs.size() + 1);
                           const arbitrary got = std::move(t) + b;
                           ASSERT_EQ(value_of(got), gx + gy) << describe(a) << " + " << describe(b);
                           ASSERT_EQ(describe(got), describe(want))
                               << describe(a) << " + " << describe(b);
                           ASSERT_TRUE(normalized(got)) << describe(got);
                       });
        }
    }
}

}  // namespace
