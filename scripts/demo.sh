#!/usr/bin/env bash
# Sets everything up, builds, and shows the bundled demo project. With a
# display ($DISPLAY or $WAYLAND_DISPLAY) it opens the project in the IDE,
# tarnwick-ide, with the add-in loaded. Without one it runs headless: it
# prints the project's units, a global find, exact mode's units and the
# references of a class, and saves a picture of the IDE with the add-in's
# unit list, rendered offscreen, to a path it prints.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default

project=examples/demo/DEMO.DPR
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/bin/tarnwick-ide "$project"
fi

echo "== No display: the demo project's units"
build/bin/tarnwick units --refresh "$project"

echo "== A global find of FileName"
# 1 means nothing was found, which is no failure of the demo.
build/bin/tarnwick find "$project" FileName || [[ $? == 1 ]]

# The demo is Delphi code: exact mode reads it as Delphi does.
echo "== The units exact mode reads, as the compiler would"
build/bin/tarnwick units --exact --target delphi-win32 "$project"

echo "== Every place naming TContactList, by meaning"
build/bin/tarnwick refs --target delphi-win32 "$project" \
  examples/demo/Contacts.pas:32:3

echo "== The IDE with the unit list, rendered offscreen"
mkdir -p build/screenshots
build/bin/tarnwick-ide --screenshot build/screenshots/ide-demo.png "$project" \
  2> >(grep -v -e 'does not support' -e 'XDG_RUNTIME_DIR' >&2)
