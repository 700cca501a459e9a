#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test (unit suites, fuzz corpora, the window play-through) and checks that the benchmarks build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --tests
# The test preset: line tables (-g1) are all the sanitizers' reports need, and keep the many linked
# programs small on disk.
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test -j "$(nproc)"
