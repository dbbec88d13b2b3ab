# SPDX-License-Identifier: MIT
# Sourced by the benchmarks' scripts: the program started in a private tmux of
# 80 x 25 as a user starts it, and a wait for a text on its screen. The caller sets
# program, data and socket first, may set launcher (a command the program is started
# through, such as a taskset), and may define missing_text (called with the text not
# seen; by default it says so and exits 1).
tmux_() { tmux -u -f /dev/null -L "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT

tmux_ new-session -d -s rate -x 80 -y 25 \
  "cd '$data' && TERM=tmux-256color COLORTERM= LANG=C.UTF-8 ${launcher:-} '$program'"

if ! declare -F missing_text >/dev/null; then
  missing_text() {
    echo "no \"$1\" on the screen" >&2
    exit 1
  }
fi

wait_for() {
  for _ in $(seq 100); do
    tmux_ capture-pane -p -t rate: | grep -q "$1" && return 0
    sleep 0.1
  done
  missing_text "$1"
}
