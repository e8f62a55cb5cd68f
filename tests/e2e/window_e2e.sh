#!/usr/bin/env bash
# The window front end end to end: the real window on a virtual X server (Xvfb, depth 24),
# keys typed through XTest on a German layout, every checked screen compared pixel for pixel
# with the rendering of the headless model at the window's size.
#
#   window_e2e.sh WINDOW_CHECK TAVO CLOSE_WINDOW WORK_FOLDER
#
# Exit code 77 (skipped) when Xvfb, xdotool, setxkbmap, xwd or convert is missing.
set -uo pipefail

check=$1
tavo=$2
close_window=$3
work=$4

source "$(dirname "$0")/xvfb_session.sh"
source "$(dirname "$0")/typical_run.sh"

start_x

# --- The program: the typical run typed as a user would.
run_keys=$(typical_keys)
if start program "$tavo"; then
  frames=$(expected program "$run_keys")
  shows "gain diagram" "$frames/000.rgb"
  # RETURN twice at once answers two waits.
  xdotool key Return Return
  shows "second page of the construction notes" "$frames/002.rgb"
  xdotool key Return
  shows "first entry screen" "$frames/003.rgb"
  while read -r value; do
    type_keys "$value"
    xdotool key Return
  done < <(typical_texts lower_frequency spacing_factor)
  shows "final wait of the entry" "$frames/018.rgb"
  xdotool key Return
  shows "results screen" "$frames/019.rgb"
  xdotool key Return
  type_keys "$(typical_texts menu menu)"
  xdotool key Return
  shows "closing banner" "$frames/022.rgb"
  xdotool key Return
  # The end goes back to the blank text mode: the window closes at once.
  ends_with "the typical run" 0
fi

# An umlaut typed on an entry screen is the byte 0x84; a break there leaves the screen in the
# window until it is closed.
if start program-umlaut "$tavo"; then
  frames=$(expected program $'\r\r\rä␃')
  xdotool key Return Return Return
  type_keys 'ä'
  shows "umlaut echoed on the first entry screen" "$frames/004.rgb"
  xdotool key ctrl+Pause
  shows "entry screen left by the break" "$frames/last.rgb"
  still_running "break on the entry screen"
  "$close_window" "$window"
  ends_with "the close button after a break" 0
fi

# A failure report stays in the window until a key is pressed.
if start program-failure "$tavo"; then
  failure_keys=$'\r\r\r0\r146\r.94\r.1\r\r'
  frames=$(expected program "$failure_keys")
  xdotool key Return Return Return
  for value in 0 146 .94 .1; do
    type_keys "$value"
    xdotool key Return
  done
  xdotool key Return
  shows "failure report" "$frames/last.rgb"
  still_running "failure report"
  xdotool key Return
  ends_with "a key after the failure report" 0
fi

# New factors whose first spacing overflows: the series keeps the spacing of the one before
# and draws its rows from it, then the report. Pause alone, typed after the shortening factor,
# is a key without a character code: a blank cell that ends the number there.
if start program-kept-series "$tavo"; then
  frames=$(expected program $'\r\r\r144\r146\r.94\r.1\r\r\r.94␀\r1E37\r')
  xdotool key Return Return Return
  for value in 144 146 .94 .1; do
    type_keys "$value"
    xdotool key Return
  done
  xdotool key Return Return
  type_keys .94
  xdotool key Pause
  shows "Pause alone on the menu line" "$frames/024.rgb"
  xdotool key Return
  type_keys 1E37
  xdotool key Return
  shows "rows from the kept spacing, then the report" "$frames/last.rgb"
  xdotool key Return
  ends_with "a key after the report of the overflowing spacing" 0
fi

# With NumLock the keypad's decimal key types "." on the German layout too, where its own
# character is ",": 0.94 typed with it reads as 0.94 (the results are those of .94). Without
# NumLock the same key is Delete, a key without a character code: a blank cell that ends the
# number (0.94 and then Del and 7 reads as 0.94). The comma of the main keyboard stays a comma
# and ends the number (.1,5 reads as .1). The key is typed by its position, as a German
# keyboard sends it.
if start program-keypad "$tavo"; then
  keypad_keys=$'\r\r\r144\r146\r0.94␀7\r.1,5\r\r'
  frames=$(expected program "$keypad_keys")
  keypad_decimal=$(xkbcomp -xkb "$DISPLAY" - 2> /dev/null | sed -n 's/^ *<KPDL> = \([0-9]*\);/\1/p')
  [[ -n $keypad_decimal ]] || fail "keypad: no keycode for the keypad's decimal key"
  xdotool key Return Return Return
  for value in 144 146; do
    type_keys "$value"
    xdotool key Return
  done
  # A fresh server starts with NumLock off: now on, and off again for the Del key.
  type_keys 0
  xdotool key Num_Lock "$keypad_decimal"
  type_keys 94
  shows "the German keypad's decimal key with NumLock" "$frames/015.rgb"
  xdotool key Num_Lock "$keypad_decimal"
  type_keys 7
  shows "the keypad's Del key without NumLock" "$frames/017.rgb"
  xdotool key Return
  type_keys .1,5
  shows "the main keyboard's comma" "$frames/022.rgb"
  xdotool key Return Return
  shows "results of 0.94 and .1 typed with the keypad" "$frames/024.rgb"
  "$close_window" "$window"
  ends_with "the close button at the results" 0
fi

if start program-break "$tavo"; then
  shows "gain diagram before Ctrl+Pause" "$(expected program $'\r')/000.rgb"
  xdotool key ctrl+Pause
  # A break in the graphics mode goes back to the blank text mode: the window closes at once.
  ends_with "Ctrl+Pause at the gain diagram" 0
fi

if start program-close "$tavo"; then
  shows "gain diagram before the close button" "$(expected program $'\r')/000.rgb"
  "$close_window" "$window"
  ends_with "the close button at the gain diagram" 0
fi

# --- The demonstration flow of the driver: graphics, text with input, blinking, the last screen.
demo_keys=$'xä\räöüß\x03\x08\x1b\t␀␀\r\r\r'
if start demo "$check" demo; then
  frames=$(expected demo "$demo_keys")
  shows "demo graphics screen" "$frames/000.rgb"
  type_keys 'xä'
  xdotool key Return
  shows "demo text screen with the cursor" "$frames/003.rgb"

  # Resized, the screen is shown at the largest whole scale that fits, centred.
  xdotool windowsize --sync "$window" 1000 800
  geometry
  [[ $width -eq 1000 && $height -eq 800 ]] || fail "resize: the window is ${width}x$height"
  frames=$(expected demo "$demo_keys")
  shows "demo text screen in 1000x800" "$frames/003.rgb"
  # The window asks for one unscaled screen at least (a window manager keeps to it).
  if command -v xprop > /dev/null; then
    xprop -id "$window" WM_NORMAL_HINTS | grep -q 'minimum size: 640 by 480' ||
      fail "the window does not ask for a minimum size of 640x480"
  fi
  # Umlauts arrive as their code page 437 bytes.
  type_keys 'äöüß'
  shows "demo echo of the umlauts" "$frames/007.rgb"
  xdotool key ctrl+c BackSpace Escape Tab F1 Delete
  # RETURN twice at once answers two waits: the second line is empty.
  xdotool key Return Return
  shows "demo blinking characters shown" "$frames/015.rgb"
  shows "demo blinking characters hidden" "$frames/015-off.rgb"
  xdotool key Return
  # The last screen is text with something on it: it stays until a key is pressed.
  shows "demo last screen" "$frames/last.rgb"
  still_running "demo last screen"
  xdotool key shift
  still_running "demo last screen after Shift"
  xdotool key space
  ends_with "demo" 0
  expected_lines=$'line 78 84\nline 84 94 81 e1 03 08 1b 09 00 00\nline\nline'
  [[ "$(cat "$work/demo.out")" == "$expected_lines" ]] ||
    fail "demo: the lines read were $(cat "$work/demo.out" | tr '\n' '|')"
fi

# Until the window's PROPERTY shows TEXT (2 s at most): the icons and the minimum size are set
# once the first frame is shown.
property_shows() {
  for _ in $(seq 40); do
    xprop -id "$window" "$1" 2> /dev/null | grep -q "$2" && return 0
    sleep 0.05
  done
  return 1
}

# --- Without a window manager: the icon's sizes, and full screen that no one grants.
if start demo-no-window-manager "$check" demo; then
  # The window manager picks the size it needs from the window's icons.
  if command -v xprop > /dev/null; then
    property_shows _NET_WM_ICON 'Icon (16 x 16)' || fail "the window has no icon of 16x16"
    icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    [[ $icons == "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) " ]] ||
      fail "the window's icons are: $icons"
  fi
  xdotool windowsize --sync "$window" 800 600
  geometry
  frames=$(expected demo 'xä')
  shows "graphics screen in 800x600" "$frames/000.rgb"
  # Alt+Enter asks for full screen; with no window manager the window keeps its size, and the
  # frame is drawn for that size, not for the screen's. The key typed after it shows that the
  # request has been handled.
  xdotool key alt+Return
  type_keys x
  geometry
  [[ $width -eq 800 && $height -eq 600 ]] || fail "full screen without a window manager: ${width}x$height"
  shows "full screen asked for without a window manager" "$frames/001.rgb"
  xdotool key alt+Return
  type_keys ä
  shows "back from full screen without a window manager" "$frames/002.rgb"
  "$close_window" "$window"
  ends_with "the close button without a window manager" 0
fi

# --- Ways out of the demonstration flow.

if start demo-break-text "$check" demo; then
  frames=$(expected demo $'xä\r␃')
  type_keys 'xä'
  xdotool key Return
  shows "break: text screen" "$frames/003.rgb"
  xdotool key ctrl+Pause
  # What the entry left on the text screen stays until the window is closed.
  shows "break: last screen" "$frames/last.rgb"
  still_running "Ctrl+Pause in the text mode"
  "$close_window" "$window"
  ends_with "the close button at the last screen" 0
fi

if start demo-scroll-lock "$check" demo; then
  shows "Ctrl+ScrollLock: graphics screen" "$(expected demo $'\r')/000.rgb"
  xdotool key ctrl+Scroll_Lock
  ends_with "Ctrl+ScrollLock" 0
fi


if start demo-destroy "$check" demo; then
  shows "destroy: graphics screen" "$(expected demo $'\r')/000.rgb"
  xdotool windowclose "$window"
  ends_with "the window destroyed from outside" 0
fi

if start demo-terminate "$check" demo; then
  type_keys 'xä'
  xdotool key Return
  shows "SIGTERM: text screen" "$(expected demo $'xä\r')/003.rgb"
  kill -TERM "$program_pid"
  ends_with "SIGTERM" 0
fi

# --- With a window manager: full screen and the minimum size.
if command -v openbox > /dev/null && command -v xprop > /dev/null; then
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2> /dev/null
  start_x
  openbox --sm-disable > "$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  if start demo-window-manager "$check" demo; then
    property_shows WM_NORMAL_HINTS 'minimum size: 640 by 480' ||
      fail "the window does not ask for a minimum size of 640x480"
    xdotool windowsize --sync "$window" 300 200
    geometry_becomes 640 480 || fail "minimum size: the window became ${width}x$height"
    xdotool windowsize --sync "$window" 1000 800
    geometry_becomes 1000 800 || fail "resized: the window became ${width}x$height"
    shows "window manager: graphics screen in 1000x800" "$(expected demo $'\r')/000.rgb"
    # Alt+Enter: full screen and back; neither RETURN answers the wait.
    xdotool key alt+Return
    geometry_becomes 1280 1024 || fail "full screen: the window is ${width}x$height"
    shows "window manager: graphics screen in full screen" "$(expected demo $'\r')/000.rgb"
    xdotool key alt+Return
    geometry_becomes 1000 800 || fail "back from full screen: the window is ${width}x$height"
    shows "window manager: graphics screen after full screen" "$(expected demo $'\r')/000.rgb"
    "$close_window" "$window"
    ends_with "the close button with a window manager" 0
  fi
  kill "$wm_pid" 2> /dev/null
else
  echo "NOTE: no window manager (openbox) or xprop here: full screen and minimum size not checked"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed; screenshots in $work"
  exit 1
fi
echo "all window checks passed"
