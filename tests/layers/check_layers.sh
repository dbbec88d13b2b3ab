#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks every #include "..." below a source tree against the allowed edges of its
# layers file: a file in folder F may include its own folder's headers and those of
# the folders F's line lists, nothing else; every folder must have a line. A forward
# declaration ("struct X;") counts as a use of the folder that defines X, so that a
# lower layer cannot name a higher one's type without including it.
# Usage: check_layers.sh <source directory> [layers file]; exit 1 on any fault.
set -u
src=${1:?usage: check_layers.sh <source directory> [layers file]}
layers=${2:-$src/layers.txt}
[ -f "$layers" ] || { echo "no layers file: $layers" >&2; exit 2; }

declare -A allowed
while IFS= read -r line; do
  line=${line%%#*}
  [[ $line =~ ^[[:space:]]*$ ]] && continue
  name=${line%%:*}
  name=${name//[[:space:]]/}
  allowed[$name]=" ${line#*:} "
done <"$layers"

# The folder that defines each struct or class of the tree (a definition opens a
# body or a base list); a name defined in several folders is left out.
declare -A definedIn
while IFS= read -r hit; do
  file=${hit%%:*}
  name=${hit#*:}
  name=${name#*[[:space:]]}
  name=${name%%[^A-Za-z0-9_]*}
  relative=${file#"$src"/}
  [[ $relative == */* ]] || continue
  folder=${relative%%/*}
  if [ -n "${definedIn[$name]+set}" ] && [ "${definedIn[$name]}" != "$folder" ]; then
    definedIn[$name]=-
  else
    definedIn[$name]=$folder
  fi
done < <(grep -rhoE --include='*.h' --include='*.cpp' -H \
  '^[[:space:]]*(struct|class)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*(final[[:space:]]*)?[:{]' "$src" |
  sed -E 's/^([^:]*):[[:space:]]*(struct|class)[[:space:]]+/\1:\2 /')

faults=0
fault() {
  echo "$1" >&2
  faults=$((faults + 1))
}

while IFS= read -r -d '' file; do
  relative=${file#"$src"/}
  case $relative in
    */*) folder=${relative%%/*} ;;
    main.cpp) folder=main ;;
    *) fault "$relative: a source outside every layer's folder"; continue ;;
  esac
  if [ -z "${allowed[$folder]+set}" ]; then
    fault "$relative: folder $folder has no line in $(basename "$layers")"
    continue
  fi
  number=0
  while IFS= read -r text; do
    number=$((number + 1))
    if [[ $text =~ ^[[:space:]]*(struct|class)[[:space:]]+([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*\; ]]; then
      name=${BASH_REMATCH[2]}
      to=${definedIn[$name]:-}
      [ -z "$to" ] || [ "$to" = - ] || [ "$to" = "$folder" ] && continue
      case ${allowed[$folder]} in
        *" $to "*) ;;
        *) fault "$relative:$number: declares $name of $to: $folder may not use $to" ;;
      esac
      continue
    fi
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    target=${BASH_REMATCH[1]}
    if [[ $target != */* ]]; then
      fault "$relative:$number: #include \"$target\" names no layer's folder"
      continue
    fi
    to=${target%%/*}
    [ "$to" = "$folder" ] && continue
    case ${allowed[$folder]} in
      *" $to "*) ;;
      *) fault "$relative:$number: #include \"$target\": $folder may not include $to" ;;
    esac
  done <"$file"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [ "$faults" -ne 0 ]; then
  echo "$faults include(s) against the layers of $layers" >&2
  exit 1
fi
echo "every include of $src keeps to the layers of $layers"
