#!/usr/bin/env bash
# The include graph of number/ runs downward only. The bottom tier (kernel/
# and word/) works on runs of limbs and words and must not see the class:
# a file there that includes the public header, or anything of a tier above,
# fails this check.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

status=0
for tier in kernel word; do
  while IFS= read -r hit; do
    echo "layout: $hit: the $tier tier includes a header above it" >&2
    status=1
  done < <(grep -rnE '#include "number/(arbitrary\.h|magnitude/|form/|division/|value/)' "number/$tier" || true)
done
if ((status == 0)); then
  echo "layout: kernel/ and word/ include nothing of the class"
fi
exit "$status"
