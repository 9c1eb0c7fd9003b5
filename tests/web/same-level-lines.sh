#!/usr/bin/env bash
# The headless game built for the browser (run by node) prints the same level lines as the
# native build for the same seeds: physics and logic are the same program on both.
#   tests/web/same-level-lines.sh NATIVE_BINARY WEB_GAME_JS
set -euo pipefail
native=$1
web=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for seed in 7 424242; do
  "$native" --headless --autoplay --levels 3 --seed "$seed" --data-dir "$work/native-$seed" >"$work/native-$seed.txt"
  node --no-experimental-fetch "$web" --headless --autoplay --levels 3 --seed "$seed" \
    --data-dir "$work/web-$seed" >"$work/web-$seed.txt"
  if [ "$(wc -l <"$work/native-$seed.txt")" -ne 3 ]; then
    echo "FAIL seed $seed: the native run printed no 3 level lines"; status=1
  elif cmp -s "$work/native-$seed.txt" "$work/web-$seed.txt"; then
    echo "ok   seed $seed: the same 3 level lines"
  else
    echo "FAIL seed $seed: the level lines differ"; diff "$work/native-$seed.txt" "$work/web-$seed.txt" || true
    status=1
  fi
  if ! cmp -s "$work/native-$seed/Save.dat" "$work/web-$seed/Save.dat"; then
    echo "FAIL seed $seed: Save.dat differs"; status=1
  fi
done
exit $status
