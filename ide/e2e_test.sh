#!/usr/bin/env bash
# End-to-end test of tarnwick-ide as a person uses it: the real program and
# the real add-in under Xvfb, on a copy of the demo project, driven only by
# real input events (xdotool key, mousemove, click; windowfocus to give the
# keyboard to a window) and window queries (xdotool search, geometry). The
# screen has a fixed size and no window manager, so window geometry is
# exact and windows have no frames.
#
# The IDE is a client of the real language server (`tarnwick lsp`, beside
# the IDE): a branch the project's settings leave out is drawn in the
# greyed colour (counted in a picture's pixels) until a change of settings
# takes it in; F12 on a unit's name in a uses clause opens that unit at its
# declaration; Shift+F12 fills the results; a rename's preview is applied
# and the files on disk change; the quick fix on an unused unit removes
# its entry in one undo step; Replace in Project's preview replaces on
# disk. A step whose feature the server does not offer yet (its
# capabilities say) is skipped with a note.
#
# With --wm openbox, the run is under Debian's openbox instead, as on a real
# desktop: it checks the frame-inclusive geometry of the unit list (from
# _NET_FRAME_EXTENTS) and of the directory list, and that the About box is
# centred.
#
# usage: e2e_test.sh IDE GRAB_SCREEN EXAMPLES_DIR ARTIFACTS_DIR DOC_IMAGES_DIR
#                    [--wm openbox] [--skip WHY]
#
# Each step keeps a picture of the screen in ARTIFACTS_DIR (NN-step.png).
# With TARNWICK_UPDATE_DOC_IMAGES=1, a passing run also copies the README's
# pictures of the IDE into DOC_IMAGES_DIR.
# Exit status: 0 passed, 1 failed (the message names the step), 77 skipped
# (no Xvfb or xdotool, or --skip).
set -uo pipefail

if (($# < 5)); then
  echo "usage: $0 IDE GRAB_SCREEN EXAMPLES_DIR ARTIFACTS_DIR DOC_IMAGES_DIR" \
    "[--skip WHY]" >&2
  exit 2
fi
ide=$1 grab=$2 examples=$3 artifacts=$4 doc_images=$5
shift 5
wm=""
while (($#)); do
  case $1 in
    --skip)
      echo "skipped: ${2:-asked to}"
      exit 77
      ;;
    --wm)
      wm=${2:-}
      shift 2
      ;;
    *)
      echo "unknown option $1" >&2
      exit 2
      ;;
  esac
done
tools=(Xvfb xdotool)
[[ -z $wm ]] || tools+=("$wm" xprop xwininfo)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

readonly screen_width=1280 screen_height=1024
# The demo's units in the unit list, sorted; MAIN is the tenth.
readonly main_unit_row=9
# The band under code the conditionals leave out (TEditorColors, light).
readonly inactive_band='#e6e6e6'
tarnwick=$(dirname "$ide")/tarnwick

work=$(mktemp -d)
xvfb_pid="" ide_pid="" wm_pid="" step="start"

# Whatever happens, the IDE and the X server go, and the scratch folder.
cleanup() {
  for pid in $ide_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null && sleep 0.2
    kill -9 "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAILED in step \"$step\": $*" >&2
  shoot "failed-$step"
  echo "--- the windows on the screen:" >&2
  local id
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    echo "$id \"$(xdotool getwindowname "$id")\"" \
      "$(xdotool getwindowgeometry "$id" | tr -s '\n ' ' ')" >&2
  done
  if [[ -s $work/ide.log ]]; then
    echo "--- the IDE's output:" >&2
    grep -v -e 'does not support' -e XDG_RUNTIME_DIR "$work/ide.log" >&2
  fi
  exit 1
}

shot_number=0
shoot() {
  shot_number=$((shot_number + 1))
  "$grab" "$(printf '%s/%02d-%s.png' "$artifacts" "$shot_number" "$1")" \
    2>/dev/null || echo "note: no picture of $1" >&2
}

# Polls `command...` every 0.1 s until it succeeds or `seconds` pass.
wait_until() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  while ((tries-- > 0)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The id of the visible window whose whole name matches the regular
# expression, when there is exactly one.
window_named() {
  local ids
  ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sort -u)
  [[ -n $ids && $(wc -l <<<"$ids") == 1 ]] && echo "$ids"
}
window_shown() { window_named "$1" >/dev/null; }
window_gone() { ! window_shown "$1"; }

# Waits for the window and prints its id.
await_window() {
  wait_until "${2:-20}" window_shown "$1" ||
    fail "no window named \"$1\" appeared"
  window_named "$1"
}

# Sets X, Y, WIDTH, HEIGHT to the window's geometry.
geometry_of() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
}

ide_cwd() { readlink "/proc/$ide_pid/cwd"; }
ide_cwd_is() { [[ $(ide_cwd) == "$1" ]]; }
ide_running() { kill -0 "$ide_pid" 2>/dev/null; }
ide_ended() { ! ide_running; }

main_window() { await_window 'Tarnwick IDE - .*'; }

visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort -u; }
# The windows visible now that were not in the list `before`.
windows_since() { comm -13 <(echo "$1") <(visible_windows); }
new_window_since() { [[ -n $(windows_since "$1") ]]; }
# Only the IDE's own: a window manager shows and hides parts of its frames
# as the focus moves.
ide_windows_since() {
  local id
  for id in $(windows_since "$1"); do
    [[ $(xdotool getwindowpid "$id" 2>/dev/null) == "$ide_pid" ]] && echo "$id"
  done
}
new_ide_window_since() { [[ -n $(ide_windows_since "$1") ]]; }
window_hidden() { ! visible_windows | grep -qx "$1"; }

# Opens a menu of the main window by its Alt key and picks an item by its
# letter, once the menu is up: a popup menu is a new window, without a name
# to search by. With a third argument, takes a picture of the open menu.
menu_command() {
  local main before popup
  main=$(main_window)
  before=$(visible_windows)
  keys_to "$main" "$1"
  wait_until 10 new_ide_window_since "$before" || fail "no menu opened on $1"
  popup=$(ide_windows_since "$before" | head -n 1)
  [[ -z ${3:-} ]] || shoot "$3"
  xdotool key "$2"
  wait_until 10 window_hidden "$popup" || fail "the menu stayed open"
}

# Gives the keyboard to `window` and types the keys.
keys_to() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window" key --delay 50 "$@"
}

start_display() {
  step="start the X server"
  Xvfb -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp \
    -displayfd 3 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_until 10 test -s "$work/display" || fail "Xvfb did not start"
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
  [[ -z $wm ]] && return
  step="start the window manager"
  # No session manager to talk to: the test is the whole session.
  "$wm" --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  wait_until 30 wm_running ||
    fail "$wm did not start: $(tail -n 5 "$work/wm.log")"
}

# True once a window manager has announced itself on the root window.
wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Sets X, Y, WIDTH, HEIGHT to the window's outer geometry, frame included:
# the client's geometry grown by the frame's extents, which the window
# manager gives in _NET_FRAME_EXTENTS (left, right, top, bottom). False
# until it has.
outer_geometry_of() {
  local extents left right top bottom
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
  [[ $extents == *=* ]] || return 1
  IFS=', ' read -r left right top bottom <<<"${extents#*= }"
  # xwininfo, not xdotool: under a reparenting window manager xdotool
  # counts the frame's offset twice in a window's position.
  local info
  info=$(xwininfo -id "$1") || return 1
  X=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
  WIDTH=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
  HEIGHT=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
  X=$((X - left)) Y=$((Y - top))
  WIDTH=$((WIDTH + left + right)) HEIGHT=$((HEIGHT + top + bottom))
}

# True when the window's outer geometry is "X,Y WIDTHxHEIGHT".
outer_geometry_is() {
  outer_geometry_of "$1" && [[ "$X,$Y ${WIDTH}x$HEIGHT" == "$2" ]]
}

start_ide() {
  step="start the IDE on the demo project"
  cp -r "$examples" "$work/examples"
  project_dir=$work/examples/demo
  # Drive C: and the home folder lie in the scratch folder.
  export TARNWICK_DRIVES="C=$work/c" XDG_DATA_HOME="$work/data" \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$work/c/WINDOWS" "$work/home" "$work/run"
  chmod 700 "$work/run"
  windows_path() { echo "Z:${1//\//\\}"; }
  printf '%s\r\n%s\r\n' "$(windows_path "$work/examples/demolib")" \
    "$(windows_path "$project_dir")" >"$work/c/WINDOWS/DIRLIST.TDL"
  # A branch for a symbol the project does not define, for the greyed code.
  awk '{ print } /^begin/ && !done { printf "{$IFDEF TRACE}\r\n  Log(%sStarting%s);\r\n  Log(%sOptions: %s + CmdLine);\r\n{$ENDIF}\r\n", q, q, q, q; done = 1 }' \
    q="'" "$project_dir/DEMO.DPR" >"$work/DEMO.DPR" &&
    mv "$work/DEMO.DPR" "$project_dir/DEMO.DPR"
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  "$ide" "$project_dir/DEMO.DPR" >"$work/ide.log" 2>&1 &
  ide_pid=$!
}

step_dismiss_load_notice() {
  step="dismiss the load notice"
  local notice
  notice=$(await_window 'Registering\.\.\.')
  shoot load-notice
  keys_to "$notice" Return
  wait_until 20 window_gone 'Registering\.\.\.' ||
    fail "the notice stayed after Enter"
  await_window 'Tarnwick IDE - DEMO.*' >/dev/null
  ide_cwd_is "$project_dir" ||
    fail "the current directory is $(ide_cwd), not the project's"
}

step_open_unit_list() {
  step="open the unit list from the add-in's menu"
  # Alt+E: the mnemonic of D&EZAVEDO; O: "&Open unit list".
  menu_command alt+e o addin-menu
  local units
  units=$(await_window DEMO)
  geometry_of "$units"
  local want="$((screen_width - 150)),100 150x$((screen_height - 100))"
  [[ "$X,$Y ${WIDTH}x$HEIGHT" == "$want" ]] ||
    fail "the unit list is at $X,$Y ${WIDTH}x$HEIGHT, not $want"
  shoot unit-list
}

step_open_a_unit() {
  step="double-click a unit"
  geometry_of "$(await_window DEMO)"
  # The list box lies at 8,34 in the window, with a frame of 2; rows are 13
  # high.
  xdotool mousemove $((X + 40)) $((Y + 36 + main_unit_row * 13 + 6)) \
    click --repeat 2 --delay 80 1
  wait_until 10 window_shown 'Tarnwick IDE - DEMO - \[Main\.pas\]' ||
    fail "Main.pas did not come to the front"
  shoot unit-opened
}

# Types text into `window`'s focused control.
type_to() {
  xdotool windowfocus --sync "$1" type --delay 20 "$2"
}

# Answers the replace question with the button's Alt key.
answer_question() {
  local question
  question=$(await_window Confirm)
  [[ -z ${2:-} ]] || shoot "$2"
  keys_to "$question" "$1"
  wait_until 10 window_gone Confirm || fail "the question stayed after $1"
}

step_global_find() {
  step="run a global find"
  menu_command alt+e f
  local dialog
  dialog=$(await_window Find)
  type_to "$dialog" LastNameEdit
  keys_to "$dialog" Return
  # The first occurrence is in a unit that was not open yet.
  wait_until 10 window_shown 'Tarnwick IDE - DEMO - \[EditDlg\.pas\]' ||
    fail "EditDlg.pas did not come to the front"
  shoot global-find
  keys_to "$dialog" Escape
  wait_until 10 window_gone Find || fail "the find dialog stayed open"
}

step_replace() {
  step="replace with Yes, No and All, undo once, save"
  local file=$project_dir/EditDlg.pas
  # Four lines hold the text: Yes replaces the first, No keeps the second,
  # All replaces the last two; the undo takes the last one back.
  local want=$work/EditDlg.want
  awk 'NR == 17 || NR == 57 { sub(/LastNameEdit/, "SurnameEdit") } { print }' \
    "$file" >"$want"
  menu_command alt+e r
  local dialog
  dialog=$(await_window Replace)
  type_to "$dialog" LastNameEdit
  keys_to "$dialog" alt+p
  type_to "$dialog" SurnameEdit
  keys_to "$dialog" alt+r
  answer_question alt+y replace-question
  keys_to "$dialog" alt+r
  answer_question alt+n
  keys_to "$dialog" alt+r
  answer_question alt+a
  wait_until 10 window_gone Replace ||
    fail "the replace dialog stayed open after the last occurrence"
  shoot replaced
  menu_command alt+i u
  menu_command alt+f s
  wait_until 10 cmp -s "$file" "$want" ||
    fail "EditDlg.pas on disk is not as replaced: $(diff "$want" "$file" | head -n 5)"
}

step_directory_list() {
  step="use the directory list"
  menu_command alt+e d
  local dialog
  dialog=$(await_window 'Directory list\.\.\.')
  shoot directory-list
  geometry_of "$dialog"
  # The first entry, the demo's library folder, 14 below the dialog's top.
  xdotool mousemove $((X + 60)) $((Y + 14)) click --repeat 2 --delay 80 1
  wait_until 10 ide_cwd_is "$work/examples/demolib" ||
    fail "the current directory is $(ide_cwd), not the library folder"
  keys_to "$dialog" alt+c
  wait_until 10 window_gone 'Directory list\.\.\.' ||
    fail "the dialog did not close"
}

# Search > Find in Project asks the language server, into the results pane
# at the bottom of the main window; a double-click on a row opens that file
# at the place.
step_find_in_project() {
  step="find in project, then double-click a result"
  menu_command alt+s p
  local dialog main row_from_bottom=150
  dialog=$(await_window 'Find in Project')
  type_to "$dialog" TContactList
  keys_to "$dialog" Return
  wait_until 10 window_gone 'Find in Project' ||
    fail "the Find in Project dialog stayed open"
  main=$(main_window)
  geometry_of "$main"
  # The fourth row (Contacts.pas, line 97), counted from the window's
  # bottom, where the results dock lies; until the rows are there, a
  # double-click there opens nothing.
  open_fourth_row() {
    xdotool mousemove $((X + 60)) $((Y + HEIGHT - row_from_bottom)) \
      click --repeat 2 --delay 80 1
    wait_until 1 window_shown 'Tarnwick IDE - DEMO - \[Contacts\.pas\]'
  }
  sleep 1
  shoot find-results
  wait_until 2 open_fourth_row ||
    fail "Contacts.pas did not come to the front"
  shoot find-result-opened
}

# The language server's capabilities, from an `initialize` of its own; the
# steps of features it does not offer yet are skipped.
frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
probe_server() {
  local init='{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"processId":null,"rootUri":null,"capabilities":{}}}'
  server_capabilities=$({
    frame "$init"
    sleep 1
    frame '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
    frame '{"jsonrpc":"2.0","method":"exit"}'
  } | timeout 20 "$tarnwick" lsp 2>/dev/null | tr -d '\r')
}
server_offers() { grep -q "\"$1\"" <<<"$server_capabilities"; }
skip_step() { echo "note: step \"$step\" skipped: $1"; }

# The pixels of the greyed band in a fresh picture of the screen.
band_pixels() {
  "$grab" "$work/now.png" 2>/dev/null &&
    "$grab" --count "$inactive_band" "$work/now.png"
}
# Two lines of band across the editor are some 25,000 pixels; the screen
# holds a few of that colour elsewhere (a list's alternate rows).
band_shown() { (($(band_pixels) > 10000)); }
band_gone() { (($(band_pixels) < 5000)); }

# The IDE's language server has started when it has a tarnwick child.
server_running() {
  local stat comm ppid
  for stat in /proc/[0-9]*/stat; do
    { read -r _ comm _ ppid _; } <"$stat" 2>/dev/null || continue
    [[ $comm == "(tarnwick)" && $ppid == "$ide_pid" ]] && return 0
  done
  return 1
}

step_inactive_code() {
  step="the branch the settings leave out is greyed"
  wait_until 20 server_running || fail "no language server was started"
  wait_until 30 band_shown ||
    fail "no greyed band: $(band_pixels) pixels of $inactive_band"
  shoot inactive-code
}

# Project > View Source brings the program file to the front.
program_in_front() {
  menu_command alt+p s
  wait_until 10 window_shown 'Tarnwick IDE - DEMO - \[DEMO\.DPR\]' ||
    fail "DEMO.DPR did not come to the front"
}

# Puts the cursor on the 1-based `line`, `right` characters in.
cursor_to() {
  local main dialog i
  main=$(main_window)
  keys_to "$main" ctrl+g
  dialog=$(await_window 'Go to Line Number')
  keys_to "$dialog" ctrl+a
  type_to "$dialog" "$1"
  keys_to "$dialog" Return
  wait_until 10 window_gone 'Go to Line Number' || fail "Go to Line stayed"
  local rights=()
  for ((i = 0; i < $2; i++)); do rights+=(Right); done
  keys_to "$main" Home "${rights[@]}"
}

step_definition() {
  step="F12 on a unit in a uses clause"
  program_in_front
  # "  Main in 'Main.pas' {MainForm}," on line 5: the cursor on its name.
  cursor_to 5 3
  keys_to "$(main_window)" F12
  wait_until 20 window_shown 'Tarnwick IDE - DEMO - \[Main\.pas\]' ||
    fail "F12 did not open Main.pas"
  shoot definition
  # The cursor is at the unit's declaration: a mark typed there and saved
  # lands on the line that declares it; undone and saved, the file is back.
  local file=$project_dir/Main.pas saved
  saved=$(cat "$file")
  keys_to "$(main_window)" braceleft F 1 2 braceright ctrl+s
  wait_until 10 grep -q '^{F12}unit Main;\|{F12}Main;' "$file" ||
    fail "the cursor was not at the declaration: $(grep -n F12 "$file")"
  keys_to "$(main_window)" ctrl+z ctrl+s
  wait_until 10 test "$(cat "$file")" == "$saved" ||
    fail "Main.pas did not come back after the undo"
}

step_references() {
  step="Shift+F12 fills the results"
  if ! server_offers referencesProvider; then
    skip_step "the language server finds no references yet"
    return
  fi
  program_in_front
  # "  Application.CreateForm(TMainForm, MainForm);": on TMainForm.
  cursor_to "$(grep -n 'CreateForm' "$project_dir/DEMO.DPR" | cut -d: -f1)" 28
  keys_to "$(main_window)" shift+F12
  sleep 2
  shoot references
  local main
  main=$(main_window)
  geometry_of "$main"
  # The first row of the results dock at the window's bottom: Main.pas.
  xdotool mousemove $((X + 60)) $((Y + HEIGHT - 150)) \
    click --repeat 2 --delay 80 1
  wait_until 10 window_shown 'Tarnwick IDE - DEMO - \[(Main\.pas|DEMO\.DPR)\]' ||
    fail "a reference did not open"
}

step_rename() {
  step="rename through the preview"
  if ! server_offers renameProvider; then
    skip_step "the language server renames nothing yet"
    return
  fi
  program_in_front
  cursor_to "$(grep -n 'CreateForm' "$project_dir/DEMO.DPR" | cut -d: -f1)" 28
  keys_to "$(main_window)" F2
  local dialog
  dialog=$(await_window Rename)
  keys_to "$dialog" ctrl+a
  type_to "$dialog" TMainWindow
  keys_to "$dialog" Return
  dialog=$(await_window 'Preview: Rename')
  shoot rename-preview
  keys_to "$dialog" alt+r
  wait_until 10 window_gone 'Preview: Rename' || fail "the preview stayed"
  wait_until 10 grep -q 'TMainWindow = class' "$project_dir/Main.pas" ||
    fail "Main.pas on disk was not renamed"
  grep -q TMainWindow "$project_dir/DEMO.DPR" ||
    fail "DEMO.DPR on disk was not renamed"
}

# Ctrl+. opens the quick fixes at the cursor: a popup menu, once the
# server has worked out the unused entries.
quick_fix_offered() {
  local before
  before=$(visible_windows)
  keys_to "$(main_window)" ctrl+period
  wait_until 3 new_ide_window_since "$before" || return 1
  popup=$(ide_windows_since "$before" | head -n 1)
}

step_quick_fix() {
  step="the quick fix removes an unused unit"
  if ! server_offers codeActionProvider; then
    skip_step "the language server offers no quick fixes yet"
    return
  fi
  program_in_front
  local file=$project_dir/DEMO.DPR saved popup
  saved=$(cat "$file")
  # "  Storage in 'Storage.pas',": the program uses nothing of Storage.
  cursor_to "$(grep -n "Storage in" "$file" | cut -d: -f1)" 4
  wait_until 30 quick_fix_offered || fail "no quick fix was offered"
  shoot quick-fix
  xdotool key Down Return
  wait_until 10 window_hidden "$popup" || fail "the quick fixes stayed open"
  keys_to "$(main_window)" ctrl+s
  wait_until 10 eval '! grep -q "Storage in" "$file"' ||
    fail "DEMO.DPR on disk still uses Storage"
  grep -q "ExportReg in 'ExportReg.pas'," "$file" ||
    fail "the fix took more than the entry: $(grep -n -A2 Contacts "$file")"
  # One undo step takes it back.
  keys_to "$(main_window)" ctrl+z ctrl+s
  wait_until 10 test "$(cat "$file")" == "$saved" ||
    fail "DEMO.DPR did not come back after one undo"
}

step_replace_in_project() {
  step="Replace in Project through its preview"
  local logger=$work/examples/demolib/Logger.pas
  local logfile=$work/examples/demolib/logfile.pas
  menu_command alt+s r
  local dialog
  dialog=$(await_window 'Replace in Project')
  type_to "$dialog" TLogSink
  keys_to "$dialog" Tab
  type_to "$dialog" TLogTarget
  keys_to "$dialog" Return
  dialog=$(await_window 'Preview: Replace in Project')
  shoot replace-in-project
  keys_to "$dialog" alt+r
  wait_until 10 window_gone 'Preview: Replace in Project' ||
    fail "the preview stayed"
  wait_until 10 grep -q 'TLogTarget = class' "$logger" ||
    fail "Logger.pas on disk was not changed"
  ! grep -qi TLogSink "$logger" "$logfile" ||
    fail "TLogSink is left: $(grep -ni TLogSink "$logger" "$logfile")"
}

step_settings_change() {
  step="a change of settings takes the branch in"
  program_in_front
  menu_command alt+p t
  local dialog
  dialog=$(await_window 'Project Settings')
  type_to "$dialog" TRACE
  keys_to "$dialog" Tab Tab Return
  wait_until 10 window_gone 'Project Settings' ||
    fail "the settings dialog stayed"
  wait_until 30 band_gone ||
    fail "the band stayed: $(band_pixels) pixels of $inactive_band"
  shoot settings-changed
}

step_exit() {
  step="exit the IDE"
  menu_command alt+f x
  local notice
  notice=$(await_window 'Unregistering\.\.\.')
  shoot unload-notice
  keys_to "$notice" Return
  wait_until 20 ide_ended || fail "the IDE still runs after the unload notice"
  wait "$ide_pid"
  local status=$?
  ide_pid=""
  ((status == 0)) || fail "the IDE ended with status $status"
}

step_frames_unit_list() {
  step="open the unit list under $wm"
  menu_command alt+e o
  local units want
  units=$(await_window DEMO)
  want="$((screen_width - 150)),100 150x$((screen_height - 100))"
  wait_until 10 outer_geometry_is "$units" "$want" ||
    fail "the unit list's frame is at $X,$Y ${WIDTH}x$HEIGHT, not $want"
  # A normal window, not a dialog: the window manager gives it the usual
  # buttons.
  xprop -id "$units" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_NORMAL ||
    fail "the unit list is a $(xprop -id "$units" _NET_WM_WINDOW_TYPE)"
  shoot unit-list-framed
}

step_frames_directory_list() {
  step="open the directory list under $wm"
  menu_command alt+e d
  local dialog want="462,109 417x376"
  dialog=$(await_window 'Directory list\.\.\.')
  wait_until 10 outer_geometry_is "$dialog" "$want" ||
    fail "the directory list's frame is at $X,$Y ${WIDTH}x$HEIGHT, not $want"
  shoot directory-list-framed
  keys_to "$dialog" alt+c
  wait_until 10 window_gone 'Directory list\.\.\.' ||
    fail "the dialog did not close"
}

step_frames_about_box() {
  step="open the About box under $wm"
  menu_command alt+e a
  local box
  box=$(await_window About)
  # Centred by its frame: the margins left and right (and above and below)
  # differ by at most the pixel an odd difference leaves.
  centred() {
    outer_geometry_of "$box" || return 1
    local dx=$((screen_width - WIDTH - 2 * X))
    local dy=$((screen_height - HEIGHT - 2 * Y))
    ((dx >= 0 && dx <= 1 && dy >= 0 && dy <= 1))
  }
  wait_until 10 centred ||
    fail "the About box's frame is at $X,$Y ${WIDTH}x$HEIGHT, not centred"
  shoot about-framed
  keys_to "$box" Return
  wait_until 10 window_gone About || fail "the About box stayed open"
}

start_display
start_ide
step_dismiss_load_notice
if [[ -n $wm ]]; then
  step_frames_unit_list
  step_frames_directory_list
  step_frames_about_box
  step_exit
  echo "passed under $wm; pictures in $artifacts"
  exit 0
fi
probe_server
step_inactive_code
step_open_unit_list
step_open_a_unit
step_global_find
step_replace
step_directory_list
step_find_in_project
step_definition
step_references
step_rename
step_quick_fix
step_replace_in_project
step_settings_change
step_exit
echo "passed; pictures in $artifacts"

if [[ ${TARNWICK_UPDATE_DOC_IMAGES:-} == 1 ]]; then
  mkdir -p "$doc_images"
  cp "$artifacts"/*-addin-menu.png "$doc_images"/ide-addin-menu.png
  cp "$artifacts"/*-replace-question.png "$doc_images"/ide-replace.png
  cp "$artifacts"/*-directory-list.png "$doc_images"/ide-directory-list.png
  cp "$artifacts"/*-inactive-code.png "$doc_images"/ide-inactive-code.png
  cp "$artifacts"/*-quick-fix.png "$doc_images"/ide-quick-fix.png
  cp "$artifacts"/*-replace-in-project.png \
    "$doc_images"/ide-replace-in-project.png
  echo "README pictures updated in $doc_images"
fi
