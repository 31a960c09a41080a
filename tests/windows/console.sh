#!/usr/bin/env bash
# What rilo.exe, a GUI program (no console window of its own), prints under Wine. Started from a
# console (CONSOLE_PARENT: a console program that starts it as Windows starts a GUI program, with
# no console and no standard handles, and writes out what its screen shows), --help, --version
# and a bad option's usage show in that console; with standard output redirected to a file, the
# file takes what goes there, in lines ending in CR LF, and only standard error shows. Standard
# error redirected has CR LF too. Started with no console to attach to, it prints nothing and
# still ends as it should.
# Usage: console.sh PACKAGE_DIR CONSOLE_PARENT
set -euo pipefail
package=$1
console_parent=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/tests/window/common.sh"
work=$(mktemp -d)
xvfb_pid= wm_pid=
trap 'wineserver -w; kill $xvfb_pid $wm_pid 2>/dev/null || true; rm -rf "$work"' EXIT
start_display  # the console is a window
cd "$work"
exe=$(winepath -w "$package/rilo.exe")
version=$(sed -n 's/^project(rilo VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

fail() {
  echo "$1"
  shift
  for f in "$@"; do echo "--- $f:"; cat -A "$f"; done
  exit 1
}
# in_console NAME STATUS [--stdout FILE] ARGS...: rilo.exe ARGS started from a console that
# leaves its screen in NAME.screen, ending with STATUS.
in_console() {
  local name=$1 expected=$2 status=0
  shift 2
  local options=()
  case "${1:-}" in
    --stdout) options=(--stdout "$(winepath -w "$work")\\$2"); shift 2 ;;
    --no-console) options=(--no-console); shift ;;
  esac
  wine "$console_parent" "$name.screen" "${options[@]}" "$exe" "$@" 2>"$name.err" || status=$?
  [ "$status" = "$expected" ] || fail "$name: status $status, not $expected" "$name.err"
}
# The program is one of the GUI subsystem: Windows opens no console window for it.
x86_64-w64-mingw32-objdump -p "$package/rilo.exe" | grep $'^Subsystem\t.*(Windows GUI)$' >/dev/null ||
  fail "rilo.exe is no GUI program"

# --help with standard output redirected: the file has the usage in CR LF lines, the console
# shows nothing.
in_console help-redirected 0 --stdout help.txt --help
crlf_lines help.txt || fail "the redirected --help does not end its lines in CR LF" help.txt
head -n 1 help.txt | grep -qx $'usage: rilo \\[--record FILE | --replay FILE\\]\r' ||
  fail "the redirected --help is no usage" help.txt
grep -qF '%APPDATA%\rilo\rilo.ini' help.txt || fail "--help does not name the Windows settings file" help.txt
[ ! -s help-redirected.screen ] || fail "the console shows what went to the file" help-redirected.screen

# --help into the console: the same text on its screen.
in_console help 0 --help
tr -d '\r' <help.txt | sed 's/ *$//' | cmp -s - help.screen ||
  fail "the console does not show the usage" help.screen help.txt

# --version into the console.
in_console version 0 --version
[ "$(cat version.screen)" = "rilo $version" ] || fail "the console does not show the version" version.screen

# A bad option: the usage on standard error, in the console, also when standard output goes to
# a file (which stays empty).
in_console bad-option 2 --no-such-option
cmp -s help.screen bad-option.screen || fail "the console does not show a bad option's usage" bad-option.screen
in_console bad-option-redirected 2 --stdout out.txt --no-such-option
cmp -s help.screen bad-option-redirected.screen ||
  fail "with standard output redirected, standard error is not in the console" bad-option-redirected.screen
[ ! -s out.txt ] || fail "the usage of a bad option went to standard output" out.txt

# Standard error redirected: the usage in CR LF lines there.
status=0
wine "$package/rilo.exe" --no-such-option >out.txt 2>err.txt || status=$?
[ "$status" = 2 ] || fail "a bad option ended with status $status, not 2" err.txt
crlf_lines err.txt || fail "the redirected standard error does not end its lines in CR LF" err.txt
cmp -s help.txt err.txt || fail "standard error does not hold the usage" err.txt

# No console to attach to (as from the desktop): --help prints nowhere and ends as ever.
in_console no-console 0 --no-console --help
[ ! -s no-console.screen ] || fail "without a console there is a screen" no-console.screen
echo "Windows console test passed"
