#!/usr/bin/env bash
# The exact-mode benchmark: `tarnwick units --exact --define x86_64` on the
# Free Pascal compiler's sources against `cat` of the unit files it lists,
# alternating in one run so that both meet the same machine.
#
#   bench/run_exact.sh [--install] [--reps N]
#
# Builds `tarnwick` in the default build (build/, or BUILD_DIR). The
# project is bench/out/fpc-exact/PP.DPR, a copy of compiler/pp.pas whose
# .DOF names the source folders (the tree itself is read-only). fpc's
# macros are cached in bench/out/cache after a first run, as a user's
# second run would find them. Target: exact mode at most 4x cat.
# The exit status is 0 whatever the figures; it is non-zero only when the
# case cannot run.
set -euo pipefail

script=run_exact.sh
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$build" --target tarnwick >/dev/null

fpc=/usr/share/fpcsrc/3.2.2
if [[ ! -f $fpc/compiler/pp.pas ]]; then
  echo "run_exact.sh: $fpc is not installed (fpc-source-3.2.2)" >&2
  exit 1
fi
project_dir=$out/fpc-exact
mkdir -p "$project_dir"
cp "$fpc/compiler/pp.pas" "$project_dir/PP.DPR"
win=Z:${fpc//\//\\}\\compiler
printf '[Directories]\r\nSearchPath=%s\r\n' \
  "$win\\x86_64;$win\\x86;$win\\systems;$win" >"$project_dir/PP.DOF"
export XDG_CACHE_HOME=$out/cache

tarnwick=("$build/bin/tarnwick" units --exact --define x86_64
  "$project_dir/PP.DPR")
"${tarnwick[@]}" >/dev/null 2>&1 # fills the macro cache
mapfile -t files < <("$build/bin/tarnwick" units --exact --define x86_64 \
  --paths "$project_dir/PP.DPR" 2>/dev/null)
bytes=$(cat "${files[@]}" | wc -c)

now_us() { echo $((${EPOCHREALTIME/./})); }
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

exact_times=() cat_times=()
for ((i = 0; i < reps; i++)); do
  t0=$(now_us)
  "${tarnwick[@]}" >/dev/null 2>&1
  t1=$(now_us)
  cat "${files[@]}" >/dev/null
  t2=$(now_us)
  exact_times+=($((t1 - t0)))
  cat_times+=($((t2 - t1)))
done
exact=$(median "${exact_times[@]}")
peer=$(median "${cat_times[@]}")
ratio=$(awk -v a="$exact" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')
verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 4 ? "PASS" : "FAIL") }')
printf 'case       units  bytes      exact ms  cat ms  ratio  target\n'
printf 'fpc-3.2.2  %5d  %9d  %8.1f  %6.1f  %5s  <= 4x %s\n' "${#files[@]}" \
  "$bytes" "$(awk -v u="$exact" 'BEGIN { print u / 1000 }')" \
  "$(awk -v u="$peer" 'BEGIN { print u / 1000 }')" "$ratio" "$verdict"
