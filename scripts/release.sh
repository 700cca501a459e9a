#!/usr/bin/env bash
# Builds the release (build/release) optimised by the profile of a training run: the instrumented build
# (build/profile) plays every tank of every mode headless, and the release is compiled by what it
# counted. Arguments go to the release's configuration (-DQX_BUILD_BENCH=ON for the benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
counts="$PWD/build/profile-data"
cmake --preset profile -DQX_PROFILE_DIR="$counts" >/dev/null
cmake --build --preset profile --target qx_profile_train
# Counts add up over runs: each training starts from none.
rm -rf "$counts"
build/profile/profile/qx_profile_train
cmake --preset release -DQX_PROFILE=use -DQX_PROFILE_DIR="$counts" "$@" >/dev/null
cmake --build --preset release
