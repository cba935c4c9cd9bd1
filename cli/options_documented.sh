#!/bin/bash
# Checks that every option `tarnwick --help` gives a command is in the man
# page, and that the bash completion offers it after that command, calling
# the completion as an interactive shell would.
#
#   cli/options_documented.sh TARNWICK_BINARY SOURCE_DIR
#
# Exit status 77 (skipped) after the man page's check when the
# bash-completion package is not installed.
set -euo pipefail
tarnwick=$1 source_dir=$2
man_page=$source_dir/docs/man/tarnwick.1
completion=$source_dir/packaging/tarnwick.bash-completion
failed=0

# "COMMAND OPTION" per line: the options named in each command's part of
# the help (a part starts at a line indented by two blanks).
pairs=$("$tarnwick" --help | awk '
  /^  [^ ]/ { split($1, word, " "); command = word[1] }
  command ~ /^(units|find|replace|why|uses|def|refs|rename|lsp)$/ {
    while (match($0, /--[a-z][a-z-]*/)) {
      print command, substr($0, RSTART, RLENGTH)
      $0 = substr($0, RSTART + RLENGTH)
    }
  }' | sort -u)
[[ -n $pairs ]] || { echo "no options found in tarnwick --help"; exit 1; }

while read -r command option; do
  if ! grep -qF -- "${option//-/\\-}" "$man_page"; then
    echo "$option ($command) is not in $man_page"
    failed=1
  fi
done <<<"$pairs"

if [[ ! -f /usr/share/bash-completion/bash_completion ]]; then
  ((failed == 0)) || exit 1
  echo "SKIPPED: the completion's check needs the bash-completion package"
  exit 77
fi
# shellcheck disable=SC1091
source "$source_dir/scripts/completion_words.sh"
declare -A offers
for command in units find replace why uses def refs rename lsp; do
  offers[$command]=$(completion_words "$completion" tarnwick "$command" --)
done
while read -r command option; do
  if ! grep -qx -- "$option" <<<"${offers[$command]}"; then
    echo "the completion does not offer $option after $command"
    failed=1
  fi
done <<<"$pairs"
exit "$failed"
