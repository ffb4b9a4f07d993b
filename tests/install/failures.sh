# What the installation and package tests share, sourced by each: a scratch
# folder $work removed on exit, and `fail`, which reports a failure and
# lets the test go on, so that one run lists every fault it finds. The test
# ends with `exit $failed`.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
