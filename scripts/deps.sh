#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing
# (with the validators of the desktop entry, the metainfo and the manual page, and what CPack
# needs to build the Debian package).
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  fonts-ipafont-gothic fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool openbox imagemagick sox
  desktop-file-utils appstream groff-base dpkg-dev file
)
# The fuzz and sanitizer build: clang, its sanitizer and fuzzer runtimes, llvm-symbolizer for
# readable reports.
if [ "${RILO_FUZZ:-0}" = 1 ]; then packages+=(clang libclang-rt-14-dev llvm); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
