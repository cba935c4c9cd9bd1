#!/bin/bash
# A real editor as the language server's client: Neovim, headless, with its
# built-in client (cli/testing/nvim_test_init.lua) asks `tarnwick lsp` for
# a definition, references and a rename on a copy of
# cli/testing/nvim_project, applies the rename and writes the buffers; this
# script then checks the files on disk.
#
#   cli/lsp_nvim_test.sh TARNWICK_BINARY SOURCE_DIR
#
# Exit status 77 (skipped) when nvim is not installed.
set -euo pipefail
tarnwick=$1 source_dir=$2
if ! command -v nvim >/dev/null; then
  echo "SKIPPED: nvim is not installed (Debian package neovim)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/cli/testing/nvim_project" "$work/project"
cp "$source_dir/cli/testing/nvim_test_init.lua" "$work/project/test_init.lua"
export XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
export TARNWICK=$tarnwick

cd "$work/project"
status=0
timeout 60 nvim --headless --clean -u test_init.lua </dev/null \
  >"$work/nvim.out" 2>&1 || status=$?
if ((status != 0)); then
  echo "FAIL: nvim exited with status $status"
  cat "$work/nvim.out"
  exit 1
fi

fail=0
# expect FILE TEXT: the file holds TEXT.
expect() {
  if ! grep -qF -- "$2" "$1"; then
    echo "FAIL: $1 does not hold: $2"
    fail=1
  fi
}
expect App.dpr "  GrandTotal := S.Area + Twice(2);"
expect Shapes.pas "var GrandTotal: Integer;"
expect Util.pas "  Result := 2 * N + GrandTotal;"
if grep -nw Total App.dpr Shapes.pas Util.pas; then
  echo "FAIL: the old name is left above"
  fail=1
fi
# Nothing else changed: the files are the originals with the new name.
for f in App.dpr Shapes.pas Util.pas; do
  if ! diff <(sed 's/\bTotal\b/GrandTotal/' "$source_dir/cli/testing/nvim_project/$f") "$f"; then
    echo "FAIL: $f differs from the original beyond the rename"
    fail=1
  fi
done
if ((fail)); then
  cat "$work/nvim.out"
  exit 1
fi
echo "PASS: Neovim renamed Total to GrandTotal in 3 files"
