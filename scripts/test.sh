#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test (unit suites, fuzz corpora, the window play-through) and checks that the benchmarks build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --tests
# Line tables (-g1) are all the sanitizers' reports need, and keep the many linked programs small on disk.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DQX_SANITIZE=ON -DQX_WERROR=ON >/dev/null
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
