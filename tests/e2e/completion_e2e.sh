# SPDX-License-Identifier: MIT
# The bash completion as bash runs it: loaded from the installed prefix by the
# bash-completion loader, then its function driven with COMP_WORDS and COMP_CWORD as
# bash fills them, for a table of command lines; and every option that the help
# lists, in each of its spellings, is among the completions, so an option added to
# the program without its completion fails here.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"
source "$(dirname "$0")/install_lib.sh"

completion="$E2E_SRC/completion/grumbolt.bash"

# complete_words CWORD WORD...: the completions, sorted, one line, in a bash of its
# own that has only the completion loaded, run in a directory of known files.
complete_words() {
  local cword=$1
  shift
  (cd "$E2E_TMP/files" && env -i PATH="$PATH" bash --norc --noprofile -c '
    source "$1"; shift
    COMP_CWORD=$1; shift
    COMP_WORDS=("$@")
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _grumbolt
    ((${#COMPREPLY[@]})) && printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion" "$cword" "$@")
}

mkdir -p "$E2E_TMP/files/alps"
touch "$E2E_TMP/files/alpha.csv" "$E2E_TMP/files/beta.txt"

# The installed file is the one bash-completion's loader finds for the command;
# without the loader the other checks run, and the test then counts as skipped.
install_into "$E2E_TMP/prefix"
loader=/usr/share/bash-completion/bash_completion
if [ -f "$loader" ]; then
  registered=$(env -i PATH="$PATH" XDG_DATA_DIRS="$E2E_TMP/prefix/share" bash --norc --noprofile -c '
    source "$1"
    _completion_loader grumbolt
    complete -p grumbolt' _ "$loader" 2>&1)
  [ "$registered" = "complete -F _grumbolt grumbolt" ] ||
    e2e_fail "the loader does not find the installed completion: $registered"
fi
registered=$(env -i PATH="$PATH" bash --norc --noprofile -c 'source "$1"; complete -p grumbolt' _ "$completion")
[ "$registered" = "complete -F _grumbolt grumbolt" ] || e2e_fail "complete -p grumbolt: $registered"

# Bash splits a word at "=": "--csv=al" arrives as "--csv" "=" "al". Where "=" does
# not split words, the option and its value arrive as one word, and come back so.
numbers="--seed --every --width --height --grass --rabbits --foxes --rounds --runs --jobs --part"
failures=""
check() {  # EXPECTED CWORD WORD...
  local expected=$1 got
  shift
  got=$(complete_words "$@")
  [ "$got" = "$expected" ] || failures+="
  words (${*:2}) at $1: got '$got', expected '$expected'"
}
# Each option once; the batch's own only after --batch, which is then not offered again.
# The settings are offered without --batch too: there they are the dialog's defaults.
interactive="-- --batch --csv --every --foxes --grass --height --help --rabbits --seed --version --width -h "
batch="-- --csv --design --every --foxes --grass --height --help --jobs --part --progress --rabbits --resume --rounds --runs --seed --skip-infeasible --stats --stop --summary --version --width -h "
# --join comes first, before any other word.
first="-- --batch --csv --every --foxes --grass --height --help --join --rabbits --seed --version --width -h "
#     expected completions                                  cword  words
check "$first"                                              1      grumbolt ""
check "$first"                                              1      grumbolt -
check "$batch"                                              2      grumbolt --batch ""
check "$interactive"                                        3      grumbolt --seed 5 -
check "$batch"                                              4      grumbolt --batch --seed 5 -
check "--csv "                                              1      grumbolt --cs
check "--seed "                                             1      grumbolt --see
check "--rabbits "                                          1      grumbolt --r
check "--width "                                            3      grumbolt --csv x --w
check "--stats --stop "                                     2      grumbolt --batch --st
check "- alpha.csv alps beta.txt "                          3      grumbolt --batch --stats ""
check "alpha.csv alps "                                     3      grumbolt --batch --design al
check "--rabbits --resume --rounds --runs "                 2      grumbolt --batch --r
check "--join "                                             1      grumbolt --jo
check "alpha.csv alps "                                     3      grumbolt --join beta.txt al
check "alpha.csv alps beta.txt "                            2      grumbolt --join ""
check "--width "                                            3      grumbolt --batch --rounds=5 --w
check "alpha.csv alps "                                     2      grumbolt --csv al
check "alpha.csv alps "                                     3      grumbolt --csv = al
check "- alpha.csv alps beta.txt "                          3      grumbolt --summary = ""
check "- alpha.csv alps beta.txt "                          3      grumbolt --batch --csv ""
check "--csv=alpha.csv --csv=alps "                         1      grumbolt --csv=al
check "any foxes rabbits "                                  2      grumbolt --stop ""
check "rabbits "                                            3      grumbolt --stop = r
check "--stop=any "                                         1      grumbolt --stop=a
check ""                                                    2      grumbolt -- ""
check ""                                                    3      grumbolt -- --batch --s
check "alpha.csv "                                          4      grumbolt --seed 5 --csv alpha
for option in $numbers; do
  check ""                                                  2      grumbolt "$option" ""
  check ""                                                  3      grumbolt "$option" = ""
  check ""                                                  3      grumbolt --batch "$option" al
  check ""                                                  1      grumbolt "$option=al"
done
[ -z "$failures" ] || e2e_fail "completions:$failures"

# Every option the help shows ("--seed N, --seed=N" is --seed) is among the
# completions of "-", with --batch or without.
all=" $(complete_words 1 grumbolt -) $(complete_words 2 grumbolt --batch -) "
listed=$("$E2E_BIN" --help |
  perl -ne 'print "$1\n" while /(?:^|[ ,(])(-[a-z]|--[a-z][a-z-]*|--)=?(?=[ ,)A-Z]|$)/g' | sort -u)
[ -n "$listed" ] || e2e_fail "no option found in the help"
missing=""
for option in $listed; do
  [[ $all == *" $option "* ]] || missing+=" $option"
done
[ -z "$missing" ] || e2e_fail "options of the help without completion:$missing (completions: $all)"
[ -f "$loader" ] || e2e_skip "no $loader (apt-get install bash-completion): the loader's check left out"
e2e_pass
