#!/usr/bin/env bash
# Installs what is missing, builds, and starts the browser.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh -DORVI_BUILD_TESTS=OFF -DORVI_BUILD_BENCH=OFF
exec ./build/host/orvi-browser
