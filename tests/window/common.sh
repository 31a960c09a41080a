# Shared by the window tests (sourced): a virtual display with a window manager, the game's
# window and its focus. The caller traps EXIT to kill $xvfb_pid and $wm_pid.

# Links the game's data files in GAME_DIR (sheets, effects, songs, tones) into FOLDER:
# link_data GAME_DIR FOLDER
link_data() {
  local f
  for f in "$1"/*.bmp "$1"/*.wav "$1"/*.vbm "$1"/*.wdt; do ln -s "$f" "$2/"; done
}

# Starts Xvfb on a display it finds free and a window manager on it; SDL plays to its dummy
# audio driver.
start_display() {
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$number" ] && break; sleep 0.1; done
  display=:$(head -n 1 "$number")
  rm -f "$number"
  export DISPLAY=$display SDL_AUDIODRIVER=dummy
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 0.5
}

# Starts a PulseAudio server of the test's own, with its files in FOLDER, whose one sink is a
# null sink "rilo" that takes a mono 22050 Hz stream in floats as it is (no conversion, no
# resampling); the sink's monitor "rilo.monitor" records what it played. The sink never rewinds:
# a player late under load would otherwise have what the sink had rendered ahead rendered anew,
# after the monitor had recorded the first rendering. Sets PULSE_SERVER and $pulse_pid, which
# the caller kills: start_pulse FOLDER
start_pulse() {
  mkdir -p "$1/runtime"
  chmod 700 "$1/runtime"
  XDG_RUNTIME_DIR=$1/runtime pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --load="module-native-protocol-unix socket=$1/socket auth-anonymous=1" \
    --load="module-null-sink sink_name=rilo rate=22050 channels=1 format=float32le norewinds=1" \
    >"$1/pulse.log" 2>&1 &
  pulse_pid=$!
  export PULSE_SERVER=unix:$1/socket
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "PulseAudio does not start:"
  cat "$1/pulse.log"
  return 1
}

# The class of the game's windows, as a pattern: the program's name ("rilo"; "rilo\.exe" under
# Wine).
window_class=rilo

# Prints the id of the game's main window once it shows the caption "りろもんマン" (10 s at most).
game_window() {
  local window
  for _ in $(seq 100); do
    for window in $(xdotool search --classname "^$window_class$" 2>/dev/null | tac || true); do
      [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "りろもんマン" ] && {
        echo "$window"
        return 0
      }
    done
    sleep 0.1
  done
  return 1
}

# Gives a window the focus, retrying while it is still being mapped (a slow start).
focus() {
  for _ in $(seq 50); do
    xdotool windowactivate --sync "$1" 2>/dev/null && return 0
    xdotool windowfocus --sync "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "cannot focus window $1"
  return 1
}

# Whether FILE is lines of text as Windows writes them: each ending in CR LF, no other CR.
crlf_lines() {
  [ -s "$1" ] && [ "$(tail -c 1 "$1" | od -An -tx1)" = " 0a" ] &&
    [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ] && [ "$(tr -cd '\r' <"$1" | wc -c)" = "$(wc -l <"$1")" ]
}
