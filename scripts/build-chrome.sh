#!/usr/bin/env bash
# Installs the chrome's build tools from its lock file and writes src/main.js
# and src/styles.css from chrome/ and src/app.css. With --check, writes
# nothing and fails when those files differ from what their sources give.
set -euo pipefail
cd "$(dirname "$0")/../chrome"
npm ci --no-audit --no-fund --loglevel=error
node build.mjs "$@"
