#!/usr/bin/env bash
# The window's module, end to end: a copy of the program and its module in a folder of the test's
# own, the module cut short, removed or replaced by a foreign library; and the program in a mount
# namespace without /proc, started in a folder that holds a module of its own. Nothing of a
# refused file may run (each foreign library leaves a trace when anything of it runs); where the
# terminal can show TAVO it does, else one German line names the module and the reason, exit
# code 1. A build without the window has no module of its own: there PROBE, which loads the
# window's module as the program does, stands in for the program, and foreign_module_4.so (the
# right mark, an entry that opens nothing) for the window's module; the rows where the terminal
# serves are the program's own and skipped.
#   front_end_modules.sh PROGRAM FOREIGN_FOLDER PROBE
# FOREIGN_FOLDER holds foreign_module_1.so (no mark, data for the entry point), _2 (the mark of
# another seam), _3 (the right mark, data for the entry point) and _4. Exits 77 without tmux.
set -u
program=$1
foreign=$2
probe=$3
command -v tmux > /dev/null || { echo "tmux is not installed: skipped"; exit 77; }
source "$(dirname "$0")/tmux_session.sh"

bin=$work/bin
trace=$work/trace
window_built=0
[[ -e $(dirname "$program")/tavo-window.so ]] && window_built=1

# NAME | CHANGE | OPTION | EXIT CODE | STANDARD ERROR
#   CHANGE: cut:MODULE (cut in the middle of the last part that loading maps: the relocations
#     there reach beyond its end), gone:MODULE, foreign:MODULE:KIND (replaced
#     by foreign_module_KIND.so), no_proc (the program in a mount namespace without /proc,
#     started in a folder that holds a foreign tavo-window.so, with none beside the program).
#   OPTION: -t, -w, or best (none; a display is named that the window would try).
#   EXIT CODE 0: the terminal shows the first screen, and SIGTERM ends the run.
#   STANDARD ERROR: what its one line holds; "program" for nothing, in a row that needs the
#     program with the window's module (the terminal serves), skipped without the window.
rows=(
  "window_cut_short|cut:tavo-window.so|-w|1|TAVO: das Modul tavo-window.so ($bin/tavo-window.so) ist gekürzt: die Datei hat"
  "window_missing|gone:tavo-window.so|-w|1|TAVO: das Modul tavo-window.so fehlt (gesucht in $bin und $bin/"
  "window_foreign|foreign:tavo-window.so:1|-w|1|das Modul tavo-window.so ($bin/tavo-window.so) ist kein Modul von TAVO"
  "window_other_seam|foreign:tavo-window.so:2|-w|1|($bin/tavo-window.so) gehört zu einem anderen TAVO"
  "window_entry_is_data|foreign:tavo-window.so:3|-w|1|($bin/tavo-window.so) hat keinen Einstieg tavo_open_front_end (keine Funktion)."
  "window_cut_short_terminal_serves|cut:tavo-window.so|best|0|program"
  "window_entry_is_data_terminal_serves|foreign:tavo-window.so:1|best|0|program"
  "no_proc_current_folder|no_proc|-w|1|TAVO: das Modul tavo-window.so fehlt im Ordner des installierten Programms ("
)

passed=0
for row in "${rows[@]}"; do
  IFS='|' read -r name change option code expected <<< "$row"
  if [[ $expected == program ]]; then
    if ((window_built == 0)); then
      echo "skipped: $name (built without the window)"
      continue
    fi
    expected=""
  fi
  rm -rf "$bin" "$trace" "$work/here"
  mkdir -p "$bin" "$work/here"
  if ((window_built == 1)); then
    cp "$program" "$(dirname "$program")/tavo-window.so" "$bin/"
  else
    cp "$probe" "$bin/tavo"
    cp "$foreign/foreign_module_4.so" "$bin/tavo-window.so"
  fi
  module=$(echo "$change" | cut -d: -f2)
  case $change in
    cut:*)
      last_part=$(readelf -lW "$bin/$module" | awk '$1 == "LOAD" {offset = $2; size = $5} END {print offset, size}')
      read -r offset size <<< "$last_part"
      truncate -s $((offset + size / 2)) "$bin/$module"
      ;;
    gone:*) rm "$bin/$module" ;;
    foreign:*) cp "$foreign/foreign_module_${change##*:}.so" "$bin/$module" ;;
    no_proc)
      if ldd "$program" | grep -q libasan; then
        echo "skipped: $name (the sanitizers need /proc)"
        continue
      fi
      if ! unshare -m sh -c 'mount -t tmpfs none /proc' 2> /dev/null; then
        echo "skipped: $name (the kernel gives this test no mount namespace of its own)"
        continue
      fi
      rm "$bin/tavo-window.so"
      cp "$foreign/foreign_module_2.so" "$work/here/tavo-window.so"
      ;;
  esac
  options=""
  [[ $option != best ]] && options=$option
  command="cd $work/here && env TAVO_FOREIGN_TRACE=$trace DISPLAY=:77 $bin/tavo $options"
  [[ $change == no_proc ]] &&
    command="cd $work/here && env TAVO_FOREIGN_TRACE=$trace DISPLAY=:77 unshare -m sh -c 'mount -t tmpfs none /proc && exec $bin/tavo $options'"
  start "$name" 80 30 "$command 2> $work/$name.err"
  before=$failures
  if ((code == 0)); then
    if wait_for "$name" "DIAGRAMM ZUR ERMITTLUNG"; then
      kill -TERM "$(program_pid "$name")"
      finished "$name" 0
    fi
  else
    finished "$name" "$code"
  fi
  if [[ -z $expected ]]; then
    [[ -s $work/$name.err ]] && fail "$name: standard error: $(cat "$work/$name.err")"
  else
    grep -qF -- "$expected" "$work/$name.err" ||
      fail "$name: standard error is '$(cat "$work/$name.err")', not '$expected…'"
    (($(wc -l < "$work/$name.err") == 1)) || fail "$name: not one line on standard error"
  fi
  [[ -e $trace ]] && fail "$name: code of a refused library ran"
  ((failures == before)) && passed=$((passed + 1)) && echo "ok: $name"
  t kill-session -t "$name"
done

((failures == 0)) || { echo "$failures check(s) failed"; exit 1; }
echo "all $passed rows passed"
