#!/usr/bin/env bash
# Builds the release (build/release) optimised by the profile of a training run: the instrumented build
# (build/profile) plays every tank of every mode headless, and the release is compiled by what it
# counted. Arguments go to the release's configuration (-DQX_BUILD_BENCH=ON for the benchmarks).
# A release that is built and up to date with its sources is left as it is, without training again.
set -euo pipefail
cd "$(dirname "$0")/.."
counts="$PWD/build/profile-data"
if [ $# -eq 0 ] && [ -d "$counts" ] && [ -f build/release/build.ninja ] &&
  ninja -C build/release -n 2>/dev/null | grep -q '^ninja: no work to do'; then
  exit 0
fi
echo "Building the game and training its profile (on a first build this takes several minutes)..."
cmake --preset profile -DQX_PROFILE_DIR="$counts" >/dev/null
cmake --build --preset profile --target qx_profile_train
# Counts add up over runs: each training starts from none.
rm -rf "$counts"
echo "Training: the instrumented game plays every tank of every mode headless..."
build/profile/profile/qx_profile_train
cmake --preset release -DQX_PROFILE=use -DQX_PROFILE_DIR="$counts" "$@" >/dev/null
cmake --build --preset release
