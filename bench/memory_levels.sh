#!/usr/bin/env bash
# Peak memory of headless autoplay runs of 20, 200 and 1,000 levels: a game that keeps nothing
# per level it has left behind stays flat (200 levels within +10% of 20, 1,000 within +15%).
#   bench/memory_levels.sh [GAME_BINARY] [LEVEL_COUNTS...]
# GAME_BINARY defaults to build/release/trolley-dash (./play builds it). Runs take about a
# second per ten levels; the three counts run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/trolley-dash}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(20 200 1000)
[ -x "$game" ] || { echo "no game binary at $game (build it: ./play --help)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
peak() {  # peak resident set size in kB of one run, measured by the kernel (not the game)
    local n=$1
    mkdir -p "$work/$n"
    /usr/bin/time -f '%M' -o "$work/$n.rss" \
        "$game" --headless --autoplay --seed 1 --levels "$n" --data-dir "$work/$n" >/dev/null
}
for n in "${counts[@]}"; do peak "$n" & done
wait

base=""
printf '%8s %12s %8s\n' levels peak_rss_mb vs_first
for n in "${counts[@]}"; do
    kb=$(tail -n 1 "$work/$n.rss")
    [ -n "$base" ] || base=$kb
    awk -v n="$n" -v kb="$kb" -v base="$base" \
        'BEGIN { printf "%8d %12.1f %+7.1f%%\n", n, kb / 1024, (kb - base) * 100 / base }'
done
