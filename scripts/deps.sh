#!/usr/bin/env bash
# Installs the Debian packages Trolley Dash builds, tests and runs with. Safe to run again.
# --web also installs what the browser build and its test need (see scripts/web-deps.sh).
# With --fuzz, also clang and its libFuzzer runtime (for scripts/fuzz.sh); with --format,
# clang-format (for scripts/format.sh); with --analytics, Debian's ClickHouse server and client
# (for scripts/analytics-server.sh and the upload tests). Flags combine: --web --analytics.
# TD_SKIP_DEPS=1 skips it all, for a machine that has the libraries from elsewhere.
set -euo pipefail
if [ -n "${TD_SKIP_DEPS:-}" ]; then exit 0; fi
web=0 fuzz=0 format=0 analytics=0
for flag in "$@"; do
  case "$flag" in
    --web) web=1 ;;
    --fuzz) fuzz=1 ;;
    --format) format=1 ;;
    --analytics) analytics=1 ;;
    *) echo "deps: unknown flag $flag (--web, --fuzz, --format, --analytics)" >&2; exit 2 ;;
  esac
done
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libgles-dev libegl-dev libgles2 libegl-mesa0 libglx-mesa0 libgl1-mesa-dri
  libbullet-dev libglm-dev libtweeny-dev
  libstb-dev nlohmann-json3-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  libcurl4-openssl-dev
)
if [ "$web" -eq 1 ]; then
  # The browser build: emscripten with Debian's acorn for its optimizer, dpkg-dev to unpack the
  # sources of the third-party libraries, fonttools to cut the font down, chromium for the test.
  packages+=(emscripten node-acorn binaryen dpkg-dev python3-fonttools chromium gzip)
  # npm for playwright-core, unless the installed Node.js brings its own.
  command -v npm >/dev/null || packages+=(npm)
fi
if [ "$fuzz" -eq 1 ]; then
  packages+=(clang libclang-rt-dev)
fi
if [ "$format" -eq 1 ]; then
  packages+=(clang-format)
fi
if [ "$analytics" -eq 1 ]; then
  packages+=(clickhouse-server clickhouse-client curl)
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
