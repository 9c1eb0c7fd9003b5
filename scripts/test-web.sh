#!/usr/bin/env bash
# The browser build's tests: builds build-web/, runs the unit tests that need no window under
# node, checks the level lines against the native build, then plays the page in Chromium
# (tests/web/browser-test.js). Skips, saying so, when the web tools are not installed
# (scripts/deps.sh --web installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TD_JOBS:-$(nproc)}
missing=()
for p in emscripten node-acorn chromium python3-fonttools dpkg-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
command -v node >/dev/null || missing+=(nodejs)
[ -f tests/web/node_modules/playwright-core/package.json ] || missing+=(playwright-core)
if [ ${#missing[@]} -gt 0 ]; then
  echo "test-web: SKIPPED: the browser build's tests need the web tools (missing: ${missing[*]});"
  echo "test-web: scripts/deps.sh --web installs them"
  exit 0
fi

echo "test-web: building build-web/"
TD_JOBS=$jobs scripts/web-build.sh >/dev/null
echo "test-web: unit tests under node"
# Not here: the tests that fill the disk with a file-size limit, write from several threads or
# make named pipes and device links; node's file system under emscripten has none of them (the
# native runs cover them).
native_only='WhatIsNotARegularFileIsRefusedAndReportedOnce|APipeWithAReaderGetsNothing|'
native_only+='FailedWritesAreReportedOnceAndWritingCarriesOn|AFailedWriteKeepsThePreviousSave|ConcurrentWritersNeverTakeEachOthersTemporaryFile'
# Sockets, hard links and the longest file names, which node's file system does not have either.
native_only+='|ReadsOnlyARegularFileAndNamesWhatElseStandsThere|TheCheckFindsWhatAWriteWouldNeed|WritingInPlaceRefusesEveryLinkAndEveryOtherKind'
# Nor those that fork a process to give it limits of its own (none under node).
native_only+='|AFileThatCannotBeOpenedNowIsUnreadableNotDamaged|ASaveThatCannotBeOpenedNowIsLeftAloneAndNeverSavedOver'
ctest --test-dir build-web -j "$jobs" --output-on-failure -E "$native_only" | tail -3

native=${TD_NATIVE:-}
if [ -z "$native" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j "$jobs" --target trolley-dash >/dev/null
  native=build/release/trolley-dash
fi
echo "test-web: the same level lines as the native build"
tests/web/same-level-lines.sh "$native" build-web/trolley-dash.js

echo "test-web: the page in Chromium"
node tests/web/browser-test.js build-web "$native"
