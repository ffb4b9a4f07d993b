#!/usr/bin/env bash
# The Debian package: named tarvelin_VERSION_ARCH.deb, with the fields a
# package needs and the dependencies dpkg-shlibdeps found, no lintian error
# or warning, and contents that run where dpkg-deb unpacks them.
# Usage: package_test.sh BUILD_DIR VERSION EXPECTED_REPORT CHECK_PROGRAMS
set -euo pipefail
build=$1 version=$2 expected=$3 check_programs=$4
# shellcheck source=tests/install/failures.sh
source "$(dirname "$0")/failures.sh"

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/log" 2>&1 || {
  cat "$work/log" >&2
  echo "FAIL: cpack" >&2
  exit 1
}
deb=$work/tarvelin_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || {
  ls "$work" >&2
  echo "FAIL: no $(basename "$deb")" >&2
  exit 1
}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvelin ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Description | sed -n 2p)" ] || fail "the description has no long text"
for package in libqt6core6 libqt6gui6 libqt6widgets6 libc6 fonts-dejavu-core; do
  [[ ", $(field Depends)," == *", $package "* || ", $(field Depends)," == *", $package,"* ]] ||
    fail "Depends lacks $package: $(field Depends)"
done

# lintian says "running with root privileges is not recommended!" as root.
if ! lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1; then
  cat "$work/lintian" >&2
  fail "lintian finds errors or warnings"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
"$check_programs" "$root/usr/bin/tarvelin" "$root/usr/bin/tarvelin-batch" \
  "$root/usr/share/doc/tarvelin/examples" "$expected" "$version" || fail "the unpacked programs"

[ $failed -eq 0 ] && echo "$(basename "$deb") is complete, lintian-clean, and runs unpacked"
exit $failed
