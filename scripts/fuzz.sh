#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS, all at once, each on its own
# core. Prints libFuzzer's summary of every target; exits non-zero when any target finds an input
# that crashes, hangs, leaks or trips a sanitizer. Findings land in build/fuzz/findings/TARGET/.
#   scripts/fuzz.sh SECONDS [TARGET...]     targets: SaveReader Level Items GameSettings
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]   (targets: SaveReader Level Items GameSettings)" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(SaveReader Level Items GameSettings); fi

bash scripts/deps.sh --fuzz
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTD_FUZZ=ON -DTD_TESTS=OFF -DTD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${TD_JOBS:-$(nproc)}" --target fuzzers

dict_of() {
  if [ "$1" = SaveReader ]; then echo fuzz/save.dict; else echo fuzz/content.dict; fi
}

pids=()
for t in "${targets[@]}"; do
  [ -x "$build/Fuzz$t" ] || { echo "fuzz: no target $t" >&2; exit 2; }
  [ -d "fuzz/corpus/$t" ] || { echo "fuzz: no seed corpus fuzz/corpus/$t" >&2; exit 2; }
  # New inputs go to the build folder's corpus; the seeds in the repo are only read.
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  seeds=("fuzz/corpus/$t")
  if [ -d "fuzz/regressions/$t" ]; then seeds+=("fuzz/regressions/$t"); fi
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/Fuzz$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 -dict="$(dict_of "$t")" -artifact_prefix="$build/findings/$t/" \
    "$build/corpus/$t" "${seeds[@]}" >"$build/Fuzz$t.log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  echo "== Fuzz$t (exit $rc) =="
  if [ "$rc" -eq 0 ]; then
    grep -E '^(Done |stat::)' "$build/Fuzz$t.log" || tail -n 5 "$build/Fuzz$t.log"
  else
    failed+=("$t")
    tail -n 60 "$build/Fuzz$t.log"
    echo "findings: $(ls "$build/findings/$t" | tr '\n' ' ')"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $build/findings/; full logs in $build/Fuzz*.log)" >&2
  exit 1
fi
echo "fuzz: no findings in ${targets[*]} after ${seconds} s each"
