#!/usr/bin/env bash
# The Windows build's headless runner under Wine against the Linux one: the whole play-through
# and a run in each stage (cheat mode: the stage chosen on the title, then flying, shooting and
# the drain key, so that its enemies, mid-bosses and boss come), each giving the same trace and
# dump, the same sound (the WAV files byte for byte) and the same picture pixel for pixel. The
# package's data files must be the Linux build's, byte for byte.
# Usage: runner.sh GAME_DIR PACKAGE_DIR (the Linux build's game folder, the unzipped package)
set -euo pipefail
game_dir=$1
package=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for f in "$game_dir"/*.bmp "$game_dir"/*.wav "$game_dir"/*.vbm "$game_dir"/*.wdt "$game_dir"/Labels.glyphs; do
  cmp -s "$f" "$package/${f##*/}" || { echo "${f##*/} of the package is not the Linux build's"; exit 1; }
done

printf 'cheat\n1\n' >cheat.ini
# run NAME STEPS ARGS...: both runners with the same arguments, then the comparisons.
run() {
  local name=$1 steps=$2
  shift 2
  "$game_dir/rilo-sim" --ini cheat.ini --steps "$steps" "$@" --trace "linux-$name.jsonl" --trace-every 50 \
    --dump "linux-$name.json" --png "linux-$name.png" --wav "linux-$name.wav"
  wine "$package/rilo-sim.exe" --ini cheat.ini --steps "$steps" "$@" --trace "windows-$name.jsonl" \
    --trace-every 50 --dump "windows-$name.json" --png "windows-$name.png" --wav "windows-$name.wav" \
    2> >(grep -v -e wine32 -e multiarch -e 'dpkg --add-architecture' -e 'apt-get install wine32' >&2)
  for kind in jsonl json wav; do
    cmp -s "linux-$name.$kind" "windows-$name.$kind" || { echo "$name: the .$kind files differ"; exit 1; }
  done
  local differ
  differ=$(compare -metric AE "linux-$name.png" "windows-$name.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || { echo "$name: the pictures differ in $differ pixels"; exit 1; }
  echo "$name: $steps steps, the same"
}

run playthrough 14000 --input "$source_dir/tests/data/playthrough.txt"
grep -q '"EndingMode":true' linux-playthrough.jsonl || { echo "the play-through did not reach the ending"; exit 1; }
for stage in 1 2 3 4; do
  printf '%s\n' "5 down $stage" "6 up $stage" "150 down Z" "152 up Z" "270 down UP" "270 down RIGHT" \
    "380 up UP" "400 down Z" "700 down P" "900 up P" "900 up Z" "1100 down LEFT" >"stage$stage.txt"
  run "stage$stage" 1400 --input "stage$stage.txt"
  grep -q "\"Stage\":$stage" "linux-stage$stage.json" || { echo "stage $stage was not played"; exit 1; }
done
echo "Windows runner test passed"
