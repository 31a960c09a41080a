#!/usr/bin/env bash
# Builds the game for 64-bit Windows on this Debian machine, and its zip for players:
#   scripts/build-windows.sh        writes build-windows/rilo-VERSION-windows-x64.zip
# 1. installs the MinGW-w64 cross toolchain and Wine with apt-get (scripts/deps.sh),
# 2. builds SDL2 and SDL2_image from Debian's source packages (the versions of the Linux ones
#    installed), once, into a cache folder named by their versions and reused when present:
#    $RILO_WINDOWS_CACHE, by default ~/.cache/rilo-windows; nothing is downloaded from anywhere
#    but Debian's archive,
# 3. builds the native asset tools in build-windows/native (or takes those of the build folder
#    RILO_ASSET_TOOLS names): the data files are the Linux build's, byte for byte,
# 4. cross-builds rilo.exe, rilo-sim.exe and the files test in build-windows/cross, the C and C++
#    runtimes linked in,
# 5. installs the package into build-windows/rilo-VERSION-windows-x64/, checks that every DLL
#    that anything in it imports is in it or is Windows' own, and zips the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
RILO_WINDOWS=1 scripts/deps.sh

# ---- The libraries, from Debian's source packages
# Raise `recipe` when the way they are built changes, so that a cache of the old way is not used.
recipe=1
sources=(libsdl2 libsdl2-image)  # SDL_image writes the PNG files with its own deflate
version_of() { dpkg-query -W -f '${source:Version}' "$1-dev"; }
name="r$recipe"
for s in "${sources[@]}"; do name+="_$s-$(version_of "$s")"; done
cache=${RILO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rilo-windows}
libs=$cache/${name//:/%}
toolchain=$root/packaging/windows/toolchain.cmake

build_libraries() {
  local work=$cache/building.$$
  rm -rf "$work" && mkdir -p "$work/apt/lists/partial" "$work/apt/sources" "$work/src"
  trap 'rm -rf "$work"' RETURN
  # A private list of Debian's source packages, from the archives the machine uses: the
  # machine's own apt state is left as it is.
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f"
  done >"$work/apt/sources/machine.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" >"$work/apt/sources/${f##*/}"
  done
  local apt=(-q -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/apt/sources"
             -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt" -o APT::Sandbox::User=root)
  apt-get "${apt[@]}" update >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; return 1; }
  local wanted=()
  for s in "${sources[@]}"; do wanted+=("$s=$(version_of "$s")"); done
  (cd "$work/src" && apt-get "${apt[@]}" source "${wanted[@]}" >"$work/source.log" 2>&1) ||
    { cat "$work/source.log"; return 1; }
  local prefix=$work/prefix
  local common=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DRILO_WINDOWS_PREFIX="$prefix"
                -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release)
  # SDL: the shared library and SDL2main, without the static library and the tests.
  echo "Building SDL2 for Windows"
  cmake -S "$work"/src/libsdl2-[0-9]* -B "$work/sdl2" "${common[@]}" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF >"$work/sdl2.log" 2>&1 &&
    cmake --build "$work/sdl2" -j"$jobs" >>"$work/sdl2.log" 2>&1 &&
    cmake --install "$work/sdl2" >>"$work/sdl2.log" 2>&1 || { tail -40 "$work/sdl2.log"; return 1; }
  # SDL_image: what the game uses of it is saving PNG files (it reads its sheets with SDL).
  echo "Building SDL2_image for Windows"
  local off=()
  for format in AVIF GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do off+=("-DSDL2IMAGE_$format=OFF"); done
  cmake -S "$work"/src/libsdl2-image-[0-9]* -B "$work/image" "${common[@]}" "${off[@]}" \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON >"$work/image.log" 2>&1 &&
    cmake --build "$work/image" -j"$jobs" >>"$work/image.log" 2>&1 &&
    cmake --install "$work/image" >>"$work/image.log" 2>&1 || { tail -40 "$work/image.log"; return 1; }
  # Its CMake package asks for libpng whenever PNG files are on, though with stb (reading) and
  # its own deflate (writing) it uses none.
  sed -i 's/^set(SDL2IMAGE_PNG  *ON)$/set(SDL2IMAGE_PNG OFF)  # no libpng: stb and its own deflate/' \
    "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
  # Their licences go into the package beside them.
  mkdir -p "$prefix/licenses"
  cp "$work"/src/libsdl2-[0-9]*/LICENSE.txt "$prefix/licenses/SDL2.txt"
  cp "$work"/src/libsdl2-image-[0-9]*/LICENSE.txt "$prefix/licenses/SDL2_image.txt"
  # Into place whole, so that an interrupted build is never taken for a finished one.
  mv "$prefix" "$libs"
}
if [ ! -d "$libs" ]; then
  mkdir -p "$cache"
  build_libraries
fi
echo "Libraries: $libs"

# ---- The asset tools, native
tools=${RILO_ASSET_TOOLS:-}
if [ -z "$tools" ]; then
  tools=$root/build-windows/native
  cmake -S . -B "$tools" -DCMAKE_BUILD_TYPE=Release -DRILO_TESTS=OFF -DRILO_BENCH=OFF >/dev/null
  cmake --build "$tools" -j"$jobs" --target sheetc musicc tonegen sfxgen glyphatlas
fi

# ---- The game, cross-built
cross=$root/build-windows/cross
# Optimised as the Linux build is (-O2), whose results the tests compare with.
cmake -S . -B "$cross" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DRILO_WINDOWS_PREFIX="$libs" \
  -DRILO_WINDOWS_OUT="$root/build-windows" -DRILO_HOST_BUILD="${RILO_HOST_BUILD:-$root/build}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DRILO_ASSET_TOOLS="$tools" \
  -DRILO_TESTS=ON -DRILO_BENCH=OFF -DRILO_WERROR=ON >/dev/null
cmake --build "$cross" -j"$jobs"

# ---- The package
package=$(cat "$cross/package-name.txt")
stage=$root/build-windows/$package
rm -rf "$stage" "$stage.zip"
cmake --install "$cross" --prefix "$stage" --strip >/dev/null
cp -r "$libs/licenses" "$stage/"
# Every DLL imported must be in the folder or be one of Windows' own.
declare -A system_dll
for dll in advapi32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 setupapi shell32 user32 version winmm; do
  system_dll[$dll.dll]=1
done
missing=()
for file in "$stage"/*.exe "$stage"/*.dll; do
  while read -r dll; do
    lower=${dll,,}
    [ -e "$stage/$dll" ] || [ -n "${system_dll[$lower]:-}" ] || missing+=("${file##*/} needs $dll")
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
if [ ${#missing[@]} -gt 0 ]; then
  printf '%s\n' "not in the package:" "${missing[@]}" >&2
  exit 1
fi
(cd "$root/build-windows" && zip -qr9 "$package.zip" "$package")
echo "Windows package: build-windows/$package.zip ($(du -k "$stage.zip" | cut -f1) KiB)"
