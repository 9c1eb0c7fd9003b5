#!/usr/bin/env bash
# Start-up figures: a headless start-and-quit (wall time and peak memory, median of RUNS runs)
# and a window run's first frame under Xvfb (the game's own first_frame_ms, median of RUNS).
#   bench/startup.sh [GAME_BINARY] [RUNS]
# GAME_BINARY defaults to build/release/trolley-dash (./play builds it); RUNS to 15. The window
# part needs xvfb-run and is skipped without it.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/trolley-dash}
runs=${2:-15}
[ -x "$game" ] || { echo "no game binary at $game (build it: ./play --help)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for i in $(seq "$runs"); do
    mkdir -p "$work/h$i"
    # Peak resident set size as the kernel counts it, not the game; wall time around it.
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/rss" "$game" --headless --frames 1 --data-dir "$work/h$i" \
        >/dev/null
    end=$(date +%s%N)
    echo "$(((end - start) / 1000)) $(tail -n 1 "$work/rss")" >>"$work/headless"
done
printf 'headless start-and-quit: %.1f ms, %.1f MB peak (median of %d)\n' \
    "$(awk '{ print $1 / 1000 }' "$work/headless" | median)" \
    "$(awk '{ print $2 / 1024 }' "$work/headless" | median)" "$runs"

if ! command -v xvfb-run >/dev/null; then
    echo "window first frame: skipped (no xvfb-run)"
    exit 0
fi
for i in $(seq "$runs"); do
    mkdir -p "$work/w$i"
    SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' \
        "$game" --frames 1 --stats --data-dir "$work/w$i" 2>/dev/null |
        sed -n 's/.*"first_frame_ms":\([0-9.]*\).*/\1/p' >>"$work/window"
done
printf 'window first frame: %.1f ms (median of %d, Xvfb)\n' "$(median <"$work/window")" "$runs"
