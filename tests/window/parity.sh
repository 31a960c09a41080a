#!/usr/bin/env bash
# The real window and sound device against the headless runner. Under Xvfb, with SDL's disk
# audio driver standing in for a sound card and writing what it plays in real time, a recorded
# play: the title, about nine seconds of stage 1 (walking and flying), then shots with an F12
# screenshot among them, and Q. The runner replays the recording, which keeps where the device
# stood at each poll. Its picture at the step of the screenshot must equal the screenshot pixel
# for pixel, and its sound must be the device's sample for sample, effects included.
#
# With WINDOWS_ZIP, the Windows package: it is unzipped into a folder whose name has spaces and
# letters of other scripts, and its rilo.exe plays under Wine (WINEPREFIX: a prefix whose sound
# goes to PulseAudio), started from another folder (it finds its data beside itself, and writes
# where it was started), its settings in %APPDATA%\rilo\rilo.ini; Wine plays the sound into a
# PulseAudio null sink, whose monitor records it. The runner is GAME_DIR's, the Linux build's.
# Usage: parity.sh GAME_DIR SOUND_PARITY [WINDOWS_ZIP]
set -euo pipefail
game_dir=$1
sound_parity=$2
windows_zip=${3:-}
source "$(dirname "$0")/common.sh"
work=$(mktemp -d)
[ -z "${PARITY_KEEP:-}" ] || echo "work folder: $work"
game_pid= xvfb_pid= wm_pid= pulse_pid= record_pid=
trap 'kill $game_pid $record_pid $pulse_pid $xvfb_pid $wm_pid 2>/dev/null || true; [ -n "${PARITY_KEEP:-}" ] || rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share  # no settings of the machine
# A desktop runs its sound server and a player's sound above other work; under Wine, whose mixer
# runs dry when other work starves it, the whole play (the display, the server, the game) runs
# ahead of the machine's other work, where the user may raise it (root).
[ -z "$windows_zip" ] || [ "$(id -u)" != 0 ] || renice -n -10 $$ >/dev/null
start_display
mkdir "$work/here"
if [ -z "$windows_zip" ]; then
  link_data "$game_dir" "$work/here"
  game=("$game_dir/rilo")
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/device.raw
  unset SDL_DISKAUDIODELAY  # real time
  device=("$work/device.raw")
else
  folder="$work/Spiele für alle/りろもんマン"
  mkdir -p "$folder"
  unzip -q "$windows_zip" -d "$folder"
  game=(wine "$(echo "$folder"/rilo-*-windows-x64/rilo.exe)")
  window_class='rilo\.exe'
  unset SDL_AUDIODRIVER  # Windows' own: WASAPI, which Wine plays through PulseAudio
  start_pulse "$work/pulse"
  # A settings file in the user's application data, which the recording shows was read.
  appdata=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")
  mkdir -p "$appdata/rilo"
  printf 'buffersize\n3500\n' >"$appdata/rilo/rilo.ini"
  trap 'kill $game_pid $record_pid $pulse_pid $xvfb_pid $wm_pid 2>/dev/null || true; rm -rf "$appdata/rilo"; [ -n "${PARITY_KEEP:-}" ] || rm -rf "$work"' EXIT
  parecord --device=rilo.monitor --raw --format=float32le --rate=22050 --channels=1 --latency-msec=20 \
    "$work/device.f32" &
  record_pid=$!
  # What the system's mixer still held when the game closed the device (a few hundred samples)
  # is never played: the last 4096 (0.19 s) are left out. Wine's mixer, which runs on its own
  # clock, may run dry under load and play silence meanwhile: those gaps are taken out.
  device=(--float --tail 4096 --gaps "$work/device.f32")
fi

cd "$work/here"
"${game[@]}" --record play.txt >game.log 2>&1 &
game_pid=$!
window=$(game_window) || { echo "no window"; cat game.log; exit 1; }
focus "$window"
sleep 1
# Under Wine, keys sent in the first seconds after the window shows are lost.
[ -z "$windows_zip" ] || sleep 3
# The game reads the keys held at each step: a key pressed and let go between two steps is not
# seen, and under load (above all under Wine) steps may come late.
key() { xdotool keydown --window "$window" "$1"; sleep "$2"; xdotool keyup --window "$window" "$1"; }
sleep 1.5  # the title takes the shot key after 100 steps
key z 0.5  # start stage 1
# About nine seconds of the stage without a shot: the map comes in, the song starts, the hero
# walks and flies.
sleep 2
key Right 2
key Up 1
key Left 1.5
key Down 1
key Right 1.5
# Then shots, and the screenshot while they fly.
for _ in 1 2 3 4; do key z 0.1; sleep 0.25; done
xdotool key --window "$window" F12
for _ in 1 2; do key z 0.1; sleep 0.25; done
sleep 0.5
xdotool keydown --window "$window" q  # held until the game has ended
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then echo "Q did not end the game"; exit 1; fi
xdotool keyup q 2>/dev/null || true
wait "$game_pid" || { echo "the game ended with an error"; cat game.log; exit 1; }
game_pid=
if [ -n "$windows_zip" ]; then
  sleep 0.5  # what the sink still plays
  kill "$record_pid"
  wait "$record_pid" 2>/dev/null || true
  record_pid=
  grep -q '^[0-9]* sound buffer 3500 1000$' play.txt || { echo "the settings in %APPDATA% were not read"; exit 1; }
fi

[ -f rilo-0001.png ] || { echo "F12 saved no screenshot"; cat game.log; exit 1; }
# "STEP down KEY" comes before the call that runs STEP: the screenshot shows step STEP - 1.
shot_step=$(awk '$2 == "down" && $3 == 123 {print $1; exit}' play.txt)
[ -n "$shot_step" ] || { echo "the recording has no F12"; exit 1; }
grep -q '^[0-9]* sound open$' play.txt || { echo "the recording holds no opening of the device"; exit 1; }
# The same data with every effect silenced, the lengths kept (the files have the plain 44-byte
# header), so that the figures can tell where effects sound.
mkdir quiet
for f in "$game_dir"/*.bmp "$game_dir"/*.vbm "$game_dir"/*.wdt; do ln -s "$f" quiet/; done
for f in "$game_dir"/*.wav; do
  size=$(stat -L -c %s "$f")
  [ "$size" -gt 44 ] || { echo "$f is no effect file"; exit 1; }
  { head -c 44 "$f"; head -c $((size - 44)) /dev/zero | tr '\0' '\200'; } >"quiet/${f##*/}"
done
sim() { "$game_dir/rilo-sim" --input play.txt "$@"; }
sim --data "$game_dir" --steps 1000000 --wav runner.wav --dump runner.json
sim --data quiet --steps 1000000 --wav runner-no-effects.wav
sim --data "$game_dir" --steps $((shot_step - 1)) --png runner.png
steps=$(grep -o '"step":[0-9]*' runner.json | head -n 1 | cut -d: -f2)
grep -q '"Stage":1' runner.json || { echo "the play did not reach stage 1"; exit 1; }
echo "recorded play: $steps steps, screenshot before step $shot_step"
"$sound_parity" "${device[@]}" runner.wav runner-no-effects.wav || { echo "the sounds differ"; exit 1; }
differ=$(compare -metric AE rilo-0001.png runner.png null: 2>&1 || true)
[ "$differ" = 0 ] || { echo "the screenshot differs from the runner's picture in $differ pixels"; exit 1; }
echo "window parity test passed"
