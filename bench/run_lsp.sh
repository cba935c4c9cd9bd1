#!/usr/bin/env bash
# The language server's benchmark (bench/bench_lsp.cpp says what it
# measures): the time to the first diagnostics against `tarnwick units
# --exact`, the latency of definition and references at 200 random places
# against `cat` of the file, and the memory per indexed unit, on
#   lazbuild-lpi  Lazarus's lazbuild.lpi (Debian lazarus-src-2.2), read as
#                 the project file it is;
#   lazbuild-dpr  the same program with every folder of the packages it
#                 needs on its search path (bench/gen_exact_projects.py),
#                 so that the LCL and the IDE's packages are indexed too.
#
#   bench/run_lsp.sh [--install] [--reps N]
#
# --install installs lazarus-src-2.2 with apt-get. Builds tarnwick and
# bench_lsp in build/ (or BUILD_DIR, configured with TARNWICK_BENCH on).
# Prints the report and keeps it in bench/out/lsp.txt. The exit status is 0
# whatever the figures; it is non-zero only when a case cannot run.
set -euo pipefail

script=run_lsp.sh
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$build" --target tarnwick bench_lsp >/dev/null

lpi=/usr/lib/lazarus/2.2.6/ide/lazbuild.lpi
if ((install)) && [[ ! -f $lpi ]]; then
  if ((EUID == 0)); then
    apt-get install -y lazarus-src-2.2
  else
    sudo apt-get install -y lazarus-src-2.2
  fi
fi
export XDG_CACHE_HOME=$out/cache
mkdir -p "$out"
cases=()
[[ -f $lpi ]] && cases+=(lazbuild-lpi "$lpi")
python3 "$repo/bench/gen_exact_projects.py" "$out" 2>/dev/null
[[ -f $out/lazbuild/LAZBUILD.DPR ]] &&
  cases+=(-- lazbuild-dpr "$out/lazbuild/LAZBUILD.DPR")
if ((${#cases[@]} == 0)); then
  echo "run_lsp.sh: lazarus-src-2.2 is not installed; --install installs it." >&2
  exit 1
fi
[[ ${cases[0]} == -- ]] && cases=("${cases[@]:1}")

"$build/bin/bench_lsp" --reps "$reps" "$build/bin/tarnwick" "${cases[@]}" |
  tee "$out/lsp.txt"
