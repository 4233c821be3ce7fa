#!/usr/bin/env bash
# The Windows checks. Cross-builds with MinGW-w64 vtex.exe on its own, the
# part of Matwright's own Windows code that needs no Qt, and the whole of
# Matwright for Windows (the "windows" preset, warnings as errors, against
# the Qt for Windows that scripts/build-qt-windows.sh builds once and
# caches); then under Wine checks the code page conversion against Windows'
# tables, compares vtex.exe with the Linux vtex and runs the batch files that
# Matwright writes through Wine's own cmd.exe. The window itself runs under
# Wine in the Windows zip's check (scripts/test-packages.sh).
# Takes the normal build's folder (default build/), which must be built
# already. Skips the Wine checks, saying so, only when Wine cannot start at all.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
jobs="$(nproc)"
# shellcheck source=SCRIPTDIR/../packaging/dll-imports.sh
. "$root/packaging/dll-imports.sh"

cross="$root/build-mingw"
cmake -S "$root/vtex" --preset windows >/dev/null
cmake --build "$cross" --parallel "$jobs"
exe="$cross/sdk/bin/vtex.exe"
# Matwright's own code for Windows that needs no Qt.
native="$root/build-mingw-native"
cmake -S "$root/tests/windows/native" --preset windows >/dev/null
cmake --build "$native" --parallel "$jobs"

# The whole of Matwright for Windows, built and linked against Qt for Windows;
# scripts/package.sh zips this build.
qt="$("$root/scripts/build-qt-windows.sh")"
(cd "$root" && MATWRIGHT_QT_WINDOWS="$qt" cmake --preset windows >/dev/null &&
  cmake --build --preset windows --parallel "$jobs")

# vtex.exe must run alone: only DLLs that every Windows has.
for dll in $(dll_imports "$exe"); do
  case "$dll" in
    kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll) ;;
    *) echo "vtex.exe needs $dll, which is not part of Windows" >&2; exit 1 ;;
  esac
done

# A prefix of our own, no window and no prompts for Mono or Gecko; the C
# locale gives the console code page 437, which the batch checks expect.
export WINEPREFIX="$root/build-wine/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
# One Wine server for all the runs below, rather than one each (one may be
# left from an interrupted run: then that one serves).
wineserver -p >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
if ! wineboot --init >"$root/build-wine/wineboot.log" 2>&1 || ! wine cmd /c exit 0 >/dev/null 2>&1; then
  echo "Windows checks skipped: Wine cannot start here (see $root/build-wine/wineboot.log)."
  exit 0
fi

wine "$native/codepage_check.exe"
export MATWRIGHT_WINDOWS_VTEX="$exe"
"$build/tests/windows/tst_wine_vtex" -silent
"$build/tests/windows/tst_wine_batches" -silent
