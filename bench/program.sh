#!/usr/bin/env bash
# Times root_digits, the default portable Release build, at several numbers of
# places with its output sent to /dev/null (the median of several runs), and
# counts the instructions of one run at 300 places under callgrind.
#
#   bench/program.sh                    build into build/bench, then measure
#   BUILD_DIR=dir RUNS=3 PLACES="300 1000" bench/program.sh
#
# RUNS applies to every count of places (default 5; 3 for 2000 and more).
# Without valgrind the instruction count is skipped.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_dir=${BUILD_DIR:-build/bench}
places_list=${PLACES:-"300 1000 2000"}
instruction_limit=200000000

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DARBITRARY_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j4 --target root_digits >/dev/null
program="$build_dir/demo/root_digits"

# Microseconds of one run, from a nanosecond clock.
run_once() {
    local start end
    start=$(date +%s%N)
    printf '%s\n' "$1" | "$program" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))  # microseconds
}

printf '%-8s %6s %12s   %s\n' places runs median_s all_runs_s
for places in $places_list; do
    runs=${RUNS:-$((places >= 2000 ? 3 : 5))}
    times=()
    for ((k = 0; k < runs; ++k)); do times+=("$(run_once "$places")"); done
    sorted=($(printf '%s\n' "${times[@]}" | sort -n))
    median=${sorted[$((runs / 2))]}
    all=$(printf '%s\n' "${times[@]}" | awk '{printf "%s%.3f", (NR > 1 ? " " : ""), $1 / 1e6}')
    printf '%-8s %6d %12.3f   %s\n' "$places" "$runs" "$(awk -v t="$median" 'BEGIN { print t / 1e6 }')" "$all"
done

if command -v valgrind >/dev/null; then
    out=$(mktemp -d)
    printf '300\n' | valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" "$program" \
        >/dev/null 2>"$out/log"
    count=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/log")
    rm -rf "$out"
    verdict="within"
    ((count <= instruction_limit)) || verdict="ABOVE"
    echo "instructions at 300 places (callgrind): $count ($verdict the limit of $instruction_limit)"
else
    echo "instructions at 300 places: skipped (no valgrind)"
fi
