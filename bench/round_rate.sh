#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A default run (60 x 25, delay 0) in a private tmux, as a user starts it: the
# round counter read off the panel at moments through its first minute, and the
# rounds a second between readings. The rate must not fall as the counters grow.
#   bench/round_rate.sh [PROGRAM [DATA_DIR]]   (defaults: build/release/grumbolt, data)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/release/grumbolt}")
data=$(realpath "${2:-$root/data}")
socket="round-rate-$$"
source "$root/bench/tmux_program.sh"
for prompt in 'Millisekunden' 'breit soll' 'und wie hoch' 'Graswuchs(' 'Wieviele Kaninchen(' \
  'Jetzt noch die F' 'Go!'; do
  wait_for "$prompt"
  tmux_ send-keys -t rate: Enter
done
wait_for 'Runde'
start=$(date +%s.%N)

# The round on row 13 from column 62, as the panel shows it at this moment.
rounds() { tmux_ capture-pane -p -t rate: | sed -n 13p | cut -c62- | grep -o '^ *[0-9]*' | tr -d ' '; }
printf '%8s %14s %16s\n' seconds rounds rounds_per_s
last_t=$start last_r=0
for at in 1 2 3 5 8 13 20 30 45 60; do
  sleep "$(echo "$start + $at - $(date +%s.%N)" | bc)"
  now=$(date +%s.%N)
  r=$(rounds)
  rate=$(echo "($r - $last_r) / ($now - $last_t)" | bc)
  printf '%8.1f %14d %16d\n' "$(echo "$now - $start" | bc)" "$r" "$rate"
  last_t=$now last_r=$r
done
