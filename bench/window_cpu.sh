#!/usr/bin/env bash
# The real window's cost on the title: starts the game under Xvfb (no GPU, as on a machine
# without a graphics driver) with a window manager, leaves it on the title and prints the share
# of one core the whole process (every thread) used over SECONDS, from its user and system time
# in /proc, then its peak resident memory (VmHWM in /proc) and how many OpenGL libraries it has
# loaded (in /proc's maps). The goals: about 1 %, under 45 MB, none. SDL_RENDER_DRIVER in the
# environment names the renderer to use instead of the game's own choice.
# Usage: bench/window_cpu.sh GAME_DIR [SECONDS]
set -euo pipefail
game_dir=$(cd "$1" && pwd)
seconds=${2:-10}
for tool in Xvfb xdpyinfo xdotool openbox; do
  command -v "$tool" >/dev/null || { echo "window_cpu: $tool is not installed" >&2; exit 2; }
done
source "$(dirname "$0")/../tests/window/common.sh"
work=$(mktemp -d)
game_pid= xvfb_pid= wm_pid=
trap 'kill $game_pid $wm_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
for f in "$game_dir"/*.bmp "$game_dir"/*.wav "$game_dir"/*.vbm "$game_dir"/*.wdt; do ln -s "$f" "$work/"; done
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data  # no settings of the machine

start_display
cd "$work"
"$game_dir/rilo" >game.log 2>&1 &
game_pid=$!
game_window >/dev/null || { echo "window_cpu: no window" >&2; cat game.log >&2; exit 1; }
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
  'BEGIN { printf "window on the title: %.2f %% of one core (all threads, %.1f s)\n", 100 * t / hz / (s1 - s0), s1 - s0 }'
awk '/^VmHWM:/ { printf "window peak resident memory: %.1f MB (VmHWM)\n", $2 / 1024 }' "/proc/$game_pid/status"
echo "window OpenGL libraries: $(grep -cE '/(libGL|libGLX|libEGL|libLLVM|libgallium)[^/]*$|_dri\.so$' "/proc/$game_pid/maps" || true) loaded"
