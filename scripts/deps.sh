#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing
# (with the validators of the desktop entry, the metainfo and the manual page, Python for the
# layer wall, what CPack needs to build the Debian package, lintian to check it, and libebur128,
# with which the tests measure loudness).
#   RILO_FUZZ=1       adds the fuzz and sanitizer build's: clang and its runtimes
#   RILO_WEB=1        adds the web page's build: Debian's emscripten
#   RILO_WEB_TESTS=1  adds the page's browser test: chromium, node's package manager, and the
#                     test's node packages (tests/web/package-lock.json) from the npm registry
#   RILO_WINDOWS=1    adds the Windows build's: the MinGW-w64 cross compilers, Wine (which runs
#                     the Windows programs the build and the tests run), dpkg-dev (to unpack
#                     Debian's source packages of the libraries) and zip
#   RILO_WINDOWS_TESTS=1  adds the Windows tests': PulseAudio, whose null sink Wine plays to
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(
  build-essential cmake pkg-config python3
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  fonts-ipafont-gothic fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev libebur128-dev
  xvfb xauth x11-utils xdotool openbox imagemagick sox python3-xlib
  desktop-file-utils appstream groff-base dpkg-dev file lintian
)
# The fuzz and sanitizer build: clang, its sanitizer and fuzzer runtimes, llvm-symbolizer for
# readable reports.
if [ "${RILO_FUZZ:-0}" = 1 ]; then packages+=(clang libclang-rt-14-dev llvm); fi
if [ "${RILO_WEB:-0}" = 1 ]; then packages+=(emscripten python3); fi
if [ "${RILO_WINDOWS:-0}" = 1 ]; then
  packages+=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev zip)
fi
if [ "${RILO_WINDOWS_TESTS:-0}" = 1 ]; then packages+=(pulseaudio pulseaudio-utils unzip); fi
if [ "${RILO_WEB_TESTS:-0}" = 1 ]; then
  packages+=(chromium)
  # node comes with emscripten; its package manager separately, unless one is there already.
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The browser test's node packages, as the lock file names them; puppeteer-core drives the
# system's chromium and never downloads a browser.
if [ "${RILO_WEB_TESTS:-0}" = 1 ] &&
   ! cmp -s tests/web/package-lock.json tests/web/node_modules/.rilo-installed-lock 2>/dev/null; then
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error &&
   cp package-lock.json node_modules/.rilo-installed-lock)
fi
