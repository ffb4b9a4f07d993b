#!/usr/bin/env bash
# tarvelin-batch runs where no desktop is installed: neither the program nor
# any library it loads needs Qt Widgets or Qt PrintSupport.
# Usage: links_test.sh TARVELIN_BATCH
set -euo pipefail
batch=$1
libraries=$(ldd "$batch")
echo "$libraries" | grep -q 'libQt6Gui' || {
  echo "FAIL: ldd shows no Qt Gui at all; is this the right program?" >&2
  exit 1
}
if echo "$libraries" | grep -E 'libQt6(Widgets|PrintSupport)'; then
  echo "FAIL: $batch loads the desktop's Qt libraries above" >&2
  exit 1
fi
echo "tarvelin-batch loads no Qt Widgets and no Qt PrintSupport"
