#!/usr/bin/env bash
# Every tracked C++ source and header as .clang-format lays it out: the files
# clang-format would change are listed, and the stage fails. To fix them:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if ! command -v clang-format >/dev/null; then
  echo "format: clang-format not found" >&2
  exit 1
fi
unformatted=()
while IFS= read -r file; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files '*.cpp' '*.h')
if ((${#unformatted[@]})); then
  echo "format: $(clang-format --version | head -n1) would change:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: every tracked .cpp and .h is formatted"
