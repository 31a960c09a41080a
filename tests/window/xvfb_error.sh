#!/usr/bin/env bash
# The start-up error in the window, under Xvfb, with no locale set: with a sheet missing the
# game shows its message in a small window of its own, drawn in the head-up line's font (which
# has the Japanese glyphs that X core fonts lack) and wrapped to the window, with its caption
# intact for the window manager; the exact text goes to standard error, and once the window is
# closed (Return) the game ends with status 1. A missing data file names the folders searched.
# Usage: xvfb_error.sh GAME_DIR DATA_RELATIVE (the installed data folder from the program's)
set -euo pipefail
game_dir=$1 data_relative=$2
source "$(dirname "$0")/common.sh"
work=$(mktemp -d)
game_pid= xvfb_pid= wm_pid=
trap 'kill $game_pid $xvfb_pid $wm_pid 2>/dev/null || true; rm -rf "$work"' EXIT
link_data "$game_dir" "$work"
rm "$work/Title.bmp"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share  # no settings of the machine
start_display
cd "$work"
env -u LANG -u LC_ALL -u LC_CTYPE "$game_dir/rilo" >out.txt 2>err.txt &
game_pid=$!

fail() {
  echo "$1"
  cat err.txt
  exit 1
}
# Sets box to the message window: the game's class, the game's caption (10 s at most).
message_window() {
  box=
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --classname "^rilo$" 2>/dev/null || true); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "りろもんマン" ] && box=$w
    done
    [ -n "$box" ] && return 0
    sleep 0.1
  done
  fail "no message window of the game's class and caption"
}
message_window
sleep 0.5
# Both names of the window carry the caption as UTF-8.
names=$(LANG=C.UTF-8 xprop -id "$box" WM_NAME _NET_WM_NAME)
[ "$(grep -c '= "りろもんマン"$' <<<"$names")" = 2 ] || fail "the caption is mangled: $names"
# A small window that the screen holds, with the text in several lines of dark ink.
read -r w h < <(xwininfo -id "$box" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
[ "$w" -le 640 ] && [ "$h" -le 480 ] || fail "the message window is $w x $h"
import -window "$box" box.png
lines=$(convert box.png -colorspace gray -threshold 50% -negate -crop "${w}x$((h - 60))+0+0" \
  -scale "1x$((h - 60))!" -threshold 1% txt:- | grep -c 'gray(255)' || true)
[ "$lines" -ge 40 ] || fail "the message has only $lines rows of ink"
# The exact text on standard error: the message in Japanese, the same in English, then the
# error's own in angle brackets, naming the folder the data was found in.
expected="エラーが発生しました。おそらく何かファイルが足りないのが原因です。もう1回アーカイブを同一ディレクトリに解凍し直して下さい。それでも解決しない場合、以下のメッセージを添えて製作者に連絡してください"
english="An error occurred, most likely because a file is missing. Unpack the archive again into one folder. If that does not help, please contact the makers with the message below"
[ "$(sed -n 1p err.txt)" = "$expected" ] || fail "standard error does not start with the message"
[ "$(sed -n 2p err.txt)" = "$english" ] || fail "standard error has not the message in English"
[ "$(sed -n 3p err.txt)" = "<File \"Title.bmp\" not found in \"$(pwd -P)\">" ] ||
  fail "standard error does not name the missing sheet and its folder"

# closes PID: Return on the message window, then the game ends with status 1.
closes() {
  focus "$box"
  xdotool key Return
  status=0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  wait "$1" || status=$?
  [ "$status" = 1 ] || fail "the game ended with status $status, not 1"
}
closes "$game_pid"
game_pid=

# No data anywhere: a copy of the program under another name, alone in a folder, started from an
# empty one, names the three folders it looked in (the working directory, its own, the installed
# data folder beside it). Its windows keep the game's class all the same.
mkdir -p "$work/elsewhere/bin" "$work/empty"
cp "$game_dir/rilo" "$work/elsewhere/bin/other-name"
cd "$work/empty"
SDL_VIDEO_X11_WMCLASS=another "$work/elsewhere/bin/other-name" >out.txt 2>err.txt &
game_pid=$!
message_window
sleep 0.5
installed=$(realpath -m "$work/elsewhere/bin/$data_relative")
[ "$(sed -n 3p err.txt)" = "<File \"Rilo-J.bmp\" not found in \"$(pwd -P)\", \"$(realpath "$work/elsewhere/bin")\", \"$installed\">" ] ||
  fail "the folders searched are not named in order: $(sed -n 3p err.txt)"
closes "$game_pid"
game_pid=
echo "start-up error window test passed"
