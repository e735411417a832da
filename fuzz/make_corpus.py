#!/usr/bin/env python3
"""Writes the seed corpus: one small program per edge case of the number
class, in the input format that the fuzz target reads (fuzz/fuzz_program.h:
one operation byte, one slot byte, then the operation's own bytes). OPS
follows the op codes in order."""
import os
import struct
import sys

OPS = ["int", "text", "limbs", "add", "sub", "mul", "add_int", "sub_int", "mul_int",
       "compare", "negate", "assign", "copy", "divmod", "divide", "print", "normalize",
       "widen", "binary", "binary_int", "unary", "untraced_div", "compare_int", "convert",
       "from_double", "hash", "to_text", "from_chars", "parse", "read", "shift", "bitwise", "pow",
       "isqrt", "gcd", "powmod", "move", "bit", "bit_count", "root", "invmod", "floor_div",
       "step", "literal", "print_base", "int128", "wide_count",
       "bytes", "random", "exact", "remainders", "gcdext", "symbols", "primes",
       "text_out", "combinatorics", "print_grouped", "accumulate"]
OP = {name: i for i, name in enumerate(OPS)}
# The edge table of reader::any_int, in order.
EDGES = [0, 1, -1, 2, -2, 9, 10, 0x7FFF, 0x8000, -0x8000, -0x8001, 0xFFFF, 0x10000, -0xFFFF,
         -0x10000, 0x10001, 0x3FFFFFFE, 0x3FFFFFFF, 0x40000000, -0x3FFFFFFF, -0x40000000,
         -0x40000001, 0x7FFFFFFF, 0x7FFFFFFE, -0x7FFFFFFF, -0x80000000, 0x4FFFF, 0x50000,
         327680, 100000, -70000, 0x1FFFF, 0x20000, 0x12345678, -0x12345678, 0x11234]


def sel(a, b=0, c=0, variant=0):
    return bytes([a | b << 2 | c << 4 | variant << 6])


def num(v):
    """An int operand: an edge index, or the tag 0x80 and four bytes."""
    if v in EDGES:
        return bytes([EDGES.index(v)])
    return b"\x80" + struct.pack("<I", v & 0xFFFFFFFF)


def set_int(a, v, variant=0):
    return bytes([OP["int"]]) + sel(a, variant=variant) + num(v)


def text(a, t, mode=0):
    """A text of these bytes; mode bit 1 maps each byte to a digit, bit 2
    puts a '-' before it (the length counts it)."""
    assert mode & 2 or b"\0" not in t
    length = len(t) + (1 if mode & 4 else 0)
    assert length <= 400
    if length <= 255:
        return bytes([OP["text"]]) + sel(a) + bytes([mode, length]) + t
    return bytes([OP["text"]]) + sel(a) + bytes([mode | 1, 255, length - 255]) + t


def limbs(a, values, negative=False):
    """A limb-form number with exactly these limbs, least significant first."""
    assert 1 <= len(values) <= 96
    out = bytes([OP["limbs"]]) + sel(a, variant=1 if negative else 0) + b"\x00"
    out += bytes([len(values) - 1])
    for v in values:
        out += b"\x02" + struct.pack("<H", v)  # one literal limb
    return out + b"\x00"  # small_value, meaningless in limb form


def zero(a, count, negative=False):
    return bytes([OP["limbs"]]) + sel(a, variant=1 if negative else 0) + \
        bytes([1 | (count - 1) << 2]) + b"\x00"


def op(name, a, b=0, c=0, variant=0, extra=b""):
    return bytes([OP[name]]) + sel(a, b, c, variant) + extra


def checks(a=0, b=1):
    """Compare, print (plain and padded) and normalize what the case left."""
    return (op("compare", a, b, extra=num(0)) + op("compare", b, a, extra=num(-1)) +
            op("print", a, extra=b"\x00") + op("print", b, extra=bytes([0x01 | 3 << 1 | 1 << 3, 30])) +
            op("print", a, extra=bytes([0x80 | 1 << 1 | 1 << 3, 25])))


def big(a, v):
    """A limb-form number of the value v with no zero top limb."""
    m, values = abs(v), []
    while m:
        values.append(m & 0xFFFF)
        m >>= 16
    return limbs(a, values or [0], negative=v < 0)


# The type tags of the value steps' integers, and the edge count of
# reader::any_integer (the two indexes after it are the type's least and
# greatest values).
TYPES = {t: i for i, t in enumerate(["int8", "uint8", "int16", "uint16", "int32", "uint32", "int64",
                                     "uint64", "ulonglong", "longlong", "char"])}
WIDE_EDGES = 23
WIDE_MIN, WIDE_MAX = bytes([WIDE_EDGES]), bytes([WIDE_EDGES + 1])


def wide(v):
    """An integer of any type: the tag 0x80 and eight bytes."""
    return b"\x80" + struct.pack("<Q", v & 0xFFFFFFFFFFFFFFFF)


def with_int(type_name, value):
    return bytes([TYPES[type_name]]) + value


def binary(a, b, c, which, temporary=False):
    """a := b op c for op in + - * / % (0..4)."""
    return op("binary", a, b, c, extra=bytes([which | temporary << 3]))


def binary_int(a, b, kind, type_name, value, int_left=False, temporary=False, which=0):
    """kind 0..4: a := b op n (n op b); 5: a op= n (which); 6: construction; 7: assignment."""
    how = kind | int_left << 3 | temporary << 4 | which << 5
    return op("binary_int", a, b, extra=bytes([how]) + with_int(type_name, value))


def reader_text(t):
    """The raw bytes t as a text of the readers."""
    assert len(t) <= 400
    if len(t) <= 255:
        return bytes([2, len(t)]) + t
    return bytes([3, 255, len(t) - 255]) + t


def base(b):
    """A base of the text steps: 2..36, or one of the bases outside (0, 1, 37, -1, ...)."""
    return bytes([b - 2]) if 2 <= b <= 36 else bytes([0xF0 + [0, 1, 37, -1].index(b)])


def word(v):
    return struct.pack("<H", v & 0xFFFF) + struct.pack("<H", v >> 16)


def literal(a, kind, digits, spoil=0):
    """A literal's text: kind bits 0-1 the base (10, 16, 2, 8), bit 2 the
    prefix's capital, bit 3 capital hex digits; a digit byte's top bit puts
    a ' before it; spoil 4..7 spoils the text."""
    digits = list(digits)
    return op("literal", a, extra=bytes([kind, len(digits) - 1]) + bytes(digits) + bytes([spoil]))


SEEDS = {
    # Addition bands and the exchange paths.
    "add_band_edge": set_int(0, 0x3FFFFFFF) + op("add_int", 0, extra=num(1)) + checks(),
    "add_exchange": set_int(0, 5) + op("add_int", 0, extra=num(0x40000000)) + checks(),
    "sub_exchange_small_result": set_int(0, 0x3FFFFFFE) + op("sub_int", 0, extra=num(0x40000000)) + checks(),
    "sub_int_max": set_int(0, 1) + op("sub_int", 0, extra=num(0x7FFFFFFF)) + checks(),
    "int_min_add_sub": set_int(0, 0) + op("add_int", 0, extra=num(-0x80000000)) + set_int(1, 0) +
    op("sub_int", 1, extra=num(-0x80000000)) + checks(),
    "small_sums_stay_small": set_int(0, 0x3FFFFFFE) + set_int(1, 0x3FFFFFFE) + op("add", 0, 1) +
    op("add", 0, 1) + op("sub", 0, 0, variant=2) + checks(),
    "operand_promoted": set_int(1, 0x3FFFFFFF) + set_int(0, 7) + op("add", 0, 1) + checks(),
    "carry_out_of_top": limbs(0, [0xFFFF, 0xFFFF]) + op("add_int", 0, extra=num(1)) + checks(),
    # Carries and borrows that cross whole words of four limbs.
    "add_carry_through_words": limbs(0, [0xFFFF] * 8 + [5]) + limbs(1, [1] + [0] * 7) + op("add", 0, 1) +
    limbs(2, [0xFFFF] * 12) + op("add_int", 2, extra=num(1)) + checks(0, 2),
    "sub_borrow_through_words": limbs(0, [0] * 12 + [1]) + limbs(1, [1, 0, 0, 0]) + op("sub", 0, 1) +
    limbs(2, [0] * 9 + [1]) + op("sub_int", 2, extra=num(0x12345678)) + limbs(3, [1, 0, 0, 0]) +
    limbs(1, [0] * 8 + [1]) + op("sub", 3, 1) + checks(0, 2) + checks(3, 1),
    "borrow_stops": limbs(0, [0x0000, 0x0001, 0x0005]) + op("sub_int", 0, extra=num(1)) + checks(),
    "zero_top_add_sub": limbs(0, [5, 0]) + op("add_int", 0, extra=num(3)) + limbs(1, [5, 0]) +
    op("sub_int", 1, extra=num(-2)) + op("sub_int", 1, extra=num(9)) + checks(),
    "add_zero_to_negative": limbs(0, [5, 0], negative=True) + op("add_int", 0, extra=num(0)) +
    limbs(1, [5, 0]) + op("sub_int", 1, extra=num(0)) + checks(),
    "complement_fix_up": limbs(0, [0x0000, 0x4000]) + limbs(1, [0x0005, 0x4000]) + op("sub", 0, 1) + checks(),
    "grow_then_complement": limbs(0, [1, 0]) + limbs(1, [0, 0, 0, 1]) + op("sub", 0, 1) + checks(),
    "self_add_sub": limbs(0, [0xFFFF, 0x1234, 0xFFFF]) + op("add", 0, variant=2) +
    limbs(1, [0xFFFF, 0x1234, 0xFFFF], True) + op("sub", 1, variant=3) + checks(),
    # Multiplication.
    "mul_band_promotes": set_int(0, 0x8000) + set_int(1, 0x8000) + op("mul", 0, 1) + checks(),
    "mul_band_small": set_int(0, -0x8000) + set_int(1, -0x8000) + op("mul", 0, 1) + checks(),
    "square_in_place": text(0, b" 14142135623731") + op("mul", 0, variant=2) + set_int(1, 40000) +
    op("mul", 1, variant=2) + checks(),
    "times_zero_negative_zero": limbs(0, [0x1234, 0x5678, 9], True) + op("mul_int", 0, extra=num(0)) +
    set_int(1, 0) + checks() + op("compare", 0, 1, extra=num(-1)),
    "small_times_big_int": set_int(0, 1) + op("mul_int", 0, extra=num(100000)) + set_int(1, 0) +
    op("mul_int", 1, extra=num(100000)) + checks(),
    "mul_int_exchange": set_int(0, 0x7FFF) + op("mul_int", 0, extra=num(-70000)) + set_int(1, 0x8000) +
    op("mul_int", 1, extra=num(10)) + checks(),
    "mul_last_carry": limbs(0, [0xFFFF, 0xFFFF]) + op("mul_int", 0, extra=num(0xFFFF)) +
    limbs(1, [0xFFFF, 0xFFFF], True) + limbs(2, [0xFFFF, 0xFFFF]) + op("mul", 2, 1) + checks(2, 1),
    "mul_word_shift": limbs(0, [0x1234, 0xFFFF, 0x0001]) + op("mul_int", 0, extra=num(0x10000)) +
    limbs(1, [7, 7, 7]) + op("mul_int", 1, extra=num(-0x80000000)) + checks(),
    "mul_heap_scratch": limbs(0, [(0x9E37 * (i + 1)) & 0xFFFF for i in range(90)]) +
    limbs(1, [0xFFFF] * 80 + [0, 0], True) + op("mul", 0, 1) + op("mul", 1, variant=2) + checks(),
    "divide_untraced_long": limbs(0, [(0x7F4A * (i + 3)) & 0xFFFF for i in range(96)]) +
    limbs(1, [0xFFFF] * 70, True) + op("mul", 0, 1) + limbs(2, [0x1234, 0x8000, 0x0001]) +
    op("divide", 0, 2, 3) + op("mul", 1, 1) + op("divmod", 1, extra=num(0x1FFFF)) + checks(0, 3),
    # Comparisons of shapes.
    "compare_zero_top_limbs": limbs(0, [5, 0, 0, 0]) + limbs(1, [6, 0]) + checks() +
    op("compare", 0, 1, extra=num(5)),
    "compare_int_min": limbs(0, [0, 0x8000], True) + limbs(1, [1, 0x8000], True) +
    op("compare", 0, 1, extra=num(-0x80000000)) + op("compare", 1, 0, extra=num(-0x80000000)),
    "compare_word_edges": limbs(0, [0, 1]) + op("compare", 0, 0, extra=num(0xFFFF)) +
    op("compare", 0, 0, extra=num(0x10001)) + limbs(1, [0xF200, 0x2A05, 1]) +
    op("compare", 1, 0, extra=num(0x7FFFFFFF)),
    "compare_zeros_of_both_flags": zero(0, 3, True) + zero(1, 1) + set_int(2, 0, variant=3) +
    checks() + op("compare", 0, 2, extra=num(0)) + op("compare", 2, 1, extra=num(0)),
    # Text.
    "text_short_and_long": text(0, b"12345678") + text(1, b"123456789") + checks(),
    "text_band": text(0, b"0000327679") + text(1, b"0000327680") + checks(),
    "text_signs": text(0, b"-0000000012345") + text(1, b" -123456789") + text(2, b"-123456789") +
    checks() + checks(2, 0),
    "text_blanks": text(0, b"1 2 3") + text(1, b"1 2 3 4 5 6") + checks(),
    "text_junk": text(0, b"abcdefghij") + text(1, b"00000000000") + text(2, b"") +
    text(3, bytes(range(0x80, 0xC0)) + b"42") + checks(2, 3),
    "text_short_atol": text(0, b"\t\n+77x9") + text(1, b"-1234567") + text(2, b"--5") + checks(),
    "text_long_digits": text(0, b"2319236912369126397126937129751923715") +
    text(1, b"3464647383471938496123123123") + op("mul", 0, 1) + op("divide", 0, 1, 2) + checks(0, 2),
    "text_400_digits": text(0, b"9" * 255 + b"8" * 145) + op("print", 0, extra=b"\x00") +
    op("divmod", 0, extra=num(10)),
    "text_long_negative": text(0, bytes(range(256)[1:]) + bytes(range(144)), mode=2 | 4) +
    text(1, b"12345678", mode=4) + text(2, b"x" * 20) + op("text", 3, variant=3, extra=b"\x00\x05abcde") +
    checks() + checks(1, 3),
    # Division by a word.
    "divmod_small_negative": set_int(0, -7) + op("divmod", 0, extra=num(2)) + set_int(1, -0x80000000) +
    op("divmod", 1, extra=num(10)) + set_int(2, -0x80000000) + op("divmod", 2, extra=num(1)) + checks(),
    "divmod_three_limbs_negative": limbs(0, [7, 0, 0x100], True) + op("divmod", 0, extra=num(10)) + checks(),
    "divmod_high_word_inverts": limbs(0, [7, 0, 0x100]) + op("divmod", 0, extra=num(-0x80000000)) +
    limbs(1, [7, 0, 0x100], True) + op("divmod", 1, extra=b"\x80" + word(0xFFFFFFFF)) + checks(),
    "divmod_zero": limbs(0, [1, 2, 3]) + op("divmod", 0, extra=num(0)) + set_int(1, 5) +
    op("divmod", 1, extra=num(0)),
    "div_word_long_division": limbs(0, [0, 0, 5]) + op("divmod", 0, extra=num(0x20000)) +
    limbs(1, [0, 0, 1]) + op("divmod", 1, extra=num(0x1FFFF)) + checks(),
    "div_word_deep": limbs(0, [0, 0, 0, 1]) + op("divmod", 0, extra=num(0x1FFFF)) +
    limbs(1, [0xFFFF] * 40) + op("divmod", 1, extra=num(0x10001)),
    # Long division.
    "divide_traced": limbs(0, [0, 0, 5], True) + limbs(1, [0, 2]) + op("divide", 0, 1, 2) + checks(0, 2),
    "divide_below_divisor": limbs(0, [1, 1]) + limbs(1, [2, 1]) + op("divide", 0, 1, 2) + checks(0, 2),
    "divide_two_limbs_signed": limbs(0, [0x4321, 0x8765], True) + limbs(1, [0x1234, 1]) +
    op("divide", 0, 1, 2) + checks(0, 2),
    "divide_estimate_too_large": limbs(0, [0, 0, 1]) + limbs(1, [0xFFFF, 1]) + op("divide", 0, 1, 2) +
    limbs(3, [0xFFFF] * 20, True) + limbs(1, [0xFFFF, 0xFFFF, 1]) + op("divide", 3, 1, 2) + checks(3, 2),
    "divide_aliasing": limbs(0, [9, 8, 7, 6]) + limbs(1, [3, 2]) + op("divide", 0, 1, 0) +
    limbs(2, [9, 8, 7, 6], True) + op("divide", 2, 2, 2) + limbs(3, [5, 4, 3, 2, 1]) +
    op("divide", 3, 1, 1) + checks(0, 1) + checks(2, 3),
    "divide_by_zero_shapes": limbs(0, [1, 2, 3]) + zero(1, 4, True) + op("divide", 0, 1, 2) +
    set_int(3, 0) + op("divide", 0, 3, 2) + op("divide", 0, 0, 0),
    "divide_zero_top_divisor": limbs(0, [1, 2, 3, 4, 5]) + limbs(1, [7, 0x8000, 0, 0]) +
    op("divide", 0, 1, 2) + limbs(3, [0, 0, 0, 0, 0, 0]) + op("divide", 3, 1, 2) + checks(0, 2),
    # Forms.
    "negate_int_min": set_int(0, -0x80000000) + op("negate", 0) + zero(1, 2) + op("negate", 1) + checks(),
    "assign_and_copy": limbs(0, [1, 0, 0], True) + set_int(1, 5, variant=3) + op("assign", 1, 0) +
    op("assign", 0, 0) + op("copy", 2, 1) + op("assign", 1, variant=1, extra=num(-9)) + checks(1, 2),
    "normalize_shapes": limbs(0, [5, 0, 0], True) + op("normalize", 0) + limbs(1, [0, 1, 0]) +
    op("normalize", 1) + zero(2, 3, True) + op("normalize", 2) + checks(),
    "widen_edges": set_int(0, 0x3FFFFFFE) + op("widen", 0) + set_int(1, -0x40000000) + op("widen", 1) +
    set_int(2, 0x8000) + op("widen", 2, variant=1) + set_int(3, -0x8001) + op("widen", 3, variant=1) +
    checks(2, 3),
    "print_formats": limbs(0, [0, 0, 1], True) + op("print", 0, extra=bytes([0x01 | 3 << 1 | 1 << 3, 20])) +
    op("print", 0, extra=bytes([0x81 | 1 << 1 | 1 << 3, 20])) + zero(1, 2, True) +
    op("print", 1, extra=bytes([0x01 | 2 << 1 | 1 << 3, 5])) + set_int(2, -5) +
    op("print", 2, extra=bytes([3 << 1 | 1 << 3, 6])) + op("print", 0, extra=bytes([0x40 | 1 | 1 << 3, 30])) +
    op("print", 2, extra=bytes([0x40 | 1 | 1 << 3, 12])),
    # The value type: binary operators leave their operands alone.
    "value_binary_operators": big(0, 0x1234_5678_9ABC_DEF0_1122_3344) + set_int(1, -7) +
    b"".join(binary(2, 0, 1, w, t) for w in range(5) for t in (False, True)) +
    b"".join(binary(2, 1, 0, w) for w in range(5)) + limbs(3, [0, 0, 0]) + binary(2, 0, 3, 3) +
    binary(2, 0, 3, 4, True) + binary(2, 0, 0, 2) + binary(0, 0, 0, 3) + checks(2, 0),
    "value_binary_integers": big(0, -(1 << 70) + 5) +
    b"".join(binary_int(1, 0, k, t, v, left) for k in range(5) for t, v in
             (("int64", WIDE_MIN), ("uint64", WIDE_MAX), ("int8", WIDE_MIN), ("char", wide(-3)),
              ("ulonglong", wide(1 << 63)), ("uint32", wide(0xFFFFFFFF)))
             for left in (False, True)) +
    binary_int(1, 0, 3, "uint16", bytes([0])) + binary_int(1, 0, 4, "int16", bytes([0]), True) +
    b"".join(binary_int(2, 0, 5, "int64", WIDE_MIN, which=w) for w in range(5)) +
    binary_int(2, 0, 5, "uint8", bytes([0]), which=3) +
    binary_int(3, 0, 6, "int64", WIDE_MIN) + binary_int(3, 0, 6, "uint32", wide(0x80000000)) +
    set_int(3, 5, variant=3) + binary_int(3, 0, 7, "int16", WIDE_MIN) +
    binary_int(3, 0, 7, "longlong", wide(-(1 << 32))) + checks(2, 3),
    "value_unary_divrem": limbs(0, [0, 0x8000], True) + set_int(1, -0x80000000) +
    b"".join(op("unary", 2, s, variant=v) for s in (0, 1) for v in range(4)) + zero(2, 3, True) +
    op("unary", 3, 2, variant=2) + big(2, 10**30 + 7) + op("untraced_div", 2, 1, variant=0) +
    big(2, -10**30 - 7) + op("untraced_div", 2, 1, variant=1) + op("untraced_div", 2, 2, variant=0) +
    zero(3, 2) + op("untraced_div", 0, 3, variant=1) + big(2, 3**50) +
    op("untraced_div", 0, 2, 1, variant=2) + big(2, -(3**50)) + op("untraced_div", 1, 2, 0, variant=3) +
    op("untraced_div", 0, 2, 3, variant=2) + checks(0, 1),
    "value_compare_convert": big(0, 1 << 63) + big(1, -(1 << 63)) + big(2, (1 << 64) - 1) +
    big(3, 1 << 64) + b"".join(op("compare_int", a, extra=with_int(t, v)) for a in range(4) for t, v in
                               (("int64", WIDE_MIN), ("int64", WIDE_MAX), ("uint64", WIDE_MAX),
                                ("int32", WIDE_MIN), ("uint8", WIDE_MAX))) +
    b"".join(op("convert", a, extra=bytes([t])) for a in range(4) for t in range(11)) +
    set_int(0, -0x80000000) + zero(1, 2, True) + set_int(2, 0x7FFF) + limbs(3, [0xFF, 0]) +
    b"".join(op("convert", a, extra=bytes([t])) for a in range(4) for t in range(11)),
    # Rounding to the nearest double, ties to even, and the last doubles.
    "value_to_double": big(0, (1 << 53) + 1) + big(1, (1 << 54) + 6) + big(2, -((1 << 53) + 3)) +
    big(3, (1 << 64) - 1) + b"".join(op("convert", a, extra=b"\x06") for a in range(4)) +
    big(0, (1 << 1024) - (1 << 970)) + big(1, -((1 << 1024) - (1 << 970) - 1)) +
    big(2, (1 << 1023) + (1 << 970)) + big(3, (1 << 1023) + (1 << 969) + 1) +
    b"".join(op("convert", a, extra=b"\x06") for a in range(4)),
    "value_from_double": b"".join(op("from_double", 0, extra=struct.pack("<d", d)) for d in
                                  (float("nan"), float("inf"), float("-inf"), 1e300, -0.99, 2.5,
                                   -2147483648.5, 2147483647.9, 2147483648.0, -0.0, 5e-324,
                                   1.7976931348623157e308)) +
    op("from_double", 1, variant=1, extra=wide(-(1 << 62) - 1) + bytes([80 + 20])) +
    op("from_double", 1, variant=1, extra=WIDE_MIN + bytes([0])) +
    big(2, (1 << 53) + 1) + op("from_double", 3, 2, variant=2, extra=b"\x00") +
    op("from_double", 3, 2, variant=2, extra=b"\x04") +
    b"".join(op("from_double", 3, variant=3, extra=struct.pack("<f", f)) for f in
             (float("inf"), -1e30, 16777217.0, -0.5)) + checks(0, 3),
    "value_hash": zero(0, 3, True) + set_int(1, 0, variant=3) + op("hash", 0, 1) + op("hash", 1, 0) +
    limbs(0, [5, 0, 0], True) + set_int(1, -5) + op("hash", 0, 1) + op("hash", 1, 0) +
    big(2, -(1 << 100)) + op("hash", 2, 0) + limbs(3, [0x8000, 0], True) + op("hash", 3, 3),
    # Text in any base.
    "value_to_string": big(0, -(3**100)) + zero(1, 2, True) + set_int(2, -0x80000000) +
    b"".join(op("to_text", a, variant=1, extra=base(b)) for a in range(3)
             for b in (2, 3, 8, 10, 16, 32, 36, 0, 1, 37, -1)),
    "value_from_chars": b"".join(op("from_chars", 0, extra=base(b) + reader_text(t)) for b, t in
                                 ((10, b"-00123456789012345678901234x"), (10, b"+5"), (10, b" 5"),
                                  (10, b"-"), (10, b"-0"), (16, b"fFaB9g"), (36, b"Zz09"),
                                  (2, b"1012"), (8, b""), (37, b"1"), (1, b"1"))) + checks(0, 0),
    "value_parse": b"".join(op("parse", 1, extra=base(b) + reader_text(t)) for b, t in
                            ((10, b" \t+123456789012345678901234567890 \n"), (10, b"-0"),
                             (16, b"\v-DeadBeef\f\r"), (10, b"1 2"), (10, b"+-1"), (10, b"  "),
                             (10, b"12_3"), (10, b"1" * 50 + b"x"), (10, b"9" * 39 + b"\x00"),
                             (2, b"102"), (36, b"zZ"), (0, b"1"))) + checks(1, 1),
    "value_stream_read": b"".join(op("read", 2, variant=v, extra=reader_text(t)) for v, t in
                                  ((0, b"  \n-000123456789012345678901234567 tail"), (0, b"+42"),
                                   (1, b" 7"), (0, b"-x"), (0, b"   "), (1, b"99"),
                                   (0, b"12345678901234567890"), (1, b"+"))) + checks(2, 2),
    # Shifts and bitwise operations.
    "value_shifts": big(0, -(1 << 40) - 1) + set_int(1, -1) +
    b"".join(op("shift", a, variant=v, extra=bytes([c])) for a in (0, 1) for v in range(4)
             for c in (0, 1, 15, 16, 17, 64, 200, 0xF8, 0xFF)) +
    limbs(2, [0, 0, 0, 1], True) + op("shift", 3, 2, variant=3, extra=bytes([48])) +
    op("shift", 3, 2, variant=3, extra=bytes([49])) + checks(0, 3),
    # Bytes of -2^70 + 12345, 2^33 - 1, a negative limb-form zero and -128:
    # two's complement in lengths short and long, unsigned, words in every
    # layout of 1, 3 and 8 bytes, and words read from the input.
    "io_bytes": big(0, -(1 << 70) + 12345) + big(1, (1 << 33) - 1) + zero(2, 2, True) +
    set_int(3, -128) +
    b"".join(op("bytes", 3 - (b % 2), b, variant=v, extra=bytes([h]))
             for b in range(4) for v in range(3) for h in (0x00, 0x43, 0x81, 0xC2, 0x1F, 0x3C)) +
    op("bytes", 1, variant=3, extra=bytes([0x07, 3]) + bytes(range(0x80, 0x98))) + checks(0, 1),
    # Random numbers of 0, 1, 64, 65 and 1,000 bits, below and in ranges of
    # 2^70 - 12345, 1, a limb-form zero and -128, refusals among them.
    "io_random": big(0, (1 << 70) - 12345) + set_int(1, 1) + zero(2, 2, True) + set_int(3, -128) +
    b"".join(op("random", 3 - (b % 2), b, c, variant=v, extra=word(7 + b) + bytes([n >> 2, n & 3]))
             for v in range(4) for b in range(4) for c in (0, 3) for n in (0, 1, 64, 65, 1000)) +
    checks(2, 3),
    # to_chars into short and long buffers, parse with every prefix, float and
    # long double past 2^128, format texts, on 2^130 - 1, -10^20, 0 and -128.
    "io_text_out": big(0, (1 << 130) - 1) + big(1, -10 ** 20) + set_int(2, 0) + set_int(3, -128) +
    b"".join(op("text_out", 3 - (b % 2), b, variant=v, extra=bytes([h, r, w]))
             for v in range(4) for b in range(4) for h in (0, 8, 0x95, 0xC6, 0x7F)
             for r, w in ((0, 0), (1, 1), (0x80, 30))) + checks(0, 1),
    # The combinatorial numbers: every function at the ends of its word
    # table and past it (a byte index), a limb index, binomials of small,
    # large and negative n, and a negative index for each.
    "value_combinatorics": set_int(0, 10) + big(1, -(1 << 70) - 3) + set_int(2, -1) +
    b"".join(op("combinatorics", 3, 0, extra=bytes([f, n])) for f in range(5)
             for n in (0, 1, 2, 20, 21, 33, 34, 63, 64, 65, 128, 255)) +
    b"".join(op("combinatorics", 3, 0, variant=1, extra=bytes([f]) + struct.pack("<H", n))
             for f in range(5) for n in (300, 1024, 4096)) +
    b"".join(op("combinatorics", 3, b, extra=bytes([5, k])) for b in range(3)
             for k in (0, 1, 2, 5, 9, 10, 11, 40)) +
    op("combinatorics", 3, 0, variant=1, extra=bytes([5]) + struct.pack("<H", 1000)) +
    b"".join(op("combinatorics", 3, 0, variant=2, extra=bytes([f, 7])) for f in range(6)) +
    checks(2, 3),
    # Decimal << grouped by threes, by one then twos, by two then none
    # (CHAR_MAX) and by a first size of 0, with showpos, internal and widths.
    "io_print_grouped": big(0, -(10 ** 30) - 7) + set_int(1, 1234567) + zero(2, 2, True) +
    big(3, 10 ** 6) +
    b"".join(op("print_grouped", 0, b, extra=bytes([h]) + g)
             for b in range(4) for h, g in ((0x01, b"\x03"), (0x2E, b"\x01\x02"),
                                            (0xF6, b"\x02\xFF"), (0x05, b"\x00"), (0x80, b"")))
    + checks(0, 3),
    "value_bitwise": big(0, -(1 << 70) + 12345) + big(1, (1 << 33) - 1) + zero(2, 2, True) +
    b"".join(op("bitwise", 3, b, c, variant=1, extra=bytes([w])) for w in range(3)
             for b, c in ((0, 1), (1, 0), (0, 0), (0, 2))) +
    b"".join(op("bitwise", 3, 0, variant=2, extra=bytes([w | s << 2]) + with_int(t, v))
             for w in range(3) for s in (0, 1) for t, v in (("int64", WIDE_MIN), ("uint64", WIDE_MAX),
                                                             ("int8", wide(-2)))) +
    op("bitwise", 3, 0, variant=3) + op("bitwise", 3, 2, variant=3) +
    b"".join(op("bitwise", 0, 1, variant=0, extra=bytes([w])) for w in range(3)) +
    op("bitwise", 1, 1, variant=0, extra=b"\x02") + checks(0, 3),
    # Number theory.
    "value_number_theory": set_int(0, 0) + op("pow", 1, 0, extra=b"\x00") + set_int(0, -3) +
    op("pow", 1, 0, extra=bytes([101])) + big(0, -(1 << 100) - 1) + op("pow", 2, 0, extra=b"\x05") +
    big(3, 10**40) + op("isqrt", 2, 3) + op("isqrt", 2, 0) + set_int(1, 0x7FFFFFFF) +
    op("isqrt", 2, 1) + big(0, 2**64 * 3**40) + big(1, 2**10 * 3**55 * 7) + op("gcd", 2, 0, 1) +
    op("gcd", 2, 0, 1, variant=1) + set_int(3, 0) + op("gcd", 2, 3, 3) + op("gcd", 2, 3, 0, variant=1) +
    op("gcd", 2, 0, 3) + checks(2, 0),
    "value_powmod": big(0, -(10**30) - 3) + big(1, (1 << 64) + 1) + big(2, (1 << 61) - 1) +
    op("powmod", 3, 0, 1, extra=b"\x02") + big(2, 1 << 80) + op("powmod", 3, 0, 1, extra=b"\x02") +
    set_int(2, 1) + op("powmod", 3, 0, 1, extra=b"\x02") + set_int(3, 0) +
    op("powmod", 3, 0, 3, extra=b"\x01") + op("powmod", 3, 0, 1, extra=b"\x03") +
    set_int(3, -5) + op("powmod", 3, 1, 3, extra=b"\x01") + op("powmod", 3, 1, 1, extra=b"\x03") +
    checks(3, 0),
    # Single bits, bit counts, roots, inverses, floor division, steps, literals.
    "value_single_bits": big(0, -(1 << 64)) + set_int(1, -1) + zero(2, 3, True) +
    b"".join(op("bit", a, a, variant=v, extra=bytes([p])) for a in (0, 1, 2) for v in range(4)
             for p in (0, 15, 16, 63, 64, 65, 100)) +
    op("bit", 3, 1, variant=0, extra=b"\xf0" + word(7)) +
    op("bit", 1, variant=2, extra=b"\xc0" + struct.pack("<H", 3000)) +
    b"".join(op("bit_count", 3, b, variant=v) for b in (0, 1, 2) for v in (0, 1)) + checks(0, 1),
    "value_roots": big(0, 3**200) + big(1, -(10**60) - 7) + set_int(2, -0x80000000) +
    b"".join(op("root", 3, b, variant=0, extra=bytes([n])) for b in (0, 1, 2)
             for n in (0, 1, 2, 3, 5, 8, 31, 200)) +
    op("root", 3, 0, variant=1, extra=with_int("int64", wide(-3))) +
    op("root", 3, 1, variant=1, extra=with_int("uint64", WIDE_MAX)) +
    big(2, (1 << 400) * 9) + b"".join(op("root", 3, b, variant=2) for b in (0, 1, 2)) + checks(3, 0),
    "value_invmod_floor": big(0, -(10**30) - 3) + big(1, (1 << 127) - 1) + set_int(2, 0) +
    op("invmod", 3, 0, 1) + op("invmod", 3, 1, 0) + op("invmod", 3, 0, 2) + set_int(2, 1) +
    op("invmod", 3, 0, 2) + set_int(2, -7) + op("invmod", 3, 0, 2) + op("invmod", 3, 2, 2) +
    set_int(2, -5) + op("powmod", 3, 0, 2, extra=b"\x01") + op("powmod", 3, 1, 2, extra=b"\x01") +
    b"".join(op("floor_div", 3, b, c, variant=v) for b, c in ((0, 1), (1, 0), (0, 2), (2, 0))
             for v in (0, 1)) + set_int(2, 0) + op("floor_div", 3, 0, 2) + checks(3, 0),
    "value_steps_literal": set_int(0, 0x7FFFFFFF) + set_int(1, -0x80000000) + zero(2, 2, True) +
    b"".join(op("step", a, b, variant=v) for a, b in ((0, 0), (1, 1), (2, 2), (3, 0), (3, 1))
             for v in range(4)) +
    literal(3, 0, range(1, 31)) + literal(3, 1 | 8, [0x8F, 0x0F] * 12) +
    literal(3, 2 | 4, [1, 0, 0x81, 1]) + literal(3, 3, [7, 7, 7]) + literal(3, 0, [0]) +
    b"".join(literal(3, k, [1, 1], s) for k in range(4) for s in (4, 5, 6, 7)) +
    checks(3, 0),
    # Stream bases: hex and oct, each flag, internal fill; read back both ways.
    "value_print_base": big(0, -(1 << 70) - 255) + set_int(1, -255) + zero(2, 3, True) +
    b"".join(op("print_base", a, c=3, variant=v, extra=bytes([f, w])) for a in (0, 1, 2)
             for f in (0, 1, 2, 3, 2 | 4, 2 | 8, 2 | 0x30, 3 | 0x30, 0x10) for v in (0, 1)
             for w in (0, 30)) + checks(3, 0),
    # 128-bit integers: n at the limb edges and at the ends of both types.
    "value_int128": big(1, -(1 << 100) - 3) +
    b"".join(op("int128", a, b, variant=v, extra=bytes([how, tag])) for a, b in ((0, 1), (2, 2))
             for v in (0, 1) for how in (0, 2, 3, 4, 8 | 1, 5 | 0x40, 6, 7)
             for tag in (0, 8, 13, 13 + 14 * 2, 0x40 | 13, 0x40 | 12, 9)) + checks(0, 2),
    # Counts of any width: right and left shifts by huge counts, pow by small
    # exponents of every type and huge ones, negative counts.
    "value_wide_counts": big(1, -(1 << 80) - 1) + set_int(2, -1) + zero(3, 2, True) +
    b"".join(op("wide_count", 0, b, variant=v, extra=bytes([k])) for b in (1, 2, 3)
             for v in (0, 1, 2) for k in (0, 5, 0x40, 0x80, 0x85, 0xC0, 3, 0x23, 0x47, 0x65)) +
    b"".join(op("wide_count", 0, 1, variant=3, extra=bytes([k, t])) for k in (0,)
             for t in range(11)) + checks(0, 1),
    # Number theory: exact division and divisibility (by zero too), roots and
    # floored division with remainders, gcdext, the symbols and the primes,
    # on a Mersenne prime, a strong pseudoprime to the bases to 36, and
    # numbers of either sign.
    "value_exact_bezout_primes": big(0, (1 << 127) - 1) + big(1, -(3 << 70) + 5) + set_int(2, 15) +
    big(3, 3825123056546413051) +
    b"".join(op("primes", a, b, variant=v) for a, b in ((2, 0), (2, 3), (2, 1)) for v in (0, 3)) +
    big(0, (1 << 127) - 1) + set_int(2, 15) +
    b"".join(op("exact", 2, b, c, variant=v) for b, c in ((0, 1), (1, 3), (3, 2)) for v in (0, 1)) +
    set_int(2, 0) + op("exact", 3, 0, 2, variant=0) + op("exact", 3, 0, 2, variant=1) +
    big(2, 15) + big(3, 3825123056546413051) +
    op("remainders", 2, 0, 3, variant=0) + op("remainders", 2, 1, 3, variant=0) +
    op("remainders", 2, 0, 3, variant=1, extra=bytes([3])) +
    op("remainders", 2, 1, 3, variant=1, extra=bytes([5])) +
    op("remainders", 2, 1, 3, variant=1, extra=bytes([0])) +
    op("remainders", 2, 0, 1, variant=2) + op("remainders", 2, 1, 0, variant=3) +
    big(2, 15) + big(3, 3825123056546413051) +
    b"".join(op("gcdext", 2, b, c) for b, c in ((0, 1), (1, 0), (3, 1), (0, 0))) +
    big(2, 15) + big(3, 3825123056546413051) +
    b"".join(op("symbols", 2, b, c, variant=v) for b, c in ((1, 0), (0, 3), (1, 2), (3, 1))
             for v in (0, 1)) +
    set_int(2, 100) + b"".join(op("primes", 3, b, variant=v) for b in (0, 1, 2) for v in (1, 2)) +
    checks(0, 3),
    # += and -= of temporaries (products, quotients, (a * b + c) % m, copies)
    # on operands of 6, 8 and 16 wide limbs and one of two, the receiver
    # among the operands too.
    "value_accumulate_temporaries": big(0, (1 << 384) - 1) + big(1, -((1 << 512) - 3)) +
    big(2, (1 << 1024) - (1 << 64)) + big(3, 10 ** 36 + 7) +
    b"".join(op("accumulate", a, b, c, extra=bytes([h, m]))
             for a, b, c, m in ((0, 1, 2, 3), (3, 0, 1, 2), (1, 1, 3, 0), (2, 3, 3, 2))
             for h in (0, 1, 2, 3, 4, 5, 6, 7, 9, 13)) + checks(0, 3),
    "value_moves": big(0, -(1 << 40)) + set_int(1, 7, variant=3) + op("move", 0, 1, variant=0) +
    op("move", 1, 0, variant=1) + op("move", 2, 0, variant=2) + op("move", 3, 1, variant=3) +
    op("move", 3, 3, variant=3) + set_int(0, 9, variant=2) + op("move", 1, 0, variant=3) + checks(2, 3),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    print(f"{len(SEEDS)} seeds written to {out}")


if __name__ == "__main__":
    main()
