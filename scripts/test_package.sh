#!/usr/bin/env bash
# Installs the packages from dist/ (made by scripts/package.sh) on this
# machine, tries them as a user would, removes them, and checks that no
# installed file is left and that the user's files are untouched. As root
# on Debian 12; the packages must not be installed yet.
#
# The user's side lives in a temporary folder: XDG_DATA_HOME (drive C:,
# with its DIRLIST.TDL) and a copy of the installed demo project with the
# cache the tool writes there.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
step() { echo "== $*"; }

shopt -s nullglob
debs=(dist/*.deb)
shopt -u nullglob
((${#debs[@]} == 2)) || fail "expected the two packages in dist/; run scripts/package.sh"
version=$(dpkg-deb --field dist/tarnwick_*.deb Version)
for p in tarnwick tarnwick-ide; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q " installed$"; then
    fail "$p is installed already; remove it first (apt-get purge $p)"
  fi
done

export DEBIAN_FRONTEND=noninteractive
# Tools of the checks, not of the packages.
missing=()
for p in man-db bash-completion file dpkg-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
private=/usr/lib/$multiarch/tarnwick

work=$(mktemp -d)
installed=
cleanup() {
  # Put back a library a check took away, so dpkg removes what it made.
  if [[ -e $work/libtarnwick.so.saved ]]; then
    mv -f "$work/libtarnwick.so.saved" "$private/libtarnwick.so"
  fi
  # A failed run leaves the machine as it found it, too.
  if [[ $installed ]]; then
    apt-get purge -y -q tarnwick-ide tarnwick >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Every file and link the packages hold, to check they are gone afterwards.
for deb in "${debs[@]}"; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e '/\/$/d'
done | sort >"$work/files"
while read -r f; do
  [[ ! -e $f && ! -L $f ]] || fail "$f exists before the install"
done <"$work/files"

step "apt-get install ${debs[*]}"
installed=1
apt-get install -y -q "${debs[@]/#/./}"

step "Dependencies"
tool_depends=$(dpkg-query -W -f='${Depends}' tarnwick)
echo "tarnwick: $tool_depends"
echo "tarnwick-ide: $(dpkg-query -W -f='${Depends}' tarnwick-ide)"
if grep -qiE 'qt|libx|libgl|libegl' <<<"$tool_depends"; then
  fail "the terminal tool depends on Qt or X: $tool_depends"
fi
grep -q "libqt6widgets6" <<<"$(dpkg-query -W -f='${Depends}' tarnwick-ide)" ||
  fail "tarnwick-ide does not depend on Qt's widgets"

step "--version"
[[ $(tarnwick --version) == "tarnwick $version" ]] ||
  fail "tarnwick --version: $(tarnwick --version)"
[[ $(tarnwick-ide --version) == "tarnwick-ide $version" ]] ||
  fail "tarnwick-ide --version: $(tarnwick-ide --version)"

step "man -w"
for page in tarnwick tarnwick-ide; do
  man -w "$page" || fail "no man page for $page"
done

# The user's files: a copy of the demo and a directory list on drive C:.
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME/tarnwick/drive_c/WINDOWS"
printf 'Z:\\tmp\r\nZ:\\usr\r\n' >"$XDG_DATA_HOME/tarnwick/drive_c/WINDOWS/DIRLIST.TDL"
cp -r /usr/share/doc/tarnwick/examples "$work/projects"
project=$work/projects/demo/DEMO.DPR

step "tarnwick units on the installed demo"
tarnwick units "$project" >"$work/units"
cat "$work/units"
printf '%s\n' ABOUT ADDRUTIL CONTACTS CSVUTIL DEMO EDITDLG EXPORTREG LOGFILE \
  LOGGER MAIN 'REPORTS\CSVEXPORT' STORAGE VALIDATE | diff - "$work/units" ||
  fail "tarnwick units printed other units"
[[ -f $work/projects/demo/DEMO.USC ]] || fail "tarnwick units wrote no cache"
tarnwick find "$project" TContactList >/dev/null ||
  fail "tarnwick find found nothing"

step "bash completion"
completion=/usr/share/bash-completion/completions/tarnwick
# shellcheck disable=SC1091
source scripts/completion_words.sh
# complete WORDS...: what the installed completion offers for the last
# word, sorted, on one line; files from the installed demo's copy.
complete_words() {
  (cd "$work/projects/demo" && completion_words "$completion" "$@") |
    LC_ALL=C sort | tr '\n' ' '
}
check_completion() {
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  [[ $got == "$want" ]] || fail "completion of '$*': got '$got', want '$want'"
}
check_completion "units " tarnwick un
check_completion "--refresh " tarnwick units --ref
# Pascal files and folders, not the cache or the notes.
check_completion "About.pas Contacts.pas DEMO.DPR EditDlg.pas ExportReg.pas \
Main.pas Storage.pas reports " tarnwick units ""
check_completion "DEMO.DPR " tarnwick units --paths DE
check_completion "--match-case " tarnwick find DEMO.DPR --match
check_completion "" tarnwick find DEMO.DPR ""
check_completion "delphi-win32 " tarnwick units --exact --target de
check_completion "DEMO.DPR " tarnwick units --target fpc DE
check_completion "--no-cache " tarnwick find DEMO.DPR --no
check_completion "--break-links " tarnwick replace --exact --br

step "tarnwick-ide --screenshot with the installed add-in, offscreen"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY \
  tarnwick-ide --screenshot "$work/demo.png" "$project") ||
  fail "tarnwick-ide --screenshot failed"
file "$work/demo.png" | grep -q "PNG image data, 1280 x 1024" ||
  fail "no picture of the screen: $(file "$work/demo.png")"
mkdir -p build-pkg && cp "$work/demo.png" build-pkg/installed-demo.png
echo "The picture: build-pkg/installed-demo.png"

# A missing or broken add-in: the IDE says why and runs on without it.
check_without_addin() {
  local label=$1 want=$2 err
  if err=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY \
    tarnwick-ide --screenshot "$work/none.png" "$project" 2>&1); then
    fail "$label: the screenshot worked without the add-in"
  fi
  grep -qF "Cannot load the add-in library $private/libtarnwick.so: $want" \
    <<<"$err" || fail "$label: no clear message: $err"
  grep -qF "the add-in did not load" <<<"$err" ||
    fail "$label: the IDE did not run on: $err"
}
step "tarnwick-ide with its add-in library missing or broken"
mv "$private/libtarnwick.so" "$work/libtarnwick.so.saved"
check_without_addin "missing" \
  "$private/libtarnwick.so: cannot open shared object file"
head -c 4096 /dev/zero | tr '\0' 'x' >"$private/libtarnwick.so"
check_without_addin "not a library" "$private/libtarnwick.so: invalid ELF header"
cp "$private/libdelphimm.so" "$private/libtarnwick.so"
check_without_addin "a library without the entry point" \
  "it has no entry point INITEXPERT0017."
mv -f "$work/libtarnwick.so.saved" "$private/libtarnwick.so"

step "apt-get purge"
find "$work/projects" "$XDG_DATA_HOME" -type f -exec sha256sum {} + |
  sort >"$work/user-before"
apt-get purge -y -q tarnwick-ide tarnwick
installed=

step "Nothing installed is left"
while read -r f; do
  [[ ! -e $f && ! -L $f ]] || fail "$f is left after the purge"
done <"$work/files"
for d in "$private" /usr/share/doc/tarnwick /usr/share/doc/tarnwick-ide; do
  [[ ! -e $d ]] || fail "$d is left after the purge"
done

step "The user's projects, caches and DIRLIST.TDL are untouched"
find "$work/projects" "$XDG_DATA_HOME" -type f -exec sha256sum {} + |
  sort >"$work/user-after"
diff "$work/user-before" "$work/user-after" ||
  fail "the purge changed the user's files"

step "The packages work"
