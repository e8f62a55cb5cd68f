# Helpers of the terminal's end-to-end tests: programs run in detached tmux sessions on a socket
# of the test's own, which is removed at the end. Sourced by the test scripts; needs tmux.
#   work      the test's scratch folder
#   failures  the number of failed checks so far

# The programs are to find no graphical display, only the terminal: the tmux server and its
# sessions take their environment from here.
unset DISPLAY WAYLAND_DISPLAY
# A UTF-8 terminal, whatever the test was started with (a test sets another where it checks one).
unset LC_ALL LC_CTYPE
export LANG=C.UTF-8

work=$(mktemp -d)
socket=$work/tmux.sock
t() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# How long wait_for and finished wait, in steps of 0.05 s.
wait_steps=${wait_steps:-100}

# start NAME COLUMNS ROWS COMMAND: runs COMMAND in a pane of that size; before and after it the
# terminal settings are saved, after it its exit code, and "PROMPT" stands for the shell's prompt.
start() {
  local name=$1 columns=$2 rows=$3 command=$4
  t new-session -d -s "$name" -x "$columns" -y "$rows" \
    "stty -a > $work/$name.before; $command; echo \$? > $work/$name.rc; stty -a > $work/$name.after; echo PROMPT; sleep 600"
}

pane() { t capture-pane -p -t "$1"; }
pane_colours() { t capture-pane -e -p -t "$1"; }
row() { pane "$1" | sed -n "${2}p"; }

# ended NAME: whether the command has ended and the shell has written all it writes after it,
# so that the pane shows what it will go on showing.
ended() {
  t has-session -t "$1" 2> /dev/null || return 0
  [[ -s $work/$1.after ]] && pane "$1" | grep -qx PROMPT
}

# wait_for NAME TEXT: until the pane shows TEXT (no longer once the command has ended without it).
wait_for() {
  local i
  for i in $(seq "$wait_steps"); do
    pane "$1" | grep -qF -- "$2" && return 0
    ended "$1" && ! pane "$1" | grep -qF -- "$2" && break
    sleep 0.05
  done
  fail "$1 never showed '$2'"
  pane "$1"
  return 1
}

# wait_gone NAME TEXT: until the pane no longer shows TEXT.
wait_gone() {
  local i
  for i in $(seq "$wait_steps"); do
    pane "$1" | grep -qF -- "$2" || return 0
    sleep 0.05
  done
  fail "$1 still shows '$2'"
  pane "$1"
  return 1
}

# wait_settled NAME TEXT: until the pane shows TEXT and then stays the same from one look to the
# next (the screen written whole).
wait_settled() {
  local i last="" now
  wait_for "$1" "$2" || return 1
  for i in $(seq "$wait_steps"); do
    now=$(t capture-pane -e -p -t "$1")
    [[ $now == "$last" ]] && return 0
    last=$now
    sleep 0.05
  done
  fail "$1 never stopped changing"
  return 1
}

# finished NAME [CODE [anywhere]]: until the command has ended; then checks its exit code (0
# unless CODE is given), that the terminal settings are as before, and waits for the prompt
# ("anywhere": where nothing says where it stands, it is not looked for).
finished() {
  local i
  for i in $(seq "$wait_steps"); do
    [[ -s $work/$1.rc && -s $work/$1.after ]] && break
    sleep 0.05
  done
  [[ -s $work/$1.rc ]] || { fail "$1 did not end"; return 1; }
  [[ $(cat "$work/$1.rc") == "${2:-0}" ]] || fail "$1 ended with exit code $(cat "$work/$1.rc")"
  # The settings apart from the window size, which the test itself changes.
  local before after
  before=$(sed -E 's/rows [0-9]+; columns [0-9]+;//' "$work/$1.before")
  after=$(sed -E 's/rows [0-9]+; columns [0-9]+;//' "$work/$1.after")
  [[ $before == "$after" ]] ||
    fail "$1 left the terminal settings changed: $(diff <(echo "$before") <(echo "$after"))"
  [[ ${3:-} == anywhere ]] || wait_for "$1" PROMPT
}

# The process that the pane's shell runs.
program_pid() {
  # An ended command has none (the shell's child is then its closing sleep).
  [[ -s $work/$1.rc ]] && return
  shell=$(t display -p -t "$1" '#{pane_pid}')
  read -r child _ <"/proc/$shell/task/$shell/children"
  echo "$child"
}
