#!/usr/bin/env bash
# The manual's table of tarvelin-batch's flags (docs/batch.md) lists every
# flag that the program's --help declares, and no flag the program does not know.
# Usage: readme_flags_test.sh MANUAL_PAGE TARVELIN_BATCH
set -euo pipefail
manual=$1 batch=$2

declared=$("$batch" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
tabled=$(grep -oE -- '^\| `--[a-z][a-z0-9-]*' "$manual" | sed 's/^| `//' | sort -u)
missing=$(comm -23 <(echo "$declared") <(echo "$tabled"))
unknown=$(comm -13 <(echo "$declared") <(echo "$tabled"))
[ -z "$missing" ] || { echo "FAIL: the manual's flag table lacks:" $missing >&2; exit 1; }
[ -z "$unknown" ] || { echo "FAIL: the manual's flag table lists unknown flags:" $unknown >&2; exit 1; }
echo "the manual's flag table lists the $(echo "$declared" | wc -l) flags of --help"
