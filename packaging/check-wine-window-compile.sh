#!/usr/bin/env bash
# check-wine-window-compile.sh APP FOLDER SHOT
# Runs the unzipped Windows zip APP (its bin\matwright.exe) under Wine, in
# the prefix WINEPREFIX names, on a virtual display, with FOLDER as its
# working folder and sourcesdk unset, and compiles
# FOLDER/materialsrc/matwright/bricks.tga through the window's own controls,
# as a user would: the folder typed into the path box and Enter, bricks.tga
# typed into Base Texture, "brick" as the Surface Prop, Compile, OK on
# "Completed"; then a screenshot of the window into SHOT (PNG) and
# File > Exit. Fails when any step does, when an "Error" box comes instead
# of "Completed" or when matwright.exe does not end with status 0. Needs Xvfb,
# xdotool and ImageMagick's import.
set -euo pipefail
app="$1"
folder="$2"
shot="$3"
unset sourcesdk

fail() {
  echo "wine window compile: $*" >&2
  exit 1
}
# shellcheck source=SCRIPTDIR/window-driving.sh
. "$(dirname "$0")/window-driving.sh"
# Without a window manager, Wine makes a window the active one, which gets
# the keys, only when it is clicked: a click first, where it does nothing
# (the main window's status bar, a dialog's corner).
focus() {
  if [ "$1" = "$main" ]; then
    click 660 450
  else
    xdotool mousemove --window "$1" 3 3 click 1
  fi
  xdotool windowfocus --sync "$1"
}

program=
xvfb=
trap 'kill $program $xvfb 2>/dev/null || true' EXIT
start_display "$folder"

# A Wine server still up from runs without a display (wineboot, a version
# check) would keep their desktop, which has none, and the window would show
# nowhere: it ends once they all have.
wineserver -w
cd "$folder"
wine "$app/bin/matwright.exe" >"$folder/matwright.out" 2>&1 &
program=$!
find_main_window

click 170 82  # the path box: its text replaced by the folder's Windows path
xdotool key ctrl+a
xdotool type --delay 5 "$(winepath -w "$folder/materialsrc/matwright")"
xdotool key Return

type_base_texture
click 200 304  # Surface Prop's text
xdotool type --delay 5 brick
xdotool key Return
compile_and_answer

# The window as the compile left it, its status bar naming the files written.
import -window "$main" "$shot"
exit_through_menu "$program"
status=0
wait "$program" || status=$?
program=
[ "$status" -eq 0 ] || fail "matwright.exe ended with status $status: $(cat "$folder/matwright.out")"
echo "wine window compile: bricks.tga compiled through the window, which then ended with status 0"
