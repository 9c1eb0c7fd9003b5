#!/usr/bin/env bash
# What the real players did, per level, from the analytics database: the players who started
# the level, its completions and restarts, the completion rate (the share of its starters who
# completed it) and the median attempts to complete it. One query per column, in
# analytics/report/; the table sits beside the autopilot's in docs/levels.md.
#
#   scripts/analytics-report.sh [--markdown] [--content DIR] URL
#
# URL is the ClickHouse HTTP endpoint, e.g. http://127.0.0.1:8123/ (scripts/analytics-server.sh
# starts one). --markdown prints the table for docs/levels.md. Level names come from the content
# (the bundled content/ by default); levels past the last file show their analytics name.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
content="$root/content"
markdown=0
url=""
while [ $# -gt 0 ]; do
  case "$1" in
    --markdown) markdown=1 ;;
    --content) content="$2"; shift ;;
    -*) echo "analytics-report.sh: unknown argument $1" >&2; exit 2 ;;
    *) [ -z "$url" ] || { echo "analytics-report.sh: one URL only" >&2; exit 2; }; url="$1" ;;
  esac
  shift
done
[ -n "$url" ] || { echo "usage: $0 [--markdown] [--content DIR] URL" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Each query's answer: level TAB value, one line per level.
for query in "$root"/analytics/report/*.sql; do
  name="$(basename "$query" .sql)"
  if ! curl -sS --fail-with-body --max-time 60 --data-binary @"$query" "$url" \
      >"$work/$name.tsv" 2>"$work/error"; then
    echo "analytics-report.sh: $(basename "$query") failed at $url:" >&2
    cat "$work/error" "$work/$name.tsv" >&2
    exit 1
  fi
done

# The level titles in play order: "level_0" is the first level file.
i=0
for file in "$content"/levels/*.json; do
  [ -e "$file" ] || continue
  name="$(sed -n 's/.*"name"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | head -n 1)"
  printf 'level_%d\t%d %s\n' "$i" "$((i + 1))" "$name"
  i=$((i + 1))
done >"$work/titles"

awk -v markdown="$markdown" -F '\t' '
  FILENAME ~ /titles$/ { title[$1] = $2; next }
  {
    column = FILENAME; sub(/.*\//, "", column); sub(/\.tsv$/, "", column); sub(/^[0-9]+-/, "", column)
    value[$1, column] = $2
    if (!($1 in seen)) { seen[$1] = 1; levels[++n] = $1 }
  }
  function number(level) { return substr(level, 7) + 0 }
  function show(level, column, v) {
    v = value[level, column]
    if (v == "") return (column == "completion-rate" || column == "median-attempts") ? "-" : 0
    if (column == "completion-rate") return (v == "nan" || v == "inf") ? "-" : sprintf("%d%%", 100 * v + 0.5)
    if (column == "median-attempts") return sprintf("%g", v)
    return v
  }
  END {
    # Levels in play order; names that are not "level_N" at the end, as they are.
    for (i = 1; i <= n; i++)
      for (j = i + 1; j <= n; j++) {
        a = levels[i]; b = levels[j]
        ka = (a ~ /^level_[0-9]+$/) ? number(a) : 1e18
        kb = (b ~ /^level_[0-9]+$/) ? number(b) : 1e18
        if (kb < ka || (kb == ka && b < a)) { levels[i] = b; levels[j] = a }
      }
    if (markdown) {
      print "| level | players started | completions | restarts | completion rate | median attempts |"
      print "| --- | --- | --- | --- | --- | --- |"
    } else {
      printf "%-24s %8s %12s %9s %16s %16s\n", "level", "started", "completions", "restarts", "completion rate", "median attempts"
    }
    for (i = 1; i <= n; i++) {
      l = levels[i]
      t = (l in title) ? title[l] : l
      if (markdown)
        printf "| %s | %s | %s | %s | %s | %s |\n", t, show(l, "started"), show(l, "completions"), show(l, "restarts"), show(l, "completion-rate"), show(l, "median-attempts")
      else
        printf "%-24s %8s %12s %9s %16s %16s\n", t, show(l, "started"), show(l, "completions"), show(l, "restarts"), show(l, "completion-rate"), show(l, "median-attempts")
    }
  }' "$work/titles" "$work"/[0-9]*.tsv
