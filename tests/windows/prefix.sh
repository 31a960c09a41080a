#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in (WINEPREFIX), once: Windows' folders and
# registry (some 700 MB), without the .NET and HTML runtimes Wine would offer to download, with
# its sound through PulseAudio (the window test records it from a null sink there).
set -euo pipefail
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i
fi
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d pulse /f >/dev/null
wineserver -w
