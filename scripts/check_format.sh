#!/usr/bin/env bash
# Fails when any C++ file of the tree differs from what clang-format
# (.clang-format: Google style) makes of it, and names the files. Fix with
# clang-format -i on the files named.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(find . \( -path './build*' -o -path './.git' -o -path './bench/out' \) -prune \
  -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
report=$(mktemp)
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -oE "^[^:]+\.(cpp|h):[0-9]+:[0-9]+: " "$report" | cut -d: -f1 | sort -u | sed 's/$/: not clang-formatted/'
  rm -f "$report"
  exit 1
fi
rm -f "$report"
