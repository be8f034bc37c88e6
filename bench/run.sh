#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its figures beside a floor
# measured in the same run. Needs what scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh -DORVI_BUILD_BENCH=ON >/dev/null
bench=build/bench
display=(xvfb-run -a -s "-screen 0 1400x1000x24")

echo "== browser state: one read-change-write"
"$bench/state_update_bench"

echo "== start-up"
dbus-run-session -- "${display[@]}" "$bench/measure_startup" "${STARTUP_RUNS:-10}" \
  "$bench/orvi_startup_probe" "$bench/bare_webkit"

echo "== command round trip (chrome invoke -> host -> reply)"
for program in orvi_startup_probe bare_webkit; do
  dbus-run-session -- "${display[@]}" "$bench/$program" --roundtrip 1000 2>/dev/null | grep -v -e '^loaded$' -e SpiRegistry
done
