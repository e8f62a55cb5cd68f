#!/usr/bin/env bash
# The graphics screens on a terminal without pictures, end to end in tmux:
#   terminal_pictures.sh PROGRAM CELLS
# PROGRAM is TAVO, CELLS prints what the gain diagram's 80×30 cells must show, from the headless
# model (tests/e2e/gain_diagram_cells.cpp): for each row the kinds of its cells (T text, # any
# drawing, . blank) and the characters of its text cells.
# Every contour label and the text stand as characters, every cell with drawing in it shows
# something, and every cell without drawing stays blank. Exits 77 (skipped) without tmux.
set -u

program=$1
cells=$2
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }
export LC_ALL=C.UTF-8

source "$(dirname "$0")/tmux_session.sh"

mapfile -t expected < <("$cells")
((${#expected[@]} == 60)) || { echo "FAIL: the table of cells has ${#expected[@]} lines"; exit 1; }

start gain 80 30 "$program"
wait_settled gain "<RETURN>"
mapfile -t shown < <(pane gain)

drawn=0
for ((row = 0; row < 30; ++row)); do
  kinds=${expected[2 * row]}
  characters=${expected[2 * row + 1]}
  # The pane's row, padded with blanks to 80 cells.
  got=${shown[row]:-}
  while ((${#got} < 80)); do got+=' '; done
  for ((column = 0; column < 80; ++column)); do
    w=${characters:column:1}
    g=${got:column:1}
    case ${kinds:column:1} in
      '#')
        drawn=$((drawn + 1))
        [[ $g != ' ' ]] || fail "row $((row + 1)) column $((column + 1)): drawing shown blank"
        ;;
      '.') [[ $g == ' ' ]] || fail "row $((row + 1)) column $((column + 1)): '$g' where nothing is drawn" ;;
      T) [[ $g == "$w" ]] || fail "row $((row + 1)) column $((column + 1)): '$g' in place of '$w'" ;;
    esac
  done
done
((drawn > 1000)) || fail "only $drawn cells of drawing in the table"

# The contour labels, each at its place.
for label in "8 7 12" "10 8 11" "13 9 10" "16 9 9dB" "19 13 8dB" "20 24 7dB" "20 42 6dB"; do
  read -r row column text <<<"$label"
  line=${shown[row - 1]:-}
  [[ ${line:column-1:${#text}} == "$text" ]] ||
    fail "label $text not at row $row column $column: $(row gain "$row")"
done

t send-keys -t gain Enter
kill -TERM "$(program_pid gain)"
finished gain

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all picture checks passed"
