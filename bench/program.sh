#!/usr/bin/env bash
# Times root_digits, the default portable Release build, at several numbers of
# places with its output sent to /dev/null, beside the same digit trace written
# with Python's integers (bench/trace.py under `python3 -S`) and with GMP
# (bench/trace_gmp.cpp). The three run side by side, one of each in turn, so
# that they share the machine's state; the medians and their ratios follow.
# Then it counts the instructions of one run at 300 places under callgrind.
#
#   bench/program.sh                    build into build/bench, then measure
#   BUILD_DIR=dir RUNS=3 PLACES="300 1000" bench/program.sh
#
# RUNS applies to every count of places (default 5; 3 for 2000 and more).
# Without python3, or without GMP's headers, that column is skipped; without
# valgrind the instruction count is.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_dir=${BUILD_DIR:-build/bench}
places_list=${PLACES:-"300 1000 2000"}
instruction_limit=200000000

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DARBITRARY_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j4 --target root_digits >/dev/null
program="$build_dir/demo/root_digits"

# The interpreter itself, not a wrapper script that would add its start-up.
python=""
command -v python3 >/dev/null && python=$(python3 -S -c 'import sys; print(sys.executable)')
gmp_trace=""
if pkg-config --exists gmpxx 2>/dev/null; then
    gmp_trace="$build_dir/trace_gmp"
    # shellcheck disable=SC2046
    c++ -std=c++17 -O2 bench/trace_gmp.cpp $(pkg-config --cflags --libs gmpxx gmp) -o "$gmp_trace"
fi

# The three print the same trace lines (root_digits also its prompt before
# the first and its products after the last).
trace_lines() { LC_ALL=C sed 's/^.*NO = 2$/NO = 2/' | LC_ALL=C grep -E '^(NO = |i= )'; }
check_places=${places_list%% *}
expected=$(printf '%s\n' "$check_places" | "$program" | trace_lines | md5sum)
if [[ -n $python ]] &&
    [[ $(printf '%s\n' "$check_places" | $python -S bench/trace.py | md5sum) != "$expected" ]]; then
    echo "bench/trace.py prints another trace than root_digits at $check_places places" >&2
    exit 1
fi
if [[ -n $gmp_trace ]] &&
    [[ $(printf '%s\n' "$check_places" | "$gmp_trace" | md5sum) != "$expected" ]]; then
    echo "bench/trace_gmp.cpp prints another trace than root_digits at $check_places places" >&2
    exit 1
fi

# Microseconds of one run of "$@" on the places, from a nanosecond clock.
run_once() {
    local places=$1 start end
    shift
    start=$(date +%s%N)
    printf '%s\n' "$places" | "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

printf '%-7s %4s %12s %10s %10s %14s %11s\n' places runs root_digits_s python_s gmp_s \
    root/python root/gmp
for places in $places_list; do
    runs=${RUNS:-$((places >= 2000 ? 3 : 5))}
    ours=() py=() gmp=()
    for ((k = 0; k < runs; ++k)); do
        ours+=("$(run_once "$places" "$program")")
        [[ -n $python ]] && py+=("$(run_once "$places" $python -S bench/trace.py)")
        [[ -n $gmp_trace ]] && gmp+=("$(run_once "$places" "$gmp_trace")")
    done
    m_ours=$(median "${ours[@]}")
    m_py=0 m_gmp=0
    [[ -n $python ]] && m_py=$(median "${py[@]}")
    [[ -n $gmp_trace ]] && m_gmp=$(median "${gmp[@]}")
    printf '%-7s %4d %12.3f %10.3f %10.3f %14s %11s\n' "$places" "$runs" "$m_ours" "$m_py" \
        "$m_gmp" "$(ratio "$m_ours" "$m_py")" "$(ratio "$m_ours" "$m_gmp")"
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
