#!/usr/bin/env bash
# Builds the game and starts it: ./play.sh [game options]
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DRILO_TESTS=OFF -DRILO_BENCH=OFF
cmake --build build -j"$(nproc)"
cd build/game && exec ./rilo "$@"
