#!/bin/bash
# Draws the demo project's uses graph (`tarnwick units --exact --graph`)
# with Graphviz into build/screenshots/uses-graph.png, checking on the way
# that the DOT text is read without complaint. With
# TARNWICK_UPDATE_DOC_IMAGES=1 the picture is copied to docs/images/ too.
#
#   cli/uses_graph_picture.sh TARNWICK_BINARY SOURCE_DIR BUILD_DIR
#
# Exit status 77 (skipped) when Graphviz's dot is not installed.
set -euo pipefail
tarnwick=$1 source_dir=$2 build_dir=$3
if ! command -v dot >/dev/null; then
  echo "SKIPPED: Graphviz (dot) is not installed; only the picture needs it"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/examples/demo" "$source_dir/examples/demolib" "$work/"
export XDG_CACHE_HOME=$work/cache
"$tarnwick" units --exact --target fpc-linux-x86_64 --graph \
  "$work/demo/DEMO.DPR" >"$work/uses.dot"
mkdir -p "$build_dir/screenshots"
dot -Tpng -Gdpi=72 -Grankdir=LR -Nshape=box -Nfontname=DejaVuSans \
  -o "$build_dir/screenshots/uses-graph.png" "$work/uses.dot"
if [[ ${TARNWICK_UPDATE_DOC_IMAGES:-} == 1 ]]; then
  cp "$build_dir/screenshots/uses-graph.png" "$source_dir/docs/images/"
fi
