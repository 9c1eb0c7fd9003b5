#!/usr/bin/env bash
# Plays every level on its own, headless, with the autopilot at three skills (careless, average,
# careful) over 20 seeds each, and prints per level and skill: the share of runs won, the mean
# reward of a won run (the level's money after the tower) and the mean multiplier it landed on.
#
#   scripts/balance.sh [--markdown] [--seeds N] [--jobs J] [--only GLOB] [--content DIR]
#                      [--binary FILE]
#
# --jobs (or TD_JOBS) is how many games run at once, 4 unless told.
#
# --only plays only the level files whose names match GLOB (e.g. '0[1-3]*').
# --markdown prints the table of docs/levels.md instead of the plain one. The binary defaults to
# build/release/trolley-dash (build it first); the content to the bundled content/.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
binary="$root/build/release/trolley-dash"
content="$root/content"
seeds=20
jobs="${TD_JOBS:-4}"
markdown=0
only='*'
skills=(0.2 0.5 0.85)
names=(careless average careful)

while [ $# -gt 0 ]; do
  case "$1" in
    --markdown) markdown=1 ;;
    --seeds) seeds="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    --only) only="$2"; shift ;;
    --content) content="$2"; shift ;;
    --binary) binary="$2"; shift ;;
    *) echo "balance.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
[ -x "$binary" ] || { echo "balance.sh: no game at $binary; build it first" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One content folder per level, holding that level alone, so each run plays it from the start.
levels=()
for file in "$content"/levels/$only.json; do
  [ -e "$file" ] || continue
  base="$(basename "$file" .json)"
  mkdir -p "$work/content/$base/levels"
  cp "$content/game.json" "$content/items.json" "$work/content/$base/"
  cp "$file" "$work/content/$base/levels/"
  levels+=("$base")
done

# Every run as one line of arguments: level, skill name, skill, seed.
for base in "${levels[@]}"; do
  for k in "${!skills[@]}"; do
    for seed in $(seq 1 "$seeds"); do
      echo "$base ${names[$k]} ${skills[$k]} $seed"
    done
  done
done > "$work/runs"

export binary work
run_one() {
  local base="$1" name="$2" skill="$3" seed="$4"
  local data="$work/data/$base-$name-$seed"
  mkdir -p "$data"
  local line
  line="$("$binary" --headless --autoplay --autoplay-skill "$skill" --levels 1 --seed "$seed" \
          --content "$work/content/$base" --data-dir "$data" 2>/dev/null | tail -n 1)" || true
  echo "$base $name $line"
}
export -f run_one
xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ < "$work/runs" > "$work/results"

# Level names, in play order.
for base in "${levels[@]}"; do
  name="$(sed -n 's/.*"name"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' "$content/levels/$base.json" | head -n 1)"
  echo "$base	$name"
done > "$work/names"

awk -v markdown="$markdown" -v seeds="$seeds" '
  FNR == NR { split($0, f, "\t"); order[++n] = f[1]; title[f[1]] = f[2]; next }
  {
    level = $1; skill = $2; line = $3
    runs[level, skill]++
    if (line ~ /"result":"won"/) {
      won[level, skill]++
      match(line, /"money":-?[0-9]+/); money[level, skill] += substr(line, RSTART + 8, RLENGTH - 8)
      match(line, /"multiplier":[0-9.]+/); mult[level, skill] += substr(line, RSTART + 13, RLENGTH - 13)
    }
  }
  function cell(level, skill,   w, r) {
    r = runs[level, skill]; w = won[level, skill] + 0
    if (w == 0) return sprintf(markdown ? "%d%% | - | -" : "%4d%% %7s %5s", 0, "-", "-")
    return sprintf(markdown ? "%d%% | %d | %.1fx" : "%4d%% %7d %4.1fx", 100 * w / r,
                   money[level, skill] / w, mult[level, skill] / w)
  }
  END {
    if (markdown) {
      print "| level | careless: won | reward | multiplier | average: won | reward | multiplier | careful: won | reward | multiplier |"
      print "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
    } else {
      printf "%-24s %-23s %-23s %-23s\n", "level (" seeds " seeds)", "careless  won reward mult", "average   won reward mult", "careful   won reward mult"
    }
    for (i = 1; i <= n; i++) {
      l = order[i]
      if (markdown)
        printf "| %d %s | %s | %s | %s |\n", i, title[l], cell(l, "careless"), cell(l, "average"), cell(l, "careful")
      else
        printf "%-24s %-23s %-23s %-23s\n", sprintf("%2d %s", i, title[l]), cell(l, "careless"), cell(l, "average"), cell(l, "careful")
    }
  }' "$work/names" "$work/results"
