#!/usr/bin/env bash
# Builds everything and runs every test: ./test.sh [--web]
# With --web, then also the web page and its browser test (scripts/test-web.sh).
set -euo pipefail
cd "$(dirname "$0")"
case "${1:-}" in
  '') web=0 ;;
  --web) web=1 ;;
  *) echo "usage: ./test.sh [--web]" >&2; exit 2 ;;
esac
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRILO_TESTS=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
if [ $web = 1 ]; then scripts/test-web.sh; fi
