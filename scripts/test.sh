#!/usr/bin/env bash
# Sets everything up and runs every test: the GCC build's whole suite, then
# the clang build under AddressSanitizer and UndefinedBehaviorSanitizer with
# each fuzz target for a bounded time. Prints the time of each stage.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS=${FUZZ_SECONDS:-30}
jobs=$(nproc)
start=$SECONDS
stage() {
  echo "== $1 ($((SECONDS - start)) s so far)"
}

stage "setup"
scripts/setup.sh

stage "layers and format"
scripts/check_layers.sh
scripts/check_format.sh

stage "build without Qt (cli preset)"
cmake --preset cli
cmake --build --preset cli -j "$jobs"
ctest --preset cli -j "$jobs"

stage "gcc build"
cmake --preset default
cmake --build --preset default -j "$jobs"
stage "gcc tests"
ctest --preset default -j "$jobs"

stage "clang sanitizer build"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
stage "clang sanitizer tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
ctest --preset asan -j "$jobs"

for target in scanner text_list profile path search pascal lazarus lsp_frames \
  fpc_options dproj symbols scan_store index_codec; do
  stage "fuzz $target for ${FUZZ_SECONDS} s"
  corpus=$(mktemp -d)
  cp fuzz/corpus/"$target"/* "$corpus"/
  # A crash or leak input lands in the build folder, not in the tree.
  crashes=build-asan/fuzz-crashes/$target
  mkdir -p "$crashes"
  build-asan/bin/"$target"_fuzz -max_total_time="$FUZZ_SECONDS" -timeout=10 \
    -artifact_prefix="$crashes/" \
    -max_len=8192 -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done

stage "all tests passed"
