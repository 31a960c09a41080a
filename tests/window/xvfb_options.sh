#!/usr/bin/env bash
# The options screen in the real window under Xvfb, against the headless runner: on the title F1
# opens it, shot is bound to K (down to its row, Return, K) and Escape closes it, which saves
# rilo.ini in the per-user folder; then K starts stage 1 and shoots, with an F12 screenshot
# while the shots fly. The runner replays the recording: its picture at the step of the
# screenshot must equal it pixel for pixel, shots included.
# Usage: xvfb_options.sh GAME_DIR
set -euo pipefail
game_dir=$(cd "$1" && pwd)
source "$(dirname "$0")/common.sh"
work=$(mktemp -d)
game_pid= xvfb_pid= wm_pid=
trap 'kill $game_pid $xvfb_pid $wm_pid 2>/dev/null || true; [ -n "${OPTIONS_KEEP:-}" ] || rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share  # no settings of the machine
start_display
mkdir "$work/here"
link_data "$game_dir" "$work/here"
cd "$work/here"
fail() {
  echo "$1"
  cat game.log
  exit 1
}
"$game_dir/rilo" --record play.txt >game.log 2>&1 &
game_pid=$!
window=$(game_window) || fail "no window"
focus "$window"
sleep 1
key() { xdotool keydown --window "$window" "$1"; sleep "$2"; xdotool keyup --window "$window" "$1"; }
sleep 1.5  # the title takes the shot key after 100 steps
for k in F1 Down Down Down Down Down Return k Escape; do key "$k" 0.1; sleep 0.1; done
sleep 0.3
printf 'keyshot\nK\n' | cmp -s - "$XDG_CONFIG_HOME/rilo/rilo.ini" || fail "closing the screen saved no keyshot K"
key z 0.1  # no shot now: the title stays
sleep 0.5
key k 0.1  # start stage 1
sleep 3
for _ in 1 2 3; do key k 0.1; sleep 0.1; done
xdotool keydown --window "$window" k
sleep 0.05
xdotool key --window "$window" F12
xdotool keyup --window "$window" k
sleep 0.5
xdotool key --window "$window" q
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "Q did not end the game"
wait "$game_pid" || fail "the game ended with an error"
game_pid=
[ -f rilo-0001.png ] || fail "F12 saved no screenshot"
shot_step=$(awk '$2 == "down" && $3 == 123 {print $1; exit}' play.txt)
[ -n "$shot_step" ] || fail "the recording has no F12"
grep -q '^[0-9]* down 112$' play.txt || fail "the recording has no F1"
# The runner saves its own choices beside it, not into the data folder.
sim() { "$game_dir/rilo-sim" --data "$game_dir" --config-home "$work/runner" --input play.txt "$@"; }
sim --steps $((shot_step - 1)) --png runner.png --dump runner.json
grep -q '"Stage":1' runner.json || fail "K did not start stage 1 in the replay"
grep -q '"class":"TNTama"' runner.json || fail "no shot flies in the replay"
differ=$(compare -metric AE rilo-0001.png runner.png null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the screenshot differs from the runner's picture in $differ pixels"
printf 'keyshot\nK\n' | cmp -s - "$work/runner/rilo/rilo.ini" || fail "the runner saved another file"
echo "window options test passed"
