#!/usr/bin/env bash
# Builds everything and runs every test: ./test.sh [--web | --windows]
# With --web, then also the web page and its browser test (scripts/test-web.sh); with --windows,
# the Windows package and its tests under Wine (scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")"
web=0 windows=0
case "${1:-}" in
  '') ;;
  --web) web=1 ;;
  --windows) windows=1 ;;
  *) echo "usage: ./test.sh [--web | --windows]" >&2; exit 2 ;;
esac
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRILO_TESTS=ON -DRILO_WERROR=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
if [ $web = 1 ]; then scripts/test-web.sh; fi
if [ $windows = 1 ]; then scripts/test-windows.sh; fi
