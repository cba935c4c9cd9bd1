#!/usr/bin/env bash
# Opening files in the IDE's editor: ide_open_bench (a source editor that
# loads the file, is shown offscreen and scrolled to the end and back)
# against `cat` of the same file, in one run.
#
#   bench/run_ide_open.sh [--reps N]
#
# Cases, made in bench/out/ide-open/ (git-ignored):
#   one-line-50mb  a 50 MB program on one line: opened as a read-only
#                  preview; target under 2 s and a peak under 4x the file
#   lines-50000    50,000 lines of the demo's Main.pas over and over, with
#                  syntax colours: target under 2 s
#   lines-50mb     those lines 45 times over (2.25 million lines): opened as
#                  a read-only preview of the first lines; target under 2 s
#                  and a peak under 4x the file
#
# Prints medians, the ratio to cat and the peak memory as a multiple of the
# file's size. The exit status is 0 whatever the figures (it is a report).
set -euo pipefail

script=run_ide_open.sh
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
((install == 0)) || echo "$script: --install has nothing to install" >&2
cmake --build "$build" --target ide_open_bench
dir=$out/ide-open
mkdir -p "$dir"
if [[ ! -f $dir/lines-50mb.pas ]]; then
  python3 - "$dir" "$repo/examples/demo/Main.pas" <<'PY'
import sys
dir, main = sys.argv[1], sys.argv[2]
body = " ".join("x%d := %d;" % (i, i) for i in range(3_000_000))[:50_000_000]
open(dir + "/one-line-50mb.dpr", "w").write("program Big; begin " + body + " end.")
lines = open(main).read().splitlines()
out = (lines * (50_000 // len(lines) + 1))[:50_000]
open(dir + "/lines-50000.pas", "w").write("\n".join(out) + "\n")
open(dir + "/lines-50mb.pas", "w").write(("\n".join(out) + "\n") * 45)
PY
fi

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
now_ms() { date +%s%3N; }

printf '%-15s %9s %8s %9s %11s %s\n' case ide_ms cat_ms ratio peak/size verdict
for name in one-line-50mb.dpr lines-50000.pas lines-50mb.pas; do
  file=$dir/$name
  size_kb=$(($(stat -c %s "$file") / 1024))
  ide_times=() cat_times=() peak=0
  for ((i = 0; i < reps; i++)); do
    line=$(QT_QPA_PLATFORM=offscreen "$build/bin/ide_open_bench" "$file" 2>/dev/null)
    ms=${line#open_ms=}
    ms=${ms%% *}
    kb=${line#*peak_kb=}
    kb=${kb%% *}
    ide_times+=("$ms")
    ((kb > peak)) && peak=$kb
    start=$(now_ms)
    cat "$file" >/dev/null
    cat_times+=($(($(now_ms) - start)))
  done
  ide=$(printf '%s\n' "${ide_times[@]}" | median)
  cat_ms=$(printf '%s\n' "${cat_times[@]}" | median)
  ratio=$(awk -v a="$ide" -v b="$cat_ms" 'BEGIN { printf "%.0fx", a / (b > 0 ? b : 1) }')
  times=$(awk -v p="$peak" -v s="$size_kb" 'BEGIN { printf "%.1f", p / s }')
  verdict=PASS
  ((ide < 2000)) || verdict=FAIL
  if [[ $name == *50mb* ]] && awk -v t="$times" 'BEGIN { exit !(t >= 4) }'; then
    verdict=FAIL
  fi
  printf '%-15s %9s %8s %9s %10sx %s\n' "${name%.*}" "$ide" "$cat_ms" "$ratio" "$times" "$verdict"
done
