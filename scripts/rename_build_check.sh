#!/bin/bash
# Renames declarations chosen at random (with a fixed seed) in real
# programs with `tarnwick rename`, then builds them: each must still build.
# The programs: the Free Pascal compiler from Debian's fpc sources, built
# with fpc, and Lazarus' canvas_test example (eleven forms, their .lfm
# files) built with lazbuild.
#
#   scripts/rename_build_check.sh TARNWICK_BINARY RENAME_PICKS_BINARY
#
# rename_picks lists each program's declarations by kind (type, routine,
# method, field, property, var, local, param, const, enum). For each kind
# the candidates are shuffled and tried until a few were renamed. A new
# name has the old one's length, so the places picked before stay right.
# A rename may be refused (exit status 1, "nothing was renamed": a name it
# cannot resolve, an override of the runtime library's method...), but
# never fail otherwise, and every rename made must change the files.
# RENAME_SEED chooses another draw; RENAME_VERBOSE=1 lists each rename
# and refusal; RENAME_PER_KIND=N renames at most N of each kind in each
# program (the sanitizer build's smaller draw: each rename runs for
# seconds there).
#
# Exit status: 0 both still build, 1 one does not or a rename went wrong,
# 77 when fpc or its sources are not installed (Debian: fpc,
# fpc-source-3.2.2). Without lazbuild and the LCL only the compiler runs.
set -u
tarnwick=$(realpath "${1:?usage: $0 TARNWICK_BINARY RENAME_PICKS_BINARY}")
picks=$(realpath "${2:?usage: $0 TARNWICK_BINARY RENAME_PICKS_BINARY}")
src=/usr/share/fpcsrc/3.2.2/compiler
if ! command -v fpc >/dev/null || [ ! -f "$src/pp.pas" ]; then
  echo "SKIPPED: needs fpc and its sources in $src (Debian: fpc, fpc-source-3.2.2)"
  exit 77
fi
seed=${RENAME_SEED:-1861}
kinds="type routine method field property var local param const enum"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"
export HOME="$work/home"
mkdir -p "$HOME"
failed=0
counter=0

# A new name of `length` letters (3 or more) that no program here uses:
# "Qz", the counter in two letters, then underscores.
new_name() {
  local length=$1 letters=abcdefghijklmnopqrstuvwxyz
  local n=$counter
  local code=${letters:$((n / 26 % 26)):1}${letters:$((n % 26)):1}
  if ((length == 3)); then
    printf 'Q%s' "$code"
  else
    printf 'Qz%s' "$code"
    printf '_%.0s' $(seq 1 $((length - 4)))
  fi
}

# rename_some NAME PER_KIND TRIES PROJECT_ARGS...: renames up to PER_KIND
# declarations of each kind, trying at most TRIES of each.
rename_some() {
  local name=$1 per_kind=$2 tries=$3
  shift 3
  local args=("$@")
  "$picks" "${args[@]}" >"$work/$name.picks" 2>/dev/null
  local renamed=0 refused=0
  for kind in $kinds; do
    local done_here=0 tried=0
    while read -r _ place old; do
      ((done_here < per_kind && tried < tries)) || break
      ((tried++))
      local new
      new=$(new_name ${#old})
      ((counter++))
      "$tarnwick" rename "${args[@]}" "$place" "$new" \
        >"$work/out" 2>"$work/err"
      case $? in
        0)
          local file=${place%:*:*}
          if ! grep -q "$new" "$file"; then
            echo "$name: renaming $kind $old at $place to $new said so, but the file does not have it"
            failed=1
          fi
          echo "$kind $place $old -> $new" >>"$work/$name.renamed"
          [ -z "${RENAME_VERBOSE:-}" ] || echo "$name: renamed $kind $old at $place"
          ((done_here++, renamed++))
          ;;
        1)
          if ! grep -q "nothing was renamed" "$work/err"; then
            echo "$name: renaming $kind $old at $place failed without saying why:"
            cat "$work/err"
            failed=1
          fi
          ((refused++))
          if [ -n "${RENAME_VERBOSE:-}" ]; then
            echo "$name: refused $kind $old at $place: $(grep -v ": warning: " "$work/err" | head -1)"
          fi
          ;;
        *)
          echo "$name: renaming $kind $old at $place to $new: exit status $?"
          cat "$work/err"
          failed=1
          ;;
      esac
    done < <(awk -v k="$kind" '$1 == k && length($3) >= 3' \
      "$work/$name.picks" |
      shuf --random-source=<(yes "$seed"))
  done
  echo "$name: $renamed renamed, $refused refused"
  if ((renamed == 0)); then
    echo "$name: nothing was renamed at all"
    failed=1
  fi
}

# The compiler, for x86_64, as fpc_exact_check.sh builds it.
cp -r "$src" "$work/"
cd "$work/compiler" || exit 1
printf '%s\n' "const msgtxt_codepage=20127;" \
  "const msgtxt : array[0..0] of char = ('x');" >msgtxt.inc
opts=(-dx86_64 -Fux86_64 -Fux86 -Fusystems -Fix86_64 -Fix86)
mkdir -p out
if ! fpc "${opts[@]}" -FEout pp.pas >"$work/compiler-before.log" 2>&1; then
  echo "compiler: fpc cannot build it even before renaming ($(tail -1 "$work/compiler-before.log"))"
  exit 1
fi
rename_some compiler "${RENAME_PER_KIND:-3}" 12 "${opts[@]}" pp.pas
rm -rf out && mkdir out
if fpc "${opts[@]}" -FEout pp.pas >"$work/compiler-after.log" 2>&1; then
  echo "compiler: still builds"
else
  echo "compiler: does NOT build after the renames:"
  cat "$work/compiler.renamed"
  grep -m5 -E 'Error|Fatal' "$work/compiler-after.log"
  failed=1
fi

# A Lazarus program with forms.
if command -v lazbuild >/dev/null; then
  lazarus=$(dirname "$(realpath "$(command -v lazbuild)")")
  example=$lazarus/examples/canvas_test
  if [ -f "$example/canvastest.lpi" ] &&
    ls "$lazarus"/lcl/units/*/*/lcl.ppu >/dev/null 2>&1; then
    mkdir -p "$work/canvas"
    cp -r "$example/." "$work/canvas/"
    cd "$work/canvas" || exit 1
    build() {
      lazbuild -B --skip-dependencies --pcp="$work/lazarus-config" \
        canvastest.lpi >"$work/canvas-$1.log" 2>&1
    }
    if ! build before; then
      echo "canvas_test: lazbuild cannot build it even before renaming"
      exit 1
    fi
    rename_some canvas "${RENAME_PER_KIND:-2}" 8 canvastest.lpi
    if build after; then
      echo "canvas_test: still builds"
    else
      echo "canvas_test: does NOT build after the renames:"
      cat "$work/canvas.renamed"
      grep -m5 -E 'Error|Fatal' "$work/canvas-after.log"
      failed=1
    fi
  else
    echo "canvas_test: skipped (needs lazarus-src-2.2 and lcl-2.2)"
  fi
fi
exit "$failed"
