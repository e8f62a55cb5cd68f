#!/usr/bin/env bash
# The terminal front end end to end, in detached tmux sessions:
#   terminal_e2e.sh PROGRAM DEMO
# PROGRAM is TAVO itself, DEMO the test's own small program on the terminal device
# (tests/e2e/terminal_demo.cpp). Exits 77 (skipped) without tmux.
set -u

program=$1
demo=$2
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

source "$(dirname "$0")/tmux_session.sh"

# ---- The test's own program: keys, echo, colours, endings. ----

start keys 80 30 "$demo"
wait_for keys "TAVO TERMINAL-PRÜFUNG"
pane_colours keys | head -1 | grep -qF $'\e[93m\e[44m' || fail "title not yellow on blue"
t send-keys -t keys C-c
t send-keys -t keys -l 'ä'
t send-keys -t keys Up
wait_for keys "Eingabe: ♥ä"
t send-keys -t keys Enter
wait_for keys "Codes: 3 132 0"
# Left arrow and Backspace take back a character; a lone Escape takes back the whole line.
t send-keys -t keys 1 2 Left 3 BSpace 4 Enter
wait_for keys "Codes: 49 52"
t send-keys -t keys 1 2
wait_for keys "Eingabe: 12"
t send-keys -t keys Escape
wait_gone keys "Eingabe: 12"
t send-keys -t keys 3 Enter
wait_for keys "Codes: 51"
t send-keys -t keys e Enter
finished keys
# The failure report stays on the screen; the prompt follows on the row below it.
[[ $(row keys 5) == "Error 11 at pgm-ctr: 7" ]] || fail "report not on row 5: $(row keys 5)"
[[ $(row keys 6) == PROMPT ]] || fail "prompt not right below the report: $(row keys 5)"
[[ $(row keys 1) == *"TAVO TERMINAL-PRÜFUNG"* ]] || fail "screen not kept after the report"

start normal 80 30 "$demo"
wait_for normal "Eingabe:"
t send-keys -t normal q Enter
finished normal
[[ $(row normal 1) == PROMPT ]] || fail "after the normal end the prompt is not at the top"
[[ -z $(pane normal | sed 1d | tr -d ' \n') ]] || fail "the terminal was not cleared at the end"

start term 80 30 "$demo"
wait_for term "Eingabe:"
t send-keys -t term 1 2
wait_for term "Eingabe: 12"
kill -TERM "$(program_pid term)"
finished term
[[ $(row term 3) == "Eingabe: 12" ]] || fail "SIGTERM: the screen did not stay: $(row term 3)"

start graphics 80 30 "$demo"
wait_for graphics "Eingabe:"
t send-keys -t graphics g Enter
wait_for graphics "Grafik: weiter mit RETURN █▌▄▀"
t send-keys -t graphics Enter
wait_for graphics "Eingabe:"
kill -INT "$(program_pid graphics)"
finished graphics

# A stop where no shell can stop it (no job control in the pane) gives the terminal back and takes
# it again at once; a crash gives it back and ends as the crash would.
start crash 80 30 "$demo"
wait_for crash "Eingabe:"
kill -TSTP "$(program_pid crash)"
sleep 0.2
t send-keys -t crash C-c Enter
wait_for crash "Codes: 3"
kill -SEGV "$(program_pid crash)"
finished crash 139

# A stack overflow leaves no stack to run a handler on: the crash handler has one of its own and
# still gives the terminal back.
start overflow 80 30 "$demo"
wait_for overflow "Eingabe:"
t send-keys -t overflow s Enter
finished overflow 139

# Too small: a line says so, with the 80×30 that the graphics screens need as symbols (tmux
# draws no pictures), and a second how it goes on; keys typed meanwhile are the notice's and
# never reach the program; a larger window shows the screen; Ctrl+C at the notice ends the run.
start small 70 20 "$demo"
wait_for small "Das Terminal ist zu klein: TAVO braucht 80×30 Zeichen (jetzt 70×20)."
wait_for small "TAVO geht von selbst weiter, sobald es"
t send-keys -t small 7
sleep 0.2
t resize-window -t small -x 80 -y 30
wait_for small "Eingabe:"
t send-keys -t small 8
wait_for small "Eingabe: 8"
[[ $(row small 3) == "Eingabe: 8" ]] || fail "a key typed at the notice reached the program: $(row small 3)"
t resize-window -t small -x 60 -y 30
wait_for small "zu klein"
t send-keys -t small C-c
finished small

# ---- TAVO itself. ----

start tavo 80 30 "$program"
# The typical run: RETURN on the three introductory waits, the four values, RETURN, RETURN on
# the results screen, 1 on the menu and RETURN on the closing screen.
for screen in "DIAGRAMM ZUR ERMITTLUNG" "Seitenansicht" "Symmetrierung"; do
  wait_for tavo "$screen"
  t send-keys -t tavo Enter
done
wait_for tavo "TAVO BERECHNUNG v 6,0"
wait_for tavo "Untere Grenzfrequenz zur Errechnung des längsten Elementes"
pane_colours tavo | sed -n 2p | grep -qF $'\e[93m\e[41m' || fail "title bar not yellow on red"
t send-keys -t tavo 1 4 4 Enter
wait_for tavo "Obere Grenzfrequenz zur Errechnung des kleinsten Elementes"
[[ $(row tavo 19) == *"Untere Grenzfrequenz      =  144 MHz"* ]] || fail "row 19: $(row tavo 19)"
t send-keys -t tavo 1 4 6 Enter
wait_for tavo "ELEMENT-VERKÜRZUNGSFAKTOR."
t send-keys -t tavo . 9 4 Enter
wait_for tavo "ELEMENT - SPACE-FAKTOR."
t send-keys -t tavo . 1 Enter
wait_for tavo "[RETURN]"
[[ $(row tavo 20) == *"Obere Grenzfrequenz       =  146 MHz"* ]] || fail "row 20: $(row tavo 20)"
[[ $(row tavo 21) == *"Element-Verkürzungsfaktor =  .94"* ]] || fail "row 21: $(row tavo 21)"
[[ $(row tavo 22) == *"Element-Spacefaktor       =  .1"* ]] || fail "row 22: $(row tavo 22)"
t send-keys -t tavo Enter
wait_for tavo "LOGPERIODIC ANT."
wait_for tavo "51.39 cm"
[[ $(row tavo 1) == *"maximaler GEWINN ca.  8.9  dBd"* ]] || fail "row 1: $(row tavo 1)"
[[ $(row tavo 2) == *".173"* ]] || fail "row 2: $(row tavo 2)"
[[ $(row tavo 4) == *"Element 1=   51.39 cm"* ]] || fail "row 4: $(row tavo 4)"
# RETURN at the results screen's wait brings the menu line.
t send-keys -t tavo Enter
wait_for tavo "1 = ENDE"
t send-keys -t tavo 1 Enter
wait_for tavo "Anschauliche Darstellungen"
t send-keys -t tavo Enter
finished tavo
[[ $(row tavo 1) == PROMPT ]] || fail "TAVO: after the end the prompt is not at the top"

# A terminal run maps nothing of the window, neither its module nor SDL2, its sound and its
# D-Bus; nor zlib, which the terminal's pictures do without.
start maps 80 30 "$program"
wait_for maps "DIAGRAMM ZUR ERMITTLUNG"
maps_pid=$(program_pid maps)
grep -E 'tavo-window|libSDL2|libasound|libpulse|libdbus|libz\.' "/proc/$maps_pid/maps" &&
  fail "a terminal run maps the window's module or libraries, or zlib"
kill -TERM "$maps_pid"
finished maps

# 20 MB of address space are enough to start in a terminal (not for the sanitizers' build,
# whose shadow memory alone is far more).
if ! ldd "$program" | grep -q libasan; then
  start small_memory 80 30 "bash -c 'ulimit -v 20480; exec $program'"
  wait_for small_memory "DIAGRAMM ZUR ERMITTLUNG"
  kill -TERM "$(program_pid small_memory)"
  finished small_memory
fi

# Where the graphics screens are symbols, 80×24 is too small: the notice names 80×30; a RETURN
# typed meanwhile is the notice's, not the gain diagram's; made larger, TAVO goes on, made
# smaller again at a graphics screen, the notice is back.
start size 80 24 "$program"
wait_for size "Das Terminal ist zu klein: TAVO braucht 80×30 Zeichen (jetzt 80×24)."
[[ $(row size 2) == "TAVO geht von selbst weiter, sobald es groß genug ist. Strg+C beendet TAVO." ]] ||
  fail "the notice's second line: $(row size 2)"
t send-keys -t size Enter
sleep 0.2
t resize-window -t size -x 80 -y 30
wait_for size "DIAGRAMM ZUR ERMITTLUNG"
sleep 0.3
pane size | grep -qF "Seitenansicht" && fail "a RETURN typed at the notice reached the gain diagram"
t send-keys -t size Enter
wait_for size "Seitenansicht"
t resize-window -t size -x 80 -y 28
wait_for size "TAVO braucht 80×30 Zeichen (jetzt 80×28)."
t resize-window -t size -x 100 -y 36
wait_for size "Seitenansicht"
# Centred on the larger terminal: 10 columns and 3 rows around the 80×30 area.
[[ $(pane size | grep -n "Seitenansicht" | head -1 | cut -d: -f1) -gt 3 ]] ||
  fail "the screen is not centred on a 100×36 terminal"
[[ -z $(pane size | cut -c1-10 | tr -d ' \n') ]] || fail "the left margin is not blank"
kill -HUP "$(program_pid size)"
finished size

# Typed on the first entry screen, then RETURN; the value read shows on the summary row. A key
# whose bytes a slow line splits stays the key; a terminal's answer split the same way never
# becomes keys; the keypad's decimal key types a point, the main keyboard's comma ends the
# number; Pause alone and ScrollLock with Shift in the kitty key form are keys without a
# character code, which end the number. STEP: =TEXT typed as it is (\e an Escape), KEY a key by its tmux name, +MS a pause.
# NAME | STEPS | SUMMARY ROW
typed_rows=(
  "left_split_80ms|=15 =\\e +80 =[D =44|Untere Grenzfrequenz      =  144 MHz"
  "left_split_120ms|=15 =\\e +120 =[D =44|Untere Grenzfrequenz      =  144 MHz"
  "answer_split_80ms|=14 =\\e[?6 +80 =2;4c =4|Untere Grenzfrequenz      =  144 MHz"
  "answer_split_120ms|=14 =\\e +120 =[?62;4c =4|Untere Grenzfrequenz      =  144 MHz"
  "keypad_decimal|=144 KP. =5|Untere Grenzfrequenz      =  144.5 MHz"
  "main_comma|=144,5|Untere Grenzfrequenz      =  144 MHz"
  "kitty_pause|=144 =\\e[57362u =5|Untere Grenzfrequenz      =  144 MHz"
  "kitty_shift_scroll_lock|=144 =\\e[57359;2u =5|Untere Grenzfrequenz      =  144 MHz"
)
for entry in "${typed_rows[@]}"; do
  IFS='|' read -r name steps summary <<<"$entry"
  start "$name" 80 30 "$program"
  for screen in "DIAGRAMM ZUR ERMITTLUNG" "Seitenansicht" "Symmetrierung"; do
    wait_for "$name" "$screen"
    t send-keys -t "$name" Enter
  done
  wait_for "$name" "Untere Grenzfrequenz zur Errechnung"
  read -ra step_list <<<"$steps"
  for step in "${step_list[@]}"; do
    case $step in
      =*) t send-keys -t "$name" -l "$(printf '%b' "${step#=}")" ;;
      +*) sleep "$(printf '0.%03d' "${step#+}")" ;;
      *) t send-keys -t "$name" "$step" ;;
    esac
  done
  t send-keys -t "$name" Enter
  wait_for "$name" "Obere Grenzfrequenz zur Errechnung" &&
    { [[ $(row "$name" 19) == *"$summary"* ]] || fail "$name: row 19 reads '$(row "$name" 19)'"; }
  kill -TERM "$(program_pid "$name")"
  finished "$name"
done

# New factors whose first spacing overflows: the series keeps the spacing of the one before
# (15.09 cm), draws its rows from it, and the header reports the overflow.
start kept 80 30 "$program"
for screen in "DIAGRAMM ZUR ERMITTLUNG" "Seitenansicht" "Symmetrierung"; do
  wait_for kept "$screen"
  t send-keys -t kept Enter
done
wait_for kept "Untere Grenzfrequenz zur Errechnung"
for value in 144 146 .94 .1; do
  t send-keys -t kept -l "$value"
  t send-keys -t kept Enter
done
t send-keys -t kept Enter Enter
t send-keys -t kept -l .94
t send-keys -t kept Enter
t send-keys -t kept -l 1E37
t send-keys -t kept Enter
wait_for kept "Error 6 at pgm-ctr: 111"
pane kept | grep -qF "Abstand 1=  15.09 cm      Boomlänge =   15.09 cm" ||
  fail "kept: the first spacing is not the kept 15.09 cm: $(pane kept | grep -F 'Abstand 1=')"
kill -TERM "$(program_pid kept)"
finished kept

# Ctrl+C and an umlaut on an entry screen are characters: echoed as their glyphs, read as 0.
# A SIGTERM while waiting ends the run.
start intr 80 30 "$program"
for screen in "DIAGRAMM ZUR ERMITTLUNG" "Seitenansicht" "Symmetrierung"; do
  wait_for intr "$screen"
  t send-keys -t intr Enter
done
wait_for intr "Untere Grenzfrequenz zur Errechnung"
t send-keys -t intr C-c
t send-keys -t intr -l 'ä'
wait_for intr "in Megahertz ein                  ♥ä"
t send-keys -t intr Enter
wait_for intr "Untere Grenzfrequenz      =  0 MHz"
kill -TERM "$(program_pid intr)"
finished intr

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all terminal checks passed"
