#!/usr/bin/env bash
# The break key typed in real terminals on a virtual X server: Ctrl+Pause at the gain diagram
# and at the first entry screen ends TAVO with exit code 0 and the terminal's settings as they
# were, in kitty (which speaks the keyboard protocol) and in xterm with the translation that the
# manual page gives; in xterm without it the key passes nothing, and closing the terminal ends
# TAVO as the break would.
#   terminal_break_keys.sh PROGRAM
# Exits 77 (skipped) without Xvfb, xdotool or xterm; kitty is left out, saying so, where it is
# not installed.
set -u

program=$1
for tool in Xvfb xdotool xwd xterm; do
  command -v "$tool" > /dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
unset LC_ALL LC_CTYPE WAYLAND_DISPLAY TMUX
export LANG=C.UTF-8
# kitty draws with OpenGL: Mesa's software renderer on a virtual X server.
export LIBGL_ALWAYS_SOFTWARE=1

work=$(mktemp -d)
xvfb_pid=""
terminal_pid=""
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
cleanup() {
  [[ -n "$terminal_pid" ]] && kill "$terminal_pid" 2> /dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" \
  2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.05
done
[[ -s "$work/display" ]] || { echo "SKIPPED: Xvfb did not start"; exit 77; }
export DISPLAY=":$(head -n 1 "$work/display")"

translation='XTerm*VT100.translations: #override Ctrl<Key>Pause: string("\033[57362;5u")'

# The window's picture, to tell when it has stopped changing.
picture() { xwd -silent -id "$window" 2> /dev/null | md5sum; }
# Until the window has shown the same for 0.4 s (10 s at most).
settled() {
  local last="" same=0 now
  for _ in $(seq 100); do
    now=$(picture)
    if [[ $now == "$last" ]]; then
      same=$((same + 1))
      ((same >= 4)) && return 0
    else
      same=0
      last=$now
    fi
    sleep 0.1
  done
}

# The terminals, each given a window title and a shell command.
xterm_with_translation() { exec xterm -geometry 100x36 -xrm "$translation" -T "$1" -e bash -c "$2"; }
xterm_plain() { exec xterm -geometry 100x36 -T "$1" -e bash -c "$2"; }
kitty_terminal() {
  exec kitty -o initial_window_width=1000 -o initial_window_height=760 -T "$1" bash -c "$2"
}

# run NAME RETURNS ENDING TERMINAL: TAVO in the terminal; RETURNS presses of RETURN, each once
# the window has settled; then ENDING: "break" (Ctrl+Pause; TAVO must end) or
# "nothing-then-close" (Ctrl+Pause must not end it; closing the window must).
run() {
  local name=$1 returns=$2 ending=$3 terminal=$4
  local script="stty -a > $work/$name.before; echo \$\$ > $work/$name.shell; $program -t;"
  script+=" echo \$? > $work/$name.rc; stty -a > $work/$name.after; sleep 30"
  "$terminal" "break_$name" "$script" 2> "$work/$name.err" &
  terminal_pid=$!
  window=$(timeout 40 xdotool search --sync --name "^break_$name\$" | head -n 1)
  [[ -n $window ]] || { fail "$name: no window"; return; }
  # Without a window manager the focus may fall back to the pointer's window: the pointer is
  # put in the terminal's window, and the focus given to it before each key.
  xdotool mousemove --window "$window" 20 20
  focus() { xdotool windowfocus --sync "$window" 2> /dev/null; }
  for _ in $(seq 100); do
    [[ -s $work/$name.before ]] && break
    sleep 0.05
  done
  settled
  for ((i = 0; i < returns; ++i)); do
    focus
    xdotool key Return
    settled
  done
  focus
  xdotool key ctrl+Pause
  local steps=200
  [[ $ending == break ]] || steps=20
  for _ in $(seq "$steps"); do
    [[ -s $work/$name.rc && -s $work/$name.after ]] && break
    sleep 0.05
  done
  if [[ $ending == break ]]; then
    if [[ ! -s $work/$name.rc ]]; then
      fail "$name: Ctrl+Pause did not end TAVO"
    else
      [[ $(cat "$work/$name.rc") == 0 ]] || fail "$name: exit code $(cat "$work/$name.rc")"
      local before after
      before=$(sed -E 's/rows [0-9]+; columns [0-9]+;//' "$work/$name.before")
      after=$(sed -E 's/rows [0-9]+; columns [0-9]+;//' "$work/$name.after")
      [[ $before == "$after" ]] ||
        fail "$name: the terminal's settings changed: $(diff "$work/$name.before" "$work/$name.after")"
    fi
  else
    [[ ! -s $work/$name.rc ]] || fail "$name: Ctrl+Pause ended TAVO where the terminal passes nothing"
    # Closing the window: the terminal hangs up, and TAVO ends as by the break key.
    local shell tavo_pid
    shell=$(cat "$work/$name.shell")
    read -r tavo_pid _ < "/proc/$shell/task/$shell/children"
    kill "$terminal_pid"
    # Ended: gone, or a zombie that nobody has reaped (its parent shell ended as well).
    running() { [[ -n $tavo_pid && $(ps -o stat= -p "$tavo_pid") == [^Z]* ]]; }
    for _ in $(seq 60); do
      running || break
      sleep 0.05
    done
    [[ -n $tavo_pid ]] || fail "$name: TAVO was not found"
    running && fail "$name: TAVO still runs after its terminal was closed: $(ps -o pid,stat,cmd -p "$tavo_pid")"
  fi
  kill "$terminal_pid" 2> /dev/null
  wait "$terminal_pid" 2> /dev/null
  terminal_pid=""
  echo "done: $name"
}

run xterm_gain_diagram 0 break xterm_with_translation
run xterm_entry 3 break xterm_with_translation
run xterm_plain 0 nothing-then-close xterm_plain
if command -v kitty > /dev/null; then
  run kitty_gain_diagram 0 break kitty_terminal
  run kitty_entry 3 break kitty_terminal
else
  echo "kitty is not installed: its rows were left out"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all break key checks passed"
