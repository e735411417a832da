#!/usr/bin/env bash
# Peak resident memory and time of the large operations, arbitrary beside
# GMP, one process per measurement pinned to one core (bench/memory.cpp).
#
#   bench/memory.sh                         10^7 digits, build in build/memory
#   DIGITS="10000000 100000000" CPU=3 bench/memory.sh
#   BEFORE=../older bench/memory.sh        also an older checkout's library
#
# BEFORE names a source checkout with the same public words (parse, *, /,
# to_string); its library is built and bench/memory.cpp linked against it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir=${BUILD_DIR:-build/memory}
digits_list=${DIGITS:-10000000}
cpu=${CPU:-1}
ops=${OPS:-"product square division to_string parse"}

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DARBITRARY_BUILD_TESTS=OFF \
  -DARBITRARY_BUILD_DEMO=OFF -DARBITRARY_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target arbitrary_memory >/dev/null
declare -A exe=([arbitrary]="$build_dir/bench/arbitrary_memory" [gmp]="$build_dir/bench/arbitrary_memory")
impls=(arbitrary gmp)
if [[ -n "${BEFORE:-}" ]]; then
  cmake -S "$BEFORE" -B "$build_dir/before-lib" -DCMAKE_BUILD_TYPE=Release -DARBITRARY_BUILD_TESTS=OFF \
    -DARBITRARY_BUILD_DEMO=OFF >/dev/null
  cmake --build "$build_dir/before-lib" -j"$(nproc)" --target arbitrary >/dev/null
  "${CXX:-g++}" -std=c++17 -O3 -DNDEBUG -I"$BEFORE" bench/memory.cpp \
    "$build_dir/before-lib/number/libarbitrary.a" -lgmp -o "$build_dir/memory_before"
  exe[before]="$build_dir/memory_before"
  impls=(arbitrary before gmp)
fi

head="| op | digits |"
for impl in "${impls[@]}"; do head+=" $impl time | $impl peak MiB |"; done
echo "$head time / GMP | peak / GMP |"
echo "|---|---:|$(printf -- '---:|---:|%.0s' "${impls[@]}")---:|---:|"
for digits in $digits_list; do
  for op in $ops; do
    row="| $op | $digits |"
    declare -A t=() m=()
    for impl in "${impls[@]}"; do
      run_as=$impl; [[ $impl == before ]] && run_as=arbitrary
      read -r _ _ _ secs peak _ < <(taskset -c "$cpu" "${exe[$impl]}" "$run_as" "$op" "$digits")
      t[$impl]=$secs; m[$impl]=$peak
      row+=" $secs s | $peak |"
    done
    row+=" $(awk -v a="${t[arbitrary]}" -v g="${t[gmp]}" 'BEGIN{printf "%.2f", a/g}') |"
    row+=" $(awk -v a="${m[arbitrary]}" -v g="${m[gmp]}" 'BEGIN{printf "%.2f", a/g}') |"
    echo "$row"
  done
done
