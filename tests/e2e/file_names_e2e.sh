# SPDX-License-Identifier: MIT
# The batch's files told apart as files, not as names: one file under two names (a
# spelling, a link, /dev/stdout with -, standard output redirected to the named file)
# refused with exit 2 and nothing written, the null device taking both; standard
# output that is a regular file checked for its first line as a named file is;
# closed standard descriptors never taken by the program's own files.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"
t=$E2E_TMP
bin=$E2E_BIN
cd "$t/run" || exit 1
header='run,seed,width,height,start_grass,start_rabbits,start_foxes,round,grass,rabbits,foxes'
summary_header=$("$bin" --batch --seed 1 --rounds 0 --summary - 2>/dev/null | head -1)
usage='Aufruf: grumbolt [OPTION]... [--]   (die Optionen zeigt grumbolt --help)'

# Every file of this directory with its bytes, for a check that nothing changed.
listing() {
  local f
  for f in *; do
    if [ -L "$f" ]; then echo "$f -> $(readlink "$f")"; elif [ -d "$f" ]; then echo "$f/"; else echo "$f $(md5sum <"$f")"; fi
  done
}
shopt -s nullglob

# -- One file under two names. Each case: the set-up, the options, standard output,
# and how the sentence names the two. A file that was new stays absent.
while IFS='|' read -r setup options out names; do
  rm -rf ./* && eval "$setup"
  before=$(listing)
  eval "\"\$bin\" --batch --seed 1 --rounds 0 $options >$out" 2>"$t/err"
  status=$?
  e2e_expect_eq "exit status of $options >$out" 2 "$status"
  e2e_expect_eq "stderr of $options >$out" "grumbolt: $names sind dieselbe Datei
$usage" "$(cat "$t/err")"
  e2e_expect_eq "the files after $options >$out" "$before" "$(listing)"
done <<'EOF_CASES'
|--csv f.csv --summary ./f.csv|/dev/null|--csv "f.csv" und --summary "./f.csv"
mkdir d|--csv d/../g.csv --summary g.csv|/dev/null|--csv "d/../g.csv" und --summary "g.csv"
: >target.csv; ln -s target.csv link.csv|--csv target.csv --summary link.csv|/dev/null|--csv "target.csv" und --summary "link.csv"
: >h.csv; ln h.csv hard.csv|--csv h.csv --summary hard.csv|/dev/null|--csv "h.csv" und --summary "hard.csv"
: >out.csv|--csv /dev/stdout --summary -|out.csv|--csv "/dev/stdout" und die Standardausgabe
: >out.csv|--csv - --summary /dev/stdout|out.csv|die Standardausgabe und --summary "/dev/stdout"
: >s.csv|--csv - --summary s.csv|s.csv|die Standardausgabe und --summary "s.csv"
|--csv f.csv --stats ./f.csv|/dev/null|--csv "f.csv" und --stats "./f.csv"
: >t.csv; ln -s t.csv st.csv|--summary t.csv --stats st.csv|/dev/null|--summary "t.csv" und --stats "st.csv"
: >out.csv|--stats /dev/stdout --summary -|out.csv|die Standardausgabe und --stats "/dev/stdout"
: >r.csv|--csv r.csv --summary -|r.csv|--csv "r.csv" und die Standardausgabe
EOF_CASES

# The same through a pipe: /dev/stdout is the pipe that - is.
"$bin" --batch --seed 1 --rounds 0 --csv /dev/stdout --summary - 2>"$t/err" | cat >"$t/piped"
e2e_expect_eq "exit status of /dev/stdout and - on a pipe" 2 "${PIPESTATUS[0]}"
e2e_expect_eq "what the pipe got" "" "$(cat "$t/piped")"

# The null device takes both, however named; different files are no one file.
rm -rf ./*
while read -r options; do
  eval "\"\$bin\" --batch --seed 1 --rounds 0 $options" >"$t/out" 2>"$t/err"
  e2e_expect_eq "exit status of $options" 0 "$?"
  e2e_expect_eq "stderr of $options" "Lauf 1: --seed 1" "$(cat "$t/err")"
done <<'EOF_CASES'
--csv /dev/null --summary /dev/null
--csv /dev/null --summary /dev/../dev/null --stats /dev/null
--csv /dev/null --summary -
--csv a.csv --summary b.csv
EOF_CASES
e2e_expect_eq "the rows of different files" "$header" "$(head -1 a.csv)"
e2e_expect_eq "the summary of different files" "$summary_header" "$(head -1 b.csv)"

# -- Standard output that is a regular file with something in it: its first line must
# be the header of what goes there, else exit 1 and the file as it was.
"$bin" --batch --seed 2 --rounds 0 >rows.csv 2>/dev/null
"$bin" --batch --seed 2 --rounds 0 --summary - >summary.csv 2>/dev/null
printf 'name,value\n1,2\n' >other.csv
while read -r file options; do
  cp "$file" "$t/before"
  eval "\"\$bin\" --batch --seed 3 --rounds 0 $options" >>"$file" 2>"$t/err"
  e2e_expect_eq "exit status of $options >>$file" 1 "$?"
  grep -q "^grumbolt: die CSV-Datei \"(Standardausgabe)\" beginnt nicht mit der Kopfzeile " "$t/err" ||
    e2e_fail "stderr of $options >>$file: $(cat "$t/err")"
  cmp -s "$file" "$t/before" || e2e_fail "$file changed by $options"
done <<'EOF_CASES'
summary.csv --every 1
other.csv --every 1
rows.csv --summary -
other.csv --summary - --csv /dev/null
EOF_CASES
# Its own kind of file is appended to, the header not repeated.
"$bin" --batch --seed 4 --rounds 0 >>rows.csv 2>/dev/null
e2e_expect_eq "exit status of rows appended to rows" 0 "$?"
e2e_expect_eq "rows appended to rows" "$header
1,2,60,25,376,374,150,0,376,374,150
1,4,60,25,376,374,150,0,376,374,150" "$(cat rows.csv)"
"$bin" --batch --seed 4 --rounds 0 --summary - >>summary.csv 2>/dev/null
e2e_expect_eq "summaries appended to a summary: the header, seeds 2 and 4" "$summary_header 2 4" \
  "$(head -1 summary.csv) $(tail -n +2 summary.csv | cut -d, -f2 | tr '\n' ' ' | sed 's/ $//')"

# -- Closed standard descriptors: rows to a closed standard output fail with its
# reason; a file named is written whole, with nothing else in it, even with all
# three closed; closed standard input alone changes nothing.
"$bin" --batch --seed 5 --rounds 0 <&- >&- 2>"$t/err"
e2e_expect_eq "exit status of rows to a closed standard output" 1 "$?"
e2e_expect_eq "stderr of rows to a closed standard output" \
  'grumbolt: die CSV-Datei "(Standardausgabe)" lässt sich nicht schreiben: Bad file descriptor' \
  "$(cat "$t/err")"
"$bin" --batch --seed 5 --rounds 0 --csv /dev/null --summary - >&- 2>"$t/err"
e2e_expect_eq "exit status of a summary to a closed standard output" 1 "$?"
grep -qx 'grumbolt: die CSV-Datei "(Standardausgabe)" lässt sich nicht schreiben: Bad file descriptor' \
  "$t/err" || e2e_fail "stderr of a summary to a closed standard output: $(cat "$t/err")"
rm -f closed.csv
"$bin" --batch --seed 5 --rounds 3000 --csv closed.csv <&- >&- 2>&-
e2e_expect_eq "exit status with all three closed" 0 "$?"
"$bin" --batch --seed 5 --rounds 3000 >"$t/expected.csv" 2>/dev/null
cmp -s closed.csv "$t/expected.csv" || e2e_fail "the rows with all three closed: $(cat closed.csv)"
"$bin" --batch --seed 5 --rounds 3000 <&- 2>/dev/null | cmp -s - "$t/expected.csv" ||
  e2e_fail "the rows with standard input closed"
"$bin" --version <&- >&- 2>"$t/err"
e2e_expect_eq "exit status of --version to a closed standard output" 1 "$?"
e2e_pass
