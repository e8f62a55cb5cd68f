#!/usr/bin/env bash
# Every way out of TAVO in a terminal gives the terminal back as it was found: each run below
# goes to one kind of wait in a detached tmux session and ends there in one way; then the exit
# code, the terminal settings (stty -a before and after) and what the screen shows are checked.
#   terminal_exit_paths.sh PROGRAM
# Exits 77 (skipped) without tmux.
set -u

program=$1
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

# Slower builds (the sanitizers) draw the graphics screens in a second or more.
wait_steps=300
source "$(dirname "$0")/tmux_session.sh"
source "$(dirname "$0")/typical_run.sh"

# What stands on the screen at each wait, once the screen is drawn.
declare -A marker=(
  [gain]="DIAGRAMM ZUR ERMITTLUNG"
  [page1]="Seitenansicht"
  [page2]="Symmetrierung"
  [entry]="Geben Sie die untere Grenzfrequenz"
  [entry_end]="[RETURN]"
  [results]="LOGPERIODIC ANT."
  [menu]="1 = ENDE"
  [closing]="Anschauliche Darstellungen"
)

# The ways to the waits: @WAIT waits until the screen of that wait is shown, "enter" presses
# RETURN, =TEXT types TEXT and RETURN.
to_gain="@gain"
to_page2="@gain enter @page1 enter @page2"
to_entry="@gain enter @page1 enter @page2 enter @entry"
to_entry_end="$to_entry $(typical_texts lower_frequency spacing_factor | sed 's/^/=/' | tr '\n' ' ')@entry_end"
to_results="$to_entry_end enter @results"
to_menu="$to_results enter @menu"
to_closing="$to_menu =1 @closing"

# The break key as a terminal sends it: kitty reports Ctrl+Pause as this sequence (other
# terminals send nothing for it; there the signals below are the break).
ctrl_pause=$'\e[57362;5u'

# NAME | WAY | END | EXIT CODE | SCREEN AFTER
#   END: enter, break (Ctrl+Pause), a signal (TERM, HUP, INT; SEGV as a crash; QUIT and USR1
#        stand for the other signals whose default action ends the process) sent to the program,
#        stall (nobody reads the terminal any more: tmux stopped, the screen drawn again until
#        the program's writes stall, then SIGTERM, which must end it within 1 s), or nothing when
#        the way itself ends the run (a failure report).
#   SCREEN AFTER: cleared (the start-up text mode, the shell's prompt at the top), kept:TEXT
#        (the last text screen stays, the prompt right below it), row:N:TEXT (as kept, and row
#        N begins with TEXT), or "-" (not checked).
exit_paths=(
  "normal_end|$to_closing|enter|0|cleared"
  "break_gain_diagram|$to_gain|break|0|cleared"
  "break_construction|$to_page2|break|0|cleared"
  "break_entry|$to_entry|break|0|kept:${marker[entry]}"
  "break_entry_end|$to_entry_end|break|0|kept:Element-Spacefaktor       =  .1"
  "break_results|$to_results|break|0|kept:${marker[results]}"
  "break_menu|$to_menu|break|0|kept:${marker[menu]}"
  "break_closing|$to_closing|break|0|cleared"
  "report_11|$to_entry =0 =146 =.94 =.1 enter|-|0|row:2:Error 11 at pgm-ctr: 111"
  "report_6|$to_entry =1E39|-|0|row:20:Error 6 at pgm-ctr: 101"
  "sigterm_entry|$to_entry|TERM|0|kept:${marker[entry]}"
  "sigterm_gain_diagram|$to_gain|TERM|0|cleared"
  "sighup_results|$to_results|HUP|0|kept:${marker[results]}"
  "sighup_construction|$to_page2|HUP|0|cleared"
  "sigint_menu|$to_menu|INT|0|kept:${marker[menu]}"
  "sigint_closing|$to_closing|INT|0|cleared"
  "crash_entry|$to_entry|SEGV|139|-"
  "crash_gain_diagram|$to_gain|SEGV|139|-"
  "sigquit_menu|$to_menu|QUIT|131|-"
  "sigusr1_entry|$to_entry|USR1|138|-"
  "stalled_output_gain_diagram|$to_gain|stall|0|-"
  "stalled_output_entry|$to_entry|stall|0|-"
)

# go NAME WAY: types the way.
go() {
  local name=$1 step
  for step in $2; do
    case $step in
      @*) wait_for "$name" "${marker[${step#@}]}" || return 1 ;;
      enter) t send-keys -t "$name" Enter ;;
      =*) t send-keys -t "$name" -l "${step#=}" && t send-keys -t "$name" Enter ;;
    esac
  done
}

# The row of the shell's prompt.
prompt_row() { pane "$1" | grep -n '^PROMPT$' | head -1 | cut -d: -f1; }

check_screen() {
  local name=$1 expected=$2 at
  at=$(prompt_row "$name")
  case $expected in
    cleared)
      [[ $at == 1 ]] || fail "$name: the prompt is on row $at, not at the top"
      [[ -z $(pane "$name" | sed 1d | tr -d ' \n') ]] || fail "$name: the terminal was not cleared"
      ;;
    kept:*)
      pane "$name" | grep -qF -- "${expected#kept:}" || fail "$name: the screen was not kept"
      [[ -n $(row "$name" $((at - 1)) | tr -d ' ') ]] ||
        fail "$name: the prompt on row $at does not follow the screen"
      ;;
    row:*)
      local number=${expected#row:}
      number=${number%%:*}
      [[ $(row "$name" "$number") == "${expected#row:*:}"* ]] ||
        fail "$name: row $number reads '$(row "$name" "$number")'"
      ((at > number)) && [[ -n $(row "$name" $((at - 1)) | tr -d ' ') ]] ||
        fail "$name: the prompt on row $at does not follow the screen"
      ;;
  esac
}

# stall_and_end NAME: stops the tmux server, so that nobody reads the pane's terminal; has the
# program draw its screen again (each SIGWINCH does) until its writes stall; then a SIGTERM must
# end it within 1 s.
stall_and_end() {
  local name=$1 pid server i started ended
  pid=$(program_pid "$name")
  server=$(t display -p '#{pid}')
  kill -STOP "$server"
  for i in $(seq 40); do
    kill -WINCH "$pid"
    sleep 0.01
  done
  sleep 0.3
  [[ $(cat "/proc/$pid/wchan" 2>/dev/null) == *poll* ]] || echo "note: $name was not waiting"
  started=$(date +%s%N)
  kill -TERM "$pid"
  for i in $(seq 200); do
    [[ -s $work/$name.rc ]] && break
    sleep 0.01
  done
  ended=$(date +%s%N)
  kill -CONT "$server"
  (((ended - started) / 1000000 <= 1000)) ||
    fail "$name: with its output stalled the program took $(((ended - started) / 1000000)) ms to end"
}

# Each run's session is closed after it; this one keeps the server from exiting in between,
# when a new session could reach the server while it is going.
t new-session -d -s keep "sleep 3600"

for entry in "${exit_paths[@]}"; do
  IFS='|' read -r name way end code after <<<"$entry"
  start "$name" 80 30 "$program"
  if go "$name" "$way"; then
    case $end in
      enter) t send-keys -t "$name" Enter ;;
      break) t send-keys -t "$name" -l "$ctrl_pause" ;;
      -) ;;
      stall) stall_and_end "$name" ;;
      *) kill -"$end" "$(program_pid "$name")" ;;
    esac
    before_checks=$failures
    # A stalled terminal takes none of the last screen's bytes: the prompt follows wherever its
    # cursor stood.
    prompt=
    [[ $end == stall ]] && prompt=anywhere
    if finished "$name" "$code" $prompt; then
      check_screen "$name" "$after"
      ((failures == before_checks)) &&
        echo "ok: $name: exit code $(cat "$work/$name.rc"), terminal settings unchanged, screen $after"
    fi
  fi
  t kill-session -t "$name"
done

# A job in the background: started with "&" in an interactive shell, it stops before it takes the
# terminal, as the shell's job control expects; the shell's `kill` (SIGTERM, then SIGCONT to the
# stopped job) must end it within 1 s, with exit code 0, nothing drawn and the terminal's settings
# as they were.
background_job() {
  local name=background_job shell="" pid="" i started ended
  t new-session -d -s "$name" -x 80 -y 30 "env PS1='$ ' bash --norc --noprofile -i"
  # The job is a shell that keeps the program's exit code (bash's own `wait` can still report
  # the stop of a job that has ended since); that shell takes no notice of the signal.
  t send-keys -t "$name" "stty -a > $work/$name.before; sh -c 'trap \"\" TERM; echo \$\$ > $work/$name.pid; \"\$0\"; echo \$? > $work/$name.rc' $program &" Enter
  for i in $(seq "$wait_steps"); do
    shell=$(cat "$work/$name.pid" 2>/dev/null)
    [[ -n $shell ]] && read -r pid _ 2>/dev/null < "/proc/$shell/task/$shell/children"
    [[ -n $pid ]] && grep -q '^State:.*stopped' "/proc/$pid/status" 2>/dev/null && break
    # Ended without stopping: it took no notice of being in the background.
    [[ -s $work/$name.rc ]] && break
    sleep 0.05
  done
  grep -q '^State:.*stopped' "/proc/$pid/status" 2>/dev/null ||
    { fail "$name: the job in the background did not stop"; return; }
  started=$(date +%s%N)
  t send-keys -t "$name" "kill %1; wait %1; stty -a > $work/$name.after; echo PROMPT" Enter
  for i in $(seq 200); do
    [[ -s $work/$name.rc ]] && break
    sleep 0.01
  done
  ended=$(date +%s%N)
  before_checks=$failures
  if finished "$name" 0; then
    (((ended - started) / 1000000 <= 1000)) ||
      fail "$name: the job took $(((ended - started) / 1000000)) ms to end"
    pane "$name" | grep -qF "${marker[gain]}" && fail "$name: the job drew on the terminal"
    ((failures == before_checks)) &&
      echo "ok: $name: stopped in the background, ended by kill with exit code 0, terminal settings unchanged"
  fi
  t kill-session -t "$name"
}
background_job

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all $((${#exit_paths[@]} + 1)) exit paths passed"
