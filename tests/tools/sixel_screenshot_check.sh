#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Looks at sixel output in a real terminal: starts a virtual X display, runs a
# terminal emulator in its sixel mode there, probes it as the program will, shows a
# sample image from the encoder and takes a screenshot. Prints the probe's report and the
# screenshot's colours, and fails when sixel is not detected, a curve colour is
# missing from the screenshot, or the image is cut short or scrolled.
# Needs the packages:
#   apt-get install -y --no-install-recommends xterm xvfb x11-apps imagemagick
# Usage: tests/tools/sixel_screenshot_check.sh [tools-dir [output-dir]]
# tools-dir holds probe_terminal and sixel_sample as the test build makes them
# (build/debug/tests by default: `make debug` first).
set -euo pipefail

# The terminal emulator, started in the mode in which it shows sixel graphics.
terminal=(xterm -ti vt340)

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tools=${1:-$source_dir/build/debug/tests}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
for tool in probe_terminal sixel_sample; do
  [ -x "$tools/$tool" ] || { echo "no $tools/$tool: build the tests first (make debug)"; exit 2; }
  cp "$tools/$tool" "$out/$tool"
done

display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 800x600x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

rm -f "$out/ready" "$out/report.txt"
cat >"$out/inner.sh" <<INNER
#!/bin/sh
"$out/probe_terminal" "$out/report.txt"
printf '\033[?25l\033[H\033[2J\033[25;1Hthe bottom row'  # cursor hidden, cleared
screen=\$(sed -n 's/^screen \([0-9]*\) x \([0-9]*\)\$/\1 \2/p' "$out/report.txt")
[ -n "\$screen" ] && "$out/sixel_sample" \$screen
touch "$out/ready"
sleep 60
INNER
chmod +x "$out/inner.sh"

DISPLAY=":$display" "${terminal[@]}" -geometry 80x25+0+0 -e "$out/inner.sh" \
  >"$out/terminal.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -e "$out/ready" ] && break
  sleep 0.1
done
sleep 0.5
xwd -root -silent -display ":$display" | convert xwd:- "png:$out/screenshot.png"

echo "== probe report"
cat "$out/report.txt"
echo "== screenshot colours ($out/screenshot.png)"
convert "$out/screenshot.png" -format %c histogram:info:- | sort -rn | head -20

status=0
grep -qx "sixel yes" "$out/report.txt" || { echo "FAIL: no sixel detected"; status=1; }
grep -q "^screen [0-9]" "$out/report.txt" || { echo "FAIL: no sixel screen"; status=1; }
colours=$(convert "$out/screenshot.png" -format %c histogram:info:-)
# Percent registers come back within a step of the hardware levels (67 % is 171).
near() {
  local want=$1 line r g b
  IFS=, read -r wr wg wb <<<"$want"
  while read -r line; do
    [[ $line =~ \(([0-9]+),([0-9]+),([0-9]+) ]] || continue
    r=${BASH_REMATCH[1]} g=${BASH_REMATCH[2]} b=${BASH_REMATCH[3]}
    if ((r - wr <= 2 && wr - r <= 2 && g - wg <= 2 && wg - g <= 2 && b - wb <= 2 && wb - b <= 2)); then
      return 0
    fi
  done <<<"$colours"
  return 1
}
for want in "green 0,170,0" "blue 0,0,170" "red 170,0,0" "brown 170,85,0"; do
  near "${want#* }" || { echo "FAIL: no ${want% *} pixels"; status=1; }
done
# The image's left column is black from its top to its bottom edge: the longest
# black run in the screenshot's column 3 (past the window's border and padding)
# is the image's height when it is shown whole and the terminal did not scroll.
height=$(sed -n 's/^screen [0-9]* x \([0-9]*\)$/\1/p' "$out/report.txt")
run=$(convert "$out/screenshot.png" -crop 1x600+3+0 txt:- | awk '
  NR > 1 { if ($0 ~ /#000000/) { n++; if (n > best) best = n } else n = 0 }
  END { print best + 0 }')
echo "== image height $height, black run in its left column $run"
[ -n "$height" ] && [ "$run" = "$height" ] || { echo "FAIL: image cut or scrolled"; status=1; }
[ "$status" = 0 ] && echo "OK: sixel detected and the curve colours shown"
exit "$status"
