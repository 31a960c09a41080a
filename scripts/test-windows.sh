#!/usr/bin/env bash
# Builds the Windows package (scripts/build-windows.sh, its data made by the Linux build in
# build/, which must be built) and runs its tests under Wine on a virtual display: the files
# test, the runner against the Linux one, the start-up error and the window with its sound.
set -euo pipefail
cd "$(dirname "$0")/.."
RILO_WINDOWS_TESTS=1 scripts/deps.sh
RILO_ASSET_TOOLS="$PWD/build" RILO_HOST_BUILD="$PWD/build" scripts/build-windows.sh
ctest --test-dir build-windows/cross --output-on-failure
