#!/usr/bin/env bash
# The real window at rest under Xvfb: what it asks the window system to draw is counted with the
# X DAMAGE extension (count_draws.py). On the title, once the logo has come to rest, only the
# blinking invitation changes, so it draws a few times a second, never every frame; in a paused
# game it draws nothing at all. Without a graphics driver (no /dev/dri, no NVIDIA device) it
# draws in software and loads no OpenGL library; SDL_RENDER_DRIVER=opengl still has it draw
# through OpenGL.
# Usage: xvfb_rest.sh GAME_DIR
set -euo pipefail
game_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
work=$(mktemp -d)
game_pid= xvfb_pid= wm_pid=
trap 'kill $game_pid $wm_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
link_data "$game_dir" "$work"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data  # no settings of the machine
draws() { /usr/bin/python3 "$here/count_draws.py" "$window" "$1"; }
opengl() { grep -cE '/(libGL|libGLX|libEGL|libLLVM|libgallium)[^/]*$|_dri\.so$' "/proc/$game_pid/maps" || true; }

start_display
cd "$work"
"$game_dir/rilo" >game.log 2>&1 &
game_pid=$!
window=$(game_window) || { echo "no window"; cat game.log; exit 1; }
focus "$window"
sleep 3  # the logo drops in and comes to rest

title=$(draws 3)
echo "title: $title drawings in 3 s"
# The invitation blinks twice a second (each change a few rectangles); every frame would be
# some 180.
[ "$title" -le 20 ] || { echo "the still title is drawn $title times in 3 s"; exit 1; }
[ -d /dev/dri ] || ls /dev/nvidia* >/dev/null 2>&1 || [ "$(opengl)" = 0 ] ||
  { echo "OpenGL libraries loaded for the software path:"; grep -E 'GL|LLVM|gallium|_dri' "/proc/$game_pid/maps"; exit 1; }

xdotool keydown z  # held over a few steps, which read the keys' state
sleep 0.2
xdotool keyup z
sleep 2
xdotool keydown Right  # the hero walks: the view scrolls, every frame changes
sleep 0.5
playing=$(draws 1)
xdotool keyup Right
echo "playing: $playing drawings in 1 s"
[ "$playing" -ge 10 ] || { echo "a game in play is drawn only $playing times a second"; exit 1; }
xdotool key Return
sleep 0.5
paused=$(draws 3)
echo "paused: $paused drawings in 3 s"
[ "$paused" = 0 ] || { echo "a paused game is drawn $paused times in 3 s"; exit 1; }
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true

# A renderer named by SDL_RENDER_DRIVER is used as it is: here OpenGL, through Mesa.
SDL_RENDER_DRIVER=opengl "$game_dir/rilo" >game.log 2>&1 &
game_pid=$!
window=$(game_window) || { echo "no window with SDL_RENDER_DRIVER=opengl"; cat game.log; exit 1; }
sleep 1
[ "$(opengl)" != 0 ] || { echo "SDL_RENDER_DRIVER=opengl loaded no OpenGL library"; exit 1; }
echo "ok"
