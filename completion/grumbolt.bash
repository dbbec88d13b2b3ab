# SPDX-License-Identifier: MIT
# Bash completion of grumbolt's options: both spellings of every option (--seed N
# and --seed=N), file names after --csv, --summary, --stats and --design, the kinds
# after --stop, and nothing after the options that take a number or after --.

_grumbolt() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local valued="--seed --csv --every --width --height --grass --rabbits --foxes --rounds --runs
    --summary --jobs --part --stop --design --stats"
  local plain="-h --help --version --batch --skip-infeasible --progress --"
  COMPREPLY=()

  # Bash splits "--csv=fi" at the "=" into "--csv", "=", "fi" (or "--csv", "=" with
  # nothing typed after it); where "=" does not split words, it arrives whole.
  local option="" joined=""
  if [[ $cur == = ]] && ((COMP_CWORD > 1)); then
    option=$prev
    cur=""
  elif [[ $prev == = ]] && ((COMP_CWORD > 2)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    option=${cur%%=*}
    joined="$option="
    cur=${cur#*=}
  elif [[ " ${valued} " == *[[:space:]]"$prev"[[:space:]]* ]]; then
    option=$prev
  fi

  # After "--" the program takes no more arguments.
  local word
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    [[ $word == -- ]] && return 0
  done

  if [[ -n $option ]]; then
    case $option in
      --csv | --summary | --stats | --design)
        # "-" is standard output (standard input for --design).
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
        [[ -z $cur || $cur == - ]] && COMPREPLY+=(-)
        ;;
      --stop)
        COMPREPLY=($(compgen -W "foxes rabbits any" -- "$cur"))
        ;;
    esac
    # A word taken whole is replaced whole: the option goes back in front.
    if [[ -n $joined ]] && ((${#COMPREPLY[@]})); then
      COMPREPLY=("${COMPREPLY[@]/#/$joined}")
    fi
    # Every other option with a value takes a number: nothing to offer.
    return 0
  fi

  if [[ $cur == -* || -z $cur ]]; then
    local candidates="$plain" name
    for name in $valued; do
      candidates+=" $name $name="
    done
    COMPREPLY=($(compgen -W "$candidates" -- "$cur"))
    # "--seed=" is to be followed by the value, not by a blank.
    if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == *= ]]; then
      compopt -o nospace 2>/dev/null
    fi
  fi
  return 0
}
complete -F _grumbolt grumbolt
