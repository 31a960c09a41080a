#!/usr/bin/env bash
# Builds the web page into build-web/ (its data made by the desktop build in build/) and runs its
# browser test in headless Chromium against that build's rilo-sim. A build/ that ./play.sh --web
# made (configured without tests, only its data tools built) serves as well: its rilo-sim is
# built here, and a missing build/ is configured as ./play.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
RILO_WEB=1 RILO_WEB_TESTS=1 scripts/deps.sh
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DRILO_TESTS=OFF -DRILO_BENCH=OFF
fi
cmake --build build --target rilo-sim -j"$(nproc)"
emcmake cmake -S . -B build-web -DRILO_WEB=ON -DRILO_TESTS=ON -DRILO_WERROR=ON -DRILO_HOST_BUILD="$PWD/build"
cmake --build build-web -j"$(nproc)"
ctest --test-dir build-web --output-on-failure
