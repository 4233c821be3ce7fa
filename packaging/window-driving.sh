# shellcheck shell=bash
# Sourced by the checks that drive Matwright's window with xdotool on a
# virtual display (check-window-compile.sh for the Debian package,
# check-wine-window-compile.sh for the Windows zip under Wine). The sourcing
# script defines fail MESSAGE. The main window's controls are found at their
# fixed places in its client area (674 x 459, below the menu bar).

# Starts Xvfb on a display number that no other X server on this machine
# uses (their sockets are seen from inside a root too): Xvfb picks it and
# writes it. Exports DISPLAY; the server's process is $xvfb. Its files go to
# FOLDER.
start_display() {  # start_display FOLDER
  local files="$1"
  rm -f "$files/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$files/xvfb.display" >"$files/xvfb.log" 2>&1 &
  # shellcheck disable=SC2034 # the sourcing script's clean-up ends it
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$files/xvfb.display" ] && break
    sleep 0.1
  done
  [ -s "$files/xvfb.display" ] || fail "Xvfb did not start: $(cat "$files/xvfb.log")"
  DISPLAY=":$(cat "$files/xvfb.display")"
  export DISPLAY
  xdotool getdisplaygeometry >/dev/null || fail "no display at $DISPLAY"
}

# The first visible window of that name: waits up to 60 s for it to be
# mapped; nothing when none was.
window_named() {  # window_named PATTERN
  timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1 || true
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

# Waits for the main window; sets $main and $menu, the menu bar's height.
find_main_window() {
  main="$(window_named '^Matwright$')"
  [ -n "$main" ] || fail "the main window did not appear"
  local height
  height="$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')"
  menu=$((height - 459))
}
click() {  # click X Y: a point of the main window's client area
  xdotool mousemove --window "$main" "$1" $((menu + $2)) click 1
}

# Into Base Texture's text: the box is 21 pixels high and the tab page
# starts about 22 below the tab control's top, so a few pixels either way
# still hit it. The name typed in full, as a user may: picking from the list
# could come before the list is filled. Escape closes the completer's list
# of names.
type_base_texture() {
  click 180 209
  focus "$main"
  xdotool type --delay 5 bricks.tga
  xdotool key Escape
  sleep 0.5  # the window takes the keys in its own time; Compile must come after them
}

# Presses Compile and answers the message that ends the run, which must be
# "Completed".
compile_and_answer() {
  click 612 419
  local box caption
  box="$(window_named '^(Completed|Error|Application Error)$')"
  [ -n "$box" ] || fail "Compile showed no message"
  caption="$(xdotool getwindowname "$box")"
  [ "$caption" = Completed ] || fail "Compile ended with an \"$caption\" message, not \"Completed\""
  focus "$box"
  xdotool key Return
  wait_closed '^Completed$'
}

# File > Exit, then waits up to 10 s for the process PID to end.
exit_through_menu() {  # exit_through_menu PID
  focus "$main"
  xdotool key alt+f
  sleep 0.3
  xdotool key e  # &Exit
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "File > Exit did not end matwright"
}
