#!/usr/bin/env bash
# The layer map: every quoted include of the product code names a file from the
# project root, and reaches only into its own folder or a folder that the
# table below lets it see. The table is the architecture (docs/development.md,
# "Layers"): a new edge is a change to it first. Qt's own headers are included
# by platform/qt alone.
# Usage: layer_map_test.sh PROJECT_ROOT
set -euo pipefail
cd "$1"

engine_below_calculation="engine/alignment engine/codons engine/weights engine/io engine/core"
engine_all="engine engine/probes engine/calculation $engine_below_calculation"
declare -A sees=(
  [engine/core]=""
  [engine/io]="engine/core"
  [engine/alignment]="engine/io engine/core"
  [engine/codons]="engine/io engine/core"
  [engine/weights]="engine/io engine/core"
  [engine/calculation]="$engine_below_calculation"
  [engine/probes]="engine/calculation $engine_below_calculation"
  [engine]="$engine_all"
  [platform]=""
  [platform/headless]="platform"
  [platform/qt]="platform"
  # The build's icon tool draws the icon theme's files on the Qt backend.
  [resources]="$engine_all platform platform/qt"
  [graphics/layout]="resources $engine_all platform"
  [graphics]="graphics/layout resources $engine_all platform"
  # The desktop executable's main puts the program on the Qt backend.
  [shell]="graphics graphics/layout resources $engine_all platform platform/qt"
  # The batch front end prints the graph and the report pages into files.
  [batch]="$engine_all graphics platform platform/qt"
)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

files=$(git ls-files -- engine platform resources graphics shell batch | grep -E '\.(h|cpp)$' ||
  find engine platform resources graphics shell batch -name '*.h' -o -name '*.cpp')
edges=0
for file in $files; do
  from=$(dirname "$file")
  [ -n "${sees[$from]+set}" ] || { fail "$file lies in $from, a folder the layer map does not know"; continue; }
  while IFS= read -r target; do
    edges=$((edges + 1))
    [ -f "$target" ] || { fail "$file includes \"$target\", which is no file from the project root"; continue; }
    to=$(dirname "$target")
    [ "$to" = "$from" ] && continue
    case " ${sees[$from]} " in
      *" $to "*) ;;
      *) fail "$file includes \"$target\": $from may not see $to" ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  if [ "$from" != platform/qt ] && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file"; then
    fail "$file includes a Qt header outside platform/qt"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "the layer map holds for $edges includes of $(echo "$files" | wc -w) files"
