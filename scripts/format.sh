#!/usr/bin/env bash
# Formats the C++ sources tracked by git with the repo's .clang-format, in place.
# --check changes nothing: it lists the files that are not formatted and fails if there are any
# (CI runs it). Needs clang-format (scripts/deps.sh --format).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  bad=()
  for f in "${files[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    printf 'format: not formatted: %s\n' "${bad[@]}" >&2
    echo "format: run scripts/format.sh to format them" >&2
    exit 1
  fi
  echo "format: all ${#files[@]} files formatted"
else
  clang-format -i "${files[@]}"
fi
