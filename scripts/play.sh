#!/usr/bin/env bash
# Installs what is missing, builds the game (release, guided by its training run's profile) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/release.sh
exec build/release/glimmerdrench
