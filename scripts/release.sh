#!/usr/bin/env bash
# Builds the release (build/release) optimised by the profile of a training run: the instrumented build
# (build/profile) plays every tank of every mode headless, and the release is compiled by what it
# counted. Arguments go to the release's configuration (-DQX_BUILD_BENCH=ON for the benchmarks).
# A release that is built and up to date with its sources is left as it is, without training again.
set -euo pipefail
cd "$(dirname "$0")/.."
counts="$PWD/build/profile-data"
# Written when a release is built; a file or folder of the tree changed since then makes it stale.
built=build/release/.built-by-release-sh
if [ $# -eq 0 ] && [ -f "$built" ] && [ -d "$counts" ] && [ -x build/release/glimmerdrench ] &&
  [ -z "$(find . \( -path ./build -o -path './build-*' -o -path ./.git \) -prune -o -newer "$built" -print -quit)" ]; then
  exit 0
fi
rm -f "$built"
echo "Building the game and training its profile (on a first build this takes several minutes)..."
cmake --preset profile -DQX_PROFILE_DIR="$counts" >/dev/null
cmake --build --preset profile --target qx_profile_train
# Counts add up over runs: each training starts from none.
rm -rf "$counts"
echo "Training: the instrumented game plays every tank of every mode headless..."
build/profile/profile/qx_profile_train
cmake --preset release -DQX_PROFILE=use -DQX_PROFILE_DIR="$counts" "$@" >/dev/null
cmake --build --preset release
touch "$built"
