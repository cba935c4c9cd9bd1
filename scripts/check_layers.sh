#!/usr/bin/env bash
# Checks the layering of layers.txt: every #include "PART/..." in a part's
# folder (tests included) and every library a part's CMakeLists.txt links
# must name a part that the first part may use. Prints one line per break,
# naming the file and the include or the linked target, and exits 1 when
# there is any; 2 when the layers file itself is wrong.
#
# Usage: scripts/check_layers.sh [SOURCE_ROOT]
#   SOURCE_ROOT defaults to the repository this script sits in.
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
layers="$root/layers.txt"
[[ -f $layers ]] || { echo "check_layers: no $layers" >&2; exit 2; }

declare -A folder_of=()  # part -> folder
declare -A part_of=()    # folder -> part
declare -A allowed=()    # "a b" -> 1 when part a may use part b
declare -A never=()      # "a b" -> 1 when part a must never use part b
parts=()

lineno=0
while read -r kind rest; do
  lineno=$((lineno + 1))
  [[ -z $kind || $kind == \#* ]] && continue
  read -ra words <<<"$rest"
  case $kind in
    part)
      ((${#words[@]} >= 2)) || {
        echo "$layers:$lineno: part needs a name and a folder" >&2
        exit 2
      }
      folder_of[${words[0]}]=${words[1]}
      part_of[${words[1]}]=${words[0]}
      parts+=("${words[0]}")
      for used in "${words[@]:2}"; do allowed["${words[0]} $used"]=1; done
      ;;
    never)
      for banned in "${words[@]:1}"; do never["${words[0]} $banned"]=1; done
      ;;
    *)
      echo "$layers:$lineno: unknown line kind '$kind'" >&2
      exit 2
      ;;
  esac
done <"$layers"

# The layers file must agree with itself: every name is a part, and no pair
# is both allowed and banned.
for pair in "${!allowed[@]}" "${!never[@]}"; do
  for name in $pair; do
    [[ -n ${folder_of[$name]:-} ]] || {
      echo "$layers: '$name' is not a part" >&2
      exit 2
    }
  done
done
for pair in "${!never[@]}"; do
  [[ -z ${allowed[$pair]:-} ]] || {
    echo "$layers: '${pair% *}' may use '${pair#* }' and must never: pick one" >&2
    exit 2
  }
done

breaks=0
# check_edge FROM TO WHERE WHAT: reports a break of FROM using TO.
check_edge() {
  local from=$1 to=$2 where=$3 what=$4
  [[ $from == "$to" ]] && return 0
  if [[ -n ${never["$from $to"]:-} ]]; then
    echo "$where: $what: $from must never use $to"
  elif [[ -z ${allowed["$from $to"]:-} ]]; then
    echo "$where: $what: $from may not use $to"
  else
    return 0
  fi
  breaks=$((breaks + 1))
}

for part in "${parts[@]}"; do
  dir="$root/${folder_of[$part]}"
  [[ -d $dir ]] || continue

  # Includes: the first folder of a quoted include names the part it reaches.
  while IFS=: read -r file line text; do
    [[ $text =~ include[[:space:]]*\"([^\"]*)\" ]] || continue
    target=${BASH_REMATCH[1]}
    [[ $target == */* ]] || continue  # beside the file, or generated
    used=${part_of[${target%%/*}]:-}
    [[ -n $used ]] || continue  # not one of our folders
    check_edge "$part" "$used" "${file#"$root"/}:$line" "#include \"$target\""
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
             --include='*.cpp' --include='*.h' --include='*.inc' \
             --include='*.cc' "$dir" || true)
done

# Link edges: every target named by target_link_libraries or by a test's
# LIBS list in a part's CMakeLists.txt, where that target is defined in
# another part's folder.
declare -A target_part=()
cmake_files=()
for part in "${parts[@]}"; do
  dir="$root/${folder_of[$part]}"
  [[ -d $dir ]] || continue
  while IFS= read -r file; do
    cmake_files+=("$part:$file")
    while read -r name; do
      target_part[$name]=$part
    done < <(sed -E 's/#.*//' "$file" |
               grep -oE '(add_library|add_executable|tarnwick_test|tarnwick_qt_test)\([[:space:]]*[A-Za-z0-9_.+-]+' |
               sed -E 's/.*\([[:space:]]*//')
  done < <(find "$dir" -name CMakeLists.txt)
done

for entry in "${cmake_files[@]}"; do
  part=${entry%%:*}
  file=${entry#*:}
  # One token a line, with the line it came from; inside a link list until
  # its closing parenthesis.
  while read -r line name; do
    used=${target_part[$name]:-}
    [[ -n $used ]] || continue  # a system library, Qt, GoogleTest
    check_edge "$part" "$used" "${file#"$root"/}:$line" "links $name"
  done < <(awk '
      { sub(/#.*/, "") }
      {
        n = split($0, tokens, /[ \t$<>,:;]+/)
        for (i = 1; i <= n; i++) {
          t = tokens[i]
          if (t ~ /^target_link_libraries\(/) { linking = 1; first = 1; sub(/^target_link_libraries\(/, "", t) }
          else if (t == "LIBS") { linking = 1; first = 0; continue }
          if (!linking || t == "") continue
          closes = (t ~ /\)/)
          gsub(/[()]/, "", t)
          if (first && t != "") { first = 0; continue }  # the target itself
          if (t != "") print NR, t
          if (closes) linking = 0
        }
      }' "$file")
done

if ((breaks > 0)); then
  echo "check_layers: $breaks break(s) of the layers in $layers" >&2
  exit 1
fi
