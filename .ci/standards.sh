#!/usr/bin/env bash
# The language standards beyond the default C++17: the whole suite built and
# run in C++20 with GCC and with Clang, warnings as errors (the header meets
# C++20's rewritten comparisons there), and the same in C++23 (-std=c++2b)
# where the compiler offers it.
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

  # C++23 (-std=c++2b) where the compiler offers it: the same suite, built
  # by CMake with its own flags and definitions for every target.
  if echo 'int main() {}' | "$cxx" -std=c++2b -x c++ -fsyntax-only - 2>/dev/null; then
    build=build/standards-$cxx-23
    cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_STANDARD=23 \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
    cmake --build "$build" -j"$jobs" >/dev/null
    ctest --test-dir "$build" --output-on-failure -j"$jobs"
    echo "standards: $cxx C++23 suite passed"
  fi
done
