#!/usr/bin/env bash
# The files the window writes, under Xvfb. A recording the game cannot make (its name in use,
# empty or too long for its folder) and a replay it cannot read are refused before the window
# opens (status 2); what a killed recording of that name left beside it is removed. Started from a folder without the
# data files, the game reads them from its own folder but writes where it was started: F12
# takes the first screenshot name that nothing uses (a folder and a file hold the first two) and
# names it in the caption, and --record keeps a recording there that the headless runner plays.
# On a full disk (a limit on file sizes) F12 and the recording fail with one line on standard
# error and a note in the caption, leave no file, and the game plays on.
# Usage: xvfb_files.sh GAME_DIR
set -euo pipefail
game_dir=$1
source "$(dirname "$0")/common.sh"
work=$(mktemp -d)
game_pid= xvfb_pid= wm_pid=
trap 'kill $game_pid $xvfb_pid $wm_pid 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share  # no settings of the machine
start_display

# Fails with what the folder holds and what the game said.
fail() {
  echo "$1"
  ls -la
  [ -f log ] && cat log
  exit 1
}
caption() { xdotool getwindowname "$window" 2>/dev/null; }
# Waits until the caption holds $1 (5 s at most).
caption_shows() {
  for _ in $(seq 50); do case "$(caption)" in *"$1"*) return 0 ;; esac; sleep 0.1; done
  return 1
}
# Ends the game as the desktop does (SDL turns the signal into closing its window) and waits
# for it; fails when it does not end with status 0. (No quit key: a key still held when the
# next game's window takes the focus would reach that game.)
quit() {
  kill -TERM "$game_pid"
  wait "$game_pid" || fail "the game ended with an error"
  game_pid=
}
# Waits until the game's standard error holds the line $1 (2 s at most).
log_has() {
  for _ in $(seq 20); do grep -qxF "$1" log && return 0; sleep 0.1; done
  return 1
}
no_part_files() {
  local left
  left=$(find . -name '*.part')
  [ -z "$left" ] || fail "temporary files left: $left"
}

# ---- Command lines refused before any window opens
mkdir "$work/here" && cd "$work/here"
echo mine >taken.txt
long=$(printf 'r%.0s' $(seq 300))
for case in "--replay .|it is a folder" "--record taken.txt|a file of that name exists" \
  "--record $long|its name has 300 bytes, more than the 255 its folder takes"; do
  status=0
  "$game_dir/rilo" ${case%%|*} >log 2>&1 || status=$?
  [ $status -eq 2 ] && grep -qF "${case#*|}" log || fail "rilo ${case%%|*} gave status $status"
done
status=0
"$game_dir/rilo" --record "" >log 2>&1 || status=$?
[ $status -eq 2 ] && grep -qF 'rilo: Cannot write "": not a file name' log || fail "rilo --record '' gave status $status"
[ "$(cat taken.txt)" = mine ] && [ "$(ls -A)" = "log
taken.txt" ] || fail "a refused command line left files"
rm log taken.txt

# ---- Writing where the game was started
mkdir rilo-0001.png
echo mine >rilo-0002.png
# What a recording of that name left when its game was killed goes; one still being written stays.
sh -c 'exit 0' & gone=$!
wait $gone
echo stale >".play.txt.$gone.0.part"
echo live >".play.txt.$$.0.part"
"$game_dir/rilo" --record play.txt >log 2>&1 &
game_pid=$!
window=$(game_window) || fail "no window with the caption"
[ ! -e ".play.txt.$gone.0.part" ] || fail "the temporary file of a game that is gone was left"
[ "$(cat ".play.txt.$$.0.part")" = live ] || fail "the temporary file of a live process was removed"
rm ".play.txt.$$.0.part"
sleep 1
focus "$window" || fail "the window takes no focus"
xdotool key F12
caption_shows "saved rilo-0003.png" || fail "the caption shows \"$(caption)\", not the screenshot saved"
[ "$(identify -format '%w %h' rilo-0003.png)" = "512 466" ] || fail "no screenshot rilo-0003.png of 512 x 466"
[ "$(cat rilo-0002.png)" = mine ] || fail "rilo-0002.png was replaced"
# Every name taken: nothing is overwritten, and the caption says so.
printf 'rilo-%04d.png\n' $(seq 4 99999) | xargs touch
xdotool key F12
caption_shows "are all taken" || fail "the caption shows \"$(caption)\", not that every name is taken"
log_has "rilo: Cannot save a screenshot: rilo-0001.png ... rilo-99999.png are all taken" ||
  fail "no line on standard error for the names all taken"
[ ! -s rilo-99999.png ] || fail "rilo-99999.png was overwritten"
find . -name 'rilo-*.png' -newer rilo-0003.png -size +0 | grep -q . && fail "a screenshot was written over a name in use"
xdotool key z  # a key for the recording
sleep 0.5
quit
[ -f play.txt ] || fail "no recording where the game was started"
no_part_files
[ ! -e "$game_dir/play.txt" ] && [ ! -e "$game_dir/rilo-0001.png" ] || fail "a file was written into the game's folder"
steps=$(grep -v '^#' play.txt | tail -n 1 | cut -d' ' -f1)
"$game_dir/rilo-sim" --input play.txt --steps "$steps" >/dev/null 2>sim.log ||
  { cat sim.log; fail "the headless runner does not play the recording"; }

# ---- A full disk: no file may grow beyond 1 KiB (the signal ignored, so writes fail instead)
mkdir "$work/full" && cd "$work/full"
(
  trap '' XFSZ
  ulimit -f 1
  exec "$game_dir/rilo" --record play.txt
) > >(cat >log) 2>&1 &
game_pid=$!
window=$(game_window) || fail "no window with the caption"
sleep 1
focus "$window" || fail "the window takes no focus"
xdotool key F12
caption_shows "File too large" || fail "the caption shows \"$(caption)\", not why the screenshot failed"
log_has 'rilo: Cannot write "rilo-0001.png": File too large' || fail "no line on standard error for F12"
# Keys until the recording outgrows the limit (A switches auto-fire: no other effect).
xdotool key --delay 10 --repeat 120 a
caption_shows "the play is not recorded" || fail "the caption shows \"$(caption)\", not the recording lost"
log_has 'rilo: Cannot write "play.txt": File too large; the play is not recorded' ||
  fail "no line on standard error for the recording"
[ "$(grep -c 'Cannot write' log)" -eq 2 ] || fail "the failures are not said once each"
quit
[ "$(ls -A)" = log ] || fail "files left on the full disk: $(ls -A)"
echo "window files test passed"
