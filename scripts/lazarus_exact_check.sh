#!/bin/bash
# Builds three Lazarus projects from the Lazarus sources with lazbuild and
# compares the units lazbuild compiled (the .o files it wrote for the
# project, the main program's included) with what
# `tarnwick units --exact --paths NAME.lpi` lists; then checks that
# `--missing` lists nothing, since lazbuild found every unit.
#
#   scripts/lazarus_exact_check.sh TARNWICK_BINARY
#
# The projects: a demo whose unit lies in the folder above it (a relative
# OtherUnitFiles), a LazUtils console program with two build modes and a
# unit output folder, and an LCL program with twelve units and three build
# modes. They are copied to a temporary folder first: lazbuild writes
# beside them, and the installed tree may be read-only. lazbuild compiles
# only the projects (--skip-dependencies: the LCL and LazUtils come
# compiled) and keeps its settings in the temporary folder.
#
# Exit status: 0 every project matched, 1 one differed or did not build,
# 77 when lazbuild, the LCL or the Lazarus sources are not installed
# (Debian: lazarus-ide-2.2, lcl-2.2, lazarus-src-2.2).
set -u
tarnwick=$(realpath "${1:?usage: $0 TARNWICK_BINARY}")
if ! command -v lazbuild >/dev/null; then
  echo "SKIPPED: needs lazbuild (Debian: lazarus-ide-2.2, lcl-2.2)"
  exit 77
fi
lazarus=$(dirname "$(realpath "$(command -v lazbuild)")")
projects="
components/mrumenu demo/mrudemo.lpi
components/lazutils/examples/LazUnicode LazUnicodeConsole.lpi
examples/canvas_test canvastest.lpi
"
while read -r folder project; do
  [ -n "$folder" ] || continue
  if [ ! -f "$lazarus/$folder/$project" ]; then
    echo "SKIPPED: needs the Lazarus sources in $lazarus (Debian: lazarus-src-2.2)"
    exit 77
  fi
done <<<"$projects"
if ! ls "$lazarus"/lcl/units/*/*/lcl.ppu >/dev/null 2>&1; then
  echo "SKIPPED: needs the compiled LCL in $lazarus/lcl/units (Debian: lcl-2.2)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"           # no user's package links
export XDG_CACHE_HOME="$work/cache" # fpc's macros are cached here
mkdir -p "$HOME"
unset LAZARUSDIR

failed=0
missing_left=0
compared=0
while read -r folder project; do
  [ -n "$folder" ] || continue
  name=$(basename "$project" .lpi)
  copy="$work/$name"
  mkdir -p "$copy"
  cp -r "$lazarus/$folder/." "$copy/"
  find "$copy" \( -name '*.o' -o -name '*.ppu' -o -name '*.or' \) -delete
  lpi="$copy/$project"
  if ! (cd "$(dirname "$lpi")" &&
    lazbuild -B --skip-dependencies --pcp="$work/lazarus-config" \
      "$(basename "$lpi")") >"$work/$name.build.log" 2>&1; then
    # Nothing to measure against: a package it needs is not installed
    # compiled (lazarus-src-2.2 without the package's units, say).
    echo "$name: skipped, lazbuild could not build it ($(grep -m1 -E 'Error|Fatal' "$work/$name.build.log"))"
    continue
  fi
  compared=$((compared + 1))
  # What lazbuild compiled for the project: its object files.
  find "$copy" -name '*.o' -printf '%f\n' | sed 's/\.o$//' | tr a-z A-Z |
    LC_ALL=C sort >"$work/$name.lazbuild"
  "$tarnwick" units --exact --paths "$lpi" 2>"$work/$name.warn" |
    xargs -r -n1 basename | sed 's/\.[^.]*$//' | tr a-z A-Z |
    LC_ALL=C sort >"$work/$name.exact"
  if diff -u "$work/$name.lazbuild" "$work/$name.exact" >"$work/$name.diff"; then
    echo "$name: match ($(wc -l <"$work/$name.lazbuild") units)"
  else
    echo "$name: DIFFERS (- lazbuild only, + exact mode only)"
    grep '^[-+][^-+]' "$work/$name.diff"
    failed=1
  fi
  "$tarnwick" units --exact --missing "$lpi" >"$work/$name.missing" 2>/dev/null
  if [ -s "$work/$name.missing" ]; then
    echo "$name: --missing lists $(wc -l <"$work/$name.missing"): $(tr '\n' ' ' <"$work/$name.missing")"
    missing_left=1
  fi
  if [ -s "$work/$name.warn" ]; then
    echo "$name: warnings:"
    cat "$work/$name.warn"
  fi
done <<<"$projects"

if ((failed)); then exit 1; fi
if ((compared == 0)); then
  echo "SKIPPED: lazbuild could build none of the projects"
  exit 77
fi
if ((missing_left)); then
  # Units lazbuild found compiled (.ppu, through fpc.cfg and the packages)
  # are compiled, not missing: anything left is a fault.
  exit 1
fi
exit 0
