# SPDX-License-Identifier: MIT
# The curve plot in pixels: a terminal emulator in its sixel mode, on a virtual X
# display, runs the program from a copy of data/; the settings dialog on its
# defaults, a key for the pause menu and "g" plot; a screenshot then shows the
# curves in the exact green, blue and red of the text mode on black, and nothing
# but those. A key returns to the text screen, repainted whole with no pixel of
# the image left. Then, with COLORTERM=truecolor, the text in the exact text-mode
# grey. Skips where the emulator, the X server or xwd is missing.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"

program=$E2E_BIN
source_dir=$E2E_SRC
for tool in xterm Xvfb xwd perl; do
  command -v "$tool" >/dev/null ||
    e2e_skip "the sixel end-to-end test needs $tool (packages xterm, xvfb, x11-apps)"
done
# $3: the key relay (tests/e2e/pty_relay.cpp, built with the tests).
relay=$(realpath "${3:?the key relay is the third argument}")

# GRUMBOLT_SCREENSHOTS=DIR keeps the screenshots (as PNG, where convert is at hand)
# and the program's output there, to look at.
work=$E2E_TMP
pids=()
e2e_on_exit() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}
e2e_on_fail() {
  echo "--- the emulator's messages:"
  cat "$work/xterm.log" 2>/dev/null
  echo "--- processes: $(ps -o pid=,stat=,etime=,comm= -C xterm,pty_relay,grumbolt 2>/dev/null | tr '\n' ';')"
  if [ -s "$work/log" ]; then
    echo "--- the program's output, last bytes:"
    tail -c 600 "$work/log" | cat -v
    echo
  fi
}

# The number of bytes the program has written so far, and a wait until text has
# appeared after a given byte count.
log_size() { stat -c %s "$work/log"; }
wait_for_output() {
  local text=$1 after=${2:-0}
  e2e_wait_until "tail -c +$((after + 1)) '$work/log' | grep -aqF -- '$text'" "${3:-10}"
}
# Waits until the program has written nothing for half a second.
quiet_for_half_a_second() {
  local before
  before=$(log_size)
  sleep 0.5
  [ "$(log_size)" = "$before" ]
}
wait_for_quiet() {
  e2e_retry 20 quiet_for_half_a_second || e2e_fail "the program never stopped writing"
}
type_keys() { printf '%b' "$1" >"$work/keys"; }

mkfifo "$work/keys"
: >"$work/log"
cp "$source_dir"/data/* "$work/run/"

# A display number of the server's own choosing, so tests can run side by side.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
e2e_wait_until "[ -s '$work/display' ]" 10
display=$(head -n 1 "$work/display")
export DISPLAY=":$display"

# The program in a new terminal window, with a fresh log; arguments are settings of
# the environment (NAME=VALUE) for the program.
start_in_terminal() {
  : >"$work/log"
  rm -f "$work/status"
  # Set inside the window: the terminal emulator does not hand COLORTERM on.
  # A UTF-8 locale for the emulator, whatever the caller's: the program needs a terminal
  # that shows UTF-8.
  (cd "$work/run" && exec env LC_ALL=C.UTF-8 xterm -ti vt340 -geometry 80x25+0+0 -e env "$@" "$relay" \
    "$work/keys" "$work/log" "$work/status" "$program" --seed 1) >"$work/xterm.log" 2>&1 &
  pids+=($!)
}
expect_exit_zero() {
  e2e_wait_until "[ -s '$work/status' ]" 10
  [ "$(cat "$work/status")" = 0 ] || e2e_fail "exit status $(cat "$work/status")"
}

start_in_terminal

# The program asks the terminal about its graphics as it starts.
# A terminal emulator and a sanitizer's build can take long to start on a loaded
# machine: the first output is waited for longer than the rest.
wait_for_output $'\e[c' 0 30
# Enter at each prompt of the settings dialog and at "Go!": a run on the defaults.
# Each prompt is looked for after the key before it, by a word of its own (the
# frames leave out the blanks a cleared screen shows already).
mark=0
for prompt in 'Millisekunden' 'breit' '...und' 'Graswuchs(' 'Kaninchen(' 'chse(0-' 'Go!'; do
  wait_for_output "$prompt" "$mark" 15
  mark=$(log_size)
  type_keys '\r'
done
# Let the history gather a good many samples, then the pause menu and the plot.
sleep 1
mark=$(log_size)
type_keys 'x'
wait_for_output 'g=Graph' "$mark"
mark=$(log_size)
type_keys 'g'
wait_for_output $'\eP0;1q' "$mark"
# At delay 0 the whole plot is drawn at once; its last frame goes out before the
# wait for a key.
wait_for_quiet

# The colours in the screenshot's top-left 640 x 480 pixels (where the terminal's
# window and the image lie), as "r g b count" lines, parsed from the X dump.
histogram() {
  perl -e '
    local $/; my $d = <STDIN>;
    my @h = unpack("N25", $d);
    my ($hsize, $width, $height, $order, $bpp, $bpl) = @h[0, 4, 5, 7, 11, 12];
    my ($rm, $gm, $bm, $ncolors) = @h[14, 15, 16, 19];
    die "unexpected dump: $bpp bits a pixel\n" unless $bpp == 32;
    my $shift = sub { my $m = shift; my $s = 0; $s++ until ($m >> $s) & 1; $s };
    my ($rs, $gs, $bs) = map { $shift->($_) } $rm, $gm, $bm;
    my $base = $hsize + 12 * $ncolors;
    my %count;
    for my $y (0 .. ($height < 480 ? $height : 480) - 1) {
      my @row = unpack(($order ? "N" : "V") . "640", substr($d, $base + $y * $bpl, 4 * 640));
      for my $v (@row[0 .. ($width < 640 ? $width : 640) - 1]) {
        $count{join " ", ($v & $rm) >> $rs, ($v & $gm) >> $gs, ($v & $bm) >> $bs}++;
      }
    }
    print "$_ $count{$_}\n" for sort { $count{$b} <=> $count{$a} } keys %count;
  ' <"$1"
}
# The pixels within two steps of an exact colour (67 % comes back as 171, say).
count_near() {
  awk -v r="$2" -v g="$3" -v b="$4" '
    function near(a, w) { return a - w <= 2 && w - a <= 2 }
    near($1, r) && near($2, g) && near($3, b) { n += $4 }
    END { print n + 0 }' "$1"
}

# A screenshot as $1.xwd and its colours as $1.colours, kept as a PNG where asked.
screenshot() {
  xwd -root -silent >"$work/$1.xwd" || e2e_fail "no screenshot"
  histogram "$work/$1.xwd" >"$work/$1.colours" || e2e_fail "the screenshot could not be read"
  if command -v convert >/dev/null && [ -n "${GRUMBOLT_SCREENSHOTS:-}" ]; then
    mkdir -p "$GRUMBOLT_SCREENSHOTS"
    convert "xwd:$work/$1.xwd" "png:$GRUMBOLT_SCREENSHOTS/$2.png"
  fi
}
# The program has written its last frame, but the terminal emulator may still be
# drawing it on a loaded machine: screenshots are taken until CHECK finds the screen
# as it must be, for up to 20 s; a screen that never gets so fails with CHECK's
# reason. CHECK NAME sets $why when the screenshot NAME is not right.
screen_settles() {
  local check=$1 name=$2 png=$3 deadline=$((SECONDS + 20))
  until screenshot "$name" "$png" && "$check" "$name"; do
    ((SECONDS < deadline)) || e2e_fail "$why"
    sleep 0.5
  done
}

# The curves in the exact colours on black, nothing else: no text, no glyphs, no
# colour of the terminal's own palette; only the window's border is white on the
# root's black.
plot_shown() {
  local colour n black other border
  why=
  for colour in "green 0 170 0" "blue 0 0 170" "red 170 0 0"; do
    set -- $colour
    n=$(count_near "$work/plot.colours" "$2" "$3" "$4")
    ((n >= 200)) || why+="the plot shows $n $1 pixels; "
  done
  black=$(count_near "$work/plot.colours" 0 0 0)
  ((black >= 640 * 480 * 9 / 10)) || why+="the plot is not on black ($black black pixels); "
  other=$(awk '
    function near(a, w) { return a - w <= 2 && w - a <= 2 }
    function exact(r, g, b) { return near($1, r) && near($2, g) && near($3, b) }
    !(exact(0, 0, 0) || exact(0, 170, 0) || exact(0, 0, 170) || exact(170, 0, 0) ||
      exact(255, 255, 255)) { n += $4 }
    END { print n + 0 }' "$work/plot.colours")
  ((other == 0)) || why+="the plot shows $other pixels of other colours; "
  border=$(count_near "$work/plot.colours" 255 255 255)
  ((border <= 4 * (640 + 480))) || why+="the plot shows $border white pixels, more than a border; "
  [ -z "$why" ]
}
screen_settles plot_shown plot sixel-plot
echo "== colours of the plot screenshot"
head -8 "$work/plot.colours"
log_tail=$(tail -c +$((mark + 1)) "$work/log" | cat -v)
for register in '#2;2;0;67;0' '#1;2;0;0;67' '#4;2;67;0;0'; do
  [[ $log_tail == *"$register"* ]] || e2e_fail "no colour register $register in the image"
done

# A key leaves the plot: the text screen comes back whole and the image is gone.
mark=$(log_size)
type_keys 'q'
wait_for_output 'g=Graph' "$mark"
wait_for_quiet
# No pixel of the image left, and the text in its colours.
text_shown() {
  local colour n text_colours
  why=
  for colour in "green 0 170 0" "blue 0 0 170" "red 170 0 0"; do
    set -- $colour
    n=$(count_near "$work/text.colours" "$2" "$3" "$4")
    ((n == 0)) || why+="$n $1 pixels of the image stayed on the text screen; "
  done
  text_colours=$(wc -l <"$work/text.colours")
  ((text_colours >= 4)) || why+="the text screen shows only $text_colours colours; "
  [ -z "$why" ]
}
screen_settles text_shown text sixel-text

type_keys '\e'
expect_exit_zero
[ -n "${GRUMBOLT_SCREENSHOTS:-}" ] && cp "$work/log" "$GRUMBOLT_SCREENSHOTS/sixel-output.log"

# With COLORTERM promising direct colour, the text is the text mode's own light
# grey (170, 170, 170), not the terminal's grey for its colour 7.
start_in_terminal COLORTERM=truecolor
wait_for_output 'Millisekunden' 0 30
wait_for_quiet
grey_shown() {
  local grey
  grey=$(count_near "$work/direct.colours" 170 170 170)
  why="the text shows $grey pixels of the exact light grey"
  ((grey >= 500))
}
screen_settles grey_shown direct direct-colour
[[ $(tail -c +1 "$work/log" | cat -v) == *'38;2;170;170;170;48;2;0;0;0m'* ]] ||
  e2e_fail "the colours were not sent as RGB values"
type_keys '\e'
expect_exit_zero
e2e_pass
