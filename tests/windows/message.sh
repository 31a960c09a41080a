#!/usr/bin/env bash
# The start-up error of the Windows build under Wine, on Xvfb: with its glyph atlas missing the
# game shows Windows' own message box with the start-up message (the exact text also on
# standard error, in lines ending in CR LF, the error naming the file), and once the box is
# closed (Return) it ends with status 1.
# Usage: message.sh PACKAGE_DIR
set -euo pipefail
package=$1
source "$(dirname "$0")/../window/common.sh"
work=$(mktemp -d)
game_pid= xvfb_pid= wm_pid=
trap 'kill $game_pid $xvfb_pid $wm_pid 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/game"
cp -r "$package"/. "$work/game/"
rm "$work/game/Labels.glyphs"
start_display
cd "$work"
wine game/rilo.exe >out.txt 2>err.txt &
game_pid=$!
fail() {
  echo "$1"
  cat err.txt
  exit 1
}
box=
for _ in $(seq 100); do
  for w in $(xdotool search --onlyvisible --name "^りろもんマン$" 2>/dev/null || true); do box=$w; done
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no message box"
sleep 1
import -window "$box" box.png
read -r w h < <(identify -format '%w %h\n' box.png)
[ "$w" -ge 200 ] && [ "$h" -ge 100 ] || fail "the message box is $w x $h"
expected="エラーが発生しました。おそらく何かファイルが足りないのが原因です。もう1回アーカイブを同一ディレクトリに解凍し直して下さい。それでも解決しない場合、以下のメッセージを添えて製作者に連絡してください"
crlf_lines err.txt || fail "standard error does not end its lines in CR LF"
tr -d '\r' <err.txt >err-lines.txt
[ "$(grep -c -xF "$expected" err-lines.txt)" = 1 ] || fail "standard error does not hold the message"
english="An error occurred, most likely because a file is missing. Unpack the archive again into one folder. If that does not help, please contact the makers with the message below"
[ "$(grep -A1 -xF "$expected" err-lines.txt | tail -n 1)" = "$english" ] || fail "the message is not followed by its English"
grep -q '^<.*Labels\.glyphs.*not found in .*>$' err-lines.txt || fail "standard error does not name the missing file"
focus "$box"
xdotool key Return
status=0
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
wait "$game_pid" || status=$?
game_pid=
[ "$status" = 1 ] || fail "the game ended with status $status, not 1"
echo "Windows start-up error test passed"
