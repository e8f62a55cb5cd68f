#!/usr/bin/env bash
# Builds the release preset and measures TAVO side by side with its floors, every pair in one
# run; prints a table of figures and ratios.
#
#   bench/run_figures.sh [TOOLS_DIR]
#
# TOOLS_DIR holds the outside measuring tools xprobe.c and ptyprobe.c (default ../shared/tools
# beside the repository); they are built into a temporary folder, never into the project.
# The window figures need Xvfb, xdotool and the X11 development headers: an X server of our own
# is started on a free display number and stopped by its process id at the end. The whole-run
# instruction count needs valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tools=${1:-$root/../shared/tools}
idle_seconds=${IDLE_SECONDS:-10}
# The window's start and its session through the screens, each this many times taking turns with
# the bare window.
start_runs=${START_RUNS:-15}
session_runs=${SESSION_RUNS:-5}

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill -CONT "$xvfb_pid" 2>/dev/null || true
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "building the release preset..." >&2
cmake --preset release > /dev/null
cmake --build --preset release > /dev/null
bin=$root/build/release
tavo=$bin/bin/tavo

# ---- Helpers ---------------------------------------------------------------------------------

# value KEY LINE...: the number after KEY= in the text on standard input.
value() { { grep -o "$1=[-0-9.]*" || true; } | head -n 1 | cut -d= -f2; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0 || a == "" || b == "") print "-"; else printf "%.2f", a / b }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
row() { printf "%-46s %14s %14s %8s  %s\n" "$@"; }
heading() { printf "\n== %s\n" "$1"; row "figure" "TAVO" "floor" "ratio" "goal"; }

# ---- Pure costs: Google Benchmark, each cost beside its floor in one binary run ------------------

heading "pure costs per call (CPU time, median of 5; allocations per call)"
for binary in tavo_bench_numbers tavo_screens_bench tavo_drawing_bench; do
  "$bin/bench/$binary" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2> /dev/null | tr -d '"' | grep '_median,' > "$work/$binary.csv"
done
cat "$work"/tavo_bench_numbers.csv "$work"/tavo_screens_bench.csv "$work"/tavo_drawing_bench.csv |
  awk -F, '
    { name = $1; sub(/_median$/, "", name); cpu[name] = $4; unit[name] = $5; allocs[name] = $11
      order[++n] = name }
    END {
      for (i = 1; i <= n; ++i) {
        name = order[i]; if (name ~ /\.floor/) continue
        floor = name; sub(/\//, ".floor/", floor); if (floor == name) floor = name ".floor"
        if (floor in cpu) {
          printf "%-46s %11.1f %s %11.1f %s %8.1f  %s\n", name " (allocs " allocs[name] ")", cpu[name], unit[name],
                 cpu[floor], unit[floor], cpu[name] / cpu[floor], "0 allocations"
        } else {
          printf "%-46s %11.1f %s %14s %8s  %s\n", name " (allocs " allocs[name] ")", cpu[name], unit[name], "-", "-", "0 allocations"
        }
      }
    }'

# ---- The typical session on the headless device --------------------------------------------------

heading "the typical session, headless"
session=$("$bin/bench/tavo_whole_run" 2000)
cpu_ms=$(value cpu_ms_median <<< "$session")
wall_ms=$(value wall_ms_median <<< "$session")
floor_ms=$(value floor_cpu_ms_median <<< "$session")
row "CPU per session (median of 2000), ms" "$cpu_ms" "-" "$(ratio "$cpu_ms" 20)" "under 20 ms (ratio to 20 ms)"
row "CPU per session against 13 bare clears, ms" "$cpu_ms" "$floor_ms" "$(ratio "$cpu_ms" "$floor_ms")" "within 1.5x (floor: 13 clears of surface and cells)"
row "wall time per session (median of 2000), ms" "$wall_ms" "-" "-" ""
if command -v valgrind > /dev/null; then
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" 2>&1 |
      grep -o 'Collected : [0-9]*' | grep -o '[0-9]*$'
  }
  in_session=$(instructions --toggle-collect='tavo::run_program*' "$bin/bench/tavo_whole_run" 1)
  process_one=$(instructions "$bin/bench/tavo_whole_run" 1)
  process_none=$(instructions "$bin/bench/tavo_whole_run" 0)
  row "instructions in run_program (callgrind)" "$in_session" "-" "-" ""
  row "instructions, process with 1 / 0 sessions" "$process_one" "$process_none" "$(ratio "$process_one" "$process_none")" "floor: the same process running no session"
else
  echo "valgrind is not installed: no instruction counts"
fi

# ---- The terminal front end on a pseudo terminal ---------------------------------------------------

heading "terminal front end (pseudo terminal made 80x30, as the graphics screens as symbols need)"
cc -O2 -o "$work/ptyprobe" "$tools/ptyprobe.c" -lutil
"$bin/bench/tavo_terminal_screens" "$work" > "$work/terminal_screens.txt"
sed 's/^/    /' "$work/terminal_screens.txt"
bare_terminal=$bin/bench/tavo_bare_terminal_screen
for screen in entry results; do
  line=$([[ $screen == entry ]] && echo "entry 1" || echo "results ")
  tavo_bytes=$(grep "^$line" "$work/terminal_screens.txt" | head -n 1 | awk '{ print $(NF - 1) }')
  bare=$("$work/ptyprobe" -i 0 -e q -- "$bare_terminal" "$work/${screen}_screen.txt")
  bare_bytes=$(value first_screen_bytes <<< "$bare")
  row "full text screen ($screen), bytes" "$tavo_bytes" "$bare_bytes" "$(ratio "$tavo_bytes" "$bare_bytes")" "within 1.1x"
done
unchanged=$(awk '($2 == "text" || $3 == "text" || $2 == "graphics" || $3 == "graphics") && $NF > max { max = $NF }
                 END { print max + 0 }' "$work/terminal_screens.txt")
row "bytes of an unchanged present (encoder)" "$unchanged" "0" "-" "nothing written"

# ptyprobe's terminal has 80x25 cells; both programs run on it made 80x30 by stty first.
at_80x30=(sh -c 'stty rows 30 cols 80 && exec "$0" "$@"')
bare=$("$work/ptyprobe" -i "$idle_seconds" -k 20 -K x -e q -- "${at_80x30[@]}" "$bare_terminal" "$work/results_screen.txt")
# TAVO's first screen is the gain diagram in block symbols: its bytes and time are not those of a
# text screen. ptyprobe's terminal never answers the attributes request; nothing waits for it.
ours=$("$work/ptyprobe" -i "$idle_seconds" -k 20 -K 1 -e q -- "${at_80x30[@]}" "$tavo")
unchanged_keys=$("$work/ptyprobe" -i 0 -k 10 -K $'\x7f' -e q -- "${at_80x30[@]}" "$tavo")
row "first screen, bytes (TAVO: graphics)" "$(value first_screen_bytes <<< "$ours")" "$(value first_screen_bytes <<< "$bare")" "-" ""
first_ours=$(value t_last_byte_ms <<< "$ours")
first_bare=$(value t_last_byte_ms <<< "$bare")
row "first screen, last byte after start, ms" "$first_ours" "$first_bare" "$(ratio "$first_ours" "$first_bare")" "within 3x (TAVO: graphics)"
row "idle CPU at a key wait, % over ${idle_seconds} s" "$(value cpu_pct_schedstat <<< "$ours")" "$(value cpu_pct_schedstat <<< "$bare")" "-" "0 %"
row "wakeups while idle, per s" "$(value switches_per_s <<< "$ours")" "$(value switches_per_s <<< "$bare")" "-" "none of our own"
row "output while idle, bytes" "$(value output_bytes_while_idle <<< "$ours")" "$(value output_bytes_while_idle <<< "$bare")" "-" "0"
key_ours=$(grep key_to_first_byte <<< "$ours" | value median)
key_bare=$(grep key_to_first_byte <<< "$bare" | value median)
row "key -> first byte, median ms (TAVO: graphics)" "$key_ours" "$key_bare" "$(ratio "$key_ours" "$key_bare")" ""
unchanged_bytes=$(value bytes_per_key <<< "$unchanged_keys")
# ptyprobe prints no latency line when no key brought any output within 2 s.
row "bytes after a key that changes nothing" "${unchanged_bytes:-0}" "-" "-" "0 (Backspace on an empty line)"
row "peak memory, kB" "$(value VmHWM_kB <<< "$ours")" "$(value VmHWM_kB <<< "$bare")" "$(ratio "$(value VmHWM_kB <<< "$ours")" "$(value VmHWM_kB <<< "$bare")")" "within 2x"

# A key at the gain diagram's wait against one at the first entry screen's, in one run each, on a
# pseudo terminal that answers as one drawing symbols (80x30), sixel or kitty graphics (1920x1080
# on 192x54 cells).
heading "terminal pictures: key -> first byte at a graphics wait against a text wait"
for kind in "symbols" "sixel -s 192x54 -p 1920x1080" "kitty -s 192x54 -p 1920x1080"; do
  # shellcheck disable=SC2086
  probe=$("$bin/bench/tavo_picture_key_probe" -k 40 -t $kind -- "$tavo" -t)
  graphics=$(grep '^wait=graphics' <<< "$probe" | value median)
  text=$(grep '^wait=text' <<< "$probe" | value median)
  name=${kind%% *}
  row "key -> first byte, median ms ($name)" "$graphics" "$text" "$(ratio "$graphics" "$text")" "within 2x (floor: text wait)"
  row "bytes per key at the graphics wait ($name)" "$(grep '^wait=graphics' <<< "$probe" | value bytes_per_key)" "-" "-" \
    "$([[ $name == kitty ]] && echo "under 10 KB")"
done

# Exec -> the first complete picture (its last byte, 300 ms of quiet after it) against a bare
# program that writes the same bytes at once, and RETURN at the gain diagram -> the first byte of
# the next graphics screen against RETURN at an entry screen -> the next text screen's; symbols
# on 80x30 cells of a terminal without graphics, sixel and kitty at 1920x1080 on 192x54 cells,
# median of 7 runs taking turns. The peak memory of both at the first wait, after that screen.
heading "terminal pictures: first screen, RETURN -> next screen, peak memory (median of 7)"
for kind in symbols sixel kitty; do
  size=()
  [[ $kind != symbols ]] && size=(-s 192x54 -p 1920x1080)
  for i in 1 2 3 4 5 6 7; do
    "$bin/bench/tavo_picture_key_probe" -k 4 -t $kind "${size[@]}" -o "$work/first.$kind" -- "$tavo" -t > "$work/probe.$kind.$i"
    "$bin/bench/tavo_picture_key_probe" -f -t $kind "${size[@]}" -- "$bin/bench/tavo_bare_bytes_writer" "$work/first.$kind" > "$work/floor.$kind.$i"
  done
  of() { cat "$work"/$1.$kind.* | grep -o "$2=[-0-9.]*" | cut -d= -f2 | median; }
  goal=$([[ $kind == symbols ]] && echo "within 1.5x" || echo "within 2x")
  row "first screen, ms ($kind, $(of probe first_screen_bytes) bytes)" "$(of probe first_screen_ms)" "$(of floor first_screen_ms)" "$(ratio "$(of probe first_screen_ms)" "$(of floor first_screen_ms)")" "$goal (floor: the same bytes)"
  row "RETURN -> first byte, ms ($kind)" "$(of probe graphics)" "$(of probe text)" "$(ratio "$(of probe graphics)" "$(of probe text)")" "within 2x (floor: a text screen's)"
  row "peak memory at the first wait, kB ($kind)" "$(of probe peak_kB)" "$(of floor peak_kB)" "$(ratio "$(of probe peak_kB)" "$(of floor peak_kB)")" "within 2x (floor: the bare writer)"
done

# Every float through the 16-bit whole-number conversion against nearbyint in long double (its
# cost shows in gain_diagram above and in the session: a call on its own is as fast either way,
# nearbyintl's save and restore of the x87 environment costs amid other work).
heading "16-bit whole-number conversion, all 2^32 floats"
int16=$("$bin/bench/tavo_exhaustive_int16")
row "mismatches against nearbyintl" "$(value mismatches <<< "$int16")" "0" "-" "0"

# ---- The window front end under Xvfb -----------------------------------------------------------------

heading "window front end (Xvfb 1024x768x24, no window manager: both windows 640x480)"
bare_window=$bin/bench/bare_sdl_window
if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null || [[ ! -x "$bare_window" ]] ||
   [[ ! -x "$bin/bench/tavo_next_screen_probe" ]] || [[ ! -e "$(dirname "$tavo")/tavo-window.so" ]]; then
  echo "Xvfb, xdotool, SDL2, the X11 headers or TAVO's window front end are missing: no window figures"
  exit 0
fi
cc -O2 -o "$work/xprobe" "$tools/xprobe.c" -lX11 -lXext -lXtst
display_number=140
while [[ -e /tmp/.X$display_number-lock || -e /tmp/.X11-unix/X$display_number ]]; do
  display_number=$((display_number + 1))
done
Xvfb ":$display_number" -screen 0 1024x768x24 -br -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=:$display_number
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done

# Start-up, START_RUNS times each, taking turns.
for i in $(seq "$start_runs"); do
  "$work/xprobe" -n bare -s 0 -i 0 -- "$bare_window" > "$work/bare_start.$i" 2> /dev/null
  "$work/xprobe" -n TAVO -s 0 -i 0 -- "$tavo" > "$work/tavo_start.$i"
done
startup() { cat "$work"/$1_start.* | grep -o "$2=[-0-9.]*" | cut -d= -f2 | median; }
for figure in t_map_ms t_paint_ms VmHWM_kB threads; do
  ours=$(startup tavo $figure)
  floor=$(startup bare $figure)
  goal=""
  [[ $figure == t_paint_ms ]] && goal="within 1.05x"
  [[ $figure == VmHWM_kB ]] && goal="within 1.2x"
  row "start: $figure (median of $start_runs)" "$ours" "$floor" "$(ratio "$ours" "$floor")" "$goal"
done

# Idle and key -> screen: the strip of row 29 from column 71, where the first wait's line is
# typed; TAVO gets "1" and Backspace in turn, the bare window any key.
strip=560,448,80,16
"$work/xprobe" -n bare -s 1 -i "$idle_seconds" -X "$xvfb_pid" -k 20 -K a -r $strip -- "$bare_window" > "$work/bare_keys" 2> /dev/null
"$work/xprobe" -n TAVO -s 1 -i "$idle_seconds" -X "$xvfb_pid" -k 20 -K 1,BackSpace -r $strip -- "$tavo" > "$work/tavo_keys"
pair() { row "$1" "$(value "$2" < "$work/tavo_keys")" "$(value "$2" < "$work/bare_keys")" "$(ratio "$(value "$2" < "$work/tavo_keys")" "$(value "$2" < "$work/bare_keys")")" "$3"; }
pair "idle CPU at a key wait, % over ${idle_seconds} s" cpu_pct_schedstat "0 %"
pair "wakeups while idle, per s" switches_per_s "none of our own"
pair "X server CPU while idle, %" xserver_cpu_pct ""
latency() { grep '^latency_ms' "$work/$1_keys" | value "$2"; }
row "key -> screen, median ms (20 keys)" "$(latency tavo median)" "$(latency bare median)" "$(ratio "$(latency tavo median)" "$(latency bare median)")" "within 2x"
row "key -> screen, slowest ms" "$(latency tavo max)" "$(latency bare max)" "-" "under 16.7 ms"

# RETURN -> the next screen (its first changed pixel, and the whole of it), through the typical
# session, SESSION_RUNS times taking turns with the bare window. The first key after the start
# costs more in both programs (the X server's first key from XTest, the character set conversion
# that SDL loads for it): a key and Backspace at the first wait come first, and the bare window
# gets two keys more; the first keys are given apart.
# The typical run with its detour through the menu, up to the closing screen, as X key names (a
# point is "period").
source tests/e2e/typical_run.sh
keys=(1 BackSpace)
while read -r wait typed; do
  for ((i = 0; i < ${#typed}; ++i)); do
    key=${typed:i:1}
    [[ $key == . ]] && key=period
    keys+=("$key")
  done
  keys+=(Return)
  [[ $wait == menu ]] && break
done < <(typical_lines detour)
# One session in a program: the probe's lines, in $work/$1_next.RUN.
run_session() {
  local name=$1 title=$2 run=$3 program=$4
  shift 4
  "$program" 2> /dev/null &
  program_pid=$!
  window=$(xdotool search --sync --name "^$title\$" | head -n 1)
  sleep 0.5
  "$bin/bench/tavo_next_screen_probe" -w "$window" "$@" > "$work/${name}_next.$run"
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}
for run in $(seq "$session_runs"); do
  run_session tavo TAVO "$run" "$tavo" "${keys[@]}"
  run_session bare bare "$run" "$bare_window" a a a a a a a a a a a a
done
# The figure of every key after the first two, over all runs: the first keys apart.
after_first() { for file in "$work"/"$1"_next.*; do tail -n +3 "$file"; done; }
first_keys() { for file in "$work"/"$1"_next.*; do head -n 1 "$file"; done | grep -o "$2=[-0-9.]*" | cut -d= -f2 | median; }
bare_first=$(after_first bare | grep -o 'first_change_ms=[0-9.]*' | cut -d= -f2 | median)
bare_whole=$(after_first bare | grep -o 'last_change_ms=[0-9.]*' | cut -d= -f2 | median)
row "first key after the start -> first change, ms" "$(first_keys tavo first_change_ms)" "$(first_keys bare first_change_ms)" \
  "$(ratio "$(first_keys tavo first_change_ms)" "$(first_keys bare first_change_ms)")" "(median of $session_runs; TAVO: \"1\" at the gain diagram)"
screens=("construction 1" "construction 2" "entry 1" "entry 2" "entry 3" "entry 4" "summary"
         "results" "menu" "spacing prompt" "results again" "menu again" "closing")
# The n-th RETURN of every run: its figure's median.
nth_return() {
  for file in "$work"/tavo_next.*; do grep '^key=Return' "$file" | sed -n "$1p"; done |
    grep -o "$2=[-0-9.]*" | cut -d= -f2 | median
}
for screen in "${!screens[@]}"; do
  first=$(nth_return $((screen + 1)) first_change_ms)
  row "RETURN -> ${screens[$screen]}, first change, ms" "$first" "$bare_first" "$(ratio "$first" "$bare_first")" "within 1.1x (floor: a key's new frame)"
done
for screen in "${!screens[@]}"; do
  last=$(nth_return $((screen + 1)) last_change_ms)
  pictures=$(nth_return $((screen + 1)) pictures)
  row "RETURN -> ${screens[$screen]} shown whole, ms" "$last" "$bare_whole" "$(ratio "$last" "$bare_whole")" "under 16.7 ms ($pictures picture)"
done
typed=$(after_first tavo | grep -v 'key=Return' | grep -o 'last_change_ms=[0-9.]*' | cut -d= -f2 | median)
row "typed character -> echo shown, median ms" "$typed" "$bare_whole" "$(ratio "$typed" "$bare_whole")" "within 2x"

# SIGTERM at the first wait -> the process gone, with the X server answering and with it stopped
# (kill -STOP): the window then ends the run itself after its grace of 1 s. Median of 3.
signal_end_ms() {
  local stopped=$1 start_us end_us
  "$tavo" &
  program_pid=$!
  xdotool search --sync --name '^TAVO$' > /dev/null
  sleep 0.5
  [[ $stopped == yes ]] && kill -STOP "$xvfb_pid"
  start_us=${EPOCHREALTIME/./}
  kill -TERM "$program_pid"
  for _ in $(seq 300); do
    kill -0 "$program_pid" 2> /dev/null || break
    sleep 0.01
  done
  end_us=${EPOCHREALTIME/./}
  kill -KILL "$program_pid" 2> /dev/null || true
  wait "$program_pid" 2> /dev/null || true
  program_pid=
  [[ $stopped == yes ]] && kill -CONT "$xvfb_pid"
  awk -v us=$((end_us - start_us)) 'BEGIN { printf "%.0f\n", us / 1000 }'
}
answering=$(for _ in 1 2 3; do signal_end_ms no; done | median)
stopped=$(for _ in 1 2 3; do signal_end_ms yes; done | median)
row "SIGTERM -> end, ms" "$answering" "-" "-" ""
row "SIGTERM, X server stopped -> end, ms" "$stopped" "-" "-" "under 2000 ms"

# ---- tavo-nec beside its floors (needs nec2c) -----------------------------------------------
if command -v nec2c > /dev/null; then
  echo
  "$bin/bench/tavo_nec_figures" 200
fi
