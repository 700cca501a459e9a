#!/usr/bin/env bash
# The longer fuzz run: builds every fuzz target with clang and libFuzzer (ASan + UBSan) and runs each
# from its seed corpus for a while. Inputs that fail are kept in build/libfuzzer/artifacts/; what the run
# learns on the way stays in a temporary folder, so the seed corpora stay small.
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

CC=clang CXX=clang++ cmake -S . -B build/libfuzzer -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_LIBFUZZER=ON \
  -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCH=OFF >/dev/null
cmake --build build/libfuzzer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$root/build/libfuzzer/artifacts"
mkdir -p "$artifacts"
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  echo "fuzz: $t for ${seconds}s"
  # Absolute paths: some targets work in a folder of their own.
  if ! QX_BACKEND=headless "$root/build/libfuzzer/fuzz/fuzz_$t" "$work/$t" "$root/fuzz/corpus/$t" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/$t-" \
      >"$work/$t.log" 2>&1; then
    tail -n 40 "$work/$t.log"
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failures in ${failed[*]}; the inputs are in $artifacts"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran clean"
