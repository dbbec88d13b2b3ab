# SPDX-License-Identifier: MIT
# Bash completion of grumbolt's options: every option once, the batch's own options
# only once --batch is on the line; file names after --csv, --summary, --stats and
# --design (also as --csv=FILE) and for every word after --join, the kinds after
# --stop, and nothing after the options that take a number or after --.

_grumbolt() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # The settings are the dialog's defaults without --batch, a sweep's with it.
  local settings="--width --height --grass --rabbits --foxes"
  local batch_only="--rounds --runs --summary --jobs --part --stop --design --stats"
  local batch_flags="--skip-infeasible --progress --resume"
  local valued="--seed --csv --every $settings $batch_only"
  COMPREPLY=()

  # "--join [--stats FILE] FILE...": the parts' files, every word after it.
  if ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[1]} == --join ]]; then
    if ((COMP_CWORD == 2)) && [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "--stats" -- "$cur"))
      return 0
    fi
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$cur"))
    return 0
  fi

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
    local candidates="-h --help --version --batch -- --seed --csv --every $settings"
    # --join comes first, before anything else.
    ((COMP_CWORD == 1)) && candidates+=" --join"
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
      [[ $word == --batch ]] &&
        candidates="-h --help --version -- --seed --csv --every $settings $batch_only $batch_flags"
    done
    COMPREPLY=($(compgen -W "$candidates" -- "$cur"))
  fi
  return 0
}
complete -F _grumbolt grumbolt
