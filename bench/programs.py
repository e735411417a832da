#!/usr/bin/env python3
"""Whole programs beside GMP and Boost's cpp_int, one process per implementation.

Builds bench/programs/programs.cpp for each implementation (arbitrary, GMP's
mpz_class and, when Debian's libboost-dev is installed, cpp_int), runs one
process of each in turn per round, each pinned to one core with taskset, and
prints the median over the rounds of each process's best time, with the
ratios to GMP and to cpp_int. The programs' checksums must agree.

    python3 bench/programs.py                       # build into build/programs
    python3 bench/programs.py --rounds 5 --cpu 3 --only spigot_pi,text_sum
    python3 bench/programs.py --before ../older     # also an older checkout's library

--before DIR takes a source checkout of the library (any version with the
same public words: parse, to_string, powmod, invmod, isqrt, pow), builds its
library and links this tree's programs against it, as the "before" column.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, text=True, **kw)


def build(build_dir, jobs):
    run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
         "-DARBITRARY_BUILD_TESTS=OFF", "-DARBITRARY_BUILD_DEMO=OFF",
         "-DARBITRARY_BUILD_BENCH=ON"], stdout=subprocess.DEVNULL)
    targets = ["programs_arbitrary", "programs_gmp"]
    run(["cmake", "--build", build_dir, "-j", str(jobs), "--target"] + targets,
        stdout=subprocess.DEVNULL)
    # cpp_int only where Boost was found at configure time.
    try:
        run(["cmake", "--build", build_dir, "-j", str(jobs), "--target", "programs_boost"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except subprocess.CalledProcessError:
        pass
    binaries = {}
    for impl, name in (("arbitrary", "programs_arbitrary"), ("gmp", "programs_gmp"),
                       ("cpp_int", "programs_boost")):
        path = os.path.join(build_dir, "bench", name)
        if os.path.exists(path):
            binaries[impl] = path
    return binaries


def build_before(src, build_dir, jobs):
    lib_build = os.path.join(build_dir, "before-lib")
    run(["cmake", "-S", src, "-B", lib_build, "-DCMAKE_BUILD_TYPE=Release",
         "-DARBITRARY_BUILD_TESTS=OFF", "-DARBITRARY_BUILD_DEMO=OFF"],
        stdout=subprocess.DEVNULL)
    run(["cmake", "--build", lib_build, "-j", str(jobs), "--target", "arbitrary"],
        stdout=subprocess.DEVNULL)
    lib = os.path.join(lib_build, "number", "libarbitrary.a")
    out = os.path.join(build_dir, "programs_before")
    cxx = os.environ.get("CXX", "g++")
    run([cxx, "-std=c++17", "-O3", "-DNDEBUG", "-DPROGRAMS_ARBITRARY", "-I", src, "-I", ROOT,
         os.path.join(ROOT, "bench", "programs", "programs.cpp"), lib, "-o", out])
    return out


def measure(binary, cpu, rounds_inside, only, scale):
    cmd = ["taskset", "-c", str(cpu), binary, "--rounds", str(rounds_inside), "--scale", str(scale)]
    if only:
        cmd += ["--only", only]
    out = run(cmd, stdout=subprocess.PIPE).stdout.split("\n")
    rows = {}
    for line in out[1:]:
        if line.strip():
            name, seconds, checksum = line.split()
            rows[name] = (float(seconds), checksum)
    return rows


def fmt_time(v):
    for unit, scale in (("s", 1), ("ms", 1e-3), ("µs", 1e-6)):
        if v >= scale:
            return "%.3g %s" % (v / scale, unit)
    return "%.3g ns" % (v / 1e-9)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build", "programs"))
    ap.add_argument("--rounds", type=int, default=3, help="processes of each implementation")
    ap.add_argument("--inside", type=int, default=3, help="runs inside a process (best kept)")
    ap.add_argument("--cpu", type=int, default=1, help="the core every process is pinned to")
    ap.add_argument("--only", default="", help="comma-separated program names (only one: the binary takes one)")
    ap.add_argument("--scale", type=float, default=1.0, help="size factor of every program")
    ap.add_argument("--before", default="", help="an older source checkout for a 'before' column")
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    args = ap.parse_args()
    if not shutil.which("taskset"):
        sys.exit("programs.py: taskset not found (util-linux)")

    binaries = build(args.build_dir, args.jobs)
    if args.before:
        binaries["before"] = build_before(os.path.abspath(args.before), args.build_dir, args.jobs)
    order = [i for i in ("arbitrary", "before", "gmp", "cpp_int") if i in binaries]

    onlies = args.only.split(",") if args.only else [""]
    samples = {impl: {} for impl in order}
    checksums = {}
    for _ in range(args.rounds):
        for only in onlies:
            for impl in order:
                for name, (seconds, checksum) in measure(binaries[impl], args.cpu, args.inside,
                                                         only, args.scale).items():
                    samples[impl].setdefault(name, []).append(seconds)
                    if checksums.setdefault(name, checksum) != checksum:
                        sys.exit("programs.py: %s: %s disagrees (%s, %s)" %
                                 (name, impl, checksum, checksums[name]))

    names = list(samples["arbitrary"].keys())
    head = ["program"] + order + [r for r in ("/gmp", "/cpp_int", "/before")
                                  if r[1:] in order]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for name in names:
        med = {impl: statistics.median(samples[impl][name]) for impl in order}
        cells = [name] + [fmt_time(med[i]) for i in order]
        for other in ("gmp", "cpp_int", "before"):
            if other in order:
                cells.append("%.2f" % (med["arbitrary"] / med[other]))
        print("| " + " | ".join(cells) + " |")
    spread = max(max(v) / min(v) for impl in order for v in samples[impl].values())
    print("\n%d rounds, each a process of every implementation pinned to core %d; "
          "slowest round over fastest at worst %.2f" % (args.rounds, args.cpu, spread))


if __name__ == "__main__":
    main()
