#!/usr/bin/env bash
# The real window's cost on the title: starts the game under Xvfb (no GPU, so SDL meets Mesa's
# software GL, as on a machine without a graphics driver) with a window manager, leaves it on
# the title and prints the share of one core the whole process (every thread) used over
# SECONDS, from its user and system time in /proc. The goal is at most 30 %.
# Usage: bench/window_cpu.sh GAME_DIR [SECONDS]
set -euo pipefail
game_dir=$(cd "$1" && pwd)
seconds=${2:-10}
for tool in Xvfb xdpyinfo xdotool; do
  command -v "$tool" >/dev/null || { echo "window_cpu: $tool is not installed" >&2; exit 2; }
done
work=$(mktemp -d)
game_pid= xvfb_pid= wm_pid=
trap 'kill $game_pid $wm_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
for f in "$game_dir"/*.bmp "$game_dir"/*.wav "$game_dir"/*.vbm "$game_dir"/*.wdt; do ln -s "$f" "$work/"; done

display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm_pid=$!
fi
sleep 0.5

cd "$work"
"$game_dir/rilo" >game.log 2>&1 &
game_pid=$!
for _ in $(seq 100); do
  xdotool search --classname "^rilo$" >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --classname "^rilo$" >/dev/null 2>&1 || { echo "window_cpu: no window" >&2; cat game.log >&2; exit 1; }
sleep 2  # start-up and the first frames are not part of the idle title

ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
s1=$(date +%s.%N)
kill -0 "$game_pid" 2>/dev/null || { echo "window_cpu: the game ended" >&2; cat game.log >&2; exit 1; }
awk -v t="$((t1 - t0))" -v hz="$hz" -v s0="$s0" -v s1="$s1" \
  'BEGIN { printf "window on the title: %.1f %% of one core (all threads, %.1f s)\n", 100 * t / hz / (s1 - s0), s1 - s0 }'
