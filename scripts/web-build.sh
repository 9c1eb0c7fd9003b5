#!/usr/bin/env bash
# Builds the browser build into build-web/ (index.html, game.js, game.wasm, game.data; also the
# headless game and the unit tests for node). Extra arguments go to `cmake --build`, e.g.
# --target trolley-dash-web.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TD_JOBS:-$(nproc)}
deps=$(TD_JOBS=$jobs scripts/web-thirdparty.sh)
export NODE_PATH=${NODE_PATH:-$(dirname "$(dpkg -L node-acorn | grep -m1 '/acorn$')")}
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DTD_WEB_DEPS="$deps" >/dev/null
cmake --build build-web -j "$jobs" "$@"
