#!/usr/bin/env bash
# The symbol layer's benchmark, on the Free Pascal compiler (Debian
# fpc-source-3.2.2; the project bench/fpc_project.sh makes) read with the
# installed fpc as target, so that the runtime's units come from their
# sources too. `tarnwick def` and `tarnwick refs` on the program's call of
# Compile, timed:
#   index   refs with --no-cache: every unit of the project read, parsed
#           and resolved, with the runtime's units they need (the cold
#           index);
#   cold    def with --no-cache: the units the one place needs;
#   warm    def with the cache filled by an earlier run, nothing changed;
#   edited  def with the cache, after one file (the program) was edited;
#   refs    refs with the cache, after that edit;
# against `cat` of every file the index run reads (as strace shows them;
# of what helper threads read ahead, only what every one of three runs
# read),
# all taking turns in one loop. Prints medians of wall and CPU time (user
# plus system) and the ratios to cat and to the cold index, and keeps the
# table in bench/out/symbols.txt.
#
#   bench/run_symbols.sh [--install] [--reps N]
#
# Builds tarnwick in build/ (or BUILD_DIR). The exit status is 0 whatever
# the figures; it is non-zero only when a case cannot run.
set -euo pipefail

script=run_symbols.sh
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$build" --target tarnwick bench_time >/dev/null
# shellcheck source=bench/fpc_project.sh
source "$repo/bench/fpc_project.sh"
if [[ -z $fpc_project ]] || ! command -v fpc >/dev/null; then
  echo "$script: needs fpc and fpc-source-3.2.2" >&2
  exit 1
fi
command -v strace >/dev/null || {
  echo "$script: needs strace" >&2
  exit 1
}

tarnwick=$build/bin/tarnwick
export XDG_CACHE_HOME=$out/symbols-cache
rm -rf "$XDG_CACHE_HOME"
main=$out/fpc/PP.DPR
touch -d '1 hour ago' "$main"
line=$(grep -n 'compiler\.Compile' "$main" | head -n 1 | cut -d: -f1)
def=("$tarnwick" def --target fpc --define x86_64 "$main" "$main:$line:18")
refs=("$tarnwick" refs --target fpc --define x86_64 "$main" "$main:$line:18")

# The regular files the command "$@" opens in each of three runs into the
# file $1, once the macros it needs are cached. The helper threads read
# ahead units the index may never take, and which those are varies from
# run to run: a file counts when every run read it.
files_read() {
  local list=$1 trace=$out/symbols-trace.txt one=$out/symbols-one.txt
  shift
  "$@" >/dev/null 2>&1
  for i in 1 2 3; do
    strace -f -qq -e trace=openat -o "$trace" "$@" >/dev/null 2>&1
    grep -v -e O_DIRECTORY -e ' = -1 ' "$trace" |
      sed -n 's/^.*openat(AT_FDCWD, "\([^"]*\)".*$/\1/p' |
      grep -v -E "^/(proc|sys|dev|etc)/|\.so(\.[0-9]+)*$|^$XDG_CACHE_HOME/" |
      sort -u | while IFS= read -r f; do [[ -f $f ]] && echo "$f"; done >"$one"
    if ((i == 1)); then
      mv "$one" "$list"
    else
      comm -12 "$list" "$one" >"$list.new"
      mv "$list.new" "$list"
    fi
  done
  rm -f "$one"
}
files=$out/symbols-files.txt
files_read "$files" "${refs[@]}" --no-cache
bytes=$(xargs -d '\n' cat <"$files" | wc -c)

lazrefs=()
lazfiles=$out/symbols-lazbuild-files.txt
if command -v lazbuild >/dev/null; then
  lazdir=$(dirname "$(realpath "$(command -v lazbuild)")")/ide
  lazline=
  if [[ -f $lazdir/lazbuild.lpr ]]; then
    lazline=$(grep -n 'TLazBuildApplication = class' "$lazdir/lazbuild.lpr" |
      head -n 1 | cut -d: -f1)
  fi
  if [[ -n $lazline ]]; then
    lazrefs=("$tarnwick" refs "$lazdir/lazbuild.lpi"
      "$lazdir/lazbuild.lpr:$lazline:3" --no-cache)
    files_read "$lazfiles" "${lazrefs[@]}"
  fi
fi
if ((${#lazrefs[@]} == 0)); then
  echo "$script: lazbuild.lpi is not installed (lazarus-ide," \
    "lazarus-src-2.2); skipping lazbuild" >&2
fi

# "WALL CPU" in milliseconds of one run of the command, to a tenth. Timed
# from the process that forks it: time(1) would add its own exec, about
# 2 ms, a third of a warm query.
timed() {
  "$build/bin/bench_time" "$@" 2>/dev/null || true
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

"${refs[@]}" >/dev/null 2>&1 # fills the cache
declare -A wall cpu
for ((r = 0; r < reps; r++)); do
  read -r w c < <(timed xargs -d '\n' -a "$files" cat)
  wall[cat]+="$w "
  cpu[cat]+="$c "
  read -r w c < <(timed "${refs[@]}" --no-cache)
  wall[index]+="$w "
  cpu[index]+="$c "
  read -r w c < <(timed "${def[@]}" --no-cache)
  wall[cold]+="$w "
  cpu[cold]+="$c "
  read -r w c < <(timed "${def[@]}")
  wall[warm]+="$w "
  cpu[warm]+="$c "
  echo "{ edited $r }" >>"$main"
  read -r w c < <(timed "${def[@]}")
  wall[edited]+="$w "
  cpu[edited]+="$c "
  read -r w c < <(timed "${refs[@]}")
  wall[refs]+="$w "
  cpu[refs]+="$c "
  # A reading of a file changed within seconds is not kept: made older
  # and read once more, so that the next warm run finds it kept.
  touch -d '1 hour ago' "$main"
  "${def[@]}" >/dev/null 2>&1
  "${refs[@]}" >/dev/null 2>&1
  if ((${#lazrefs[@]} > 0)); then
    read -r w c < <(timed xargs -d '\n' -a "$lazfiles" cat)
    wall[lazcat]+="$w "
    cpu[lazcat]+="$c "
    read -r w c < <(timed "${lazrefs[@]}")
    wall[lazindex]+="$w "
    cpu[lazindex]+="$c "
  fi
done
kinds=(cat index cold warm edited refs)
((${#lazrefs[@]} > 0)) && kinds+=(lazcat lazindex)
for k in "${kinds[@]}"; do
  wall[$k]=$(tr ' ' '\n' <<<"${wall[$k]}" | grep . | median)
  cpu[$k]=$(tr ' ' '\n' <<<"${cpu[$k]}" | grep . | median)
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b ? a / b : 0 }'; }
{
  echo "symbols over the fpc compiler and the runtime's sources:" \
    "$(wc -l <"$files") files, $bytes bytes, $reps runs, medians (ms)"
  printf '%-8s %8s %8s\n' case wall cpu
  for k in "${kinds[@]}"; do
    printf '%-8s %8s %8s\n' "$k" "${wall[$k]}" "${cpu[$k]}"
  done
  echo "index/cat wall $(ratio "${wall[index]}" "${wall[cat]}")" \
    "cpu $(ratio "${cpu[index]}" "${cpu[cat]}")"
  echo "cold/cat wall $(ratio "${wall[cold]}" "${wall[cat]}")" \
    "cpu $(ratio "${cpu[cold]}" "${cpu[cat]}")"
  for k in warm edited refs; do
    echo "$k/index wall $(ratio "${wall[$k]}" "${wall[index]}")" \
      "cpu $(ratio "${cpu[$k]}" "${cpu[index]}")"
  done
  if ((${#lazrefs[@]} > 0)); then
    echo "lazbuild: $(wc -l <"$lazfiles") files," \
      "$(xargs -d '\n' cat <"$lazfiles" | wc -c) bytes"
    echo "lazindex/lazcat wall $(ratio "${wall[lazindex]}" "${wall[lazcat]}")" \
      "cpu $(ratio "${cpu[lazindex]}" "${cpu[lazcat]}")"
  fi
} | tee "$out/symbols.txt"
