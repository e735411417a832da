#!/usr/bin/env bash
# AddressSanitizer and UndefinedBehaviorSanitizer: a separate build of the
# library, the tests, the program and the fuzz corpus replay with
# ARBITRARY_SANITIZE, the whole test suite run in it, and one short run of the
# program. Any sanitizer report ends the process with an error, so it fails
# the test that met it and this script.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${SANITIZE_BUILD_DIR:-build/sanitize}
jobs=${CI_JOBS:-$(nproc)}

# Leaks are errors too; halt at the first report of either sanitizer.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARBITRARY_SANITIZE=ON \
  -DARBITRARY_BUILD_TESTS=ON -DARBITRARY_BUILD_DEMO=ON -DARBITRARY_BUILD_FUZZ=ON
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

# The program once, on a short count; its output is not checked here, only
# that it runs clean and exits 0.
printf '12\n' | "$build/demo/root_digits" >/dev/null
echo "sanitize: test suite and program clean under ASan and UBSan"
