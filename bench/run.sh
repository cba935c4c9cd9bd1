#!/usr/bin/env bash
# The unit-walk benchmark: `tarnwick units --refresh PROJECT` against
# `cat` of exactly the files that walk reads, on generated projects and on
# the Free Pascal compiler's sources; then the list-box benchmark: the walk
# of gen-10000 into the unit list window's list box against a plain list.
#
#   bench/run.sh [--install] [--reps N]
#
# It assumes the default preset build in build/ (cmake --preset default) and
# builds nothing itself except `cmake --build build --target tarnwick
# bench_walk bench_listbox` to bring those up to date. BUILD_DIR=/other/build
# picks another build folder.
#
# Cases:
#   gen-1000, gen-10000  projects of 1,000 and 10,000 units made by
#                        bench/gen_project.py in bench/out/ (git-ignored),
#                        made again whenever the generator changes
#   names-100000,        one uses clause of 100,000 and of 1,000,000 names
#   names-1000000        found nowhere, in shuffled order, made by
#                        bench/gen_names_project.py: the sorted list of
#                        missing units must grow linearly
#   fpc-3.2.2            the compiler of Debian package fpc-source-3.2.2;
#                        skipped when it is not installed (--install installs
#                        it with apt-get)
#   fpc-ide              the text-mode IDE of the same sources, with a search
#                        path of 8 folders (bench/fpc_project.sh)
#
# Prints a table of medians and PASS/FAIL for each target. The exit status is
# 0 whatever the figures (it is a report); it is non-zero only when a build,
# a generator or a case could not run.
set -euo pipefail

script=run.sh
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$build" --target tarnwick bench_walk bench_listbox

# generate GENERATOR PREFIX COUNT: the project $out/PREFIX-COUNT.
generate() {
  local generator=$repo/bench/$1 dir=$out/$2-$3
  if [[ ! -f $dir/.generated || $generator -nt $dir/.generated ]]; then
    echo "run.sh: generating $dir" >&2
    python3 "$generator" "$dir" "$3"
  fi
}
generate gen_project.py gen 1000
generate gen_project.py gen 10000
generate gen_names_project.py names 100000
generate gen_names_project.py names 1000000
cases=("gen-1000=$out/gen-1000/P.DPR" "gen-10000=$out/gen-10000/P.DPR"
  "names-100000=$out/names-100000/P.DPR"
  "names-1000000=$out/names-1000000/P.DPR")

# shellcheck source=bench/fpc_project.sh
source "$repo/bench/fpc_project.sh"
if [[ -n $fpc_project ]]; then
  cases+=("fpc-3.2.2=$fpc_project" "fpc-ide=$fpide_project")
fi

"$build/bin/bench_listbox" --reps "$reps" "$out/gen-10000/P.DPR"

exec "$build/bin/bench_walk" --reps "$reps" --scaling gen-1000,gen-10000 \
  --scaling names-100000,names-1000000 --memory gen-1000,gen-10000 \
  --no-cat-target names-100000 --no-cat-target names-1000000 \
  "$build/bin/tarnwick" "${cases[@]}"
