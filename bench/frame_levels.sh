#!/usr/bin/env bash
# Frame cost of the heaviest levels the validator accepts, headless, with the autopilot playing:
# a 200-platform road with 6 and with 48 shops (the rest of the road the same), and levels at the
# validator's limits (limits-mix: 2,000 objects of every kind over 400 holes, the most shops and
# buyers a level may have among them; limits-shops: those shops and buyers, the rest cash). Each
# level is generated here, checked by the game's own loader, and run for 120 and for 1,200 frames
# on the same seed; the figures are the game's own --stats (simulation milliseconds a frame: mean,
# p99; and the whole frame's, which also holds the frame's destruction and end-of-frame work) and
# the wall time of the whole run (level build included).
#   bench/frame_levels.sh [GAME_BINARY] [LEVEL...]
# GAME_BINARY defaults to build/release/trolley-dash; LEVEL picks some of road6, road48,
# limits-mix, limits-shops (default all). FRAMES="120 1200", SEED=1, ROUNDS=3 (each figure is
# the median of that many runs) and SHOPS=100 BUYERS=400 (of the limits levels) can be changed.
# Targets: road48 within 1.5x of road6 (both frame counts), p99 within 2x the mean; the limits
# levels at most 4 ms mean and 16.7 ms p99.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/trolley-dash}
shift || true
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(road6 road48 limits-mix limits-shops)
frames=${FRAMES:-120 1200}
seed=${SEED:-1}
rounds=${ROUNDS:-3}
[ -x "$game" ] || { echo "no game binary at $game (build it: ./play --help)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One level file on stdout. Items cycle through the six bundled goods.
make_level() {
    awk -v kind="$1" -v shops="${SHOPS:-100}" -v buyers="${BUYERS:-400}" 'BEGIN {
        split("Tomatoes Milk Bread Juice Apples Cheese", item, " ")
        n = 0; holes = ""
        if (kind == "road6" || kind == "road48") {
            shops = (kind == "road6") ? 6 : 48
            for (i = 0; i < shops; ++i)
                obj[n++] = sprintf("{\"type\": \"shop\", \"z\": %.2f, \"side\": \"%s\", \"item\": \"%s\"}",
                                   40 + i * 3900 / shops, (i % 2) ? "right" : "left", item[i % 6 + 1])
            # The same buyers, obstacles and cash on both roads.
            for (i = 0; i < 48; ++i)
                obj[n++] = sprintf("{\"type\": \"buyer\", \"z\": %d, \"side\": \"%s\", \"item\": \"%s\", \"price\": %d, \"amount\": 3}",
                                   75 + i * 80, (i % 2) ? "left" : "right", item[i % 6 + 1], (i % 4 == 3) ? 0 : 10)
            for (i = 0; i < 100; ++i)
                obj[n++] = sprintf("{\"type\": \"obstacle\", \"z\": %d, \"x\": %.1f, \"damage\": 1}",
                                   60 + i * 39, (i % 2) ? 2.5 : -2.5)
            for (i = 0; i < 200; ++i)
                obj[n++] = sprintf("{\"type\": \"cash\", \"z\": %d, \"x\": %d}", 10 + i * 19, (i % 3) - 1)
            obj[n++] = "{\"type\": \"booster\", \"z\": 2000, \"x\": 0}"
        } else if (kind == "limits-mix") {
            # 400 stretches of 10: a hole from 6 to 8 and the ramp that clears it, and four
            # others standing clear of it; the shops and buyers spread over the stretches.
            for (i = 0; i < 400; ++i) {
                z = i * 10
                holes = holes sprintf("%s{\"z\": %d, \"length\": 2}", i ? ", " : "", z + 6)
                obj[n++] = sprintf("{\"type\": \"ramp\", \"z\": %d, \"x\": 0}", z + 3)
                obj[n++] = sprintf("{\"type\": \"cash\", \"z\": %d, \"x\": %d}", z + 1, (i % 3) - 1)
                obj[n++] = sprintf("{\"type\": \"obstacle\", \"z\": %d.5, \"x\": %.1f, \"damage\": 1}", z + 8, (i % 2) ? 3 : -3)
                if (i % int(400 / shops) == 1 % int(400 / shops) && shopsMade < shops) {
                    obj[n++] = sprintf("{\"type\": \"shop\", \"z\": %d, \"side\": \"%s\", \"item\": \"%s\"}",
                                       z + 4, (i % 4 == 1) ? "left" : "right", item[i % 6 + 1])
                    ++shopsMade
                } else if (i % int(400 / buyers) == 0 && buyersMade < buyers) {
                    obj[n++] = sprintf("{\"type\": \"buyer\", \"z\": %d, \"side\": \"%s\", \"item\": \"%s\", \"price\": 10, \"amount\": 3}",
                                       z + 4, (i % 4 == 0) ? "right" : "left", item[i % 6 + 1])
                    ++buyersMade
                } else {
                    obj[n++] = sprintf("{\"type\": \"obstacle\", \"z\": %d, \"x\": %.1f, \"damage\": 1}", z + 4, (i % 2) ? -3 : 3)
                }
                obj[n++] = (i % 40 == 20) ? sprintf("{\"type\": \"booster\", \"z\": %d, \"x\": 0}", z + 2) \
                                          : sprintf("{\"type\": \"cash\", \"z\": %d, \"x\": %d}", z + 2, 1 - (i % 3))
            }
        } else if (kind == "limits-shops") {
            # As many shops and buyers as a level may have, packed along the road, the rest of
            # the objects cash.
            for (i = 0; i < shops; ++i)
                obj[n++] = sprintf("{\"type\": \"shop\", \"z\": %.2f, \"side\": \"%s\", \"item\": \"%s\"}",
                                   5 + i * 3990 / shops, (i % 2) ? "right" : "left", item[i % 6 + 1])
            for (i = 0; i < buyers; ++i)
                obj[n++] = sprintf("{\"type\": \"buyer\", \"z\": %.2f, \"side\": \"%s\", \"item\": \"%s\", \"price\": 10, \"amount\": 3}",
                                   10 + i * 3985 / buyers, (i % 2) ? "left" : "right", item[i % 6 + 1])
            for (i = 0; n < 2000; ++i)
                obj[n++] = sprintf("{\"type\": \"cash\", \"z\": %.2f, \"x\": %d}", 1 + i * 2, (i % 3) - 1)
        } else {
            print "unknown level " kind > "/dev/stderr"; exit 1
        }
        printf "{\"name\": \"%s\", \"platforms\": 200, \"holes\": [%s], \"objects\": [\n", kind, holes
        for (i = 0; i < n; ++i) printf "  %s%s\n", obj[i], (i + 1 < n) ? "," : ""
        print "]}"
    }'
}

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
