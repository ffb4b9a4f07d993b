#!/usr/bin/env bash
# `cmake --install` as a distribution runs it (prefix /usr into a staging
# root) and as a user runs it (--prefix P): every file in its place, the
# desktop entry, the AppStream data and the manual pages valid by their own
# tools, the icons at every size, and the manual pages covering every flag.
# Usage: install_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 app_id=$2
# shellcheck source=tests/install/failures.sh
source "$(dirname "$0")/failures.sh"

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/log" || {
  cat "$work/log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
}
share=$root/usr/share

for file in usr/bin/tarvelin usr/bin/tarvelin-batch; do
  [ -x "$root/$file" ] || fail "$file is not installed as a program"
done
for file in applications/$app_id.desktop metainfo/$app_id.metainfo.xml \
  man/man1/tarvelin.1.gz man/man1/tarvelin-batch.1.gz \
  bash-completion/completions/tarvelin-batch \
  doc/tarvelin/README.md doc/tarvelin/docs/batch.md doc/tarvelin/CITATION.cff doc/tarvelin/copyright \
  doc/tarvelin/changelog.gz doc/tarvelin/examples/globins.msf doc/tarvelin/examples/ecoli.cod \
  doc/tarvelin/examples/globins.wts doc/tarvelin/examples/globins.fig; do
  [ -f "$share/$file" ] || fail "share/$file is not installed"
done
for size in 16 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/tarvelin.png
  kind=$(file -b "$icon" 2>&1)
  [[ $kind == "PNG image data, $size x $size, "* ]] || fail "the ${size}px icon is: $kind"
done

desktop=$share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate finds the above in $desktop"
for line in Name=Tarvelin Exec=tarvelin Icon=tarvelin 'Categories=Science;Biology;'; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done
appstreamcli validate --no-net --strict "$share/metainfo/$app_id.metainfo.xml" >"$work/log" ||
  fail "appstreamcli validate: $(cat "$work/log")"
# The whole tree: the AppStream file, the desktop entry it launches and the
# icon it names, together.
appstreamcli validate-tree --no-net "$root" >"$work/log" ||
  fail "appstreamcli validate-tree: $(cat "$work/log")"

for page in tarvelin tarvelin-batch; do
  source=$share/man/man1/$page.1.gz
  warnings=$(zcat "$source" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -l "$source" 2>&1 >"$work/$page.txt")
  [ -z "$warnings" ] || fail "man warns about $page.1: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "INPUT FILES" "FILES WRITTEN" "EXIT STATUS" \
    EXAMPLES "SEE ALSO"; do
    grep -qx "$section" "$work/$page.txt" || fail "$page.1 has no section $section"
  done
  grep -q "/usr/share/doc/tarvelin/examples" "$work/$page.txt" ||
    fail "$page.1 does not name the installed examples"
  # Every flag the program's --help lists is described.
  for flag in $("$root/usr/bin/$page" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
    grep -qE -- "(^|[^a-z-])$flag([^a-z-]|$)" "$work/$page.txt" ||
      fail "$page.1 does not describe $flag"
  done
done

# A user's own prefix: the programs run from it, and the manual pages name
# the examples there.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/log" || fail "cmake --install --prefix"
"$prefix/bin/tarvelin-batch" --version >/dev/null || fail "tarvelin-batch from --prefix"
zcat "$prefix/share/man/man1/tarvelin-batch.1.gz" | grep -qF "$prefix/share/doc/tarvelin/examples" ||
  fail "the manual page installed with --prefix does not name its examples"

[ $failed -eq 0 ] && echo "every file installed and valid"
exit $failed
