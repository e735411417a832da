// Differential fuzz target: the input bytes are read as a short program of
// operations on four numbers, each checked against a GMP mirror
// (fuzz/fuzz_program.h gives the input format). This file holds the table of
// operations and the step loop; the operations themselves are in
// fuzz/ops_*.cpp, one family a file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <streambuf>

#include "fuzz/fuzz_program.h"
#include "number/arbitrary.h"
#include "tests/support/number_shapes.h"

namespace fuzz {

namespace {

// A stream buffer that accepts and drops everything.
class discard_buffer : public std::streambuf {
protected:
    // No put area is ever set, so each single character written arrives here. not_eof turns even
    // an end-of-file argument into some other value, so the result never reads as a failure and
    // the stream stays good.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    // Claims all n characters as taken; a smaller count would make the stream set badbit and skip
    // the formatting of later output.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

discard_buffer null_buffer;

// An operation: its code (the entry's index), the name a report gives it,
// and the member that runs it.
struct operation {
    // Read only by every_code_in_order; the lookups go by position in the table.
    op_code code;
    const char* name;
    void (program::*apply)();
};

constexpr operation operations[] = {
    {op_int, "int", &program::build_int},
    {op_text, "text", &program::build_text},
    {op_limbs, "limbs", &program::build_limbs},
    {op_add, "+= number", &program::with_number},
    {op_sub, "-= number", &program::with_number},
    {op_mul, "*= number", &program::with_number},
    {op_add_int, "+= int", &program::with_int},
    {op_sub_int, "-= int", &program::with_int},
    {op_mul_int, "*= int", &program::with_int},
    {op_compare, "compare", &program::compare},
    {op_negate, "negate", &program::negate},
    {op_assign, "assign", &program::assign},
    {op_copy, "copy", &program::copy},
    {op_divmod, "divmod", &program::divmod},
    {op_divide, "divide", &program::divide},
    {op_print, "print", &program::print},
    {op_normalize, "normalize", &program::normalize},
    {op_widen, "widen", &program::widen},
    {op_binary, "binary", &program::binary},
    {op_binary_int, "binary int", &program::binary_int},
    {op_unary, "unary", &program::unary},
    {op_untraced_div, "untraced division", &program::untraced_division},
    {op_compare_int, "compare int", &program::compare_int},
    {op_convert, "convert", &program::convert},
    {op_from_double, "from double", &program::from_double},
    {op_hash, "hash", &program::hash},
    {op_to_text, "to_string", &program::to_text},
    {op_from_chars, "from_chars", &program::read_chars},
    {op_parse, "parse", &program::parse},
    {op_read, "read", &program::read_stream},
    {op_shift, "shift", &program::shift},
    {op_bitwise, "bitwise", &program::bitwise},
    {op_pow, "pow", &program::power},
    {op_isqrt, "isqrt", &program::square_root},
    {op_gcd, "gcd", &program::divisors},
    {op_powmod, "powmod", &program::power_mod},
    {op_move, "move", &program::move},
    {op_bit, "bit", &program::single_bit},
    {op_bit_count, "bit count", &program::bit_count},
    {op_root, "root", &program::root},
    {op_invmod, "invmod", &program::modular_inverse},
    {op_floor_div, "floor division", &program::floor_division},
    {op_step, "step", &program::step},
    {op_literal, "literal", &program::literal},
    {op_print_base, "print in a base", &program::print_base},
    {op_int128, "128-bit integer", &program::int128},
    {op_wide_count, "wide count", &program::wide_count},
    {op_bytes, "bytes", &program::bytes},
    {op_random, "random", &program::random},
    {op_exact, "exact division", &program::exact_division},
    {op_remainders, "with remainders", &program::remainders},
    {op_gcdext, "gcdext", &program::extended_gcd},
    {op_symbols, "symbols", &program::symbols},
    {op_primes, "primes", &program::primes},
    {op_text_out, "text out", &program::text_out},
    {op_combinatorics, "combinatorics", &program::combinatorics},
    {op_print_grouped, "print grouped", &program::print_grouped},
    {op_accumulate, "accumulate a temporary", &program::accumulate},
};

// Walks the table at compile time, matching each entry's code to its position. A swapped, repeated
// or skipped entry fails inside the loop.
constexpr bool every_code_in_order() {
    std::size_t i = 0;
    for (const operation& o : operations) {
        if (o.code != i++) return false;
    }
    // Catches entries missing at the tail, which the loop cannot see: without the last one every
    // code still matches, but i ends at op_count - 1.
    return i == op_count;
}
static_assert(every_code_in_order(), "one entry per op code, in the order of the codes");

}  // namespace

// Defined after null_buffer in the same source, so the buffer is constructed first and destroyed
// last.
std::ostream null_stream(&null_buffer);

// Decodes a step, snapshots the slots, runs the operation, then compares all the slots with their
// mirrors. The end of input is tested only between steps, so a step begun on the last byte takes
// zeros for the rest.
void program::run() {
    for (std::size_t n = 0; n < kMaxSteps && !in_.done(); ++n) {
        step_ = n;
        // code_of stays below op_count, so the code is a valid table index: byte 58 gives 58 % 55
        // = 3, and byte 204 gives 55 + 4 % 3 = 56.
        code_ = code_of(in_.byte());
        // For example 0xE4 is 11 10 01 00 in bits: receiver 0, operand 1, remainder slot 2,
        // variant 3. Slots may coincide, as in 0x55, where all three are slot 1, so aliased
        // operands occur too.
        const uint8_t sel = in_.byte();
        a_ = sel & 3;
        b_ = (sel >> 2) & 3;
        c_ = (sel >> 4) & 3;
        variant_ = sel >> 6;
        detail_.clear();
        // Field by field: assignment of a small number keeps the
        // receiver's flag, and the snapshot must hold every field.
        for (std::size_t i = 0; i < kSlots; ++i) {
            before_[i].small_value = x_[i].small_value;
            before_[i].limbs = x_[i].limbs;
            before_[i].non_negative = x_[i].non_negative;
        }
        // code_ has to be set before the call: with_number and with_int each stand in three
        // entries, and the member pointer does not say which one was picked.
        const operation& o = operations[code_];
        (this->*o.apply)();
        // All the slots are compared, not just the receiver, so a stray change to an operand's
        // value shows at the step that made it.
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (shapes::value_of(x_[i]) != m_[i]) fail("value", i);
        }
        if (verbose()) show();
    }
}

// The environment is read once per process, and only the variable's presence counts: an empty
// value turns the output on as well.
bool program::verbose() {
    static const bool on = std::getenv("ARBITRARY_FUZZ_VERBOSE") != nullptr;
    return on;
}

void program::show() const {
    std::fprintf(stderr, "step %zu: %s  receiver %u operand %u remainder %u variant %u %s\n", step_,
                 operations[code_].name, a_, b_, c_, variant_, detail_.c_str());
    for (std::size_t i = 0; i < kSlots; ++i) {
        std::fprintf(stderr, "  slot %zu: %s = %s\n", i, shapes::describe(x_[i]).c_str(),
                     m_[i].get_str().c_str());
    }
}

// Also reached through expect from the middle of an operation; the "after" lines and the mirrors
// then show the state at that point, not that of a finished step.
void program::fail(const char* what, std::size_t slot) {
    std::fprintf(stderr, "arbitrary_fuzz: disagreement with GMP (%s, slot %zu)\n", what, slot);
    std::fprintf(stderr, "  step %zu: %s  receiver %u operand %u remainder %u variant %u %s\n",
                 step_, operations[code_].name, a_, b_, c_, variant_, detail_.c_str());
    for (std::size_t i = 0; i < kSlots; ++i) {
        std::fprintf(stderr, "  slot %zu before: %s\n", i, shapes::describe(before_[i]).c_str());
        std::fprintf(stderr, "  slot %zu after:  %s = %s\n", i, shapes::describe(x_[i]).c_str(),
                     shapes::value_of(x_[i]).get_str().c_str());
        std::fprintf(stderr, "  slot %zu GMP:    %s\n", i, m_[i].get_str().c_str());
    }
    // libFuzzer takes the abort as a crash and keeps the input that led to it.
    std::abort();
}

}  // namespace fuzz

// libFuzzer finds its entry point by this unmangled name, hence the C linkage. The trace settings
// are global, so they are put in place before any step can divide. Each input gets a new program
// object, so no number carries over from an earlier input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    division_trace& trace = long_division_trace();
    trace.stream = &fuzz::null_stream;
    trace.wait_key = nullptr;
    fuzz::program(data, size).run();
    return 0;
}
