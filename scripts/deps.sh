#!/usr/bin/env bash
# Installs the Debian packages Trolley Dash builds, tests and runs with. Safe to run again.
# --web also installs what the browser build and its test need (see scripts/web-deps.sh).
# With --fuzz, also clang and its libFuzzer runtime (for scripts/fuzz.sh); with --format,
# clang-format (for scripts/format.sh).
# TD_SKIP_DEPS=1 skips it all, for a machine that has the libraries from elsewhere.
set -euo pipefail
if [ -n "${TD_SKIP_DEPS:-}" ]; then exit 0; fi
web=0
if [ "${1:-}" = "--web" ]; then web=1; fi
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libgles-dev libegl-dev libgles2 libegl-mesa0 libglx-mesa0 libgl1-mesa-dri
  libbullet-dev libglm-dev libtweeny-dev
  libstb-dev nlohmann-json3-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)
if [ "$web" -eq 1 ]; then
  # The browser build: emscripten with Debian's acorn for its optimizer, dpkg-dev to unpack the
  # sources of the third-party libraries, fonttools to cut the font down, chromium for the test.
  packages+=(emscripten node-acorn binaryen dpkg-dev python3-fonttools chromium gzip)
  # npm for playwright-core, unless the installed Node.js brings its own.
  command -v npm >/dev/null || packages+=(npm)
fi
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi
if [ "${1:-}" = "--format" ]; then
  packages+=(clang-format)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  if [ "$web" -eq 1 ]; then exec "$(dirname "$0")/web-deps.sh"; fi
  exit 0
fi
echo "deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
if [ "$web" -eq 1 ]; then exec "$(dirname "$0")/web-deps.sh"; fi
