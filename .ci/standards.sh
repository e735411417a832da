#!/usr/bin/env bash
# The language standards beyond the default C++17: the whole suite built and
# run in C++20 with GCC and with Clang, warnings as errors (the header meets
# C++20's rewritten comparisons there), and
# every source compiled in C++23 (-std=c++2b) where the compiler offers it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs=${CI_JOBS:-$(nproc)}

for cxx in g++ clang++; do
  if ! command -v "$cxx" >/dev/null; then
    echo "standards: $cxx not found" >&2
    exit 1
  fi
  build=build/standards-$cxx
  cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_STANDARD=20 \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  cmake --build "$build" -j"$jobs" >/dev/null
  ctest --test-dir "$build" --output-on-failure -j"$jobs"
  echo "standards: $cxx C++20 suite passed"

  # C++23: every source of the library, the program, the tests and the
  # examples, for syntax and warnings only.
  if echo 'int main() {}' | "$cxx" -std=c++2b -x c++ -fsyntax-only - 2>/dev/null; then
    printf '%s\n' number/*/*.cpp demo/*.cpp tests/*.cpp tests/fault/*.cpp examples/*.cpp |
      xargs -P "$jobs" -I{} "$cxx" -std=c++2b -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I. {}
    echo "standards: $cxx C++2b sources clean"
  fi
done
