#!/usr/bin/env bash
# Frame figures of the heaviest bundled level (the twelfth, autoplayed in a 720 x 1280 window)
# and of the levels at the validator's limits (limits-mix, limits-shops: see make_level.sh; the
# first 1,200 frames, autoplayed) beside the renderer's floors measured in the same X server and
# the same minutes: a bare clear and swap, one full-screen textured quad, and 2,000 lit boxes
# (bench_render_boxes). Mesa's software rasteriser (llvmpipe) with LP_NUM_THREADS threads stands
# in for a weak phone's GPU.
#   bench/render_heaviest.sh [BUILD_DIR] [ROUNDS] [-- extra game flags]
# BUILD_DIR defaults to build/release, ROUNDS (each floor and level once per round, the rounds
# interleaved so a busy machine slows them alike) to 3, LP_NUM_THREADS to 4, and
# LIMITS="limits-mix limits-shops" names the generated levels run (LIMITS= runs none).
# Prints the mean and p99 of each (median over the rounds) and each one's ratio to the quad.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
rounds=${2:-3}
shift 2 || shift $# || true
[ "${1:-}" = "--" ] && shift
extra=("$@")
game=$build/trolley-dash
boxes=$build/bench_render_boxes
for b in "$game" "$boxes"; do
    [ -x "$b" ] || { echo "no $b (cmake --build $build)" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "needs xvfb-run" >&2; exit 1; }
export LP_NUM_THREADS=${LP_NUM_THREADS:-4} SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limits=(${LIMITS-limits-mix limits-shops})
source bench/make_level.sh
for level in "${limits[@]}"; do
    mkdir -p "$work/$level/levels"
    cp content/game.json content/items.json "$work/$level/"
    make_level "$level" >"$work/$level/levels/01-$level.json"
done
# The save after eleven won levels starts the twelfth.
"$game" --headless --autoplay --seed 1 --levels 11 --data-dir "$work/save" >/dev/null

cat >"$work/round.sh" <<'ROUND'
#!/usr/bin/env bash
# One round inside the X server: the floors, then the level from a fresh copy of the save.
set -euo pipefail
work=$1 game=$2 boxes=$3 round=$4 limits=$5
shift 5
for scene in clear quad boxes; do
    "$boxes" "$scene" 2>/dev/null | sed -n "s/^RESULT .*mean_ms=\([0-9.]*\) p99_ms=\([0-9.]*\).*/$scene \1 \2/p"
done
rm -rf "$work/run$round" && cp -r "$work/save" "$work/run$round"
"$game" --autoplay --seed 1 --levels 1 --data-dir "$work/run$round" --stats "$@" 2>/dev/null \
    >"$work/level$round"
# The level line names the level played: index 11 is the twelfth.
grep -q '"level":11,' "$work/level$round" || echo "round $round did not play the twelfth level" >&2
sed -n 's/.*"frame_ms_mean":\([0-9.]*\),"frame_ms_p99":\([0-9.]*\).*"draw_calls_per_frame":\([0-9.]*\),"first_frame_ms":\([0-9.]*\).*/level12 \1 \2 \3 \4/p' \
    "$work/level$round"
for level in $limits; do
    rm -rf "$work/data$round" && mkdir "$work/data$round"
    "$game" --autoplay --seed 1 --frames 1200 --content "$work/$level" --data-dir "$work/data$round" \
        --stats "$@" 2>/dev/null |
        sed -n "s/.*\"frame_ms_mean\":\([0-9.]*\),\"frame_ms_p99\":\([0-9.]*\).*\"draw_calls_per_frame\":\([0-9.]*\),\"first_frame_ms\":\([0-9.]*\).*/$level \1 \2 \3 \4/p"
done
ROUND
chmod +x "$work/round.sh"
for r in $(seq "$rounds"); do
    xvfb-run -a -s '-screen 0 720x1280x24' "$work/round.sh" "$work" "$game" "$boxes" "$r" \
        "${limits[*]}" "${extra[@]}" >>"$work/figures"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { awk -v s="$1" -v c="$2" '$1 == s { print $c }' "$work/figures" | median; }
quad=$(col quad 2)
echo "LP_NUM_THREADS=$LP_NUM_THREADS, 720x1280, median of $rounds rounds${extra:+, game flags: ${extra[*]}}"
printf '%-12s %9s %9s %9s %9s\n' scene mean_ms p99_ms mean/quad p99/quad
for s in clear quad boxes level12 "${limits[@]}"; do
    m=$(col "$s" 2) p=$(col "$s" 3)
    printf '%-12s %9.2f %9.2f %9.2f %9.2f\n' "$s" "$m" "$p" "$(echo "$m / $quad" | bc -l)" \
        "$(echo "$p / $quad" | bc -l)"
done
for s in level12 "${limits[@]}"; do
    printf '%s: %.1f draw calls a frame, first frame %.1f ms\n' "$s" "$(col "$s" 4)" "$(col "$s" 5)"
done
