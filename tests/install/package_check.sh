#!/usr/bin/env bash
# Checks the Debian package that scripts/package built: its control fields (dpkg-deb -I), its
# file list (dpkg-deb -c), the gzipped manual pages and changelog, the hardening of every program
# and module in it (read-only relocations, bound at start), and lintian --pedantic, which must
# report no error and no hardening tag (among them the fortified functions); its warnings are
# listed.
#   package_check.sh PACKAGE.deb VERSION
# VERSION is the project's version, which the package's file name and control fields carry.
set -euo pipefail
deb=$1 version=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "tavo_${version}_${arch}.deb" ]] || fail "package file name $(basename "$deb")"
dpkg-deb -I "$deb" > "$root/info"
for field in "Package: tavo" "Version: $version" "Architecture: $arch" "Section: hamradio"; do
  grep -qxF " $field" "$root/info" || fail "control lacks '$field'"
done
grep -q '^ Maintainer: .*<.*@.*>$' "$root/info" || fail "no maintainer"
grep -q '^ Depends: .*libc6' "$root/info" || fail "no dependencies from dpkg-shlibdeps"
grep -q 'für Funkamateure' "$root/info" || fail "no German description"
grep -q 'for radio amateurs' "$root/info" || fail "no English description"

dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort > "$root/files"
for file in usr/bin/tavo usr/share/applications/org.tavo_lpda.Tavo.desktop \
            usr/share/metainfo/org.tavo_lpda.Tavo.metainfo.xml \
            usr/share/icons/hicolor/256x256/apps/org.tavo_lpda.Tavo.png \
            usr/share/man/man1/tavo.1.gz usr/share/man/de/man1/tavo.1.gz \
            usr/share/doc/tavo/copyright usr/share/doc/tavo/changelog.gz \
            usr/share/doc/tavo/TAVO_DOC usr/share/doc/tavo/DIAGRAM.GIF \
            usr/share/doc/tavo/BAUPLAN1.GIF usr/share/doc/tavo/BAUPLAN2.GIF \
            usr/share/doc/tavo/ERGEBNIS.GIF; do
  grep -qxF "$file" "$root/files" || fail "package lacks $file"
done
dpkg-deb -c "$deb" | awk '$2 != "root/root" {print "owner " $2 " of " $6}' | grep . &&
  fail "files not owned by root"

dpkg-deb -x "$deb" "$root/tree"
for page in man1/tavo.1.gz de/man1/tavo.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/tree/usr/share/man/$page" 2>&1 \
             > /dev/null)
  [[ -z "$warnings" ]] || fail "man warns on $page: $warnings"
done
[[ $("$root/tree/usr/bin/tavo" --version | head -n 1) == "TAVO $version" ]] ||
  fail "the packaged program does not run"

# tavo-nec beside tavo, with nec2c recommended for its check.
for file in usr/bin/tavo-nec usr/share/man/man1/tavo-nec.1.gz usr/share/man/de/man1/tavo-nec.1.gz; do
  grep -qxF "$file" "$root/files" || fail "package lacks $file"
done
grep -q '^ Recommends: .*nec2c' "$root/info" || fail "the package does not recommend nec2c"
[[ $("$root/tree/usr/bin/tavo-nec" --version | head -n 1) == "tavo-nec (TAVO $version)" ]] ||
  fail "the packaged tavo-nec does not run"

# One module, the window's, in the library folder (the terminal is part of the program).
modules=$(grep -E '^usr/lib/[^/]+/tavo/' "$root/files" || true)
[[ $modules =~ ^usr/lib/[^/]+/tavo/tavo-window\.so$ ]] ||
  fail "the package's modules are '$modules', not the window's alone"

# The programs and the window's module, linked alike.
for file in $(cd "$root/tree" && find . -type f \( -path './usr/bin/*' -o -name '*.so' \)); do
  elf=$root/tree/$file
  readelf -lW "$elf" | grep -q GNU_RELRO || fail "$file: no read-only relocations (-z relro)"
  readelf -dW "$elf" | grep -qE 'BIND_NOW|FLAGS_1.*NOW' || fail "$file: not bound at start (-z now)"
done

lintian --display-info --pedantic --fail-on error --tag-display-limit 0 "$deb" > "$root/lintian" 2>&1 || {
  cat "$root/lintian" >&2
  fail "lintian reports errors"
}
grep -E '^[EW]: ' "$root/lintian" || true
grep -E '^[EWIP]: .*hardening-' "$root/lintian" && fail "lintian finds the package not hardened"
echo "lintian: $(grep -c '^E: ' "$root/lintian" || true) errors, $(grep -c '^W: ' "$root/lintian" || true) warnings"

((failures == 0)) || exit 1
echo "package $(basename "$deb"): checked"
