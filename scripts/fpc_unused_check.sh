#!/bin/bash
# Builds the Free Pascal compiler for x86_64 from Debian's fpc sources with
# its hints on (fpc -vh) and compares its hints "Unit X not used in Y"
# (5023) with what `tarnwick uses --unused` finds on the same tree: the
# same unit, the same entry (file, line, column) and the same names.
#
#   scripts/fpc_unused_check.sh TARNWICK_BINARY
#
# The runtime library's sources stand in for its compiled units, so that
# the names the compiler takes from them resolve. Exit status: 0 the lists
# are equal, 1 they differ or fpc could not build the compiler, 77 when fpc
# or its sources are not installed (the test command's "skipped").
set -u
tarnwick=$(realpath "${1:?usage: $0 TARNWICK_BINARY}")
src=/usr/share/fpcsrc/3.2.2
if ! command -v fpc >/dev/null || [ ! -f "$src/compiler/pp.pas" ] ||
  [ ! -f "$src/rtl/linux/system.pp" ]; then
  echo "SKIPPED: needs fpc and its sources in $src (Debian: fpc, fpc-source-3.2.2)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"  # fpc's macros are cached here
cp -r "$src/compiler" "$work/"
cd "$work/compiler" || exit 1
# Debian's sources lack the generated message texts; the compiler only
# needs the two names to exist.
printf '%s\n' "const msgtxt_codepage=20127;" \
  "const msgtxt : array[0..0] of char = ('x');" > msgtxt.inc

mkdir out
if ! fpc -dx86_64 -Fux86_64 -Fux86 -Fusystems -Fix86_64 -Fix86 -FEout -vh \
  pp.pas >"$work/build.log" 2>&1; then
  echo "fpc could not build the compiler ($(tail -1 "$work/build.log"))"
  exit 1
fi
# "aopt.pas(81,7) Hint: Unit "cpubase" not used in aopt"
sed -n 's/^\([^ (]*\)(\([0-9]*\),\([0-9]*\)) Hint: Unit \("[^"]*"\) not used in \(.*\)$/\1:\2:\3: \4 \5/p' \
  "$work/build.log" | LC_ALL=C sort >"$work/fpc.txt"

rtl="$src/rtl"
opts=(-dx86_64 -Fux86_64 -Fux86 -Fusystems -Fix86_64 -Fix86)
for d in linux unix objpas inc charmaps x86_64; do opts+=(-Fu"$rtl/$d"); done
for d in inc unix linux x86_64 linux/x86_64 objpas objpas/sysutils \
  objpas/classes; do
  opts+=(-Fi"$rtl/$d")
done
"$tarnwick" uses --unused "${opts[@]}" pp.pas >"$work/tarnwick.txt" \
  2>"$work/warnings.txt"
status=$?
if [ $status -ne 0 ] && [ $status -ne 1 ]; then
  echo "tarnwick uses --unused failed ($status):"
  cat "$work/warnings.txt"
  exit 1
fi
# "PATH:81:7: hint: unit "cpubase" not used in aopt", the compiler's own
# files only, by their names as fpc shows them.
grep "^$work/compiler/" "$work/tarnwick.txt" |
  sed -n 's|^.*/\([^/:]*\):\([0-9]*\):\([0-9]*\): hint: unit \("[^"]*"\) not used in \(.*\)$|\1:\2:\3: \4 \5|p' |
  LC_ALL=C sort >"$work/exact.txt"

if diff -u "$work/fpc.txt" "$work/exact.txt" >"$work/diff.txt"; then
  echo "match ($(wc -l <"$work/fpc.txt") hints)"
  exit 0
fi
echo "DIFFERS (- fpc only, + tarnwick only):"
grep '^[-+][^-+]' "$work/diff.txt"
exit 1
