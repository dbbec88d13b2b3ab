#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the documents' pictures anew from the program, so that they cannot go stale
# (`make doc-figures`):
# - doc/fox-extinction.png: the sweep and the plotting script that doc/experiments.md
#   shows, run as they stand there; prints the time the sweep took and the share of
#   each field size, and fails when the picture's description in the README or in
#   doc/experiments.md no longer says what the data say;
# - doc/screenshot.png: a run on the defaults (--seed 20261224) in a terminal window
#   on a virtual display, about a second after "Go!", typed through the key relay of
#   the end-to-end tests (needs xterm, Xvfb, xwd, xwininfo and convert; left as it
#   is without them).
# Usage: doc/figures.sh PROGRAM
# PYTHON names the Python with pandas and matplotlib (python3 by default).
set -euo pipefail
program=$(realpath "${1:?the program is the first argument}")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
python=${PYTHON:-python3}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The code block after the line "<!-- figure: NAME -->" of doc/experiments.md.
block() {
  awk -v mark="<!-- figure: $1 -->" '
    $0 == mark { found = 1; next }
    found == 1 && /^```/ { found = 2; next }
    found == 2 && /^```/ { exit }
    found == 2 { print }' "$source_dir/doc/experiments.md"
}

# The foxes' extinction.
mkdir -p "$work/bin" "$work/sweep"
ln -s "$program" "$work/bin/grumbolt"
block "fox-extinction sweep" >"$work/sweep.sh"
block "fox-extinction plot" >"$work/sweep/fox-extinction.py"
[ -s "$work/sweep.sh" ] && [ -s "$work/sweep/fox-extinction.py" ] ||
  { echo "doc/experiments.md: no fox-extinction sweep or plot" >&2; exit 1; }
start=$(date +%s.%N)
(cd "$work/sweep" && PATH=$work/bin:$PATH bash "$work/sweep.sh" 2>/dev/null)
end=$(date +%s.%N)
runs=$(($(wc -l <"$work/sweep/summary.csv") - 1))
printf 'the sweep: %d runs in %.1f s on %d cores\n' "$runs" "$(echo "$end - $start" | bc)" "$(nproc)"
(cd "$work/sweep" && "$python" fox-extinction.py >shares.txt)
cat "$work/sweep/shares.txt"
cp "$work/sweep/fox-extinction.png" "$source_dir/doc/fox-extinction.png"
echo "written: doc/fox-extinction.png"

# The description: the largest field on which the foxes always died out, the next two
# sizes, and the first on which they never did.
description=$(awk '
  { cells[NR] = $1; share[NR] = $3 }
  END {
    for (i = 1; i <= NR && share[i] == 100; i++) last = i
    for (i = last + 1; i <= NR && share[i] != 0; i++) {}
    printf "100 %% up to %d cells, %d %% at %d, %d %% at %d, falling to 0 %% at %d",
      cells[last], share[last + 1], cells[last + 1], share[last + 2], cells[last + 2], cells[i]
  }' "$work/sweep/shares.txt")
status=0
for document in README.md doc/experiments.md; do
  grep -qF "foxes died out: $description]" "$source_dir/$document" || {
    echo "$document: the picture's description should read: ...foxes died out: $description" >&2
    status=1
  }
done

# The screenshot.
for tool in xterm Xvfb xwd xwininfo convert; do
  command -v "$tool" >/dev/null && continue
  echo "doc/screenshot.png left as it is: no $tool (apt-get install xterm xvfb x11-apps x11-utils imagemagick)" >&2
  exit "$status"
done
relay=$work/pty_relay
"${CXX:-c++}" -std=c++20 -O1 -o "$relay" "$source_dir/tests/e2e/pty_relay.cpp"
mkdir -p "$work/run"
cp "$source_dir"/data/* "$work/run/"
mkfifo "$work/keys"
: >"$work/log"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
# No border or scroll bar: the window's top left corner is the first cell's.
(cd "$work/run" && exec env LC_ALL=C.UTF-8 xterm -geometry 80x25+0+0 -b 0 -bw 0 -fa 'DejaVu Sans Mono' \
  -fs 12 -bg black -fg grey -e env COLORTERM=truecolor "$relay" "$work/keys" "$work/log" "$work/status" \
  "$program" --seed 20261224) >"$work/xterm.log" 2>&1 &
pids+=($!)
wait_for() {  # TEXT AFTER-BYTES
  for _ in $(seq 300); do
    tail -c +$(($2 + 1)) "$work/log" | grep -aqF -- "$1" && return 0
    sleep 0.1
  done
  echo "the program never showed: $1" >&2
  exit 1
}
mark=0
for prompt in 'Millisekunden' 'breit' '...und' 'Graswuchs(' 'Kaninchen(' 'chse(0-' 'Go!'; do
  wait_for "$prompt" "$mark"
  mark=$(stat -c %s "$work/log")
  printf '\r' >"$work/keys"
done
sleep 1
# At delay 0 the panel's first row flickers with the compression notice (on red): the
# first screen after the second without it, which shows the action number.
for _ in $(seq 50); do
  xwd -root -silent | convert xwd:- "$work/screen.png"
  [ "$(convert "$work/screen.png" -format '%[pixel:p{776,42}]' info:)" != "srgb(170,0,0)" ] && break
  sleep 0.05
done
# The window's size: 80 x 25 cells of the font.
size=$(xwininfo -root -tree | awk '/"XTerm"/ { print $(NF - 1); exit }' | sed 's/+.*//')
[ -n "$size" ] || size=$(convert "$work/screen.png" -format '%wx%h' info:)
convert "$work/screen.png" -crop "$size+0+0" +repage -strip "$source_dir/doc/screenshot.png"
printf '\033' >"$work/keys"
echo "written: doc/screenshot.png ($size)"
exit "$status"
