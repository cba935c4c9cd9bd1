#!/usr/bin/env bash
# The find and replace benchmark: `tarnwick find` over the Free Pascal
# compiler's units against `grep -F` and `rg -F` on the same files, all
# writing into a pipe: two texts that occur nowhere (a mixed-case word with
# and without match case, and upper-case letters with underscores) and
# "begin", which has tens of thousands of hits (the peers with -n); then
# `tarnwick replace --all` of 1,000 and of 10,000 occurrences in generated
# projects.
#
#   bench/run_find.sh [--install] [--reps N] [--cold]
#
# --cold adds the no-hit search with the page cache dropped before every
# run (root only, as it writes /proc/sys/vm/drop_caches; it slows down
# everything else on the machine for a while).
#
# It assumes the default preset build in build/ (cmake --preset default) and
# builds nothing itself except `cmake --build build --target tarnwick
# bench_find` to bring those up to date. BUILD_DIR=/other/build picks
# another build folder. --install installs what the search case needs with
# apt-get: fpc-source-3.2.2 and ripgrep. Without them the search case is
# skipped.
#
# Prints a table of medians and PASS/FAIL for each target, and keeps it in
# bench/out/find.txt. The exit status is 0 whatever the figures; it is
# non-zero only when a build, a generator or a case could not run.
set -euo pipefail

script=run_find.sh
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$build" --target tarnwick bench_find

mkdir -p "$out"
generate() {
  local occurrences=$1 dir=$out/replace-$1
  if [[ ! -f $dir/.generated ||
    $repo/bench/gen_replace_project.py -nt $dir/.generated ]]; then
    echo "run_find.sh: generating $occurrences occurrences in $dir" >&2
    python3 "$repo/bench/gen_replace_project.py" "$dir" "$occurrences"
  fi
}
generate 1000
generate 10000
args=(--replace "$out/replace-1000/P.DPR" "$out/replace-10000/P.DPR")

# shellcheck source=bench/fpc_project.sh
source "$repo/bench/fpc_project.sh"
if [[ -n $fpc_project ]] && ! command -v rg >/dev/null && ((install)); then
  apt_install ripgrep
fi
if [[ -z $fpc_project ]]; then
  :
elif ! command -v rg >/dev/null; then
  echo "run_find.sh: rg is not installed (Debian package ripgrep);" \
    "skipping the search case. --install installs it." >&2
else
  args+=(--search "$fpc_project")
  if ((cold)); then
    if ((EUID == 0)); then
      args+=(--cold)
    else
      echo "run_find.sh: --cold needs root; skipping the cold case." >&2
    fi
  fi
fi

"$build/bin/bench_find" --reps "$reps" "$build/bin/tarnwick" "${args[@]}" |
  tee "$out/find.txt"
