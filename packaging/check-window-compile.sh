#!/usr/bin/env bash
# check-window-compile.sh FOLDER
# Runs inside a root where the package is installed, with Xvfb and xdotool:
# starts matwright in FOLDER on a virtual display, with sourcesdk unset, and
# compiles FOLDER/materialsrc/matwright/bricks.tga through the window's own
# controls, as a user would: Set Material Path, the folder typed into the
# chooser, bricks.tga picked from the Base Texture list, Compile, OK on
# "Completed", File > Exit. The controls are found at their fixed places in
# the client area (674 x 459, below the menu bar). Fails when any step does,
# when an "Error" box comes instead of "Completed", when matwright writes to
# its error stream or when it does not end with status 0.
set -euo pipefail
folder="$1"
export XDG_RUNTIME_DIR=/tmp/matwright-runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset sourcesdk

fail() {
  echo "window compile: $*" >&2
  exit 1
}

# A display number that no other X server on this machine uses (their
# sockets are seen from inside the root too): Xvfb picks it and writes it.
rm -f /tmp/xvfb.display
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>/tmp/xvfb.display >/tmp/xvfb.log 2>&1 &
xvfb=$!
program=
trap 'kill $program $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -s /tmp/xvfb.display ] && break
  sleep 0.1
done
[ -s /tmp/xvfb.display ] || fail "Xvfb did not start: $(cat /tmp/xvfb.log)"
export DISPLAY=":$(cat /tmp/xvfb.display)"
xdotool getdisplaygeometry >/dev/null || fail "no display at $DISPLAY"

cd "$folder"
matwright 2>/tmp/matwright.err &
program=$!

# The first visible window of that name: waits for it to be mapped.
window_named() {  # window_named PATTERN
  timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1
}
# Waits until no visible window has that name (a dialog has closed).
wait_closed() {  # wait_closed PATTERN
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window \"$1\" did not close"
}
# Keys go through the X server to the window that has the focus, as typed.
focus() { xdotool windowfocus --sync "$1"; }

main="$(window_named '^Matwright$')"
[ -n "$main" ] || fail "the main window did not appear"
eval "$(xdotool getwindowgeometry --shell "$main")"
menu=$((HEIGHT - 459))
click() {  # click X Y: a point of the client area
  xdotool mousemove --window "$main" "$1" $((menu + $2)) click 1
}

click 412 82  # Set Material Path
chooser="$(window_named '^Choose the materialsrc folder$')"
[ -n "$chooser" ] || fail "Set Material Path opened no folder chooser"
focus "$chooser"
xdotool type --delay 5 "$folder/materialsrc/matwright"
xdotool key Return
wait_closed '^Choose the materialsrc folder$'

# Into Base Texture's text: the box is 21 pixels high and the tab page starts
# about 22 below the tab control's top, so a few pixels either way still hit it.
click 180 209
focus "$main"
xdotool key Down  # its list's first name: the folder's one file

click 612 419  # Compile
box="$(window_named '^(Completed|Error|Application Error)$')"
[ -n "$box" ] || fail "Compile showed no message"
caption="$(xdotool getwindowname "$box")"
[ "$caption" = Completed ] || fail "Compile ended with an \"$caption\" message, not \"Completed\""
focus "$box"
xdotool key Return
wait_closed '^Completed$'

focus "$main"
xdotool key alt+f
sleep 0.3
xdotool key e  # &Exit
for _ in $(seq 100); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "File > Exit did not end matwright"
status=0
wait "$program" || status=$?
program=
[ "$status" -eq 0 ] || fail "matwright ended with status $status"
[ ! -s /tmp/matwright.err ] || fail "matwright wrote to its error stream: $(cat /tmp/matwright.err)"
echo "window compile: bricks.tga compiled through the window, which then ended with status 0"
