#!/usr/bin/env bash
# Runs every libFuzzer target of a build for a while with a memory limit, starting from its
# checked-in corpus. New inputs go to a scratch folder, never into the checked-in corpus.
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS_PER_TARGET [TARGETS_AT_ONCE]
# Exit status 1 when a target fails (a crash, a leak, a hang, an allocation above the limit, an
# input that takes a second: the fuzzed inputs are small, and files under 1 MB open or are refused
# in well under half a second); its log and the input that failed are kept in the scratch folder,
# whose name is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
parallel=${3:-1}
scratch=$(mktemp -d -t axo-fuzz.XXXXXX)
echo "fuzz: ${seconds}s per target, ${parallel} at once, logs in $scratch"

run_one() {
  local target=$1 build=$2 seconds=$3 scratch=$4
  local found="$scratch/$target"
  mkdir -p "$found"
  if "$build/bin/$target" "$found" "tests/fuzz/corpus/$target" -max_total_time="$seconds" \
       -malloc_limit_mb=512 -rss_limit_mb=1024 -timeout=1 -artifact_prefix="$found/" \
       >"$scratch/$target.log" 2>&1; then
    echo "fuzz: $target: $(grep -E '^Done [0-9]+ runs' "$scratch/$target.log"), $(grep -oE 'cov: [0-9]+' "$scratch/$target.log" | tail -1)"
  else
    echo "fuzz: $target FAILED, see $scratch/$target.log"
    grep -E 'ERROR|SUMMARY|Test unit written' "$scratch/$target.log" | head -5
    return 1
  fi
}
export -f run_one

if ls tests/fuzz/corpus | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} "$build" "$seconds" "$scratch"; then
  rm -rf "$scratch"
else
  exit 1
fi
