#!/usr/bin/env bash
# Runs scripts/check_layers.sh on the tree, which must keep its layers, then
# on copies of it with one break planted each, which it must catch by file
# and by include or linked target. The tree itself is never touched.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
check="$root/scripts/check_layers.sh"
failures=0

echo "== the tree"
if ! "$check" "$root"; then
  echo "FAIL: the tree breaks its own layers"
  failures=$((failures + 1))
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of what the check reads: the layers file and each part's folder,
# without build output.
fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp "$root/layers.txt" "$work/tree/"
  local part folder
  while read -r kind part folder _; do
    [[ $kind == part && -d $root/$folder ]] || continue
    cp -r "$root/$folder" "$work/tree/$folder"
  done <"$root/layers.txt"
}

# label | file to plant in (made when missing) | line appended | expected
# words in the check's report
cases=(
  "widget header in a parser source|parser/scanner.cpp|#include \"ui/form.h\"|parser/scanner.cpp:.*#include \"ui/form.h\": parser must never use ui"
  "platform header in the host contract|host/tool_intf.h|#include \"platform/errors.h\"|host/tool_intf.h:.*#include \"platform/errors.h\": host must never use platform"
  "window header in a test of the tool|cli/units_command_test.cpp|#include \"forms/about.h\"|cli/units_command_test.cpp:.*forms/about.h.: cli must never use forms"
  "add-in header in the IDE|ide/ide.cpp|  #  include \"shell/addin.h\"|ide/ide.cpp:.*shell/addin.h.: ide must never use shell"
  "exact mode in the add-in|shell/menu.cpp|#include \"pascal/unit_graph.h\"|shell/menu.cpp:.*pascal/unit_graph.h.: shell must never use pascal"
  "platform using the parser|platform/upcase.cpp|#include \"parser/scanner.h\"|platform/upcase.cpp:.*parser/scanner.h.: platform must never use parser"
  "parser header in the allocator|allocator/delphimm.cpp|#include \"parser/walk.h\"|allocator/delphimm.cpp:.*parser/walk.h.: allocator may not use parser"
  "the tool linking the widget layer|cli/CMakeLists.txt|target_link_libraries(cli PRIVATE ui)|cli/CMakeLists.txt:.*links ui: cli must never use ui"
  "a test list linking the add-in's windows|ide/CMakeLists.txt|tarnwick_test(extra_test SOURCES x.cpp LIBS platform forms)|ide/CMakeLists.txt:.*links forms: ide must never use forms"
)

for row in "${cases[@]}"; do
  IFS='|' read -r label file line expected <<<"$row"
  echo "== planted: $label"
  fresh_copy
  mkdir -p "$(dirname "$work/tree/$file")"
  printf '%s\n' "$line" >>"$work/tree/$file"
  set +e
  report=$("$check" "$work/tree" 2>&1)
  status=$?
  set -e
  if ((status != 1)); then
    echo "FAIL: exit status $status, not 1"
    failures=$((failures + 1))
  elif ! grep -qE -- "$expected" <<<"$report"; then
    echo "FAIL: the report does not match '$expected':"
    echo "$report"
    failures=$((failures + 1))
  fi
done

echo "== a layers file that allows and bans one pair"
fresh_copy
echo "never cli parser" >>"$work/tree/layers.txt"
set +e
"$check" "$work/tree" >/dev/null 2>&1
status=$?
set -e
if ((status != 2)); then
  echo "FAIL: exit status $status, not 2"
  failures=$((failures + 1))
fi

if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "all passed"
