#!/usr/bin/env bash
# The include table. Every C++ file of number/, terminal/ and demo/ includes,
# of the project's headers, only those of the tiers its own tier's row names;
# every project include of a tracked source names a header that exists, by its
# path from the repository root (the one include directory). The table is
# stated again, row for row, in number/CMakeLists.txt's opening comment; this
# script fails when the two disagree. A file fails with its line and the rule
# it breaks; a folder with no row fails until the table has one. Beside the
# table, one house rule of the same kind: bits are counted only through
# number/bits/bits.h.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# ---- the table: tier, then the tiers its files may include ----
# A tier is a folder (number/kernel/ is "kernel") or a public header alone
# ("arbitrary.h", "fmt.h"); a file may include its own folder's headers only where its
# row names its own tier.
tiers=(bits kernel wide trace arbitrary.h fmt.h magnitude form division value terminal demo)
declare -A allowed=(
  [bits]="bits"
  [kernel]="bits kernel"
  [wide]="bits wide"
  [trace]="trace"
  [arbitrary.h]="trace"
  [fmt.h]="arbitrary.h"
  [magnitude]="bits kernel wide arbitrary.h magnitude"
  [form]="bits kernel wide arbitrary.h magnitude form"
  [division]="bits kernel wide trace arbitrary.h magnitude form division terminal"
  [value]="bits kernel wide arbitrary.h magnitude form value"
  [terminal]="terminal"
  [demo]="arbitrary.h terminal demo"
)
# A tier that its row allows to one file alone: the trace's default key wait
# is the long division's only way to the terminal.
declare -A only_from=(
  [division:terminal]="number/division/division_trace.cpp"
)

# The tier of a path from the root; empty for a path outside every tier.
tier_of() {
  case "$1" in
    number/arbitrary.h) echo arbitrary.h ;;
    number/fmt.h) echo fmt.h ;;
    number/*/*) local rest=${1#number/}; echo "${rest%%/*}" ;;
    terminal/*) echo terminal ;;
    demo/*) echo demo ;;
    *) echo "" ;;
  esac
}

status=0
fail() {
  echo "layout: $*" >&2
  status=1
}

# ---- the comment in number/CMakeLists.txt states the same rows ----
# Its rows read "#   tier/   what" with a line "#   includes: a b c" under each.
stated=$(awk '
  /^[^#]/ { exit }
  /^#   [^ ]/ { tier = $2; sub(/\/$/, "", tier) }
  /^# +includes: / {
    sub(/^# +includes: /, "")
    print tier ": " $0
  }' number/CMakeLists.txt)
table=$(for t in "${tiers[@]}"; do echo "$t: ${allowed[$t]}"; done)
if [[ "$stated" != "$table" ]]; then
  fail "number/CMakeLists.txt's table is not this script's (< here, > there):"
  diff <(echo "$table") <(echo "$stated") | sed 's/^/  /' >&2 || true
fi

# ---- every include of every file ----
while IFS= read -r file; do
  own=$(tier_of "$file")
  case "$file" in number/* | terminal/* | demo/*) checked=1 ;; *) checked=0 ;; esac
  if ((checked)) && [[ -z "$own" || -z "${allowed[$own]+set}" ]]; then
    fail "$file: its folder has no row in the include table"
    continue
  fi
  while IFS= read -r hit; do
    line=${hit%%:*}
    text=${hit#*:}
    [[ "$text" =~ include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
    header=${BASH_REMATCH[1]}
    quoted=0
    [[ "$text" =~ include[[:space:]]*\" ]] && quoted=1
    # A project header: any quoted include, or <tier/...> of a project folder.
    case "$header" in
      number/* | terminal/* | demo/* | tests/* | bench/* | fuzz/*) ;;
      *) ((quoted)) || continue ;;
    esac
    if [[ ! -f "$header" ]]; then
      fail "$file:$line: $text: no such project header (paths are from the repository root)"
      continue
    fi
    ((checked)) || continue
    target=$(tier_of "$header")
    if [[ -z "$target" ]] || ! [[ " ${allowed[$own]} " == *" $target "* ]]; then
      fail "$file:$line: $text: $own may include only: ${allowed[$own]}"
    elif [[ -n "${only_from[$own:$target]+set}" && "$file" != "${only_from[$own:$target]}" ]]; then
      fail "$file:$line: $text: of $own, only ${only_from[$own:$target]} may include $target"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)

# ---- one header of bit counts ----
# The compiler's bit-count builtins appear only behind number/bits/bits.h,
# which defines their zero cases; everything else counts bits through it.
while IFS= read -r hit; do
  fail "$hit: a bit-count builtin outside number/bits/bits.h (use bits::leading_zeros, trailing_zeros, bit_width or ones)"
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | grep -vx 'number/bits/bits.h' |
  xargs grep -nE '__builtin_(clz|ctz|popcount)' || true)

if ((status == 0)); then
  echo "layout: every include of number/, terminal/ and demo/ keeps to the table; bit counts go through bits.h"
fi
exit "$status"
