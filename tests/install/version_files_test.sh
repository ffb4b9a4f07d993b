#!/usr/bin/env bash
# The files that state the version by hand state the project's version:
# the citation (with the release day) and the package's changelog.
# Usage: version_files_test.sh SOURCE_DIR VERSION RELEASE_DATE
set -euo pipefail
source=$1 version=$2 date=$3
failed=0
check() {
  local file=$1 pattern=$2
  grep -qxE -- "$pattern" "$source/$file" || {
    echo "FAIL: $file does not hold a line '$pattern'" >&2
    failed=1
  }
}
check CITATION.cff "version: ${version//./\\.}"
check CITATION.cff "date-released: $date"
first=$(head -n 1 "$source/share/changelog.in")
[[ $first == "tarvelin ($version) "* ]] || {
  echo "FAIL: the changelog's latest entry is '$first', not version $version" >&2
  failed=1
}
[ $failed -eq 0 ] && echo "CITATION.cff and the changelog hold version $version of $date"
exit $failed
