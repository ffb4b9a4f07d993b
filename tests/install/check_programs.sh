#!/usr/bin/env bash
# The two programs as a user meets them, wherever they are installed:
# --version and --help answer without a display, and the bundled example,
# run from a copy of its folder, gives the expected report.
# Usage: check_programs.sh TARVELIN TARVELIN_BATCH EXAMPLES_DIR EXPECTED_REPORT VERSION
set -euo pipefail
tarvelin=$1 batch=$2 examples=$3 expected=$4 version=$5

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# No display, no Qt platform: only what a login shell on a server has.
bare() { env -i PATH=/usr/bin:/bin HOME="${HOME:-/tmp}" "$@"; }

for program in "$tarvelin" "$batch"; do
  name=$(basename "$program")
  out=$(bare "$program" --version) || fail "$name --version exits with $?"
  [ "$out" = "$name $version" ] || fail "$name --version printed '$out', not '$name $version'"
  out=$(bare "$program" --help) || fail "$name --help exits with $?"
  [[ $out == "Usage: $name "* ]] || fail "$name --help does not begin with its usage line: $out"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples"/globins.msf "$examples"/ecoli.cod "$work"
out=$(cd "$work" && bare "$batch" --alignment globins.msf --codons ecoli.cod) ||
  fail "the example run exits with $?"
[ "$out" = globins.out ] || fail "the example run printed '$out', not the report's name"
# The first line carries the date of the run.
diff <(tail -n +2 "$expected") <(tail -n +2 "$work/globins.out") ||
  fail "the example's report differs from $expected"
echo "both programs answer --version and --help; the example's report is as expected"
