#!/usr/bin/env bash
# Without the tests (BUILD_TESTING=OFF) the project configures on a machine
# without GoogleTest: CMake is told that the package cannot be found.
# Usage: configure_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cmake -S "$source" -B "$work" -G Ninja -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/log" 2>&1; then
  cat "$work/log" >&2
  echo "FAIL: the project needs GoogleTest without its tests" >&2
  exit 1
fi
# The same refusal stops a configure that does build the tests, so it is
# what makes the difference.
if cmake -S "$source" -B "$work/with-tests" -G Ninja -DBUILD_TESTING=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/log" 2>&1; then
  echo "FAIL: a configure with the tests did not miss GoogleTest" >&2
  exit 1
fi
echo "configures without GoogleTest when the tests are not built"
