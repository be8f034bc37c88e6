#!/usr/bin/env bash
# Installs what is missing, checks that the chrome's generated files match
# their sources, builds with warnings as errors, and runs every test: the unit
# tests, then the GUI tests under a virtual X display, then a short run of each
# fuzz target over its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build-chrome.sh --check
./scripts/build.sh -DORVI_WERROR=ON -DORVI_BUILD_TESTS=ON -DORVI_BUILD_BENCH=ON
cd build
ctest -L unit --output-on-failure --parallel "$(nproc)"
if [ -e /.flatpak-info ]; then
  echo "/.flatpak-info exists, so GTK and WebKit act as if inside a Flatpak and the GUI tests cannot run." >&2
  echo "A WebKit sandbox started as root with its session bus socket in the root folder leaves it empty." >&2
  echo "If no Flatpak made it, remove it (rm /.flatpak-info) and run the tests again." >&2
  exit 1
fi
xvfb-run -a -s "-screen 0 1400x1000x24" ctest -L gui --output-on-failure --parallel 2
cd ..
./scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
