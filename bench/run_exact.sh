#!/usr/bin/env bash
# The exact-mode benchmark, on three projects over installed sources:
#   fpc-3.2.2  the Free Pascal compiler (Debian fpc-source-3.2.2) for
#              x86_64: bench/out/fpc-exact/PP.DPR, a copy of
#              compiler/pp.pas whose .DOF names its source folders, walked
#              with --define x86_64;
#   lazbuild   Lazarus's lazbuild (lazarus-ide, lazarus-src-2.2): its own
#              lazbuild.lpi, read as lazbuild reads it, with the packages
#              it requires and fpc.cfg;
#   castle     Castle Game Engine's library (castle-game-engine-src) with
#              every folder of the engine and fpc.cfg's unit folders
#              (bench/gen_exact_projects.py makes it).
# For each one, bench_exact times `tarnwick units --exact` against `cat`
# of every file the walk reads, and no-hit `tarnwick find --exact` against
# `grep -F -i` over the unit files, all taking turns in one loop: cold
# (--no-cache), first (the scan cache emptied before) and warm (from the
# scan cache the run before wrote).
#
#   bench/run_exact.sh [--install] [--reps N]
#
# The files a walk reads are those it opens, as strace shows them (unit
# and include files; without strace only the unit files, which `units
# --exact --paths` gives). fpc's macros are cached in bench/out/cache
# after a first run, as a user's second run would find them. --install
# installs the sources and strace with apt-get. Builds tarnwick and
# bench_exact in build/ (or BUILD_DIR, configured with TARNWICK_BENCH on).
# Prints the table of medians and PASS/FAIL for each target, and keeps it
# in bench/out/exact.txt. The exit status is 0 whatever the figures; it is
# non-zero only when a case cannot run.
set -euo pipefail

script=run_exact.sh
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$build" --target tarnwick bench_exact >/dev/null

# shellcheck source=bench/fpc_project.sh
source "$repo/bench/fpc_project.sh"
if ((install)); then
  for p in lazarus-ide lazarus-src-2.2 castle-game-engine-src strace; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null |
      grep -q "install ok installed" || apt_install "$p"
  done
fi
export XDG_CACHE_HOME=$out/cache
tarnwick=$build/bin/tarnwick
cases=()

# The host paths of the regular files the walk of `$@` opens, one a line
# (without the scan cache, which spares a warm walk the reading).
files_read() {
  local trace=$out/exact-trace.txt
  if ! command -v strace >/dev/null; then
    "$tarnwick" units --exact --paths "$@" 2>/dev/null
    return
  fi
  strace -f -qq -e trace=openat -o "$trace" \
    "$tarnwick" units --exact --no-cache "$@" >/dev/null 2>&1 || true
  grep -v -e O_DIRECTORY -e ' = -1 ' "$trace" |
    sed -n 's/^.*openat(AT_FDCWD, "\([^"]*\)".*$/\1/p' |
    grep -v -E "^/(proc|sys|dev|etc)/|\.so(\.[0-9]+)*$|^$XDG_CACHE_HOME/" |
    sort -u
}

add_case() {
  local label=$1 project=$2
  shift 2
  "$tarnwick" units --exact "$@" "$project" >/dev/null 2>&1 # the macro cache
  files_read "$@" "$project" >"$out/exact-$label.files"
  echo "$project" >"$out/exact-$label.project" # for bench/count_exact.sh
  ((${#cases[@]})) && cases+=(--)
  cases+=("$label" "$project" "$out/exact-$label.files" "$@")
}

if [[ -n $fpc_project ]]; then
  project_dir=$out/fpc-exact
  mkdir -p "$project_dir"
  cp "$fpc/compiler/pp.pas" "$project_dir/PP.DPR"
  win=Z:${fpc//\//\\}\\compiler
  printf '[Directories]\r\nSearchPath=%s\r\n' \
    "$win\\x86_64;$win\\x86;$win\\systems;$win" >"$project_dir/PP.DOF"
  add_case fpc-3.2.2 "$project_dir/PP.DPR" --define x86_64
fi
if ! command -v strace >/dev/null; then
  echo "run_exact.sh: strace is not installed; cat reads the unit files" \
    "only. --install installs it." >&2
fi
python3 "$repo/bench/gen_exact_projects.py" "$out"
lazbuild_lpi=
if command -v lazbuild >/dev/null; then
  lazbuild_lpi=$(dirname "$(realpath "$(command -v lazbuild)")")/ide/lazbuild.lpi
fi
if [[ -f $lazbuild_lpi ]]; then
  add_case lazbuild "$lazbuild_lpi"
else
  echo "run_exact.sh: lazbuild.lpi is not installed (lazarus-ide," \
    "lazarus-src-2.2); skipping lazbuild" >&2
fi
[[ -f $out/castle/CASTLEENGINE.DPR ]] &&
  add_case castle "$out/castle/CASTLEENGINE.DPR"
if ((${#cases[@]} == 0)); then
  echo "run_exact.sh: no project's sources are installed;" \
    "--install installs them." >&2
  exit 1
fi

"$build/bin/bench_exact" --reps "$reps" "$tarnwick" "${cases[@]}" |
  tee "$out/exact.txt"
