#!/usr/bin/env bash
# The library as other projects use it: installed into a temporary prefix and
# found with find_package, compiled with pkg-config flags, and built inside an
# outer project through add_subdirectory. Each route builds examples/product.cpp
# and examples/read_numbers.cpp and checks what they print.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source_dir=$PWD
work=$(mktemp -d "${TMPDIR:-/tmp}/arbitrary-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
jobs=${CI_JOBS:-$(nproc)}

# What examples/product.cpp prints (products and quotients worked out apart
# from this library).
expected="$work/expected"
cat >"$expected" <<'TEXT'
a * b = -8035338100091231282378782445722283539288074303003545703048561945
a * b < b: yes
(a * b - 12345) / a = -3464647383471938496123123123 remainder -12345
quotient == b: yes
TEXT

check_output() {  # label program
  local actual="$work/actual-$1"
  "$2" >"$actual"
  if ! diff -u "$expected" "$actual"; then
    echo "install: $1: the example printed something else" >&2
    exit 1
  fi
  echo "install: $1: output as expected"
}

# What examples/read_numbers.cpp prints for examples/numbers.txt (worked out
# apart from this library): the numbers on standard output, the malformed
# lines on standard error, and exit status 1 since some were rejected.
numbers_expected="$work/numbers-expected"
cat >"$numbers_expected" <<'TEXT'
numbers: 6
sum: 12345678901234567890123456789012345678901234567890246913579080031590022610136300
product: 499835561596117886157868416292417712293258269768992459120008932633254012373203599524468744491103574466544080680345701427869584746120637043515196491820328550400
gcd: 6
in hexadecimal:
  18ee90ff6c373e0ee4e3f0ad2
  -3ade68b4
  3635c9adc5dea00002
  30000000000000000
  -6
  6a9e8ea23cb63c228f31ad9268b4097f156d6aa11dcb29f14baccff196ce3f0ad2
TEXT
numbers_rejected="$work/numbers-rejected"
cat >"$numbers_rejected" <<'TEXT'
line 3: arbitrary::parse: not an integer in base 10: "42x"
line 6: arbitrary::parse: not an integer in base 10: "3.14"
line 9: arbitrary::parse: not an integer in base 10: "1 2"
line 11: arbitrary::parse: not an integer in base 10: "0x1e"
line 12: arbitrary::parse: not an integer in base 10: "--30"
line 13: arbitrary::parse: not an integer in base 10: "9999999999999999999999999999999999999999"...
TEXT

check_numbers() {  # label program
  local out="$work/numbers-out-$1" err="$work/numbers-err-$1" status=0
  "$2" <examples/numbers.txt >"$out" 2>"$err" || status=$?
  if ! diff -u "$numbers_expected" "$out" || ! diff -u "$numbers_rejected" "$err"; then
    echo "install: $1: read_numbers printed something else" >&2
    exit 1
  fi
  if [[ $status -ne 1 ]]; then
    echo "install: $1: read_numbers exited with $status, not 1" >&2
    exit 1
  fi
  echo "install: $1: read_numbers output as expected"
}

# ---- the library alone, Release, installed ----
# The prefix is given at install time, as the README does, so the packages
# must not depend on the prefix configured.
cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DARBITRARY_BUILD_DEMO=OFF -DARBITRARY_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/build" -j"$jobs" >/dev/null
cmake --install "$work/build" --prefix "$prefix" >/dev/null

# Exactly the library, its four headers (in include/arbitrary/, a folder of
# the project's own name; number/fmt.h for users of {fmt}) and the two
# packages; no program, no test.
installed=$(cd "$prefix" && find . -type f | sort)
wanted=$(printf '%s\n' ./include/arbitrary/number/arbitrary.h ./include/arbitrary/number/fmt.h \
  ./include/arbitrary/number/trace/trace.h ./include/arbitrary/terminal/key.h \
  ./lib/cmake/arbitrary/arbitraryConfig.cmake \
  ./lib/cmake/arbitrary/arbitraryConfigVersion.cmake ./lib/cmake/arbitrary/arbitraryTargets.cmake \
  ./lib/cmake/arbitrary/arbitraryTargets-release.cmake ./lib/libarbitrary.a \
  ./lib/pkgconfig/arbitrary.pc | sort)
if [[ "$installed" != "$wanted" ]]; then
  echo "install: the prefix holds other files than expected:" >&2
  diff <(echo "$wanted") <(echo "$installed") >&2 || true
  exit 1
fi

# ---- find_package: the example project against the prefix ----
cmake -S examples -B "$work/example" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" >/dev/null
cmake --build "$work/example" -j"$jobs" >/dev/null
check_output find_package "$work/example/product"
check_numbers find_package "$work/example/read_numbers"

# The version file refuses another major version.
mkdir -p "$work/major"
cat >"$work/major/CMakeLists.txt" <<'TEXT'
cmake_minimum_required(VERSION 3.16)
project(major LANGUAGES NONE)
find_package(arbitrary 2.0 CONFIG QUIET)
if(arbitrary_FOUND)
  message(FATAL_ERROR "a 1.x package was taken for 2.0")
endif()
TEXT
cmake -S "$work/major" -B "$work/major/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null

# The target's include folder is include/arbitrary, so that a consumer's
# "number/arbitrary.h" is the one installed there.
mkdir -p "$work/includes"
cat >"$work/includes/CMakeLists.txt" <<'TEXT'
cmake_minimum_required(VERSION 3.16)
project(includes LANGUAGES NONE)
find_package(arbitrary 1.0 CONFIG REQUIRED)
get_target_property(dirs arbitrary::arbitrary INTERFACE_INCLUDE_DIRECTORIES)
file(WRITE ${CMAKE_BINARY_DIR}/include-dirs "${dirs}\n")
TEXT
cmake -S "$work/includes" -B "$work/includes/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
if [[ "$(cat "$work/includes/build/include-dirs")" != "$prefix/include/arbitrary" ]]; then
  echo "install: the CMake package's include folder is $(cat "$work/includes/build/include-dirs")," \
    "not $prefix/include/arbitrary" >&2
  exit 1
fi
echo "install: find_package: the include folder is include/arbitrary"

# ---- pkg-config: the same source with the flags of arbitrary.pc ----
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
read -r -a pc_flags <<<"$(pkg-config --cflags --libs arbitrary)"
read -r pc_include <<<"$(pkg-config --cflags-only-I arbitrary)"
if [[ "$(realpath -m "${pc_include#-I}")" != "$(realpath -m "$prefix/include/arbitrary")" ]]; then
  echo "install: pkg-config's include flag is $pc_include, not -I$prefix/include/arbitrary" >&2
  exit 1
fi
echo "install: pkg-config: the include folder is include/arbitrary"
"${CXX:-c++}" -std=c++17 -Wall -Wextra -Wpedantic -Werror examples/product.cpp "${pc_flags[@]}" \
  -o "$work/product-pc"
check_output pkg-config "$work/product-pc"
"${CXX:-c++}" -std=c++17 -Wall -Wextra -Wpedantic -Werror examples/read_numbers.cpp \
  "${pc_flags[@]}" -o "$work/read_numbers-pc"
check_numbers pkg-config "$work/read_numbers-pc"
# The installed number/fmt.h with {fmt}'s own flags, where {fmt} is installed.
if pkg-config --exists fmt; then
  read -r -a fmt_flags <<<"$(pkg-config --cflags --libs fmt)"
  cat >"$work/fmt.cpp" <<'TEXT'
#include "number/fmt.h"
int main() {
    const arbitrary x = arbitrary::parse("-123456789012345678901234567890");
    return fmt::format("{:>+36,}|{:#x}", x, arbitrary(255)) == "" ? 1 : 0;
}
TEXT
  # The comma above is no valid option string: it must not compile.
  if "${CXX:-c++}" -std=c++20 "$work/fmt.cpp" "${pc_flags[@]}" "${fmt_flags[@]}" \
    -o "$work/fmt-bad" 2>/dev/null; then
    echo "install: number/fmt.h: a bad option string compiled in C++20" >&2
    exit 1
  fi
  sed -i 's/{:>+36,}/{:>+36}/' "$work/fmt.cpp"
  "${CXX:-c++}" -std=c++17 -Wall -Wextra -Wpedantic -Werror "$work/fmt.cpp" "${pc_flags[@]}" \
    "${fmt_flags[@]}" -o "$work/fmt-pc"
  "$work/fmt-pc"
  echo "install: pkg-config: number/fmt.h formats with {fmt}"
fi

# ---- add_subdirectory: the repository inside an outer project ----
mkdir -p "$work/outer"
cat >"$work/outer/CMakeLists.txt" <<'TEXT'
cmake_minimum_required(VERSION 3.16)
project(outer LANGUAGES CXX)
add_subdirectory(${ARBITRARY_SOURCE} arbitrary)
# Under another project only the library is built.
foreach(target root_digits arbitrary_console arbitrary_tests)
  if(TARGET ${target})
    message(FATAL_ERROR "${target} is built under add_subdirectory")
  endif()
endforeach()
add_executable(product ${ARBITRARY_SOURCE}/examples/product.cpp)
target_link_libraries(product PRIVATE arbitrary::arbitrary)
add_executable(read_numbers ${ARBITRARY_SOURCE}/examples/read_numbers.cpp)
target_link_libraries(read_numbers PRIVATE arbitrary::arbitrary)
TEXT
cmake -S "$work/outer" -B "$work/outer/build" -DARBITRARY_SOURCE="$source_dir" >/dev/null
cmake --build "$work/outer/build" -j"$jobs" >/dev/null
check_output add_subdirectory "$work/outer/build/product"
check_numbers add_subdirectory "$work/outer/build/read_numbers"
echo "install: all routes passed"
