#!/usr/bin/env bash
# Installs the Debian packages the browser needs to build, run and be tested,
# skipping those already present. Run as root on Debian 12.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config git ca-certificates
  libgtk-4-dev libwebkitgtk-6.0-dev libglib2.0-dev libglib2.0-bin libnotify-dev
  libcurl4-openssl-dev nlohmann-json3-dev
  # reading the display's GL before GTK starts
  libegl-dev libx11-dev libwayland-dev
  # tests
  libgtest-dev libcpp-httplib-dev libssl-dev xvfb xauth dbus nodejs xdotool
  # fuzz targets: libFuzzer and the sanitizers' runtime
  clang libclang-rt-14-dev
  # benchmarks: the floor of the download benchmark
  curl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm builds the chrome's script and style sheet; a Node.js from elsewhere may
# bring its own npm.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Waits for another install holding the package lock instead of failing.
  apt=(apt-get -o DPkg::Lock::Timeout=900)
  "${apt[@]}" update -qq
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
