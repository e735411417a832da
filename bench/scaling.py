#!/usr/bin/env python3
"""How the value operations scale: arbitrary beside GMP, Python and an older build.

Runs bench/scaling.cpp (built against this tree and, for the "before" column,
against the library of the tree given as --base DIR) and the same operations
in the Python that runs this script, on the same operands (n random decimal digits; a division
takes 2n by n digits). Every process is pinned to one core with taskset; each
takes the best of its samples per row, and the table gives the median of the
rounds (one process of each implementation per round, interleaved).

    ~/.pyenv/versions/3.13.0/bin/python3 bench/scaling.py
    ~/.pyenv/versions/3.13.0/bin/python3 bench/scaling.py --ops 'a*b,a*a,pow' --digits 2-5
    ~/.pyenv/versions/3.13.0/bin/python3 bench/scaling.py --limit 5 --plot scaling.png
    ~/.pyenv/versions/3.13.0/bin/python3 bench/scaling.py --digits words,2-7 --limit 60
    ~/.pyenv/versions/3.13.0/bin/python3 bench/scaling.py --base ../older --ops 'a/b,a%b'

The "before" column runs only when --base DIR names the comparison build: an
older tree of this library with its Release library at
DIR/build/rel/number/libarbitrary.a. Without it the table has no such column.

--digits takes a list of sizes (100,1000) or a range of powers of ten (2-6).
A row is skipped for an implementation when the size below it, grown at its
measured rate (at least n^2), would take more than --limit seconds per
operation, so the slow 10^6 rows of a quadratic build do not run unless asked
(--limit 100). --json keeps the measurements; --plot draws them (time against
digits, log-log, one line per implementation, a panel per operation) through
/usr/bin/python3 with Debian's matplotlib:

    apt-get install -y python3-matplotlib
    /usr/bin/python3 bench/scaling.py --plot-only scaling.json --plot scaling.png
"""

import argparse
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ALL_OPS = ["a*b", "a*a", "pow", "a/b", "a%b", "to_string", "parse", "from_chars",
           "isqrt", "gcd", "powmod"]
IMPLS = ["arbitrary", "before", "gmp", "python"]


# ---- operands: the same generator as bench/scaling.cpp ----

MASK = (1 << 64) - 1


def random_digits(digits, seed):
    """`digits` random decimal digits, the first not zero (splitmix64, 19 a draw)."""
    state = seed
    parts = []
    total = 0
    while total < digits:
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        z ^= z >> 31
        parts.append("%019d" % (z % 10**19))
        total += 19
    text = "".join(parts)[:digits]
    if text[0] == "0":
        text = "1" + text[1:]
    return text


def make_operands(op, digits):
    division = op in ("a/b", "a%b")
    a = random_digits(2 * digits if division else digits, (1000003 * digits + 1) & MASK)
    b = random_digits(digits, (1000003 * digits + 2) & MASK)
    c = random_digits(digits, (1000003 * digits + 3) & MASK)
    if int(c[-1]) % 2 == 0:
        c = c[:-1] + str(int(c[-1]) + 1)
    return a, b, c


def pow_exponent(digits):
    return int(digits / math.log10(3.0))


# ---- the Python side, run in a process of its own ----

def best_time(run, budget):
    """Seconds per call: the best of the samples taken within `budget` seconds."""
    start = time.perf_counter()
    run()
    best = time.perf_counter() - start
    if best > budget:
        return best
    reps = 1 if best >= 1e-3 else int(1e-3 / max(best, 1e-9)) + 1
    begin = time.perf_counter()
    samples = 0
    while samples < 3 or time.perf_counter() - begin < budget:
        start = time.perf_counter()
        for _ in range(reps):
            run()
        best = min(best, (time.perf_counter() - start) / reps)
        samples += 1
    return best


def python_case(op, digits):
    sa, sb, sc = make_operands(op, digits)
    a, b, c = int(sa), int(sb), int(sc)
    if op == "a*b":
        return lambda: a * b
    if op == "a*a":
        return lambda: a * a
    if op == "pow":
        e = pow_exponent(digits)
        return lambda: 3 ** e
    if op == "a/b":
        return lambda: a // b
    if op == "a%b":
        return lambda: a % b
    if op == "to_string":
        return lambda: str(a)
    if op in ("parse", "from_chars"):
        return lambda: int(sa)
    if op == "isqrt":
        return lambda: math.isqrt(a)
    if op == "gcd":
        return lambda: math.gcd(a, b)
    if op == "powmod":
        return lambda: pow(a, b, c)
    raise SystemExit("unknown operation " + op)


def python_worker(args):
    sys.set_int_max_str_digits(0)
    for op in args.ops:
        last_time = last_digits = 0
        growth = 2.0
        for digits in args.digits:
            if last_time and last_time * (digits / last_digits) ** growth > args.limit:
                print(op, digits, "python", "skip", flush=True)
                continue
            t = best_time(python_case(op, digits), args.budget)
            if last_time and t > last_time:
                growth = max(2.0, math.log(t / last_time) / math.log(digits / last_digits))
            last_time, last_digits = t, digits
            print(op, digits, "python", "%.6e" % t, flush=True)


# ---- building and running the harness ----

def build_harness(out, include_dir, library):
    cxx = os.environ.get("CXX", "c++")
    cmd = [cxx, "-std=c++17", "-O2", "-DNDEBUG", "-I" + include_dir,
           os.path.join(ROOT, "bench", "scaling.cpp"), library, "-lgmp", "-o", out]
    subprocess.run(cmd, check=True)


def build_current(build_dir):
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                        "-DARBITRARY_BUILD_TESTS=OFF", "-DARBITRARY_BUILD_DEMO=OFF"],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j6", "--target", "arbitrary"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "number", "libarbitrary.a")


def run_lines(cmd, impl_name):
    """Runs one round's process; returns {(op, digits): seconds or None}."""
    out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE, text=True).stdout
    result = {}
    for line in out.splitlines():
        op, digits, _, value = line.split()
        result[(op, int(digits))] = None if value == "skip" else float(value)
    return result


def measure(args):
    pin = ["taskset", "-c", str(args.cpu)] if shutil.which("taskset") else []
    work = os.path.join(args.build, "scaling")
    os.makedirs(work, exist_ok=True)
    common = ["--ops", ",".join(args.ops), "--digits", ",".join(map(str, args.digits)),
              "--budget", str(args.budget), "--limit", str(args.limit)]
    commands = {}
    if "arbitrary" in args.impls or "gmp" in args.impls:
        exe = os.path.join(work, "scaling_now")
        build_harness(exe, ROOT, build_current(args.build))
        if "arbitrary" in args.impls:
            commands["arbitrary"] = pin + [exe, "--impl", "arbitrary"] + common
        if "gmp" in args.impls:
            commands["gmp"] = pin + [exe, "--impl", "gmp"] + common
    if "before" in args.impls:
        exe = os.path.join(work, "scaling_before")
        build_harness(exe, args.base, os.path.join(args.base, "build", "rel", "number",
                                                   "libarbitrary.a"))
        commands["before"] = pin + [exe, "--impl", "arbitrary"] + common
    if "python" in args.impls:
        commands["python"] = pin + [sys.executable, os.path.abspath(__file__), "--python-worker",
                                    "--ops", ",".join(args.ops),
                                    "--digits", ",".join(map(str, args.digits)),
                                    "--budget", str(args.budget), "--limit", str(args.limit)]
    rounds = {name: [] for name in commands}
    for r in range(args.rounds):
        for name, cmd in commands.items():
            print("round %d/%d: %s" % (r + 1, args.rounds, name), file=sys.stderr, flush=True)
            rounds[name].append(run_lines(cmd, name))
    table = {}
    for name, per_round in rounds.items():
        for key in per_round[0]:
            values = [p.get(key) for p in per_round]
            if any(v is None for v in values):
                continue
            table.setdefault(key[0], {}).setdefault(key[1], {})[name] = {
                "median": statistics.median(values), "min": min(values), "max": max(values)}
    return table


# ---- the table and the picture ----

def fmt_time(t):
    if t is None:
        return ""
    for unit, scale in (("s", 1), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if t >= scale:
            v = t / scale
            return ("%.3g" % v) + " " + unit
    return "%.3g ns" % (t * 1e9)


def fmt_ratio(x, y):
    if x is None or y is None:
        return ""
    r = x / y
    return "%.2f" % r if r < 10 else "%.0f" % r if r >= 100 else "%.1f" % r


def print_table(table, ops, digits):
    def med(row, name):
        return row.get(name, {}).get("median")

    header = "| op | digits | arbitrary | before | GMP | Python | arbitrary / Python | " \
             "arbitrary / GMP | before / Python | before / GMP |"
    print(header)
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    spread = []
    for op in ops:
        for n in digits:
            row = table.get(op, {}).get(n)
            if not row:
                continue
            a, b, g, p = (med(row, k) for k in IMPLS)
            print("| `%s` | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                op, size_label(n), fmt_time(a), fmt_time(b), fmt_time(g), fmt_time(p),
                fmt_ratio(a, p), fmt_ratio(a, g), fmt_ratio(b, p), fmt_ratio(b, g)))
            for v in row.values():
                spread.append(v["max"] / v["min"])
    print()
    for op in ops:
        rows = table.get(op, {})
        parts = []
        for name in IMPLS:
            points = [(n, rows[n][name]["median"]) for n in digits if name in rows.get(n, {})]
            if len(points) >= 2:
                (n0, t0), (n1, t1) = points[-2], points[-1]
                parts.append("%s n^%.2f (%s to %s)" % (
                    name, math.log(t1 / t0) / math.log(n1 / n0), size_label(n0), size_label(n1)))
        if parts:
            print("growth of `%s`: %s" % (op, ", ".join(parts)))
    if spread:
        spread.sort()
        print("\nslowest round over fastest, per row: median %.2f, worst %.2f" % (
            statistics.median(spread), spread[-1]))


def plot(table, ops, path):
    try:
        import matplotlib
    except ImportError:
        raise SystemExit("matplotlib is missing: apt-get install -y python3-matplotlib, then run "
                         "/usr/bin/python3 bench/scaling.py --plot-only FILE.json --plot OUT.png")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    ops = [op for op in ops if op in table]
    cols = 4 if len(ops) > 4 else len(ops)
    rows = (len(ops) + cols - 1) // cols
    fig, axes = plt.subplots(rows, cols, figsize=(4 * cols, 3.3 * rows), squeeze=False)
    styles = {"arbitrary": ("C0", "o"), "before": ("C7", "x"), "gmp": ("C2", "s"),
              "python": ("C1", "^")}
    for i, op in enumerate(ops):
        ax = axes[i // cols][i % cols]
        for name in IMPLS:
            pts = sorted((n, r[name]["median"]) for n, r in table[op].items() if name in r)
            if pts:
                color, marker = styles[name]
                ax.loglog([p[0] for p in pts], [p[1] for p in pts], marker=marker, color=color,
                          label="GMP" if name == "gmp" else name.capitalize()
                          if name == "python" else name)
        ax.set_title(op)
        ax.set_xlabel("decimal digits")
        ax.set_ylabel("seconds")
        ax.grid(True, which="major", alpha=0.3)
    for j in range(len(ops), rows * cols):
        axes[j // cols][j % cols].axis("off")
    axes[0][0].legend(fontsize="small")
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    print("wrote", path, file=sys.stderr)


# 1 to 4 wide limbs of 64 bits: the short numbers whose cost is overhead.
WORD_DIGITS = [19, 38, 57, 77]


def parse_digits(text):
    """A comma-separated list of sizes (100), ranges of powers of ten (2-7)
    and `words` (19,38,57,77 digits: 1 to 4 wide limbs)."""
    sizes = []
    for part in text.split(","):
        if part == "words":
            sizes += WORD_DIGITS
        elif "-" in part:
            lo, hi = (int(x) for x in part.split("-"))
            sizes += [10**k for k in range(lo, hi + 1)]
        else:
            sizes.append(int(float(part)))
    return sorted(set(sizes))


def size_label(n):
    """10^k for a power of ten, else the digits and the wide limbs they fill."""
    k = round(math.log10(n))
    if 10**k == n:
        return "10^%d" % k
    return "%d (%d w)" % (n, math.ceil(n * math.log2(10) / 64))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--ops", default=",".join(ALL_OPS), help="comma-separated, of " +
                   ",".join(ALL_OPS).replace("%", "%%"))
    p.add_argument("--digits", default="2-6", help="sizes (100,1000), powers of ten (2-7) and `words` (1 to 4 wide limbs), "
                   "comma-separated: words,2-7")
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--cpu", type=int, default=max(os.sched_getaffinity(0)),
                   help="core to pin every process to")
    p.add_argument("--budget", type=float, default=0.25, help="seconds of samples per row")
    p.add_argument("--limit", type=float, default=20.0,
                   help="skip a row expected to take longer per operation (seconds)")
    p.add_argument("--impls", help="of " + ",".join(IMPLS) +
                   " (default: all of them, \"before\" only with --base)")
    p.add_argument("--no-before", action="store_true", help="leave out the \"before\" column")
    p.add_argument("--no-python", action="store_true")
    p.add_argument("--base", metavar="DIR",
                   help="the comparison build for the \"before\" column, which runs only "
                   "when this is given: an older tree, its library at "
                   "DIR/build/rel/number/libarbitrary.a")
    p.add_argument("--build", default=os.path.join(ROOT, "build", "scaling"),
                   help="Release build of this tree (configured when missing)")
    p.add_argument("--json", help="write the measurements here")
    p.add_argument("--plot", help="draw the measurements into this picture (PNG, SVG)")
    p.add_argument("--plot-only", metavar="JSON", help="draw a saved run; measures nothing")
    p.add_argument("--python-worker", action="store_true", help=argparse.SUPPRESS)
    args = p.parse_args()
    args.ops = args.ops.split(",")
    args.digits = parse_digits(args.digits)
    for op in args.ops:
        if op not in ALL_OPS:
            raise SystemExit("unknown operation %s (of %s)" % (op, ", ".join(ALL_OPS)))
    if args.python_worker:
        python_worker(args)
        return
    if args.plot_only:
        with open(args.plot_only) as f:
            saved = json.load(f)
        table = {op: {int(n): r for n, r in rows.items()} for op, rows in saved["table"].items()}
        print_table(table, [op for op in ALL_OPS if op in table], sorted(
            {n for rows in table.values() for n in rows}))
        if args.plot:
            plot(table, [op for op in ALL_OPS if op in table], args.plot)
        return
    asked = args.impls is not None
    args.impls = (args.impls or ",".join(IMPLS)).split(",")
    if asked and "before" in args.impls and args.base is None and not args.no_before:
        raise SystemExit("the \"before\" column needs its comparison build: --base DIR")
    args.impls = [i for i in args.impls
                  if not (i == "before" and (args.no_before or args.base is None)) and
                  not (i == "python" and args.no_python)]
    print("python %s, pinned to core %d, %d rounds" % (sys.version.split()[0], args.cpu,
                                                       args.rounds), file=sys.stderr)
    table = measure(args)
    print_table(table, args.ops, args.digits)
    if not args.json:
        args.json = os.path.join(args.build, "scaling", "last.json")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"python": sys.version.split()[0], "rounds": args.rounds,
                       "table": {op: {str(n): r for n, r in rows.items()}
                                 for op, rows in table.items()}}, f, indent=1)
    if args.plot:
        if os.path.exists("/usr/bin/python3") and sys.executable != "/usr/bin/python3":
            subprocess.run(["/usr/bin/python3", os.path.abspath(__file__), "--plot-only",
                            args.json, "--plot", args.plot], check=True,
                           stdout=subprocess.DEVNULL)
        else:
            plot(table, args.ops, args.plot)


if __name__ == "__main__":
    main()
