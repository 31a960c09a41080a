#!/usr/bin/env bash
# The real window under Xvfb with a window manager: it opens with its caption and a
# whole-number scale of its client area, reads its settings from the desktop's settings folder
# (here binding the quit key to Escape, by name, with a problem that the title shows as the
# headless runner does) and the best score from its data folder (the title shows it too), has
# the class the desktop entry names, takes keys (F11 toggles fullscreen, F12 saves a
# screenshot, Escape quits), and pauses when it loses the focus. With `fullscreen` 1 it opens
# fullscreen, and F11 brings the window back.
# Usage: xvfb_smoke.sh GAME_DIR
set -euo pipefail
game_dir=$1
source "$(dirname "$0")/common.sh"
entry=$(cd "$(dirname "$0")/../../packaging" && pwd)/rilo.desktop  # the menu entry
work=$(mktemp -d)
game_pid= xvfb_pid= wm_pid= other_pid=
trap 'kill $game_pid $xvfb_pid $wm_pid $other_pid 2>/dev/null || true; rm -rf "$work"' EXIT
link_data "$game_dir" "$work"

start_display
# The game's own folders, away from the machine's: settings from here, nothing kept elsewhere.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$XDG_CONFIG_HOME/rilo"
# Both buttons on one: a problem the title shows (the default buttons are used).
printf 'keyquit\nescape\npadjump\n1\n' >"$XDG_CONFIG_HOME/rilo/rilo.ini"
mkdir -p "$XDG_DATA_HOME/rilo"
printf '4321\n' >"$XDG_DATA_HOME/rilo/best"

cd "$work"
# The window's class is the game's own, whatever the environment says.
SDL_VIDEO_X11_WMCLASS=another "$game_dir/rilo" --record play.txt >game.log 2>&1 &
game_pid=$!
window=$(game_window) || { echo "no window with the caption"; cat game.log; exit 1; }
sleep 1
# The menu entry's StartupWMClass names the window's class (X: WM_CLASS, instance and class).
entry_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$entry_class" ] || { echo "the desktop entry has no StartupWMClass"; exit 1; }
wm_class=$(xprop -id "$window" WM_CLASS)
[ "$wm_class" = "WM_CLASS(STRING) = \"$entry_class\", \"$entry_class\"" ] ||
  { echo "the window's $wm_class, the desktop entry's StartupWMClass=$entry_class"; exit 1; }
# Whole-number scale: the client area is a multiple of 512 x 466.
read -r w h < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
[ $((w % 512)) -eq 0 ] && [ $((h % 466)) -eq 0 ] && [ $((w / 512)) -eq $((h / 466)) ] ||
  { echo "client area $w x $h is not a whole-number scale of 512 x 466"; exit 1; }

geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}'; }
windowed=$(geometry)
focus "$window"
xdotool key F11
sleep 1
[ "$(geometry)" = "1280x1024" ] || { echo "F11 gave $(geometry), not the whole screen"; exit 1; }
xdotool key F11
sleep 1
[ "$(geometry)" = "$windowed" ] || { echo "F11 again gave $(geometry), not $windowed"; exit 1; }

focus "$window"
xdotool key F12
for _ in $(seq 50); do [ -f rilo-0001.png ] && break; sleep 0.1; done
[ -f rilo-0001.png ] || { echo "F12 saved no screenshot"; exit 1; }
size=$(identify -format '%w %h' rilo-0001.png)
[ "$size" = "512 466" ] || { echo "screenshot is $size"; exit 1; }
# The title shows something besides black, and the key line is lime.
colours=$(convert rilo-0001.png -format '%k' info:)
[ "$colours" -gt 8 ] || { echo "the client area shows only $colours colours"; exit 1; }
convert rilo-0001.png -crop 512x41+0+425 -format '%[fx:maxima.g]' info: | grep -q '^1' ||
  { echo "no lime key line"; exit 1; }
# The best score's line of the title (view rows 290 ... 305), as the headless runner draws it.
"$game_dir/rilo-sim" --data "$game_dir" --data-home "$XDG_DATA_HOME" --ini "$XDG_CONFIG_HOME/rilo/rilo.ini" \
  --steps 150 --png headless.png 2>headless.log
convert rilo-0001.png -crop 512x16+0+331 +repage window-best.png
convert headless.png -crop 512x16+0+331 +repage headless-best.png
differ=$(compare -metric AE window-best.png headless-best.png null: 2>&1 || true)
[ "$differ" = 0 ] || { echo "the title's best score differs from the headless one ($differ pixels)"; exit 1; }
convert window-best.png -format '%[fx:maxima.r]' info: | grep -q '^0$' &&
  { echo "the title shows no best score"; exit 1; }
# The settings problem: on standard error as the runner says it, and on the title's notice line
# (three rows, view rows 182 ... 233) as the runner draws it; a picture of the same moment
# without the problem has none of it.
problem="rilo: $XDG_CONFIG_HOME/rilo/rilo.ini: padshot and padjump are both button 1; the default buttons are used"
[ "$(head -n 1 game.log)" = "$problem" ] || { echo "standard error does not say the problem:"; cat game.log; exit 1; }
[ "$(cat headless.log)" = "$problem" ] || { echo "the runner does not say the problem:"; cat headless.log; exit 1; }
convert rilo-0001.png -crop 512x52+0+223 +repage window-notice.png
convert headless.png -crop 512x52+0+223 +repage headless-notice.png
differ=$(compare -metric AE window-notice.png headless-notice.png null: 2>&1 || true)
[ "$differ" = 0 ] || { echo "the title's notice differs from the headless one ($differ pixels)"; exit 1; }
"$game_dir/rilo-sim" --data "$game_dir" --data-home "$XDG_DATA_HOME" --steps 150 --png clean.png
convert clean.png -crop 512x52+0+223 +repage clean-notice.png
differ=$(compare -metric AE window-notice.png clean-notice.png null: 2>&1 || true)
[ "$differ" -gt 1000 ] || { echo "the title shows no notice ($differ pixels differ from a title without)"; exit 1; }

# Another window takes the focus: the game pauses (the recording keeps it as a pause key).
xmessage -geometry +0+0 "focus" >/dev/null 2>&1 &
other_pid=$!
sleep 0.5
other=$(xdotool search --name "xmessage" | head -n 1)
focus "$other"
sleep 0.5
for _ in $(seq 10); do
  focus "$window" || true
  sleep 0.2
  xdotool key --window "$window" Escape 2>/dev/null || true
  for _ in $(seq 10); do kill -0 "$game_pid" 2>/dev/null || break 2; sleep 0.1; done
done
if kill -0 "$game_pid" 2>/dev/null; then echo "Escape did not end the game"; kill "$game_pid"; exit 1; fi
wait "$game_pid" || { echo "the game ended with an error"; cat game.log; exit 1; }
grep -q " down 13$" play.txt || { echo "losing the focus did not pause"; cat play.txt; exit 1; }
grep -q "^1 keys 37 39 38 40 90 88 13 65 27 1 2$" play.txt || { echo "the settings folder's keys were not used"; cat play.txt; exit 1; }
grep -q " down 27$" play.txt || { echo "the Escape key was not taken"; exit 1; }

# Started fullscreen by the settings file; F11 gives the window its whole-number scale.
printf 'fullscreen\n1\n' >"$XDG_CONFIG_HOME/rilo/rilo.ini"
"$game_dir/rilo" >game.log 2>&1 &
game_pid=$!
window=$(game_window) || { echo "no window with fullscreen 1"; cat game.log; exit 1; }
for _ in $(seq 30); do [ "$(geometry)" = "1280x1024" ] && break; sleep 0.1; done
[ "$(geometry)" = "1280x1024" ] || { echo "fullscreen 1 opened $(geometry), not the whole screen"; exit 1; }
focus "$window"
xdotool key F11
sleep 1
[ "$(geometry)" = "$windowed" ] || { echo "F11 after fullscreen 1 gave $(geometry), not $windowed"; exit 1; }
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
echo "window smoke test passed"
