# SPDX-License-Identifier: MIT
# Files, pipes and named pipes that stay whole, and batches that end at once on an
# ending signal: one header from many programs on one new file; a write over a file
# size limit keeping every whole row that fit (exit 1, the system's reason); several batches
# on one pipe without a cut line; INT, TERM, HUP and QUIT acted on within the bound
# while a write waits on a full named pipe, and with every due row written to a file;
# two signals in a row; a reader that goes away (141, the seed line); the largest
# values the options allow; the data directory of a prefix with "ü" in --help.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"
t=$E2E_TMP
bin=$E2E_BIN
# Generous: the bound is 0.1 s, the build under test may be a sanitizer's on a busy machine.
limit_ms=3000
source "$(dirname "$0")/rows.sh"

# -- One header, whatever number of programs start on one new file at once: each
# opening the file, or all sharing one opening of it as their standard output.
for trial in 1 2 3 4 5 6 7 8; do
  csv=$t/race.$trial.csv
  if ((trial % 2)); then
    for seed in $(seq 1 16); do "$bin" --batch --seed "$seed" --rounds 0 --csv "$csv" 2>/dev/null & done
    wait
  else
    {
      for seed in $(seq 1 16); do "$bin" --batch --seed "$seed" --rounds 0 2>/dev/null & done
      wait
    } >>"$csv"
  fi
  e2e_expect_eq "headers in a file sixteen programs started (trial $trial)" 1 \
    "$(grep -cx "$header" "$csv")"
  e2e_expect_eq "the header first (trial $trial)" "$header" "$(head -1 "$csv")"
  e2e_expect_eq "rows of sixteen programs (trial $trial)" 16 "$(grep -cEx "$row" "$csv")"
done

# -- A write over the file size limit (KiB): the file keeps every whole row that fit,
# the uninterrupted output's lines up to the limit, exit 1 with the system's reason,
# and a later append starts on a line of its own. A summary keeps its header and the
# summaries that fit.
"$bin" --batch --seed 3 --every 1 --rounds 100000 >"$t/unlimited.csv" 2>/dev/null
"$bin" --batch --seed 3 --rounds 10 --runs 200 --csv /dev/null --summary - >"$t/unlimited.sum" 2>/dev/null
# The lines of FILE that end within its first N bytes.
whole_lines_within() { head -c "$2" "$1" | perl -0777 -pe 's/[^\n]*\z//'; }
while read -r kib option; do
  out=$t/limited.$kib$option
  rm -f "$out"
  if [ "$option" = --summary ]; then
    full=$t/unlimited.sum
    (ulimit -f "$kib" && exec "$bin" --batch --seed 3 --rounds 10 --runs 200 --csv /dev/null \
      --summary "$out") 2>"$t/err.limit"
  else
    full=$t/unlimited.csv
    (ulimit -f "$kib" && exec "$bin" --batch --seed 3 --every 1 --rounds 100000 --csv "$out") \
      2>"$t/err.limit"
  fi
  e2e_expect_eq "exit status over a limit of $kib KiB ($option)" 1 "$?"
  grep -q "^grumbolt: die CSV-Datei \"$out\" lässt sich nicht schreiben: File too large$" \
    "$t/err.limit" || e2e_fail "stderr over a limit of $kib KiB: $(cat "$t/err.limit")"
  whole_lines_within "$full" $((kib * 1024)) >"$t/expected.limit"
  cmp -s "$out" "$t/expected.limit" ||
    e2e_fail "over a limit of $kib KiB ($option) kept $(wc -c <"$out") bytes, not the $(wc -c <"$t/expected.limit") of the whole rows that fit"
done <<<"1 --csv
3 --csv
7 --csv
64 --csv
2 --summary"
csv=$t/limited.64--csv
"$bin" --batch --seed 4 --rounds 0 --csv "$csv" 2>/dev/null
[ -z "$(torn_lines "$csv")" ] || e2e_fail "a torn line after the limit: $(torn_lines "$csv")"
e2e_expect_eq "the appended row" "1,4,0" "$(tail -1 "$csv" | cut -d, -f1,2,8)"

# -- Several batches on one pipe, read slowly in small pieces, so that the writers
# wait on a full pipe and take its room by turns: every line whole, every row there.
slow_reader=(perl -e 'while (sysread(STDIN, $b, 1500)) { print $b; select(undef, undef, undef, 0.0003) }')
for seed in 1 2 3 4 5 6; do
  "$bin" --batch --seed "$seed" --every 1 --rounds 8000 2>/dev/null &
done | "${slow_reader[@]}" >"$t/shared.csv"
[ -z "$(torn_lines "$t/shared.csv")" ] ||
  e2e_fail "cut lines on a shared pipe: $(torn_lines "$t/shared.csv")"
for seed in 1 2 3 4 5 6; do
  e2e_expect_eq "rows of seed $seed on the shared pipe" 8001 \
    "$(grep -c "^1,$seed," "$t/shared.csv")"
done

# -- Each ending signal while the batch waits on a named pipe that is never read: the
# end within the bound, 128 + n, the seed line.
mkfifo "$t/fifo"
while read -r signal status; do
  sleep 30 <"$t/fifo" &  # holds the reading end open and reads nothing
  reader=$!
  "${with_default_signals[@]}" "$bin" --batch --seed 9 --every 1 --rounds 1000000000 --csv "$t/fifo" \
    2>"$t/err.fifo" &
  pid=$!
  sleep 0.5  # the pipe is full within milliseconds; the program waits in its write
  sent=$(e2e_now_ms)
  kill -s "$signal" "$pid"
  wait "$pid"
  got=$?
  took=$(($(e2e_now_ms) - sent))
  kill "$reader" 2>/dev/null
  wait "$reader" 2>/dev/null
  e2e_expect_eq "exit status after SIG$signal on a full named pipe" "$status" "$got"
  [ "$took" -le "$limit_ms" ] || e2e_fail "SIG$signal on a full named pipe took $took ms"
  e2e_expect_eq "stderr after SIG$signal on a full named pipe" "Lauf 1: --seed 9" "$(cat "$t/err.fifo")"
done <<<"INT 130
TERM 143
HUP 129
QUIT 131"

# -- A named pipe no reader ever opens: the opening waits, and a signal ends that wait.
rm -f "$t/fifo.closed"
mkfifo "$t/fifo.closed"
"$bin" --batch --seed 9 --csv "$t/fifo.closed" 2>"$t/err.closed" &
pid=$!
# Waiting for a reader (where the kernel names the wait; else the time is enough).
e2e_poll "grep -q partner /proc/$pid/wchan 2>/dev/null" 3 || true
kill -TERM "$pid"
wait "$pid"
e2e_expect_eq "exit status while opening a named pipe" 143 "$?"
e2e_expect_eq "stderr while opening a named pipe (no run began)" "" "$(cat "$t/err.closed")"

# -- Each ending signal with the rows going to a file: every row due written, the file
# the same as a batch of the rounds it reached.
while read -r signal status; do
  csv=$t/signal.$signal.csv
  "${with_default_signals[@]}" "$bin" --batch --seed 11 --every 1 --rounds 1000000000 --csv "$csv" \
    2>"$t/err.$signal" &
  pid=$!
  e2e_wait_until "[ -s '$csv' ] && [ \$(wc -c <'$csv') -gt 100000 ]" 10
  kill -s "$signal" "$pid"
  wait "$pid"
  e2e_expect_eq "exit status after SIG$signal" "$status" "$?"
  e2e_expect_eq "stderr after SIG$signal" "Lauf 1: --seed 11" "$(cat "$t/err.$signal")"
  last=$(tail -1 "$csv" | cut -d, -f8)
  "$bin" --batch --seed 11 --every 1 --rounds "$last" >"$t/again.csv" 2>/dev/null
  cmp -s "$csv" "$t/again.csv" || e2e_fail "the rows after SIG$signal are not those of the batch"
done <<<"INT 130
TERM 143
HUP 129
QUIT 131"

# -- Two signals about a millisecond apart: the way out finishes every time, with the
# status of the first.
for trial in $(seq 1 12); do
  csv=$t/two.$trial.csv
  "$bin" --batch --seed "$trial" --every 1 --rounds 1000000000 --csv "$csv" 2>"$t/err.two" &
  pid=$!
  e2e_wait_until "[ -s '$csv' ]" 10
  sleep 0.0$((trial % 5))
  e2e_two_signals "$pid" TERM HUP
  wait "$pid"
  e2e_expect_eq "exit status after two signals (trial $trial)" 143 "$?"
  e2e_expect_eq "stderr after two signals (trial $trial)" "Lauf 1: --seed $trial" "$(cat "$t/err.two")"
  ends_with_line_end "$csv" || e2e_fail "a cut row after two signals (trial $trial)"
  [ -z "$(torn_lines "$csv")" ] || e2e_fail "a torn line after two signals: $(torn_lines "$csv")"
done

# -- A reader that goes away: the seed line, no error message, 141 as a shell expects.
"$bin" --batch --seed 5 --every 1 --rounds 100000000 2>"$t/err.head" | head -1 >"$t/head.out"
e2e_expect_eq "exit status with a reader gone" 141 "${PIPESTATUS[0]}"
e2e_expect_eq "the line read" "$header" "$(cat "$t/head.out")"
e2e_expect_eq "stderr with a reader gone" "Lauf 1: --seed 5" "$(cat "$t/err.head")"

# -- The largest values the options allow: no count overflows (a sanitizer's build
# stops at the first report), the batch runs and ends on a signal.
"$bin" --batch --seed 1 --rounds 1000000000000000 --runs 1000000 --every 1000000000000 --jobs 1 \
  --csv "$t/largest.csv" 2>"$t/err.largest" &
pid=$!
sleep 1
kill -TERM "$pid"
wait "$pid"
e2e_expect_eq "exit status with the largest values" 143 "$?"
e2e_expect_eq "stderr with the largest values" "Lauf 1: --seed 1" "$(cat "$t/err.largest")"

# -- --help names the data directory of an installation whole: "ü" as it is, however
# long the path.
prefix=$t/Grün-$(printf 'p%.0s' $(seq 1 80))
mkdir -p "$prefix/bin"
cp "$bin" "$prefix/bin/grumbolt"
"$prefix/bin/grumbolt" --help >"$t/help"
grep -qxF "hier $prefix/share/grumbolt." "$t/help" ||
  e2e_fail "the data directory in --help: $(grep -A1 '^Datenverzeichnis' "$t/help")"
e2e_pass
