# SPDX-License-Identifier: MIT
# Sweeps at scale, as a cluster's tasks meet them: killed (SIGKILL) at random moments
# and resumed with --resume until done, the rows and summaries end byte for byte as
# the sweep in one go, with and without --jobs; parts killed and resumed, then
# joined; the memory of --jobs 256 at --every 1 bounded (its peak resident set read
# while it runs); a signal while 4096 jobs start, and --every 1 with 4096 jobs into a
# pipe nobody reads, end the program at once.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"
t=$E2E_TMP
bin=$E2E_BIN
# Generous: the bound is 0.1 s, the build under test may be a sanitizer's on a busy machine.
limit_ms=3000
# The sanitizer build's quarantine holds freed memory back; the bound is the program's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0"

sweep=(--seed 4 --width 10,20,30 --runs 3 --rounds 6000000 --every 1000)
start=$(e2e_now_ms)
"$bin" --batch "${sweep[@]}" --csv "$t/whole.csv" --summary "$t/whole.sum" 2>/dev/null ||
  e2e_fail "the sweep in one go failed"
# The kills fall within the time the sweep takes in this build (a fast build's whole
# sweep is over in some milliseconds, a sanitizer's takes a second).
whole_ms=$(($(e2e_now_ms) - start + 1))

# Starts the command, kills it after a random moment and starts it again with
# --resume, until one ends by itself; fails unless that one ends with 0. The moments
# are shares of the whole sweep's time and grow with the kills, so that runs with
# fewer jobs finish too.
kill_and_resume() {
  local status=137 kills=0 pid resume=() ms
  while [ "$status" = 137 ]; do
    "$bin" "$@" "${resume[@]}" 2>>"$t/err" &
    pid=$!
    ms=$(((RANDOM % 90 + 5) * whole_ms * (kills + 1) / 100 + 1))
    sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
    kill -KILL "$pid" 2>/dev/null && kills=$((kills + 1))
    wait "$pid"
    status=$?
    resume=(--resume)
    [ "$kills" -lt 60 ] || e2e_fail "still not done after 60 kills: $*"
  done
  [ "$status" = 0 ] || e2e_fail "a resumed sweep ended with $status: $* (see $t/err)"
  echo "$kills"
}

total_kills=0
for jobs in "" "--jobs 1" "--jobs 3"; do
  rm -f "$t"/r.*
  # shellcheck disable=SC2086  # the job option is meant to split
  kills=$(kill_and_resume --batch "${sweep[@]}" $jobs --csv "$t/r.csv" --summary "$t/r.sum")
  total_kills=$((total_kills + kills))
  cmp -s "$t/r.csv" "$t/whole.csv" || e2e_fail "rows resumed after $kills kills ($jobs) differ from the sweep in one go"
  cmp -s "$t/r.sum" "$t/whole.sum" || e2e_fail "summaries resumed after $kills kills ($jobs) differ"
done
[ "$total_kills" -gt 0 ] || e2e_fail "no sweep was ever killed: the test saw no resume"

# Three parts, each killed and resumed, joined: the whole sweep.
for i in 1 2 3; do
  kill_and_resume --batch "${sweep[@]}" --part "$i/3" --jobs 2 --csv "$t/p$i.csv" --summary "$t/p$i.sum" >/dev/null
done
"$bin" --join "$t/p2.csv" "$t/p3.csv" "$t/p1.csv" >"$t/joined.csv" || e2e_fail "the join refused the resumed parts"
cmp -s "$t/joined.csv" "$t/whole.csv" || e2e_fail "the resumed parts joined are not the whole sweep"
"$bin" --join "$t/p1.sum" "$t/p2.sum" "$t/p3.sum" | cmp -s - "$t/whole.sum" ||
  e2e_fail "the resumed parts' summaries joined are not the whole sweep's"
# A part killed and not resumed is refused by the join, naming the run and the file:
# the file as SIGKILL leaves it, whole rows up to a moment within a run (a killed
# program of its own would finish first in a fast build).
cp "$t/p2.csv.sweep" "$t/killed.csv.sweep"
head -n $(($(wc -l <"$t/p2.csv") / 2)) "$t/p2.csv" >"$t/killed.csv"
"$bin" --join "$t/p1.csv" "$t/killed.csv" "$t/p3.csv" >"$t/refused.csv" 2>"$t/refused.err" &&
  e2e_fail "the join took a part killed before its end"
grep -Eq "Lauf [0-9]+ (ist in \"$t/killed.csv\" abgebrochen|fehlt in \"$t/killed.csv\")" "$t/refused.err" ||
  e2e_fail "the join's refusal does not name the run and the file: $(cat "$t/refused.err")"
[ ! -s "$t/refused.csv" ] || e2e_fail "the join wrote rows before it refused"

# The memory of 256 jobs with a row every round, each run holding far more rows than
# fit the bound: the peak resident set, read while the program runs, stays within 64 MiB.
"$bin" --batch --seed 1 --jobs 256 --runs 256 --rounds 40000 --every 1 --csv "$t/many.csv" 2>/dev/null &
pid=$!
peak=0
while kill -0 "$pid" 2>/dev/null; do
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
  sleep 0.02
done
wait "$pid" || e2e_fail "the sweep of 256 jobs failed"
[ "$peak" -gt 0 ] || e2e_fail "the peak memory was never read"
[ "$peak" -le 65536 ] || e2e_fail "--jobs 256 --every 1 took $peak KiB at its peak, more than 64 MiB"
[ "$(wc -l <"$t/many.csv")" = $((1 + 256 * 40001)) ] || e2e_fail "the 256 jobs' rows are not all there"
rm -f "$t/many.csv"

# SIGTERM to the job PID, then its exit status in `status` and the milliseconds it
# took to end in `took`.
term_and_wait() {
  local start
  start=$(e2e_now_ms)
  kill -TERM "$1"
  wait "$1"
  status=$?
  took=$(($(e2e_now_ms) - start))
}

# SIGTERM while 4096 jobs start, and while 4096 jobs write a row every round into a
# pipe nobody reads: the program ends with 143 within the bound.
"$bin" --batch --seed 1 --jobs 4096 --runs 8192 --rounds 1000000000 --csv /dev/null 2>/dev/null &
pid=$!
sleep 0.01
term_and_wait "$pid"
e2e_expect_eq "exit status after SIGTERM while 4096 jobs start" 143 "$status"
[ "$took" -le "$limit_ms" ] || e2e_fail "SIGTERM while 4096 jobs start took $took ms"
mkfifo "$t/unread"
exec 3<>"$t/unread"
"$bin" --batch --seed 1 --jobs 4096 --runs 4096 --rounds 1000000000 --every 1 --csv "$t/unread" 2>/dev/null &
pid=$!
sleep 1
term_and_wait "$pid"
exec 3<&-
e2e_expect_eq "exit status after SIGTERM with 4096 jobs on an unread pipe" 143 "$status"
[ "$took" -le "$limit_ms" ] || e2e_fail "SIGTERM with 4096 jobs on an unread pipe took $took ms"
e2e_pass
