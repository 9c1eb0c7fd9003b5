#!/usr/bin/env bash
# Frame cost of the heaviest levels the validator accepts, headless, with the autopilot playing:
# a 200-platform road with 6 and with 48 shops (the rest of the road the same; road48near keeps
# only the shops road48's cart reaches in 1,200 frames, the rest of its cost), and levels at the
# validator's limits (limits-mix: 2,000 objects of every kind over 400 holes, the most shops and
# buyers a level may have among them; limits-shops: those shops and buyers, the rest cash). Each
# level is generated here, checked by the game's own loader, and run for 120 and for 1,200 frames
# on the same seed; the figures are the game's own --stats (simulation milliseconds a frame: mean,
# p99; and the whole frame's, which also holds the frame's destruction and end-of-frame work) and
# the wall time of the whole run (level build included).
#   bench/frame_levels.sh [GAME_BINARY] [LEVEL...]
# GAME_BINARY defaults to build/release/trolley-dash; LEVEL picks some of road6, road48,
# road48near, limits-mix, limits-shops (default all). FRAMES="120 1200", SEED=1, ROUNDS=3 (each figure is
# the median of that many runs) and SHOPS=100 BUYERS=400 (of the limits levels) can be changed.
# Targets: road48 within 1.5x of road6 (both frame counts), p99 within 2x the mean; the limits
# levels at most 4 ms mean and 16.7 ms p99. Note the first frame holds the level's build and
# counts in every mean.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/trolley-dash}
shift || true
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(road6 road48 road48near limits-mix limits-shops)
frames=${FRAMES:-120 1200}
seed=${SEED:-1}
rounds=${ROUNDS:-3}
[ -x "$game" ] || { echo "no game binary at $game (build it: ./play --help)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source bench/make_level.sh

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-13s %7s %8s %8s %8s %9s %9s %9s\n' level frames mean_ms p99_ms p99/mean frame_mean frame_p99 wall_s
for level in "${levels[@]}"; do
    content="$work/$level"
    mkdir -p "$content/levels"
    cp content/game.json content/items.json "$content/"
    make_level "$level" >"$content/levels/01-$level.json"
    for n in $frames; do
        : >"$work/runs"
        for r in $(seq "$rounds"); do
            data="$work/data-$level-$n-$r"
            mkdir -p "$data"
            start=$(date +%s%N)
            line=$("$game" --headless --autoplay --seed "$seed" --frames "$n" --stats \
                --content "$content" --data-dir "$data" | grep '"sim_ms_mean"')
            end=$(date +%s%N)
            mean=$(sed -n 's/.*"sim_ms_mean":\([0-9.]*\).*/\1/p' <<<"$line")
            p99=$(sed -n 's/.*"sim_ms_p99":\([0-9.]*\).*/\1/p' <<<"$line")
            fmean=$(sed -n 's/.*"frame_ms_mean":\([0-9.]*\).*/\1/p' <<<"$line")
            fp99=$(sed -n 's/.*"frame_ms_p99":\([0-9.]*\).*/\1/p' <<<"$line")
            echo "$mean $p99 $(((end - start) / 1000000)) $fmean $fp99" >>"$work/runs"
        done
        awk -v l="$level" -v n="$n" -v m="$(cut -d' ' -f1 "$work/runs" | median)" \
            -v p="$(cut -d' ' -f2 "$work/runs" | median)" -v w="$(cut -d' ' -f3 "$work/runs" | median)" \
            -v fm="$(cut -d' ' -f4 "$work/runs" | median)" -v fp="$(cut -d' ' -f5 "$work/runs" | median)" \
            'BEGIN { printf "%-13s %7d %8.2f %8.2f %8.1f %9.2f %9.2f %9.2f\n", l, n, m, p, (m > 0 ? p / m : 0), fm, fp, w / 1000 }'
    done
done
