#!/usr/bin/env bash
# A bounded run of the differential fuzz target (about FUZZ_SECONDS, 60 by
# default). Needs Clang with libFuzzer; without clang++ it is skipped. The
# seeds in fuzz/corpus are read, never written: what the run finds goes to a
# working corpus in the build directory, and a disagreement or crash leaves
# its input there as crash-* and fails the script.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${FUZZ_BUILD_DIR:-build/fuzz}
jobs=${CI_JOBS:-$(nproc)}
seconds=${FUZZ_SECONDS:-60}

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, fuzz run skipped"
  exit 0
fi

CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARBITRARY_BUILD_FUZZ=ON \
  -DARBITRARY_BUILD_TESTS=OFF -DARBITRARY_BUILD_DEMO=OFF -DARBITRARY_INSTALL=OFF
cmake --build "$build" -j"$jobs" --target arbitrary_fuzz

# ASan's default quarantine of freed memory (256 MB) makes the run's resident
# size approach 1 GB; 64 MB still catches a use after free within an input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64}

work="$build/fuzz-corpus"
mkdir -p "$work"
# -timeout: an input that runs for more than 10 s is a finding too.
"$build/fuzz/arbitrary_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$build/" "$work" fuzz/corpus
echo "fuzz: no finding in ${seconds} s; working corpus: $(ls "$work" | wc -l) inputs in $work"
