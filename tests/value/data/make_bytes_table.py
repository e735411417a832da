#!/usr/bin/env python3
"""Writes bytes_table.inc: what Python's int.to_bytes gives (or that it raises
OverflowError) for values around every byte boundary, at lengths 0 and
around the shortest, both byte orders, unsigned and signed. Run from
this folder: python3 make_bytes_table.py > bytes_table.inc"""

values = set()
for bits in [0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200]:
    for d in (-2, -1, 0, 1, 2):
        for sign in (1, -1):
            values.add(sign * ((1 << bits) + d))
values.add(0x0123456789ABCDEF0123456789)
values.add(-0x0123456789ABCDEF0123456789)

print("// Made by make_bytes_table.py: {value, length, big, signed, bytes in hex or \"overflow\",")
print("// whether the length is the shortest whose bytes read back as the value}.")
for v in sorted(values):
    for signed in (False, True):
        shortest = 0
        while True:
            try:
                # -1 fits no bytes in Python's to_bytes, but they read back as 0.
                if int.from_bytes(v.to_bytes(shortest, "big", signed=signed), "big", signed=signed) == v:
                    break
                shortest += 1
            except OverflowError:
                shortest += 1
                if shortest > 40:
                    break
        # A negative value unsigned fits no length: a few suffice.
        # Otherwise no length, one and two short of the shortest, the shortest and a few beyond.
        if shortest > 40:
            lengths = (0, 1, 8, 40)
        else:
            lengths = sorted({n for n in (0, shortest - 2, shortest - 1) if n >= 0} |
                             {shortest, shortest + 1, shortest + 3})
        for length in lengths:
            for order in ("little", "big"):
                try:
                    out = '"' + v.to_bytes(length, order, signed=signed).hex() + '"'
                except OverflowError:
                    out = '"overflow"'
                print('{"%d", %d, %s, %s, %s, %s},' % (v, length, "true" if order == "big" else "false",
                                                       "true" if signed else "false", out,
                                                       "true" if length == shortest else "false"))
