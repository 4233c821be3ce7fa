#!/usr/bin/env bash
# The Windows checks. Cross-builds vtex.exe and the part of Matwright's own
# Windows code that needs no Qt with MinGW-w64, compiles the rest for Windows
# against the host's Qt headers, and under Wine checks the code page
# conversion against Windows' tables, compares vtex.exe with the Linux vtex and
# runs the batch files that Matwright writes through Wine's own cmd.exe.
# Takes the normal build's folder (default build/), which must be built
# already. Skips, saying so, only when Wine cannot start at all.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
jobs="$(nproc)"

cross="$root/build-mingw"
cmake -S "$root/vtex" --preset windows >/dev/null
cmake --build "$cross" --parallel "$jobs"
exe="$cross/sdk/bin/vtex.exe"
# Matwright's own code for Windows that needs no Qt.
native="$root/build-mingw-native"
cmake -S "$root/tests/windows/native" --preset windows >/dev/null
cmake --build "$native" --parallel "$jobs"

# The rest of Matwright needs Qt, which has no MinGW build here: check at
# least that its Windows branches compile, against the build machine's Qt
# headers (no link, no run).
qt="$(pkg-config --variable=includedir Qt6Core)"
# Each library's public headers; a library's own sources also see its private ones.
includes=()
for lib in cmdinterp material compile vtf vtex; do
  includes+=(-I "$root/$lib/include")
done
includes+=(-I "$root/ui/src")
while IFS= read -r -d '' dir; do
  includes+=(-I "$dir")   # what moc made for the window's sources
done < <(find "$build" -type d -path '*_autogen/include' -not -path '*/tests/*' -print0)
for module in "" QtCore QtGui QtWidgets QtSvg QtConcurrent; do
  includes+=(-isystem "$qt/$module")
done
for lib in cmdinterp material compile ui; do
  find "$root/$lib/src" -name '*.cpp' -print0 |
    xargs -0 -P "$jobs" -n 1 x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror \
      "${includes[@]}" -I "$root/$lib/src"
done

# vtex.exe must run alone: only DLLs that every Windows has.
for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]'); do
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
