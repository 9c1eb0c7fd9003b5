#!/usr/bin/env bash
# Writes the README's screenshots (menu, run, shop, buyer, tower, win) to docs/screenshots/ from
# the release build, drawn under Xvfb at phone size (720 x 1280). Each picture comes from its own
# autoplayed run of the first level with seed 1 and a fresh data dir, so it is the same on every
# machine. Usage: scripts/screenshots.sh [build-dir] [out-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-docs/screenshots}
game="$build/trolley-dash"
[[ -x $game ]] || { echo "no $game: build the release first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() {  # name, then the game's flags
    local name=$1
    shift
    local data="$work/$name"
    mkdir -p "$data"
    # The screenshot is written before the game exits, so its exit code is not ours to judge.
    SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' \
        "$game" --seed 1 --data-dir "$data" "$@" --screenshot "$work/$name.png" \
        >/dev/null 2>"$work/$name.log" || true
    [[ -s $work/$name.png ]] || { echo "no picture for $name:" >&2; cat "$work/$name.log" >&2; exit 1; }
    # Keep the files small: a palette of 256 colours, if pngquant is around.
    if command -v pngquant >/dev/null; then
        pngquant --force --quality 70-95 --output "$out/$name.png" "$work/$name.png" ||
            cp "$work/$name.png" "$out/$name.png"
    else
        cp "$work/$name.png" "$out/$name.png"
    fi
    echo "$out/$name.png"
}

frames_menu=${FRAMES_MENU:-90}
frames_run=${FRAMES_RUN:-650}
frames_shop=${FRAMES_SHOP:-300}
frames_buyer=${FRAMES_BUYER:-540}
frames_tower=${FRAMES_TOWER:-1750}
frames_win=${FRAMES_WIN:-2200}

shot menu --frames "$frames_menu" &
shot run --autoplay --frames "$frames_run" &
shot shop --autoplay --frames "$frames_shop" &
wait
shot buyer --autoplay --frames "$frames_buyer" &
shot tower --autoplay --frames "$frames_tower" &
shot win --autoplay --frames "$frames_win" &
wait
