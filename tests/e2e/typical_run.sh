# The typical run (tools/typical_run.txt, which says what it is) for the end-to-end scripts.
# Sourced.
typical_run_file=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools" && pwd)/typical_run.txt

# typical_lines [detour]: "WAIT TEXT" for each line wait of the run, in order; the detour through
# the results menu only with "detour".
typical_lines() {
  local wait typed
  while read -r wait typed; do
    [[ -z $wait || $wait == '#'* ]] && continue
    [[ $wait == detour_* && ${1:-} != detour ]] && continue
    echo "$wait $typed"
  done <"$typical_run_file"
}

# typical_keys [THROUGH [detour]]: the keys of the run up to and including the RETURN at the wait
# THROUGH (all of them without it), each line's text followed by RETURN, as one string.
typical_keys() {
  local wait typed keys=""
  while read -r wait typed; do
    keys+="$typed"$'\r'
    [[ $wait == "${1:-}" ]] && break
  done < <(typical_lines "${2:-}")
  printf '%s' "$keys"
}

# typical_texts FIRST LAST: the texts typed from the wait FIRST to the wait LAST, one a line.
typical_texts() {
  local wait typed on=false
  while read -r wait typed; do
    [[ $wait == "$1" ]] && on=true
    $on && echo "$typed"
    [[ $wait == "$2" ]] && break
  done < <(typical_lines)
}
