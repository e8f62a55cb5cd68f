# Helpers of the window's end-to-end tests: a virtual X server of the test's own (Xvfb, depth 24,
# ended by its process id), the program's window found, typed to and compared pixel for pixel
# with the frames that the headless model gives. Sourced by the test scripts, which set:
#   check       the driver window_check (for the expected frames)
#   work        the test's scratch folder
#   screen_size the size of the virtual screen (1280x1024 unless set)

# Without the X tools the test is skipped (exit code 77).
for tool in Xvfb xdotool setxkbmap xkbcomp xwd convert cmp; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is missing (Debian packages xvfb xdotool x11-xkb-utils x11-apps imagemagick)"
    exit 77
  fi
done

# xdotool reads the texts that it types in the locale's character set, and the tests' texts are
# UTF-8, whatever locale the test was started with.
unset LC_ALL LC_CTYPE
export LANG=C.UTF-8

rm -rf "$work"
mkdir -p "$work"
failures=0
xvfb_pid=""
program_pid=""

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cleanup() {
  # A server left stopped by a test would take neither the signal nor its clients' ends.
  [[ -n "$xvfb_pid" ]] && kill -CONT "$xvfb_pid" 2> /dev/null
  [[ -n "$program_pid" ]] && kill "$program_pid" 2> /dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
}
trap cleanup EXIT

start_x() {
  local display_file="$work/display"
  : > "$display_file"
  # -noreset: without it the server starts afresh whenever its last client leaves, and the
  # keyboard layout set below would be gone.
  Xvfb -displayfd 3 -screen 0 "${screen_size:-1280x1024}x24" -br -nolisten tcp -noreset 3> "$display_file" \
    2> "$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$display_file" ]] && break
    sleep 0.05
  done
  if [[ ! -s "$display_file" ]]; then
    echo "SKIPPED: Xvfb did not start"
    exit 77
  fi
  export DISPLAY=":$(head -n 1 "$display_file")"
  # On the German layout the umlaut keys exist, so that typing them is exact (on another
  # layout xdotool maps a spare key for each and puts it back at once, a race that loses keys).
  setxkbmap de
  setxkbmap -query | grep -q '^layout: *de$' || fail "the German keyboard layout was not set"
}

# Starts a program and waits for its window; sets program_pid, window, width, height.
start() {
  local name=$1
  shift
  "$@" > "$work/$name.out" 2> "$work/$name.err" &
  program_pid=$!
  # Until the window is there (10 s at most), or the program has ended without one.
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name '^TAVO$' 2> /dev/null | head -n 1)
    [[ -n "$window" ]] || ! kill -0 "$program_pid" 2> /dev/null && break
    sleep 0.05
  done
  if [[ -z "$window" ]]; then
    fail "$name: no window"
    return 1
  fi
  xdotool windowfocus --sync "$window"
  geometry
}

geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  width=$WIDTH
  height=$HEIGHT
}

# geometry_becomes WIDTH HEIGHT: until the window has that size (about 5 s at most); then
# width and height are its size, whichever it has.
geometry_becomes() {
  for _ in $(seq 100); do
    geometry
    [[ $width -eq $1 && $height -eq $2 ]] && return 0
    sleep 0.05
  done
  return 1
}

# The expected frames of a flow and its keys at the window's present size, in a folder of
# their own; prints the folder.
expected() {
  local flow=$1 keys=$2
  local folder="$work/expected-$flow-${width}x$height-$(printf '%s' "$keys" | md5sum | cut -c1-8)"
  if [[ ! -d "$folder" ]]; then
    mkdir -p "$folder"
    "$check" expect "$flow" "$width" "$height" "$folder" "$keys"
  fi
  echo "$folder"
}

screenshot() {
  xwd -silent -id "$window" 2> /dev/null | convert xwd:- -depth 8 rgb:- 2> /dev/null
}

# Waits until the window shows one of the given frames exactly (about 10 s at most).
shows() {
  local what=$1
  shift
  local shot="$work/shot.rgb"
  for _ in $(seq 200); do
    screenshot > "$shot"
    for frame in "$@"; do
      if cmp -s "$shot" "$frame"; then
        return 0
      fi
    done
    sleep 0.05
  done
  local name
  name=$(echo "$what" | tr -c 'A-Za-z0-9\n' '_')
  convert -size "${width}x$height" -depth 8 "rgb:$shot" "$work/$name-window.png"
  convert -size "${width}x$height" -depth 8 "rgb:$1" "$work/$name-expected.png"
  fail "$what: the window differs from $1 in $(cmp -l "$shot" "$1" 2> /dev/null | wc -l) bytes" \
    "(see $work/$name-*.png)"
  return 1
}

# Waits for the program to end (SECONDS at most, 10 unless given) and checks its exit code.
ends_with() {
  local what=$1 expected_code=$2 seconds=${3:-10}
  local until=$((${EPOCHREALTIME/./} + seconds * 1000000))
  while kill -0 "$program_pid" 2> /dev/null && ((${EPOCHREALTIME/./} < until)); do
    sleep 0.05
  done
  if kill -0 "$program_pid" 2> /dev/null; then
    fail "$what: still running after $seconds s"
    # It has not taken the way out it was sent on: no other signal either.
    kill -KILL "$program_pid"
  fi
  wait "$program_pid"
  local code=$?
  program_pid=""
  [[ $code -eq $expected_code ]] || fail "$what: exit code $code, expected $expected_code"
}

still_running() {
  sleep 0.5
  kill -0 "$program_pid" 2> /dev/null || fail "$1: the program has ended"
}

type_keys() { xdotool type --delay 20 "$1"; }
