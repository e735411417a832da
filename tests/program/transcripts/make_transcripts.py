#!/usr/bin/env python3
"""Writes the expected standard output of root_digits for a place count.

The digits come from Python's exact integer square root, never from the
program: pass i finds the last digit of isqrt(2 * 100**i). The Chinese texts
are encoded to Big5 here from their Unicode spelling, so a wrong byte in the
program's literals shows up as a difference.

    make_transcripts.py            rewrites length_12.out beside this script
    make_transcripts.py N [FILE]   writes the transcript for count N
                                   (a negative N: no pass) to FILE or stdout
"""

import math
import os
import sys

PROMPT = "請輸入小數位數長度(例如length=12),length = "
CHECKED_PRODUCT = "(正確值)test1*=test2等於  "
HEADING = "(3) 兩大數直接相乘" + "=" * 62
LONG_PRODUCT = "value1*=value2等於 "

FACTOR = 14142135623731
VALUE1 = 2319236912369126397126937129751923715
VALUE2 = 3464647383471938496123123123


def transcript(length: int) -> bytes:
    out = [PROMPT.encode("big5"), b"NO = 2\n"]
    test_m = 0  # the digits found so far, times ten
    for i in range(length + 1):
        radicand = 2 * 100**i
        root = math.isqrt(radicand)
        digit = root % 10
        assert root == test_m + digit
        # Candidates 0 .. digit + 1: the first whose square exceeds the
        # radicand ends the pass.
        for j in range(digit + 2):
            out.append(f"i= {i}, n= {j}\nNO = {radicand}\n".encode("ascii"))
        test_m = 10 * root
    square = FACTOR * FACTOR
    out.append(f"test = {FACTOR}\n{square}\n".encode("ascii"))
    out.append(f"test1 = {FACTOR}\ntest2 = {FACTOR}\n".encode("ascii"))
    out.append(CHECKED_PRODUCT.encode("big5") + f"{square}\n\n".encode("ascii"))
    out.append(f"testM = {test_m}\ntestM^2 = {test_m * test_m}\n\n".encode("ascii"))
    out.append(HEADING.encode("big5") + b"\n")
    out.append(LONG_PRODUCT.encode("big5") + f"{VALUE1 * VALUE2}\n\n".encode("ascii"))
    return b"".join(out)


def main(argv):
    if len(argv) == 1:
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "length_12.out")
        with open(path, "wb") as f:
            f.write(transcript(12))
        return 0
    data = transcript(int(argv[1]))
    if len(argv) > 2:
        with open(argv[2], "wb") as f:
            f.write(data)
    else:
        sys.stdout.buffer.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
