#!/usr/bin/env bash
# Benchmarks, briefly: builds them in Release and runs every row once with a
# short minimum time (the figures are indicative, the run proves they build
# and that every variant agrees with the library), then times the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir=${BENCH_BUILD_DIR:-build/ci-bench}

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DARBITRARY_BUILD_TESTS=OFF \
    -DARBITRARY_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target arbitrary_bench root_digits
"$build_dir/bench/arbitrary_bench" --benchmark_min_time=0.01

BUILD_DIR="$build_dir" RUNS=1 PLACES="300 1000" bench/program.sh

# The whole programs once, small: every implementation's checksums must agree.
python3 bench/programs.py --build-dir build/ci-programs --rounds 1 --inside 1 --scale 0.05
