#!/usr/bin/env bash
# examples/workflow run as a user runs it: `snakemake --cores 2` in a copy of
# examples/ in a scratch folder, once with the shipped config.yaml and once
# with the stretch, the window and extra flags set. Each alignment's results
# must equal those of a direct tarvelin-batch run with the same flags (the
# report apart from its date line). Exits 77, which CTest counts as skipped,
# when snakemake is not installed (`scripts/install-deps workflow` installs it).
# Usage: workflow_test.sh TARVELIN_BATCH SOURCE_DIR
set -euo pipefail

batch=$1
source_dir=$2

if ! command -v snakemake >/dev/null 2>&1; then
  echo "SKIPPED: snakemake is not installed, so examples/workflow was not run;" \
    "scripts/install-deps workflow installs it"
  exit 77
fi

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-workflow-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/examples" "$scratch/examples/workflow"
cp "$source_dir/examples/ecoli.cod" "$scratch/examples/"
cp -r "$source_dir/examples/workflow/Snakefile" "$source_dir/examples/workflow/config.yaml" \
  "$source_dir/examples/workflow/alignments" "$scratch/examples/workflow/"
cd "$scratch/examples/workflow"

# The probe table is written only by a program that has it. The help is read
# whole first: grep -q stops at its first match, and a help longer than one
# pipe write would then end the program by SIGPIPE, failing the pipeline.
help_text=$("$batch" --help)
if grep -q -- '--table' <<<"$help_text"; then
  extensions=(out png tsv)
else
  extensions=(out png)
fi

date_line='^Tarvelin - [0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]$'

# check RESULTS [KEY=VALUE...]: runs the workflow into RESULTS with these
# config values, then each alignment directly with the flags they stand for
# (KEY=VALUE is --KEY VALUE, extra=FLAGS is FLAGS), and compares.
check() {
  local results=$1
  shift
  local config=("tarvelin_batch=$batch" "results=$results")
  local flags=()
  while [ $# -gt 0 ]; do
    config+=("$1")
    case "$1" in
      extra=*) read -r -a more <<<"${1#extra=}" && flags+=("${more[@]}") ;;
      *) flags+=("--${1%%=*}" "${1#*=}") ;;
    esac
    shift
  done
  echo "snakemake --cores 2 --config ${config[*]}"
  snakemake --cores 2 --config "${config[@]}" >"$results.snakemake.log" 2>&1 ||
    fail "snakemake failed:" "$(cat "$results.snakemake.log")"

  mkdir -p "direct-$results"
  local count=0
  for alignment in alignments/*; do
    local name
    name=$(basename "${alignment%.*}")
    count=$((count + 1))
    local direct=(--alignment "$alignment" --codons ../ecoli.cod --output "direct-$results/$name.out"
      --graph "direct-$results/$name.png")
    [ ${#extensions[@]} -eq 3 ] && direct+=(--table "direct-$results/$name.tsv")
    "$batch" "${direct[@]}" "${flags[@]}" >/dev/null || fail "direct run of $alignment failed"
    for ext in "${extensions[@]}"; do
      [ -f "$results/$name.$ext" ] || fail "no $results/$name.$ext"
    done
    for report in "$results/$name.out" "direct-$results/$name.out"; do
      head -n 1 "$report" | grep -Eq "$date_line" || fail "$report does not begin with its date line"
    done
    diff <(tail -n +2 "direct-$results/$name.out") <(tail -n +2 "$results/$name.out") ||
      fail "$results/$name.out differs from the direct run's report"
    for ext in "${extensions[@]:1}"; do
      cmp "direct-$results/$name.$ext" "$results/$name.$ext" ||
        fail "$results/$name.$ext differs from the direct run's"
    done
    echo "  $name: the same results as the direct run"
  done
  [ "$count" -gt 0 ] || fail "no example alignments in examples/workflow/alignments"
  local written
  written=$(find "$results" -maxdepth 1 -type f | wc -l)
  [ "$written" -eq $((count * ${#extensions[@]})) ] ||
    fail "$results holds $written files: $(ls "$results")"
}

check results
check results-stretch start=10 stop=120 window=15 extra=--keep-gaps
grep -q 'Windows including gaps marked' results-stretch/myoglobins.out ||
  fail "extra flags did not reach the run"
echo "PASSED"
