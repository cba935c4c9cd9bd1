#!/bin/bash
# Builds the Free Pascal compiler from Debian's fpc sources for each target
# CPU given (all that this tree supports when none is) and compares the
# units fpc compiled (the .ppu files, the main file left out) with what
# `tarnwick units --exact --define CPU` lists for a project whose .DOF
# search path names that CPU's folders.
#
#   scripts/fpc_exact_check.sh TARNWICK_BINARY [CPU...]
#
# Exit status: 0 every CPU matched, 1 one differed or did not build, 77
# when fpc or its sources are not installed (the test command's "skipped").
set -u
tarnwick=$(realpath "${1:?usage: $0 TARNWICK_BINARY [CPU...]}")
shift
src=/usr/share/fpcsrc/3.2.2/compiler
if ! command -v fpc >/dev/null || [ ! -f "$src/pp.pas" ]; then
  echo "SKIPPED: needs fpc and its sources in $src (Debian: fpc, fpc-source-3.2.2)"
  exit 77
fi

# CPU, its unit folders, its include folders (as the compiler's Makefile
# gives them).
table="
x86_64    x86_64,x86             x86_64,x86
i386      i386,x86               i386,x86
i8086     i8086,x86              i8086,x86
aarch64   aarch64                aarch64
arm       arm                    arm
avr       avr                    avr
jvm       jvm                    jvm
m68k      m68k                   m68k
mips      mips                   mips
mipsel    mips                   mips
powerpc   powerpc,ppcgen         powerpc,ppcgen
powerpc64 powerpc64,ppcgen       powerpc64,ppcgen
sparc     sparc,sparcgen         sparc,sparcgen
sparc64   sparc64,sparcgen       sparc64,sparcgen
"
wanted=("$@")
if [ ${#wanted[@]} -eq 0 ]; then
  mapfile -t wanted < <(awk 'NF { print $1 }' <<<"$table")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"  # fpc's macros are cached here
cp -r "$src" "$work/"
cd "$work/compiler" || exit 1
# Debian's sources lack the generated message texts; the compiler only
# needs the two names to exist.
printf '%s\n' "const msgtxt_codepage=20127;" \
  "const msgtxt : array[0..0] of char = ('x');" > msgtxt.inc

failed=0
for cpu in "${wanted[@]}"; do
  row=$(awk -v c="$cpu" '$1 == c' <<<"$table")
  if [ -z "$row" ]; then
    echo "$cpu: unknown CPU"
    failed=1
    continue
  fi
  read -r _ units incs <<<"$row"
  opts=(-d"$cpu")
  for d in ${units//,/ }; do opts+=(-Fu"$d"); done
  opts+=(-Fusystems)
  for d in ${incs//,/ }; do opts+=(-Fi"$d"); done
  rm -rf out && mkdir out
  if ! fpc "${opts[@]}" -FEout pp.pas >"$work/build-$cpu.log" 2>&1; then
    echo "$cpu: fpc could not build the compiler ($(tail -1 "$work/build-$cpu.log"))"
    failed=1
    continue
  fi
  printf '[Directories]\nSearchPath=%s;systems\n' "${units//,/;};${incs//,/;}" >pp.dof
  (cd out && ls -- *.ppu | sed 's/\.ppu$//' | tr a-z A-Z | LC_ALL=C sort) \
    >"$work/fpc-$cpu.txt"
  "$tarnwick" units --exact --define "$cpu" pp.pas 2>"$work/warn-$cpu.txt" |
    grep -vx PP >"$work/exact-$cpu.txt"
  if diff -u "$work/fpc-$cpu.txt" "$work/exact-$cpu.txt" >"$work/diff-$cpu.txt"; then
    echo "$cpu: match ($(wc -l <"$work/fpc-$cpu.txt") units)"
  else
    echo "$cpu: DIFFERS (- fpc only, + exact mode only)"
    grep '^[-+][^-+]' "$work/diff-$cpu.txt"
    failed=1
  fi
  if [ -s "$work/warn-$cpu.txt" ]; then
    echo "$cpu: warnings:"
    cat "$work/warn-$cpu.txt"
  fi
done
exit $failed
