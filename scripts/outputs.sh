#!/usr/bin/env bash
# Writes what the game produces for a fixed set of inputs, so that two builds can be compared
# file by file (a change meant to keep the behaviour must leave every file byte-identical):
#
#   scripts/outputs.sh BUILD_DIR OUT_DIR        then   diff -r OUT_A OUT_B
#
# The set: the play-through (trace, dump, picture, sound); random plays in cheat mode that jump
# through every stage, the bosses and the ending; random plays of a mortal hero in each stage
# (no cheat key but the one that picks the stage: it dies, and continues); every song rendered
# for 200 s; the pattern atlas. The random plays come from fixed seeds, so the inputs are the
# same on every machine.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: scripts/outputs.sh BUILD_DIR OUT_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
game=$(cd "$1/game" && pwd)
sim=$game/rilo-sim
mkdir -p "$2"
out=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'cheat\n1\n' >"$scratch/cheat.ini"

run() {  # NAME INI SCRIPT STEPS
  "$sim" --data "$game" --ini "$2" --input "$3" --steps "$4" --trace "$out/$1.trace.jsonl" \
    --trace-every 250 --dump "$out/$1.dump.json" --png "$out/$1.png" --wav "$out/$1.wav" >/dev/null
}

run playthrough "$scratch/cheat.ini" "$here/tests/data/playthrough.txt" 14000

# A random player: play keys held and let go; in cheat mode also the stage keys (1 ... 4, then
# I), the ending (E), the drain (P), power (R) and points (F) now and then.
python3 - "$scratch" <<'PY'
import random, sys
folder = sys.argv[1]
def play(name, seed, steps, cheat, start=None):
    r = random.Random(seed)
    held = {}
    lines = ["150 down Z", "152 up Z"]
    if start:  # the stage to start in (a cheat key, before the game starts)
        lines = [f"100 down {start}", f"101 up {start}"] + lines
    keys = ["LEFT", "RIGHT", "UP", "DOWN", "Z", "X"]
    for step in range(160, steps):
        for k in keys:
            if r.random() < (1 / 20 if held.get(k) else 1 / 40):
                held[k] = not held.get(k)
                lines.append(f"{step} {'down' if held[k] else 'up'} {k}")
        if cheat and step % 1500 == 0:
            stage = r.choice("1234")
            lines += [f"{step} down {stage}", f"{step + 1} up {stage}",
                      f"{step + 2} down I", f"{step + 3} up I"]
        if cheat and step % 1500 == 700:
            k = r.choice("PPPRFE")
            lines += [f"{step} down {k}", f"{step + r.randint(1, 400)} up {k}"]
        if not cheat and step % 900 == 0:
            lines += [f"{step} down Z", f"{step + 1} up Z"]  # starts again after a game over
    # Lines must be in step order; a key's up may have been scheduled past later lines.
    lines.sort(key=lambda line: int(line.split()[0]))
    with open(f"{folder}/{name}.txt", "w") as f:
        f.write("\n".join(lines) + "\n")
for seed in range(8):
    play(f"cheat{seed}", seed, 30000, True)
for seed in range(4):
    play(f"mortal{seed}", 100 + seed, 20000, False, "1234"[seed])
PY
for seed in 0 1 2 3 4 5 6 7; do run "cheat$seed" "$scratch/cheat.ini" "$scratch/cheat$seed.txt" 30000; done
for seed in 0 1 2 3; do run "mortal$seed" "$scratch/cheat.ini" "$scratch/mortal$seed.txt" 20000; done

for song in Title Stage1 Stage2 Stage3 Stage4 boss Cont Gov Ending; do
  "$sim" --data "$game" --music "$game/$song.vbm" --seconds 200 --wav "$out/song-$song.wav" >/dev/null
done
"$sim" --data "$game" --atlas "$out/atlas.png" >/dev/null
echo "outputs of $1 written to $out"
