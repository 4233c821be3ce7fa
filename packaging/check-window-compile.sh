#!/usr/bin/env bash
# check-window-compile.sh FOLDER
# Runs inside a root where the package is installed, with Xvfb and xdotool,
# with window-driving.sh beside it: starts matwright in FOLDER on a virtual
# display, with sourcesdk unset, and compiles
# FOLDER/materialsrc/matwright/bricks.tga through the window's own controls,
# as a user would: Set Material Path, the folder typed into the chooser,
# bricks.tga typed into Base Texture, Compile, OK on "Completed",
# File > Exit. Fails when any step does, when an "Error" box comes instead of
# "Completed", when matwright writes to its error stream or when it does not
# end with status 0.
set -euo pipefail
folder="$1"
export XDG_RUNTIME_DIR=/tmp/matwright-runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset sourcesdk

fail() {
  echo "window compile: $*" >&2
  exit 1
}
# shellcheck source=SCRIPTDIR/window-driving.sh
. "$(dirname "$0")/window-driving.sh"

program=
xvfb=
trap 'kill $program $xvfb 2>/dev/null || true' EXIT
start_display /tmp

cd "$folder"
matwright 2>/tmp/matwright.err &
program=$!
find_main_window

click 412 82  # Set Material Path
chooser="$(window_named '^Choose the materialsrc folder$')"
[ -n "$chooser" ] || fail "Set Material Path opened no folder chooser"
focus "$chooser"
xdotool type --delay 5 "$folder/materialsrc/matwright"
xdotool key Return
wait_closed '^Choose the materialsrc folder$'
# The chooser is gone before the window has listed the folder and cleared the
# texture boxes, which it does next: a name typed meanwhile would be cleared.
sleep 1

type_base_texture
compile_and_answer
exit_through_menu "$program"
status=0
wait "$program" || status=$?
program=
[ "$status" -eq 0 ] || fail "matwright ended with status $status"
[ ! -s /tmp/matwright.err ] || fail "matwright wrote to its error stream: $(cat /tmp/matwright.err)"
echo "window compile: bricks.tga compiled through the window, which then ended with status 0"
