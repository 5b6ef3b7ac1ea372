#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzz target for SECONDS (default 10) on a working
# copy of its seed corpus: fuzz/run.sh [SECONDS] [TARGET...]
#
# The working corpora (build-fuzz/corpus/TARGET) keep what earlier runs found, so a longer
# run builds on a shorter one; the committed seeds in fuzz/corpus are never written to.
# A target that finds a fault stops and leaves its input in build-fuzz/artifacts; the
# others still run, and the script then exits non-zero. Replay an input with
# build-fuzz/fuzz/TARGET FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift || true

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

bin=$PWD/build-fuzz/fuzz
work=$PWD/build-fuzz/corpus
artifacts=$PWD/build-fuzz/artifacts
mkdir -p "$work" "$artifacts"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

failed=()
for target in "${targets[@]}"; do
  [ -x "$bin/$target" ] || { echo "no fuzz target $target" >&2; exit 2; }
  mkdir -p "$work/$target"
  cp -n fuzz/corpus/"$target"/* "$work/$target"/ 2>/dev/null || true
  # Record images are 1 KiB each, so the listings need room for a few of each file.
  max_len=4096
  [ "$target" = ListingsFuzz ] && max_len=16384
  log=$work/$target.log
  if "$bin/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$work/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -Eo 'cov: [0-9]+' "$log" | tail -1)
    echo "$target: ${runs:-?} runs in ${seconds} s, $cov, corpus $(ls "$work/$target" | wc -l) inputs"
  else
    echo "$target: FAILED (log $log)"
    tail -n 60 "$log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that found a fault: ${failed[*]}"
  exit 1
fi
