#!/usr/bin/env bash
# What the browser build needs beyond its Debian packages (scripts/deps.sh --web installs those
# first): a deb-src entry so `apt-get source` can fetch the third-party sources, and
# playwright-core for the browser test (no browser download: the test drives Debian's chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# deb-src for the same mirror and suites as the binary packages.
src_list=/etc/apt/sources.list.d/trolley-dash-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  main_list=/etc/apt/sources.list.d/debian.sources
  if [ -f "$main_list" ]; then
    sed -n '/^Types: deb$/,/^$/p' "$main_list" | sed 's/^Types: deb$/Types: deb-src/' | $sudo tee "$src_list" >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee /etc/apt/sources.list.d/trolley-dash-src.list >/dev/null
  fi
  echo "deps: added deb-src entries; updating the package lists"
  $sudo apt-get update -qq
fi

if [ ! -f tests/web/node_modules/playwright-core/package.json ]; then
  echo "deps: installing playwright-core for the browser test"
  (cd tests/web && npm install --no-audit --no-fund --silent)
fi
