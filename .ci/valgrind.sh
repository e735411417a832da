#!/usr/bin/env bash
# valgrind memcheck over the program (a short run), over the test executable
# and over the fuzz seeds: any invalid access, use of uninitialized memory or
# definite or indirect leak fails the script. Uses an ordinary (unsanitized)
# build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${VALGRIND_BUILD_DIR:-build/valgrind}
jobs=${CI_JOBS:-$(nproc)}
# Tests that take longest under memcheck and add no new memory behaviour can
# be left out here with a GoogleTest filter; by default every test runs.
filter=${VALGRIND_TEST_FILTER:-*}

if ! command -v valgrind >/dev/null; then
  echo "valgrind: valgrind is not installed" >&2
  exit 1
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARBITRARY_SANITIZE=OFF \
  -DARBITRARY_BUILD_TESTS=ON -DARBITRARY_BUILD_DEMO=ON -DARBITRARY_BUILD_FUZZ=ON
cmake --build "$build" -j"$jobs"

memcheck=(valgrind --quiet --error-exitcode=1 --leak-check=full
  --errors-for-leak-kinds=definite,indirect --track-origins=yes)

echo "valgrind: root_digits, 20 places"
printf '20\n' | "${memcheck[@]}" "$build/demo/root_digits" >/dev/null

# memcheck runs one thread at a time: the suite is split into one shard per
# job (GoogleTest's sharding), each its own memcheck process; any shard's
# failure fails the script, with its output shown. The tests of the terminal
# and of the program, which time signals and a terminal's answers, run after
# the shards, alone, as they would on an idle machine.
timed='ConsoleKey*:ConsoleKeySignals.*:Console.*:Program*'
shard_filter=$filter
[[ "$filter" == "*" ]] && shard_filter="*-$timed"
echo "valgrind: arbitrary_tests --gtest_filter=$filter, $jobs shards, then $timed alone"
logs=$(mktemp -d)
pids=()
for ((shard = 0; shard < jobs; ++shard)); do
  GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard "${memcheck[@]}" "$build/tests/arbitrary_tests" \
    --gtest_filter="$shard_filter" --gtest_brief=1 >"$logs/$shard.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((shard = 0; shard < jobs; ++shard)); do
  if ! wait "${pids[$shard]}"; then
    echo "valgrind: shard $shard of $jobs failed:" >&2
    cat "$logs/$shard.log" >&2
    failed=1
  fi
done
rm -rf "$logs"
((failed == 0)) || exit 1
if [[ "$filter" == "*" ]]; then
  "${memcheck[@]}" "$build/tests/arbitrary_tests" --gtest_filter="$timed" --gtest_brief=1
fi
# The fuzz seeds through the replay driver (a build without libFuzzer):
# memcheck also sees reads of uninitialized memory, which ASan does not.
echo "valgrind: fuzz corpus replay"
"${memcheck[@]}" "$build/fuzz/arbitrary_fuzz" fuzz/corpus/*
echo "valgrind: no memory error, no leak"
