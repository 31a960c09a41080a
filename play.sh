#!/usr/bin/env bash
# Builds the game and starts it: ./play.sh [game options]
# Or builds the web page and serves it on this machine: ./play.sh --web [PORT] (8080 by default),
# then open http://127.0.0.1:PORT/ in a browser.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = --web ]; then
  port=${2:-8080}
  case $port in
    '' | *[!0-9]*) echo "usage: ./play.sh --web [PORT]" >&2; exit 2 ;;
  esac
  RILO_WEB=1 scripts/deps.sh
  # The desktop build makes the data files (its tools, from assets/); the web build packages them.
  if [ -f build/CMakeCache.txt ]; then
    cmake -S . -B build >/dev/null
  else
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DRILO_TESTS=OFF -DRILO_BENCH=OFF
  fi
  emcmake cmake -S . -B build-web -DRILO_WEB=ON -DRILO_TESTS=OFF -DRILO_HOST_BUILD="$PWD/build"
  cmake --build build-web -j"$(nproc)"
  echo "The game is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server --bind 127.0.0.1 --directory build-web/web "$port"
fi
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DRILO_TESTS=OFF -DRILO_BENCH=OFF
cmake --build build -j"$(nproc)"
cd build/game && exec ./rilo "$@"
