#!/usr/bin/env bash
# The counts behind bench/run_exact.sh's times, which do not depend on how
# busy the machine is: the system calls (strace -c) and the instructions
# (valgrind's callgrind) of exact mode's runs, cold (--no-cache) and warm
# (from the scan cache), beside grep's and cat's over the same files.
#
#   bench/count_exact.sh [--install] [--reps N]
#
# Run bench/run_exact.sh once first: it makes the projects and the lists of
# the files each walk reads in bench/out. Needs strace and valgrind.
set -euo pipefail

script=count_exact.sh
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$build" --target tarnwick >/dev/null
for tool in strace valgrind; do
  command -v "$tool" >/dev/null || {
    echo "$script: needs $tool" >&2
    exit 1
  }
done
export XDG_CACHE_HOME=$out/cache
tarnwick=$build/bin/tarnwick
text=ZZ_NOT_THERE_ZZ

# "SYSCALLS INSTRUCTIONS" of one run of `$@`.
# (A no-hit find exits 1: that is no failure here.)
counts() {
  local calls instructions summary=$out/count-strace.txt
  strace -f -c -o "$summary" "$@" >/dev/null 2>&1 || true
  # The total line: seconds, usecs/call, calls, errors (when any), "total".
  calls=$(awk '$NF == "total" {print (NF == 6 ? $(NF-2) : $(NF-1))}' \
    "$summary")
  instructions=$( (valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$@" 2>&1 >/dev/null || true) | sed -n 's/.*Collected : *//p')
  echo "${calls:-?} ${instructions:-?}"
}

printf '%-10s %-22s %10s %14s\n' case run syscalls instructions
row() {
  local label=$1 what=$2
  shift 2
  read -r calls instructions < <(counts "$@")
  printf '%-10s %-22s %10s %14s\n' "$label" "$what" "$calls" "$instructions"
}

for label in fpc-3.2.2 lazbuild castle; do
  list=$out/exact-$label.files
  [[ -f $list ]] || continue
  case $label in
    fpc-3.2.2) set -- "$out/fpc-exact/PP.DPR" --define x86_64 ;;
    lazbuild) set -- "$(head -n1 "$out/exact-$label.project")" ;;
    castle) set -- "$out/castle/CASTLEENGINE.DPR" ;;
  esac
  mapfile -t read_files <"$list"
  mapfile -t units < <("$tarnwick" units --exact --paths "$@" 2>/dev/null)
  "$tarnwick" units --exact "$@" >/dev/null 2>&1 # the cache, warm
  # Under valgrind the program is valgrind's own, and so the cache's key:
  # its cache is warmed apart.
  valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$tarnwick" units --exact "$@" >/dev/null 2>&1 || true
  row "$label" "units cold" "$tarnwick" units --exact --no-cache "$@"
  row "$label" "units warm" "$tarnwick" units --exact "$@"
  row "$label" "cat" cat -- "${read_files[@]}"
  row "$label" "find cold $text" "$tarnwick" find --exact --no-cache "$@" "$text"
  row "$label" "find warm $text" "$tarnwick" find --exact "$@" "$text"
  row "$label" "grep -F -i $text" grep -F -i -e "$text" -- "${units[@]}"
done
