#!/usr/bin/env bash
# Runs bench/powers.cpp's cases, arbitrary and GMP one after the other, each
# process pinned to one core under /usr/bin/time -v: seconds per operation,
# peak resident memory and the ratios to GMP.
#
#   bench/powers.sh [BINARY] [CASES...]
#   CPU=14 bench/powers.sh build-rel/bench/arbitrary_powers pow2 rsa2048
set -euo pipefail
binary=${1:-build/rel/bench/arbitrary_powers}
shift || true
cases=${*:-"pow2 pow10 pow2_32 rsa2048 crt2048 rsa4096 crt4096"}
cpu=${CPU:-0}
printf '%-8s %12s %12s %7s %10s %10s %7s\n' case arbitrary_s gmp_s ratio arb_MB gmp_MB ratio
for c in $cases; do
    declare -A secs mb
    for impl in arbitrary gmp; do
        out=$( { /usr/bin/time -v taskset -c "$cpu" "$binary" "$impl" "$c"; } 2>&1 )
        secs[$impl]=$(awk -v c="$c" '$1 == c {print $3}' <<<"$out")
        mb[$impl]=$(awk -F': ' '/Maximum resident/ {printf "%.1f", $2 / 1024}' <<<"$out")
    done
    awk -v c="$c" -v a="${secs[arbitrary]}" -v g="${secs[gmp]}" -v am="${mb[arbitrary]}" \
        -v gm="${mb[gmp]}" 'BEGIN {printf "%-8s %12.6g %12.6g %7.2f %10.1f %10.1f %7.2f\n",
        c, a, g, a / g, am, gm, am / gm}'
done
