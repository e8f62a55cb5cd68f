#!/usr/bin/env bash
# The program's own lines, end to end: the help, the version and the messages of a wrong command
# line in the locale's character set, arguments with control characters shown escaped, and the
# help or version that cannot be written (a full device, a closed standard output) ending with
# exit code 1 and a line on standard error.
#   command_line_e2e.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A German locale in ISO-8859-1 of the test's own (LOCPATH), where the system has none.
latin1=""
mkdir -p "$work/locale"
localedef -i de_DE -f ISO-8859-1 "$work/locale/de_DE.ISO-8859-1" > /dev/null 2>&1
if [[ -s $work/locale/de_DE.ISO-8859-1/LC_CTYPE ]]; then
  latin1="LOCPATH=$work/locale LANG=de_DE.ISO-8859-1"
else
  echo "note: localedef made no ISO-8859-1 locale (Debian package locales): its rows are skipped"
fi

# NAME | LOCALE | ARGUMENTS | STDOUT | EXIT CODE | STDERR | STDOUT HOLDS
#   LOCALE: utf8 (C.UTF-8), ascii (C) or latin1 (de_DE.ISO-8859-1).
#   ARGUMENTS: words as bash reads them ($'...' for control characters).
#   STDOUT: file, full (/dev/full) or closed.
#   STDERR: empty, or what it must be exactly; STDOUT HOLDS: a text that standard output
#   contains (- for none). Both as printf's %b reads them.
rows=(
  "help_utf8|utf8|--help|file|0||Abst\xc3\xa4nde, Booml\xc3\xa4nge"
  "help_ascii|ascii|-h|file|0||Abstaende, Boomlaenge"
  "help_latin1|latin1|--help|file|0||Abst\xe4nde, Booml\xe4nge"
  "version_latin1|latin1|-V|file|0||TAVO 6.0\n"
  "exclusive_latin1|latin1|-w -t|file|2|tavo: --window und --terminal schlie\xdfen einander aus - Hilfe mit \"tavo --help\".\n|-"
  "no_terminal_latin1|latin1|-t|file|1|TAVO: kein Terminal m\xf6glich, Standardein- und -ausgabe sind kein Terminal.\n|-"
  "no_terminal_ascii|ascii|-t|file|1|TAVO: kein Terminal moeglich, Standardein- und -ausgabe sind kein Terminal.\n|-"
  "title_and_clear|utf8|\$'\\e]0;PWNED\\a\\e[2J'|file|2|tavo: unerwartetes Argument \"\\\\e]0;PWNED\\\\a\\\\e[2J\" - Hilfe mit \"tavo --help\".\n|-"
  "high_bytes|utf8|\$'--\\x9b2J\\xff\\xc3\\xa4'|file|2|tavo: unbekannte Option \"--\\\\x9b2J\\\\xff\\\\xc3\\\\xa4\" - Hilfe mit \"tavo --help\".\n|-"
  "help_full|utf8|--help|full|1|tavo: die Ausgabe lie\xc3\x9f sich nicht schreiben, kein Platz mehr auf dem Ger\xc3\xa4t.\n|-"
  "version_full_latin1|latin1|--version|full|1|tavo: die Ausgabe lie\xdf sich nicht schreiben, kein Platz mehr auf dem Ger\xe4t.\n|-"
  "help_closed|utf8|--help|closed|1|tavo: die Ausgabe lie\xc3\x9f sich nicht schreiben, die Standardausgabe ist geschlossen.\n|-"
  "version_closed|utf8|-V|closed|1|tavo: die Ausgabe lie\xc3\x9f sich nicht schreiben, die Standardausgabe ist geschlossen.\n|-"
)

passed=0
for row in "${rows[@]}"; do
  IFS='|' read -r name locale arguments stdout code stderr holds <<< "$row"
  case $locale in
    utf8) environment="LANG=C.UTF-8" ;;
    ascii) environment="LANG=C" ;;
    latin1)
      [[ -n $latin1 ]] || { echo "skipped: $name"; continue; }
      environment=$latin1
      ;;
  esac
  eval "words=($arguments)"
  out=$work/$name.out
  err=$work/$name.err
  # No display and no terminal: the program must not start a front end.
  case $stdout in
    file) env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u DISPLAY -u WAYLAND_DISPLAY $environment \
            "$program" "${words[@]}" < /dev/null > "$out" 2> "$err" ;;
    full) env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u DISPLAY -u WAYLAND_DISPLAY $environment \
            "$program" "${words[@]}" < /dev/null > /dev/full 2> "$err" ;;
    closed) env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u DISPLAY -u WAYLAND_DISPLAY $environment \
              "$program" "${words[@]}" < /dev/null >&- 2> "$err" ;;
  esac
  got=$?
  : >> "$out"
  before=$failures
  ((got == code)) || fail "$name: exit code $got, expected $code"
  if ! cmp -s "$err" <(printf '%b' "$stderr"); then
    fail "$name: standard error is $(od -An -c "$err" | tr -s ' ' | head -c 400)"
  fi
  if [[ $holds != - ]] && ! grep -qaF -- "$(printf '%b' "$holds")" "$out"; then
    fail "$name: standard output lacks '$holds'"
  fi
  # Nothing of the program's reaches a terminal as a control character.
  LC_ALL=C grep -qaP '[\x00-\x09\x0b-\x1f\x7f]' "$err" "$out" &&
    fail "$name: a control character was written"
  [[ $locale == utf8 ]] || ! LC_ALL=C grep -qaP '\xc3' "$err" "$out" ||
    fail "$name: UTF-8 written in the $locale locale"
  ((failures == before)) && passed=$((passed + 1)) && echo "ok: $name"
done

((failures == 0)) || { echo "$failures check(s) failed"; exit 1; }
echo "all $passed rows passed"
