#!/usr/bin/env bash
# The bash completion of tarvelin-batch, as bash runs it at a TAB: flags from
# the program's --help, file names after a FILE flag (pictures only after
# --graph, PDF files after --print-pdf), nothing after a number's flag, and
# the same after "--flag=".
# Usage: completion_test.sh COMPLETION_FILE TARVELIN_BATCH
set -euo pipefail
completion=$1 batch=$2
source /usr/share/bash-completion/bash_completion
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch plot.svg plot.png notes.txt pages.pdf family.msf
failed=0

# complete LINE WORD...: the completions offered at the end of LINE, which
# bash has split into WORDs (it splits "--graph=" into "--graph" "=").
complete_line() {
  local line=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _tarvelin_batch "$batch" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
  local want=$1 got=$2 what=$3
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: offered '$got', expected '$want'" >&2
    failed=1
  fi
}

expect "--window" "$(complete_line "tarvelin-batch --wi" tarvelin-batch --wi)" "--wi"
expect "--force" "$(complete_line "tarvelin-batch --fo" tarvelin-batch --fo)" "--fo"
expect "--version" "$(complete_line "tarvelin-batch --v" tarvelin-batch --v)" "--v"
every=$(complete_line "tarvelin-batch --" tarvelin-batch --)
for flag in $("$batch" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
  [[ " $every " == *" $flag "* ]] || {
    echo "FAIL: $flag of --help is not offered after --" >&2
    failed=1
  }
done
expect "family.msf notes.txt pages.pdf plot.png plot.svg" \
  "$(complete_line "tarvelin-batch --alignment " tarvelin-batch --alignment "")" "--alignment"
expect "pages.pdf plot.png plot.svg" \
  "$(complete_line "tarvelin-batch --graph " tarvelin-batch --graph "")" "--graph"
expect "pages.pdf" "$(complete_line "tarvelin-batch --print-pdf " tarvelin-batch --print-pdf "")" \
  "--print-pdf"
expect "" "$(complete_line "tarvelin-batch --window " tarvelin-batch --window "")" "--window"
expect "plot.png plot.svg" \
  "$(complete_line "tarvelin-batch --graph=plot" tarvelin-batch --graph = plot)" "--graph="
expect "" "$(complete_line "tarvelin-batch --start=" tarvelin-batch --start =)" "--start="

[ $failed -eq 0 ] && echo "the completion offers the flags, the files and nothing as it should"
exit $failed
