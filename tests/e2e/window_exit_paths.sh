#!/usr/bin/env bash
# Every way out of TAVO in a window: each run below goes to one kind of wait on a virtual X
# server and ends there in one way; then the exit code is checked, and whether the window is gone
# at once or keeps showing the last text screen (exactly as the headless model has it) until a
# key is pressed or the window is closed.
#
#   window_exit_paths.sh WINDOW_CHECK TAVO CLOSE_WINDOW WORK_FOLDER
#
# Exit code 77 (skipped) when Xvfb, xdotool, xwd or convert is missing.
set -uo pipefail

check=$1
tavo=$2
close_window=$3
work=$4

# A screen on which the window opens unscaled, 640×480: small frames to compare.
screen_size=800x600
source "$(dirname "$0")/xvfb_session.sh"
source "$(dirname "$0")/typical_run.sh"

# The keys of the typical run that bring the program to each kind of wait.
to_gain=""
to_page2=$(typical_keys page1)
to_entry=$(typical_keys page2)
to_entry_end=$(typical_keys spacing_factor)
to_results=$(typical_keys entry_end)
to_menu=$(typical_keys results)
to_closing=$(typical_keys menu)

# NAME | KEYS | END | EXIT CODE | WINDOW AFTER
#   KEYS are typed, then the program must wait for the next key, showing the frame of that wait;
#   END: key:KEYS (xdotool key), close (the close button), a signal (TERM, HUP, INT; SEGV as a
#        crash) sent to the program, frozen:SIGNAL (the signal sent while the X server is
#        stopped: the program must end within 2 s without it), start_frozen:SIGNAL (the X server
#        stopped before the program starts, the signal sent while it waits for the server),
#        endless_authority:SIGNAL (XAUTHORITY=/dev/zero, the signal sent while the start reads
#        it), or "-" when the keys themselves end the run (a failure report).
#   WINDOW AFTER: gone (the program ends at once), or kept:key / kept:close (the last text screen
#        stays, exactly as the model leaves it, until a key or the close button ends the program
#        with exit code 0).
exit_paths=(
  "normal_end|$to_closing|key:Return|0|gone"
  "break_gain_diagram|$to_gain|key:ctrl+Pause|0|gone"
  "break_construction|$to_page2|key:ctrl+Pause|0|gone"
  "break_entry|$to_entry|key:ctrl+Pause|0|kept:key"
  "break_entry_typed|${to_entry}14|key:ctrl+Pause|0|kept:close"
  "break_entry_end|$to_entry_end|key:ctrl+Pause|0|kept:key"
  "break_results|$to_results|key:ctrl+Pause|0|kept:key"
  "break_menu|$to_menu|key:ctrl+Pause|0|kept:close"
  "break_closing|$to_closing|key:ctrl+Pause|0|gone"
  "report_11|$to_entry"$'0\r146\r.94\r.1\r\r'"|-|0|kept:key"
  "report_6|$to_entry"$'1E39\r'"|-|0|kept:close"
  "sigterm_entry|$to_entry|TERM|0|gone"
  "sighup_gain_diagram|$to_gain|HUP|0|gone"
  "sigint_menu|$to_menu|INT|0|gone"
  "close_gain_diagram|$to_gain|close|0|gone"
  "close_entry|$to_entry|close|0|gone"
  "sigterm_frozen_display_entry|$to_entry|frozen:TERM|0|gone"
  "sighup_frozen_display_gain_diagram|$to_gain|frozen:HUP|0|gone"
  "sigterm_frozen_display_start|-|start_frozen:TERM|0|gone"
  "sigint_frozen_display_start|-|start_frozen:INT|0|gone"
  "sigterm_endless_authority_start|-|endless_authority:TERM|0|gone"
  "crash_entry|$to_entry|SEGV|139|gone"
  "crash_gain_diagram|$to_gain|SEGV|139|gone"
  # Last: Ctrl+ScrollLock leaves Scroll Lock on in the X server.
  "scroll_lock_entry|$to_entry|key:ctrl+Scroll_Lock|0|kept:key"
)

# Types KEYS into the window: RETURN as its key, every other run of characters as text.
type_way() {
  local keys=$1 part
  while [[ -n $keys ]]; do
    if [[ ${keys:0:1} == $'\r' ]]; then
      xdotool key Return
      keys=${keys:1}
    else
      part=${keys%%$'\r'*}
      type_keys "$part"
      keys=${keys:${#part}}
    fi
  done
}

window_gone() {
  ! xdotool search --name '^TAVO$' > /dev/null 2>&1
}

start_x

# A signal before the program has a window: it must end within 1 s all the same.
signal_at_start() {
  local name=$1 end=$2 code=$3
  if [[ $end == start_frozen:* ]]; then
    kill -STOP "$xvfb_pid"
    "$tavo" > "$work/$name.out" 2> "$work/$name.err" &
  else
    XAUTHORITY=/dev/zero "$tavo" > "$work/$name.out" 2> "$work/$name.err" &
  fi
  program_pid=$!
  sleep 0.5
  kill -0 "$program_pid" 2> /dev/null || fail "$name: the program ended before the signal"
  kill -"${end#*:}" "$program_pid"
  ends_with "$name (no window yet)" "$code" 1
  kill -CONT "$xvfb_pid"
  for _ in $(seq 40); do
    window_gone && break
    sleep 0.05
  done
  window_gone || fail "$name: a window is left"
}

# One row of the table.
run_exit_path() {
  local name=$1 keys=$2 end=$3 code=$4 after=$5 model_end wait_frame
  case $end in
    start_frozen:* | endless_authority:*)
      signal_at_start "$name" "$end" "$code"
      return
      ;;
  esac
  start "$name" "$tavo" || return 1
  # The frames as the model has them: the break key as a break, RETURN as RETURN.
  case $end in
    key:Return) model_end=$'\r' ;;
    key:*) model_end='␃' ;;
    *) model_end='' ;;
  esac
  frames=$(expected program "$keys$model_end")
  shows "$name: the first screen" "$frames/000.rgb" || return 1
  type_way "$keys"
  if [[ $end != - ]]; then
    printf -v wait_frame '%03d' "${#keys}"
    shows "$name: the wait after the keys" "$frames/$wait_frame.rgb" || return 1
  fi
  case $end in
    key:*) xdotool key "${end#key:}" ;;
    close) "$close_window" "$window" ;;
    frozen:*)
      kill -STOP "$xvfb_pid"
      kill -"${end#frozen:}" "$program_pid"
      ends_with "$name (X server stopped)" "$code" 2
      kill -CONT "$xvfb_pid"
      # The server, running again, takes down the window of the client that has gone.
      for _ in $(seq 40); do
        window_gone && break
        sleep 0.05
      done
      window_gone || fail "$name: a window is left"
      return
      ;;
    -) ;;
    *) kill -"$end" "$program_pid" ;;
  esac
  if [[ $after == kept:* ]]; then
    shows "$name: the last screen" "$frames/last.rgb" || return 1
    still_running "$name: the last screen"
    if [[ $after == kept:key ]]; then
      xdotool key space
    else
      "$close_window" "$window"
    fi
    code=0
  fi
  ends_with "$name" "$code"
  window_gone || fail "$name: a window is left"
}

for entry in "${exit_paths[@]}"; do
  IFS='|' read -r name keys end code after <<< "$entry"
  before_checks=$failures
  frames=""
  run_exit_path "$name" "$keys" "$end" "$code" "$after"
  # A run that went astray is ended here, before the next one starts.
  if [[ -n $program_pid ]]; then
    kill -KILL "$program_pid" 2> /dev/null
    wait "$program_pid" 2> /dev/null
    program_pid=""
  fi
  ((failures == before_checks)) && echo "ok: $name: exit code $code, window $after"
  [[ -n $frames ]] && rm -rf "$frames"
done

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed; screenshots in $work"
  exit 1
fi
echo "all ${#exit_paths[@]} exit paths passed"
