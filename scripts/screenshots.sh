#!/usr/bin/env bash
# Writes the README's screenshots (menu, run, shop, buyer, tower, landing, win, hole, lose) to
# docs/screenshots/ from the release build, drawn under Xvfb at phone size (720 x 1280). Each
# picture comes from its own autoplayed run with seed 1 and a fresh data dir, so it is the same on
# every machine: of the first level, of the bundled level with a gap in the road alone (the
# hole), or of a one-obstacle road made here (the lose screen: an empty cart meets a barrier
# across the road). Usage: scripts/screenshots.sh [build-dir] [out-dir]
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

# Content folders of one level each: the bundled gap level, and a barrier across an empty road.
content_dir() {  # a folder of the bundled tuning and goods, with no level yet
    mkdir -p "$work/$1/levels"
    cp content/game.json content/items.json "$work/$1/"
}
content_dir hole-content
cp content/levels/06-gap-in-the-road.json "$work/hole-content/levels/"
content_dir lose-content
cat >"$work/lose-content/levels/01-roadblock.json" <<'JSON'
{
  "name": "Roadblock",
  "platforms": 4,
  "holes": [],
  "objects": [
    {"type": "cash",     "z": 15, "x": 0},
    {"type": "obstacle", "z": 30, "x": 0, "width": 8, "damage": 1}
  ]
}
JSON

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
frames_tower=${FRAMES_TOWER:-1660}
frames_landing=${FRAMES_LANDING:-1830}
frames_win=${FRAMES_WIN:-2200}
frames_hole=${FRAMES_HOLE:-420}
frames_lose=${FRAMES_LOSE:-530}

shot menu --frames "$frames_menu" &
shot run --autoplay --frames "$frames_run" &
shot shop --autoplay --frames "$frames_shop" &
wait
shot buyer --autoplay --frames "$frames_buyer" &
shot tower --autoplay --frames "$frames_tower" &
shot win --autoplay --frames "$frames_win" &
wait
shot landing --autoplay --frames "$frames_landing" &
shot hole --autoplay --content "$work/hole-content" --frames "$frames_hole" &
shot lose --autoplay --content "$work/lose-content" --frames "$frames_lose" &
wait
