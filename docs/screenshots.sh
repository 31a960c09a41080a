#!/usr/bin/env bash
# Screenshots of the game for review, made by the headless runner: the title, each stage after
# its landscape is revealed, a mid-boss of each stage and each boss in its fight.
#   docs/screenshots.sh [BUILD_DIR] [OUT_DIR]
# Cheat mode chooses the stage a new game starts at (its number key), Z starts the game; the
# hero flies up and to the right towards the first mid-boss; for the bosses P is held, which
# drains the enemies so the field clears and the boss comes.
set -euo pipefail
build=${1:-build}
out=${2:-screenshots}
sim="$build/game/rilo-sim"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'cheat\n1\n' >"$work/cheat.ini"

shot() {  # NAME STEPS SCRIPT-LINES...
  local name=$1 steps=$2
  shift 2
  printf '%s\n' "$@" >"$work/$name.txt"
  rm -f "$out/$name.png"  # the runner never replaces a file
  "$sim" --ini "$work/cheat.ini" --input "$work/$name.txt" --steps "$steps" --png "$out/$name.png"
  echo "$out/$name.png"
}

shot title 400
for stage in 1 2 3 4; do
  start=("5 down $stage" "6 up $stage" "150 down Z" "152 up Z")
  shot "stage$stage" 340 "${start[@]}"
  shot "stage$stage-midboss" 470 "${start[@]}" "270 down UP" "270 down RIGHT" "380 up UP"
  shot "stage$stage-boss" 850 "${start[@]}" "160 down P"
done
