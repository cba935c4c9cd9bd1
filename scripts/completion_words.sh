# Sourced by the checks of the bash completion (cli/options_documented.sh,
# scripts/test_package.sh); needs the bash-completion package.
#
# completion_words COMPLETION WORDS...: what the completion in the file
# COMPLETION offers for the last of WORDS, one per line, called as an
# interactive shell calls it. File names are completed in the current
# folder.
completion_words() {
  local completion=$1
  shift
  (
    # shellcheck disable=SC1091
    source /usr/share/bash-completion/bash_completion
    # shellcheck disable=SC1090
    source "$completion"
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    _tarnwick tarnwick "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
    ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}"
  )
}
