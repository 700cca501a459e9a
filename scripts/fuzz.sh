#!/usr/bin/env bash
# The longer fuzz run: builds the fuzz targets named (every one when none is) with clang and libFuzzer
# (ASan + UBSan) and runs each from its seed corpus for a while, then prints how many inputs each ran and
# the coverage it reached. Inputs that fail are kept in build/libfuzzer/artifacts/ and each target's log
# in build/libfuzzer/logs/; what the run learns on the way stays in a temporary folder, so the seed
# corpora stay small.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]   (targets: names of fuzz/*.cpp)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --fuzz
root=$(pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
build_targets=()
for t in "${targets[@]}"; do
  if [ ! -f "fuzz/$t.cpp" ]; then
    echo "fuzz: no target $t (the targets are the names of fuzz/*.cpp)"
    exit 1
  fi
  build_targets+=("fuzz_$t")
done

CC=clang CXX=clang++ cmake -S . -B build/libfuzzer -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_LIBFUZZER=ON \
  -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCH=OFF >/dev/null
cmake --build build/libfuzzer --target "${build_targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$root/build/libfuzzer/artifacts"
logs="$root/build/libfuzzer/logs"
mkdir -p "$artifacts" "$logs"
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  log="$logs/$t.log"
  echo "fuzz: $t for ${seconds}s"
  # Absolute paths: some targets work in a folder of their own.
  if ! QX_BACKEND=headless "$root/build/libfuzzer/fuzz/fuzz_$t" "$work/$t" "$root/fuzz/corpus/$t" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/$t-" \
      -print_final_stats=1 >"$log" 2>&1; then
    tail -n 40 "$log"
    failed+=("$t")
  fi
  # libFuzzer's last status line: "#<executions> DONE cov: <edges> ft: <features> corp: <inputs>/<size> ..."
  status=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  if [[ $status =~ ^#([0-9]+).*cov:\ ([0-9]+)\ ft:\ ([0-9]+)\ corp:\ ([0-9]+) ]]; then
    echo "fuzz: $t: ${BASH_REMATCH[1]} executions, coverage ${BASH_REMATCH[2]} edges (${BASH_REMATCH[3]} features), corpus ${BASH_REMATCH[4]} inputs; log $log"
  else
    echo "fuzz: $t: no executions reported; log $log"
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failures in ${failed[*]}; the inputs are in $artifacts"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran clean"
