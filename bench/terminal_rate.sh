#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A run at delay 0 in a private tmux against the batch on the same field: the
# program's rounds a second over the whole path, loop, panel, frames and terminal,
# read from the pause box's round after some seconds, over the batch's rounds a
# second for as many rounds on a field of the same size and the same counters.
# Prints one line: "ratio TmuxRunWxH/BatchWxH VALUE goal >= 0.75 (tmux N rounds/s, batch M
# rounds/s)", ending in MISSED, with exit status 1, when the goal is missed.
#   bench/terminal_rate.sh [PROGRAM [DATA_DIR [WIDTH HEIGHT [SECONDS]]]]
#   (defaults: build/release/grumbolt, data, 80 24, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/release/grumbolt}")
data=$(realpath "${2:-$root/data}")
width=${3:-80}
height=${4:-24}
seconds=${5:-10}
name="TmuxRun${width}x${height}/Batch${width}x${height}"
if ! command -v tmux >/dev/null; then
  echo "ratio $name not-measured (no tmux)"
  exit 0
fi
socket="terminal-rate-$$"
# The program and then the batch each run on one and the same processor, the last
# this script may use, where taskset is there: otherwise the scheduler moving the
# program between processors, and onto the one the terminal's own work runs on,
# moved the ratio by a tenth from run to run.
launcher=
if command -v taskset >/dev/null; then
  cpu=$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')
  launcher="taskset -c $cpu"
fi
missing_text() {
  echo "ratio $name not-measured (no \"$1\" on the screen)"
  exit 0
}
source "$root/bench/tmux_program.sh"
# The dialog: delay 0, the field's size, the default counters.
for step in 'Millisekunden:0' "breit soll:$width" "und wie hoch:$height" 'Graswuchs(:' \
  'Wieviele Kaninchen(:' 'Jetzt noch die F:'; do
  wait_for "${step%%:*}"
  [ -n "${step#*:}" ] && tmux_ send-keys -t rate: "${step#*:}"
  tmux_ send-keys -t rate: Enter
done
wait_for 'Go!'
tmux_ send-keys -t rate: Enter
start=$(date +%s.%N)
sleep "$seconds"
# Any key opens the pause box, which shows the round the run stopped at.
tmux_ send-keys -t rate: ' '
stop=$(date +%s.%N)
wait_for '╔════════════════╗'
# The box's second row (screen row 10, centred) holds the round between its borders,
# after a label that a long count shortens or leaves out.
rounds=$(tmux_ capture-pane -p -t rate: | sed -n 10p | grep -o '║[^║]*║' | head -1 | tr -dc '0-9')
tmux_ kill-server

batch_start=$(date +%s.%N)
$launcher "$program" --batch --width "$width" --height "$height" --rounds "$rounds" --seed 1 \
  --csv /dev/null 2>/dev/null
batch_stop=$(date +%s.%N)

tmux_rate=$(echo "$rounds / ($stop - $start)" | bc)
batch_rate=$(echo "$rounds / ($batch_stop - $batch_start)" | bc)
goal=0.75
ratio=$(echo "scale=3; $tmux_rate / $batch_rate" | bc)
met=$(echo "$ratio >= $goal" | bc)
printf 'ratio %s %s goal >= %s (tmux %d rounds/s, batch %d rounds/s)%s\n' "$name" "$ratio" \
  "$goal" "$tmux_rate" "$batch_rate" "$([ "$met" = 1 ] || echo '  MISSED')"
[ "$met" = 1 ]
