#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks every installed file: the file list,
# the desktop entry, the metainfo, both manual pages, TAVO_DOC, the pictures and icons pixel for
# pixel (through the picture check program), and the installed program's options.
# The copies of the pictures that the README shows (docs/screens) are the installed ones.
#   install_check.sh BUILD_DIR PICTURE_CHECK APP_ID GOLDEN_DIR SOURCE_DIR ICON_SIZES
# ICON_SIZES: the sizes of the icon, separated by blanks.
set -euo pipefail
build=$1 picture_check=$2 app_id=$3 golden=$4 source=$5 icon_sizes=$6
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR="$root" cmake --install "$build" --prefix /usr > /dev/null
usr=$root/usr
doc=$usr/share/doc/tavo
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || fail "no project version in $build/CMakeCache.txt"

# Exactly these files, nothing else.
expected=(bin/tavo "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
          share/man/man1/tavo.1 share/man/de/man1/tavo.1
          bin/tavo-nec share/man/man1/tavo-nec.1 share/man/de/man1/tavo-nec.1
          share/doc/tavo/TAVO_DOC share/doc/tavo/changelog share/doc/tavo/copyright)
for size in $icon_sizes; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for picture in DIAGRAM BAUPLAN1 BAUPLAN2 EINGABE1 EINGABE4 ERGEBNIS MENUE ENDE; do
  expected+=("share/doc/tavo/$picture.GIF")
done
# The window's module, which the program loads from the library folder (the terminal is linked
# into the program: no module of its own is installed).
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
[[ -e $build/bin/tavo-window.so ]] && expected+=("$libdir/tavo/tavo-window.so")
found=$(cd "$usr" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[[ "$found" == "$wanted" ]] || fail "installed files differ: $(diff <(echo "$wanted") <(echo "$found") | grep '^[<>]' | tr '\n' ' ')"
[[ -x $usr/bin/tavo ]] || fail "bin/tavo is not executable"

# The desktop entry.
desktop=$usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop" 2>&1 | grep -v ': hint: ' | grep . && fail "desktop-file-validate"
for line in "Terminal=false" "Icon=$app_id" "StartupWMClass=$app_id" "Name[de]=TAVO" \
            "Exec=tavo --window"; do
  grep -qxF "$line" "$desktop" || fail "desktop entry lacks $line"
done
grep -q '^Categories=.*HamRadio;' "$desktop" || fail "desktop entry is not in HamRadio"
grep -q '^Comment\[de\]=' "$desktop" || fail "desktop entry has no German comment"

# The metainfo, with the screenshots named by the pictures' file names.
metainfo=$usr/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" > /dev/null 2>&1 || {
  appstreamcli validate --no-net "$metainfo" >&2 || true
  fail "appstreamcli validate"
}
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch the desktop entry"
for picture in ERGEBNIS DIAGRAM BAUPLAN1; do
  grep -q "<image>[^<]*/$picture.GIF</image>" "$metainfo" || fail "metainfo lacks $picture.GIF"
done

# The manual pages: no warning from groff or man, and the page says what it must.
for page in man1/tavo.1 de/man1/tavo.1; do
  file=$usr/share/man/$page
  warnings=$(LC_ALL=C.UTF-8 groff -k -man -ww -z "$file" 2>&1)
  [[ -z "$warnings" ]] || fail "groff warns on $page: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2> "$root/man.err")
  [[ -s "$root/man.err" ]] && fail "man warns on $page: $(cat "$root/man.err")"
  for option in --help --version --window --terminal TAVO_DOC; do
    [[ "$text" == *"$option"* ]] || fail "$page does not name $option"
  done
done
[[ $(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$usr/share/man/de/man1/tavo.1") == *BESCHREIBUNG* ]] ||
  fail "the German manual page is not German"

# TAVO_DOC: UTF-8, 150 to 300 lines, with the notes that the closing screen promises.
iconv -f UTF-8 -t UTF-8 "$doc/TAVO_DOC" > /dev/null 2>&1 || fail "TAVO_DOC is not UTF-8"
lines=$(wc -l < "$doc/TAVO_DOC")
((lines >= 150 && lines <= 300)) || fail "TAVO_DOC has $lines lines"
for topic in SWR-Meter "kalten Boom" Symmetrierung 1961 "4·σ·L·τ" "4·σ·L." "Mitte des Booms" \
             Boomlänge "Strg + Pause"; do
  grep -qF "$topic" "$doc/TAVO_DOC" || fail "TAVO_DOC does not tell of $topic"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$doc/copyright" || fail "copyright is not machine-readable"

# The pictures and icons, pixel for pixel.
"$picture_check" "$doc" "$usr/share/icons/hicolor" "$app_id" "$golden" || fail "pictures or icons"

for copy in "$source"/docs/screens/*.GIF; do
  cmp -s "$copy" "$doc/$(basename "$copy")" ||
    fail "docs/screens/$(basename "$copy") is not the installed picture: copy it from the build's pictures/ folder"
done

# The installed program's options: arguments, exit code, stream, first line.
bin=$usr/bin/tavo
# In a UTF-8 locale, whatever the test was started in: the lines are written in the locale's
# character set (the other sets are checked in tests/e2e/command_line_e2e.sh).
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8)
cases=(
  "--version|0|out|TAVO $version"
  "-V|0|out|TAVO $version"
  "--help|0|out|Aufruf: tavo [OPTION]"
  "-h|0|out|Aufruf: tavo [OPTION]"
  "--bogus|2|err|tavo: unbekannte Option \"--bogus\" - Hilfe mit \"tavo --help\"."
  "-w -t|2|err|tavo: --window und --terminal schließen einander aus - Hilfe mit \"tavo --help\"."
  "-w|1|err|TAVO: *"
  "-t|1|err|TAVO: kein Terminal möglich, Standardein- und -ausgabe sind kein Terminal."
  "|1|err|TAVO braucht ein Fenster (X11 oder Wayland) oder ein Terminal."
)
for case in "${cases[@]}"; do
  IFS='|' read -r arguments code stream first <<< "$case"
  # shellcheck disable=SC2086
  set +e
  "${no_display[@]}" "$bin" $arguments < /dev/null > "$root/out" 2> "$root/err"
  status=$?
  set -e
  [[ $status == "$code" ]] || fail "tavo $arguments: exit $status, not $code"
  other=err
  [[ $stream == err ]] && other=out
  [[ -s "$root/$other" ]] && fail "tavo $arguments: wrote on std$other"
  line=$(head -n 1 "$root/$stream")
  # A trailing * stands for the rest of the line.
  if [[ $first == *'*' ]]; then
    [[ $line == "${first%'*'}"* ]] || fail "tavo $arguments: first line '$line'"
  else
    [[ $line == "$first" ]] || fail "tavo $arguments: first line '$line'"
  fi
  [[ $stream == out || $(wc -l < "$root/err") == 1 ]] || fail "tavo $arguments: not one line"
done
[[ $("$bin" --version | sed -n 2p) == "Build $version"* ]] || fail "--version has no build line"

# A terminal that cannot place the cursor: the one line says so.
for term in dumb ""; do
  out=$(TERM=$term script -qec "env -u DISPLAY -u WAYLAND_DISPLAY $bin" /dev/null < /dev/null |
        tr -d '\r' || true)
  [[ $out == "TAVO kann sich hier nicht zeigen: "* ]] || fail "TERM='$term': '$out'"
done

# The installed program shows its first screen in a terminal. It runs in the
# foreground of script's terminal: without --foreground, timeout would put it into a process group
# of its own, a job in the background that waits to be brought to the foreground.
out=$(TERM=xterm LANG=C.UTF-8 script -qec "env -u DISPLAY -u WAYLAND_DISPLAY timeout --foreground -s TERM 3 $bin" \
      /dev/null < /dev/null | tr -d '\r' || true)
[[ $out == *"DIAGRAMM ZUR ERMITTLUNG"* ]] || fail "the installed program shows no first screen in a terminal"

# The installed program finds the window's module in its library folder: where no display
# answers, the window is tried and cannot open (a module that was not found would be named). No
# session bus either, which SDL would otherwise have started through the X server.
if [[ -e $build/bin/tavo-window.so ]]; then
  out=$(env -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 DISPLAY=:77 DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no_bus" \
        "$bin" -w 2>&1 < /dev/null || true)
  [[ $out == "TAVO: kein Fenster möglich, "* ]] ||
    fail "the installed program does not take its window module: '$out'"
fi

# tavo-nec beside tavo: its manual pages, its options, and the example antenna written as a deck
# and as a cut list by the installed program.
nec=$usr/bin/tavo-nec
[[ -x $nec ]] || fail "bin/tavo-nec is not executable"
for page in man1/tavo-nec.1 de/man1/tavo-nec.1; do
  file=$usr/share/man/$page
  gain="6.34 dBd"
  [[ $page == de/* ]] && gain="6,34 dBd"
  warnings=$(LC_ALL=C.UTF-8 groff -k -man -ww -z "$file" 2>&1)
  [[ -z "$warnings" ]] || fail "groff warns on $page: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2> "$root/man.err")
  [[ -s "$root/man.err" ]] && fail "man warns on $page: $(cat "$root/man.err")"
  for option in --deck --cut-list --check --plot --diameter --feeder-ohms --boom --gap \
                --feed-ohms --termination --help --version apt-get "$gain"; do
    [[ "$text" == *"$option"* ]] || fail "$page does not name $option"
  done
done
[[ $(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$usr/share/man/de/man1/tavo-nec.1") == *BESCHREIBUNG* ]] ||
  fail "the German manual page of tavo-nec is not German"
for topic in "Nachrechnen mit NEC-2" "tavo-nec 144 146 .94 .1 --check" "--termination matched" \
             "ausreichende Symmetrierung" "521,4 mm" "80×30"; do
  grep -qF -- "$topic" "$doc/TAVO_DOC" || fail "TAVO_DOC does not tell of $topic"
done
nec_cases=(
  "--version|0|out|tavo-nec (TAVO $version)"
  "--help|0|out|Aufruf: tavo-nec UNTERE OBERE TAU SIGMA [OPTION]..."
  "144 146 .94 .1|0|out|CM TAVO-NEC $version: LPDA 144 bis 146 MHz, Tau .94, Sigma .1"
  "144 146 .94 .1 --cut-list --csv|0|out|Element,halbe Länge (mm),*"
  "144 146 .94 -.1|1|err|tavo-nec: ein negativer Spacefaktor *"
  "--bogus|2|err|tavo-nec: unbekannte Option \"--bogus\" - Hilfe mit \"tavo-nec --help\"."
)
for case in "${nec_cases[@]}"; do
  IFS='|' read -r arguments code stream first <<< "$case"
  set +e
  # shellcheck disable=SC2086
  "$nec" $arguments < /dev/null > "$root/out" 2> "$root/err"
  status=$?
  set -e
  [[ $status == "$code" ]] || fail "tavo-nec $arguments: exit $status, not $code"
  other=err
  [[ $stream == err ]] && other=out
  [[ -s "$root/$other" ]] && fail "tavo-nec $arguments: wrote on std$other"
  line=$(head -n 1 "$root/$stream")
  if [[ $first == *'*' ]]; then
    [[ $line == "${first%'*'}"* ]] || fail "tavo-nec $arguments: first line '$line'"
  else
    [[ $line == "$first" ]] || fail "tavo-nec $arguments: first line '$line'"
  fi
done
[[ $("$nec" 144 146 .94 .1 --cut-list --csv | sed -n 2p) == "1,513.9,1027.8,521.4,193.2,706.1" ]] ||
  fail "the installed tavo-nec does not give element 1 of the example antenna"

((failures == 0)) || exit 1
echo "installed tree: ${#expected[@]} files checked"
