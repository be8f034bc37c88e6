#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each over its seed corpus for
# SECONDS (default 20). New inputs go to a scratch copy, so the seeds in the
# repository stay as they are; a crash leaves its input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel "$(nproc)"
for target in state_reader scheme_message; do
  scratch=$(mktemp -d)
  cp fuzz/corpus/$target/* "$scratch"/
  echo "== fuzz $target, ${seconds}s"
  ./build-fuzz/${target}_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/$target- -print_final_stats=1 "$scratch" 2>&1 | tail -n 12
  status=${PIPESTATUS[0]}
  rm -rf "$scratch"
  if [[ $status -ne 0 ]]; then
    echo "fuzz $target failed" >&2
    exit "$status"
  fi
done
