#!/usr/bin/env bash
# Without the tests (BUILD_TESTING=OFF), or without the unit tests alone
# (TARVELIN_UNIT_TESTS=OFF), the project configures on a machine without
# GoogleTest: CMake is told that the package cannot be found.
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
# Without the unit tests (the release build of `make test`) the checks of
# the programs and of the package stay, need no GoogleTest, and are all
# that is registered and built.
slim=$work/without-unit-tests
if ! cmake -S "$source" -B "$slim" -G Ninja -DBUILD_TESTING=ON -DTARVELIN_UNIT_TESTS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/log" 2>&1; then
  cat "$work/log" >&2
  echo "FAIL: the project needs GoogleTest without its unit tests" >&2
  exit 1
fi
total() { ctest --test-dir "$slim" -N "$@" | sed -n 's/^Total Tests: //p'; }
all=$(total)
checks=$(total -L 'programs|package')
if [ "$all" != "$checks" ] || [ "$checks" -eq 0 ]; then
  echo "FAIL: without the unit tests $all tests are registered, $checks of the programs and the package" >&2
  exit 1
fi
if grep -qi gtest "$slim/build.ninja"; then
  echo "FAIL: a build without the unit tests still builds something with GoogleTest" >&2
  exit 1
fi
echo "configures without GoogleTest when the tests are not built, and with only the checks of the programs and the package"
