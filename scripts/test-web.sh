#!/usr/bin/env bash
# Builds the web page into build-web/ (its data made by the desktop build in build/, which
# must be configured) and runs its browser test in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
RILO_WEB=1 RILO_WEB_TESTS=1 scripts/deps.sh
emcmake cmake -S . -B build-web -DRILO_WEB=ON -DRILO_TESTS=ON -DRILO_HOST_BUILD="$PWD/build"
cmake --build build-web -j"$(nproc)"
ctest --test-dir build-web --output-on-failure
