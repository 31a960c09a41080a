#!/usr/bin/env bash
# The Debian package as a user meets it: built by CPack from a built tree, installed with
# dpkg -i, started from another folder (its version, then a replay on SDL's dummy video and
# sound drivers of a short game that ends with the quit key: the best score it keeps must be
# the one the headless runner keeps for the same play), and removed again unless it was
# installed before. Needs root or sudo; one check at a time on a machine.
# Usage: packaging/check-deb.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/package" >"$build/cpack.log" 2>&1 ||
  { cat "$build/cpack.log"; exit 1; }
deb=$(echo "$build"/package/rilo_*.deb)
[ -f "$deb" ] || { echo "cpack made no package"; cat "$build/cpack.log"; exit 1; }
version=$(dpkg-deb -f "$deb" Version)
echo "package: $deb ($(du -k "$deb" | cut -f1) KB)"
# Debian's checks of a package: any error or warning fails (its notes on running as root aside).
findings=$(lintian --fail-on error,warning "$deb" 2>&1) ||
  { echo "lintian found errors or warnings in $deb:"; echo "$findings"; exit 1; }
echo "lintian: no error and no warning"

exec 9</var/lib/dpkg
flock 9
installed_before=0
dpkg-query -W -f='${Status}' rilo 2>/dev/null | grep -q "install ok installed" && installed_before=1
work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
  if [ "$installed_before" = 0 ]; then "${sudo[@]}" dpkg -r rilo >/dev/null || true; fi
}
trap cleanup EXIT
"${sudo[@]}" dpkg -i "$deb" >/dev/null

program=$(dpkg -L rilo | grep -E '/games/rilo$|/bin/rilo$' | head -n 1)
cd "$work"
[ "$("$program" --version)" = "rilo $version" ] || { echo "$program --version: $("$program" --version)"; exit 1; }
# A game started with Z and lost walking left (Z let go before the continue countdown, X held
# through it), then Q: about 34 s of play.
printf '%s\n' "150 down Z" "160 down LEFT" "1450 up Z" "1450 up LEFT" "1520 down X" "2000 down Q" >play.txt
"$build/game/rilo-sim" --data "$build/game" --data-home headless --input play.txt --steps 2100
expected=$(cat headless/rilo/best 2>/dev/null || true)
[ -n "$expected" ] && [ "$expected" != 0 ] ||
  { echo "the script no longer ends a game with a score (headless best: '$expected'); adjust it"; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data  # nothing of the machine's user
status=0
timeout 120 "$program" --replay play.txt >game.log 2>&1 || status=$?
[ "$status" = 0 ] || { echo "the installed game ended with status $status:"; cat game.log; exit 1; }
[ ! -s game.log ] || { echo "the installed game said:"; cat game.log; exit 1; }
kept=$(cat "$XDG_DATA_HOME/rilo/best" 2>/dev/null || true)
[ "$kept" = "$expected" ] || { echo "the installed game kept the best score '$kept', the headless runner '$expected'"; exit 1; }
echo "installed game: $program $version started from $work, kept the best score $kept and quit"
