#!/usr/bin/env bash
# The window's picture under Xvfb: what the window shows is the client area of its F12
# screenshot scaled by whole numbers, pixel for pixel, in a window and in fullscreen (centred in
# black), and a click lands on the play field's pixel under the pointer. Once with the game's
# own choice of presenting (under Xvfb, without a graphics driver: whole-number scaling in
# software into the window's surface) and once through SDL's OpenGL renderer.
# Usage: xvfb_picture.sh GAME_DIR
set -euo pipefail
game_dir=$(cd "$1" && pwd)
source "$(dirname "$0")/common.sh"
work=$(mktemp -d)
game_pid= xvfb_pid= wm_pid=
trap 'kill $game_pid $xvfb_pid $wm_pid 2>/dev/null || true; rm -rf "$work"' EXIT
link_data "$game_dir" "$work"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$XDG_CONFIG_HOME/rilo"
printf 'cheat\n1\nfocuspause\n0\n' >"$XDG_CONFIG_HOME/rilo/rilo.ini"  # a click puts a tile
start_display
cd "$work"

fail() {
  echo "$1"
  cat game.log
  exit 1
}
# shot NAME: F12, the screenshot kept as NAME.
shot() {
  xdotool key F12
  for _ in $(seq 50); do [ -f rilo-0001.png ] && break; sleep 0.1; done
  [ -f rilo-0001.png ] || fail "F12 saved no screenshot"
  mv rilo-0001.png "$1.png"
}
# same A B: how many pixels differ.
same() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

check() {  # WHAT: one game, its window checked
  local what=$1
  "$game_dir/rilo" >game.log 2>&1 &
  game_pid=$!
  window=$(game_window) || fail "$what: no window"
  sleep 1
  focus "$window" || fail "$what: no focus"
  xdotool key Return  # paused: the picture stands still
  sleep 0.5
  read -r w h < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
  scale=$((w / 512))
  shot title
  import -window "$window" window.png
  convert title.png -sample $((100 * scale))% scaled.png
  differ=$(same window.png scaled.png)
  [ "$differ" = 0 ] || fail "$what: the window differs from the screenshot scaled by $scale in $differ pixels"

  # A click on view pixel (200, 100), client pixel (200, 141): the cell under it turns into a
  # tile, so what changed and the pixel clicked fit in one cell of 32 x 32 (the tile may share
  # some rows with what was there).
  xdotool mousemove --window "$window" $((scale * 200 + scale / 2)) $((scale * (41 + 100) + scale / 2)) click 1
  sleep 0.5
  shot clicked
  box=$(compare title.png clicked.png -compose src -highlight-color white -lowlight-color black diff.png 2>/dev/null;
        convert diff.png -format '%@' info:)
  read -r bw bh bx by < <(echo "$box" | awk -F'[x+]' '{print $1, $2, $3, $4}')
  span() { local lo=$(($1 < $3 ? $1 : $3)) hi=$(($1 + $2 > $3 + 1 ? $1 + $2 : $3 + 1)); echo $((hi - lo)); }
  [ "$bw" -gt 0 ] && [ "$(span "$bx" "$bw" 200)" -le 32 ] && [ "$(span "$by" "$bh" 141)" -le 32 ] ||
    fail "$what: the click changed $box, not the cell under client pixel (200, 141)"

  xdotool key F11
  sleep 1
  shot fullscreen
  import -window "$window" window.png
  read -r fw fh < <(identify -format '%w %h\n' window.png)
  fscale=$((fw / 512 < fh / 466 ? fw / 512 : fh / 466))
  convert fullscreen.png -sample $((100 * fscale))% -background black -gravity center -extent "${fw}x${fh}" scaled.png
  differ=$(same window.png scaled.png)
  [ "$differ" = 0 ] || fail "$what: fullscreen differs from the screenshot scaled by $fscale and centred in $differ pixels"
  kill -TERM "$game_pid"
  wait "$game_pid" || fail "$what: the game ended with an error"
  game_pid=
}

check "the game's own presenting"
SDL_RENDER_DRIVER=opengl check "the OpenGL renderer"
echo "window picture test passed"
