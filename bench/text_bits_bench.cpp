// Text in any base, shifts, bitwise operations, powers and number theory
// (powmod, isqrt, gcd) beside GMP on the
// same operands; decimal to_string beside `<<` ("stream") and the strict ways
// in beside the text constructor ("text_constructor"). Rows are named
// "<operation>/<side>/<size>"; the summary gives each row's ratio to every
// baseline of its operation and size.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "bench/operands.h"
#include "bench/registry.h"

namespace bench {
namespace {

// The body is moved into the benchmark library, which calls it later, after the register functions
// have returned. Bodies must therefore capture by value: the operands are held through shared_ptr
// copies, and a reference to a local or loop variable would dangle. The name is the key that pairs
// a row with its baselines, so rows to be compared must pass the same operation and size strings,
// as in "to_string/gmp/1000_digits".
template <typename Body>
void add(const char* operation, const char* side, const std::string& size, Body body) {
    benchmark::RegisterBenchmark((std::string(operation) + "/" + side + "/" + size).c_str(),
                                 std::move(body));
}

// A row fails when the library and GMP disagree on its operands.
bool same(const arbitrary& x, const mpz_class& g) {
    // Hexadecimal text is the common form because the two number types cannot be compared
    // directly. The sign is part of the text, so -255 must come out as "-ff" on both sides. The
    // result rests on the library's own base 16 output being right.
    return to_string(x, 16) == g.get_str(16);
}

// Operands are made once per size at registration and shared by the rows of that size, so the
// sides convert the same number and generating it is never timed.
void register_output(std::mt19937_64& rng) {
    for (std::size_t digits : {1000, 10000}) {
        const std::string size = std::to_string(digits) + "_digits";
        auto g = std::make_shared<const mpz_class>(random_digits(rng, digits));
        auto a = std::make_shared<const arbitrary>(to_arbitrary(*g));
        add("to_string", "arbitrary", size, [a, g](benchmark::State& state) {
            // The check stands before the loop, where the clock is not yet running. After
            // SkipWithError the loop below makes no iterations and the row is reported as an
            // error. The benchmark library may call a body several times while it settles the
            // iteration count, so the check can run more than once.
            if (to_string(*a) != g->get_str()) state.SkipWithError("digits differ");
            for (auto _ : state) {
                std::string t = to_string(*a);
                // Handing the buffer's address to DoNotOptimize makes the text count as used, so
                // the compiler cannot drop a conversion whose result is otherwise ignored.
                benchmark::DoNotOptimize(t.data());
            }
        });
        add("to_string", "stream", size, [a](benchmark::State& state) {
            // The sink and the stream are built once, outside the loop, so the row times the
            // insertions and not the setup of a stream.
            counting_buffer sink;
            std::ostream out(&sink);
            for (auto _ : state)
                out << *a;
        });
        add("to_string", "gmp", size, [g](benchmark::State& state) {
            for (auto _ : state) {
                std::string t = g->get_str();
                benchmark::DoNotOptimize(t.data());
            }
        });
        add("to_string_hex", "arbitrary", size, [a, g](benchmark::State& state) {
            if (to_string(*a, 16) != g->get_str(16)) state.SkipWithError("digits differ");
            for (auto _ : state) {
                std::string t = to_string(*a, 16);
                benchmark::DoNotOptimize(t.data());
            }
        });
        add("to_string_hex", "gmp", size, [g](benchmark::State& state) {
            for (auto _ : state) {
                std::string t = g->get_str(16);
                benchmark::DoNotOptimize(t.data());
            }
        });
    }
}

// The decimal text is the source here and the GMP value is parsed from it, which gives the
// reference for the checks without going through the library under test.
void register_input(std::mt19937_64& rng) {
    for (std::size_t digits : {1000, 10000, 100000}) {
        const std::string size = std::to_string(digits) + "_digits";
        auto text = std::make_shared<const std::string>(random_digits(rng, digits));
        auto g = std::make_shared<const mpz_class>(*text);
        add("from_chars", "arbitrary", size, [text, g](benchmark::State& state) {
            // x lives outside the loop for two reasons: its storage can be reused between
            // iterations, and the last result is still there to be checked afterwards.
            arbitrary x;
            for (auto _ : state) {
                from_chars(text->data(), text->data() + text->size(), x);
                benchmark::DoNotOptimize(x.limbs.data());
            }
            // Timing has stopped once the loop ends, so the comparison costs the row nothing. The
            // result of from_chars is not looked at in the loop; a parse that gave another value
            // shows up here.
            if (!same(x, *g)) state.SkipWithError("value differs");
        });
        add("from_chars", "text_constructor", size, [text](benchmark::State& state) {
            for (auto _ : state) {
                arbitrary x(text->c_str());
                benchmark::DoNotOptimize(x.limbs.data());
            }
        });
        add("from_chars", "gmp", size, [text](benchmark::State& state) {
            mpz_class x;
            for (auto _ : state) {
                // mpz_set_str takes no length and reads up to the terminating null, hence c_str().
                // It writes into an x that keeps its allocation from one iteration to the next.
                mpz_set_str(x.get_mpz_t(), text->c_str(), 10);
                benchmark::DoNotOptimize(x.get_mpz_t());
            }
        });
        add("parse_strict", "arbitrary", size, [text, g](benchmark::State& state) {
            for (auto _ : state) {
                arbitrary x = arbitrary::parse(*text);
                benchmark::DoNotOptimize(x.limbs.data());
            }
            // The x of the loop is gone after each iteration, so the text is parsed once more,
            // untimed, for the check.
            if (!same(arbitrary::parse(*text), *g)) state.SkipWithError("value differs");
        });
        // The same work as the from_chars row of this name, registered again because a baseline is
        // matched within its own operation.
        add("parse_strict", "text_constructor", size, [text](benchmark::State& state) {
            for (auto _ : state) {
                arbitrary x(text->c_str());
                benchmark::DoNotOptimize(x.limbs.data());
            }
        });
        add("stream_in", "arbitrary", size, [text, g](benchmark::State& state) {
            arbitrary x;
            for (auto _ : state) {
                // Extraction uses up the stream, so each iteration needs a new one. Building it
                // and copying the text are part of the time, here and in the GMP row alike.
                std::istringstream in(*text);
                in >> x;
                benchmark::DoNotOptimize(x.limbs.data());
            }
            if (!same(x, *g)) state.SkipWithError("value differs");
        });
        add("stream_in", "gmp", size, [text](benchmark::State& state) {
            mpz_class x;
            for (auto _ : state) {
                std::istringstream in(*text);
                in >> x;
                benchmark::DoNotOptimize(x.get_mpz_t());
            }
        });
        // The same value in base 16, so g still serves as the reference. The size label keeps
        // counting decimal digits: "1000_digits" is about 830 hexadecimal ones. GMP writes no "0x"
        // prefix.
        const std::string hex = g->get_str(16);
        auto hex_text = std::make_shared<const std::string>(hex);
        add("from_chars_hex", "arbitrary", size, [hex_text, g](benchmark::State& state) {
            arbitrary x;
            for (auto _ : state) {
                from_chars(hex_text->data(), hex_text->data() + hex_text->size(), x, 16);
                benchmark::DoNotOptimize(x.limbs.data());
            }
            if (!same(x, *g)) state.SkipWithError("value differs");
        });
        add("from_chars_hex", "gmp", size, [hex_text](benchmark::State& state) {
            mpz_class x;
            for (auto _ : state) {
                mpz_set_str(x.get_mpz_t(), hex_text->c_str(), 16);
                benchmark::DoNotOptimize(x.get_mpz_t());
            }
        });
    }
}

// One operation of the bits group on both sides, a new result per
// iteration: `op` gives the library's, `gmp_op` writes GMP's into its first
// argument.
template <typename Op, typename GmpOp>
void add_bits_rows(const char* operation, const std::string& size,
                   const std::shared_ptr<const arbitrary>& a,
                   const std::shared_ptr<const arbitrary>& b,
                   const std::shared_ptr<const mpz_class>& ga,
                   const std::shared_ptr<const mpz_class>& gb, Op op, GmpOp gmp_op) {
    add(operation, "arbitrary", size, [a, b, op](benchmark::State& state) {
        for (auto _ : state) {
            // The result is created and destroyed inside the loop, so its construction and release
            // are timed along with the operation; the GMP row does the same with r.
            arbitrary r = op(*a, *b);
            benchmark::DoNotOptimize(r.limbs.data());
        }
    });
    add(operation, "gmp", size, [ga, gb, gmp_op](benchmark::State& state) {
        for (auto _ : state) {
            mpz_class r;
            gmp_op(r.get_mpz_t(), ga->get_mpz_t(), gb->get_mpz_t());
            benchmark::DoNotOptimize(r.get_mpz_t());
        }
    });
}

// Shifts by 100 bits and bitwise operations on negative operands (the
// two's-complement path), each a new result per iteration on both sides.
void register_bits(std::mt19937_64& rng) {
    for (std::size_t limbs : {64, 1024}) {
        const std::string size = std::to_string(limbs) + "_limbs";
        auto ga = std::make_shared<const mpz_class>(-random_magnitude(rng, limbs));
        auto gb = std::make_shared<const mpz_class>(-random_magnitude(rng, limbs));
        auto a = std::make_shared<const arbitrary>(to_arbitrary(*ga));
        auto b = std::make_shared<const arbitrary>(to_arbitrary(*gb));
        // The shift rows ignore the second operand, which is passed because all four operations
        // share one signature. A shift of 100 is a multiple of neither 16 nor 64, so bits have to
        // cross word boundaries as well as move by whole words.
        add_bits_rows(
            "shift_left", size, a, b, ga, gb,
            [](const arbitrary& x, const arbitrary&) { return x << 100; },
            [](mpz_ptr r, mpz_srcptr x, mpz_srcptr) { mpz_mul_2exp(r, x, 100); });
        // GMP's floor division matches an arithmetic right shift of a negative number: -5 shifted
        // by 1 gives -3, whereas the truncating mpz_tdiv_q_2exp would give -2.
        add_bits_rows(
            "shift_right", size, a, b, ga, gb,
            [](const arbitrary& x, const arbitrary&) { return x >> 100; },
            [](mpz_ptr r, mpz_srcptr x, mpz_srcptr) { mpz_fdiv_q_2exp(r, x, 100); });
        // GMP treats negative operands as infinitely sign-extended two's complement. For example,
        // -6 & -4 is -8, and -6 ^ -4 in the next group is 6: two negatives give a negative AND but
        // a nonnegative XOR.
        add_bits_rows(
            "and", size, a, b, ga, gb, [](const arbitrary& x, const arbitrary& y) { return x & y; },
            [](mpz_ptr r, mpz_srcptr x, mpz_srcptr y) { mpz_and(r, x, y); });
        add_bits_rows(
            "xor", size, a, b, ga, gb, [](const arbitrary& x, const arbitrary& y) { return x ^ y; },
            [](mpz_ptr r, mpz_srcptr x, mpz_srcptr y) { mpz_xor(r, x, y); });
    }
}

// No random numbers are needed, as the base is fixed. Results have about 1,360 bits for exponent
// 100 and 13,600 for 1000.
void register_powers() {
    for (unsigned exponent : {100u, 1000u}) {
        const std::string size = "12345^" + std::to_string(exponent);
        add("pow", "arbitrary", size, [exponent](benchmark::State& state) {
            const arbitrary base(12345);
            for (auto _ : state) {
                arbitrary r = pow(base, exponent);
                benchmark::DoNotOptimize(r.limbs.data());
            }
        });
        add("pow", "gmp", size, [exponent](benchmark::State& state) {
            for (auto _ : state) {
                mpz_class r;
                mpz_ui_pow_ui(r.get_mpz_t(), 12345, exponent);
                benchmark::DoNotOptimize(r.get_mpz_t());
            }
        });
    }
}

// Modular powers at 256 and 1,024 bits (base, exponent and an odd modulus
// of that size); integer square root and gcd at 1,000 digits.
void register_number_theory(std::mt19937_64& rng) {
    for (std::size_t bits : {256, 1024}) {
        const std::string size = std::to_string(bits) + "_bits";
        // random_magnitude is given a count of 16-bit units, so 256 bits are 16 of them and 1,024
        // bits are 64.
        auto gb = std::make_shared<const mpz_class>(random_magnitude(rng, bits / 16));
        auto ge = std::make_shared<const mpz_class>(random_magnitude(rng, bits / 16));
        // Setting the lowest bit makes the modulus odd without changing its length, and also rules
        // out zero. Montgomery reduction works for odd moduli alone, so an even one would measure
        // a different method.
        auto gm = std::make_shared<const mpz_class>(random_magnitude(rng, bits / 16) | 1);
        auto b = std::make_shared<const arbitrary>(to_arbitrary(*gb));
        auto e = std::make_shared<const arbitrary>(to_arbitrary(*ge));
        auto m = std::make_shared<const arbitrary>(to_arbitrary(*gm));
        add("powmod", "arbitrary", size, [b, e, m, gb, ge, gm](benchmark::State& state) {
            mpz_class want;
            mpz_powm(want.get_mpz_t(), gb->get_mpz_t(), ge->get_mpz_t(), gm->get_mpz_t());
            // One untimed call is compared with GMP's answer before the loop, so a wrong result
            // yields an error and no timing.
            if (!same(powmod(*b, *e, *m), want)) state.SkipWithError("value differs");
            for (auto _ : state) {
                arbitrary r = powmod(*b, *e, *m);
                benchmark::DoNotOptimize(r.limbs.data());
            }
        });
        add("powmod", "gmp", size, [gb, ge, gm](benchmark::State& state) {
            mpz_class r;
            for (auto _ : state) {
                mpz_powm(r.get_mpz_t(), gb->get_mpz_t(), ge->get_mpz_t(), gm->get_mpz_t());
                benchmark::DoNotOptimize(r.get_mpz_t());
            }
        });
    }
    const std::string size = "1000_digits";
    // Both numbers are drawn here, but the square root rows use just the first; gcd takes the
    // pair.
    auto gx = std::make_shared<const mpz_class>(random_digits(rng, 1000));
    auto gy = std::make_shared<const mpz_class>(random_digits(rng, 1000));
    auto x = std::make_shared<const arbitrary>(to_arbitrary(*gx));
    auto y = std::make_shared<const arbitrary>(to_arbitrary(*gy));
    add("isqrt", "arbitrary", size, [x, gx](benchmark::State& state) {
        mpz_class want;
        // mpz_sqrt truncates, so isqrt has to return the floor of the root to pass: 15 gives 3.
        // The root of a 1,000-digit number has 500 digits.
        mpz_sqrt(want.get_mpz_t(), gx->get_mpz_t());
        if (!same(isqrt(*x), want)) state.SkipWithError("value differs");
        for (auto _ : state) {
            arbitrary r = isqrt(*x);
            benchmark::DoNotOptimize(r.limbs.data());
        }
    });
    add("isqrt", "gmp", size, [gx](benchmark::State& state) {
        mpz_class r;
        for (auto _ : state) {
            mpz_sqrt(r.get_mpz_t(), gx->get_mpz_t());
            benchmark::DoNotOptimize(r.get_mpz_t());
        }
    });
    // Two independent random numbers usually have a very small common divisor, so the time goes
    // into reducing the operands and hardly into writing the result.
    add("gcd", "arbitrary", size, [x, y, gx, gy](benchmark::State& state) {
        mpz_class want;
        mpz_gcd(want.get_mpz_t(), gx->get_mpz_t(), gy->get_mpz_t());
        if (!same(gcd(*x, *y), want)) state.SkipWithError("value differs");
        for (auto _ : state) {
            arbitrary r = gcd(*x, *y);
            benchmark::DoNotOptimize(r.limbs.data());
        }
    });
    add("gcd", "gmp", size, [gx, gy](benchmark::State& state) {
        mpz_class r;
        for (auto _ : state) {
            mpz_gcd(r.get_mpz_t(), gx->get_mpz_t(), gy->get_mpz_t());
            benchmark::DoNotOptimize(r.get_mpz_t());
        }
    });
}

}  // namespace

// One generator with a fixed seed runs through the groups in turn, so each run gets the same
// operands. Adding a size or a draw, or reordering the calls, changes the operands of the groups
// after it and makes their times harder to compare with earlier results. register_powers draws
// nothing and can move freely.
void register_text_bits() {
    std::mt19937_64 rng(20240911);
    register_output(rng);
    register_input(rng);
    register_bits(rng);
    register_powers();
    register_number_theory(rng);
}

}  // namespace bench
