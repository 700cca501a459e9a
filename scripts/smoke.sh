#!/usr/bin/env bash
# Starts the real program once under Xvfb with the SDL backend and SDL's dummy audio driver, lets it run
# 100 frames, closes it through its window and checks that it started, ran frames and ended with 0.
#   scripts/smoke.sh <glimmerdrench> <qxresbuild>
set -euo pipefail
program=$1
resbuild=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/save"

# The least asset database the game starts with: its two screen modes.
cat > "$work/assets.txt" <<'MANIFEST'
database GlimmerdrenchSmoke type QRES creator QxGD
resource qGML 0 u16 69 16 320 240 0 67 16 240 240 0
MANIFEST
"$resbuild" "$work/assets.txt" "$work/data/GlimmerdrenchSmoke.pdb"

# The X libraries and the desktop bus keep a few allocations to process exit; the program's own leaks
# are checked by the headless runs of the test suites.
status=0
env QX_BACKEND=sdl SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  QX_DATA_DIR="$work/data" QX_SAVE_DIR="$work/save" QX_REGISTRY="$work/registry.txt" QX_RUNTIME_DIR="$work" \
  QX_CLOSE_AFTER_FRAMES=100 \
  timeout 60 xvfb-run -a "$program" >"$work/log" 2>&1 || status=$?
cat "$work/log"
if [ "$status" -ne 0 ]; then
  echo "smoke: the program ended with $status"
  exit 1
fi
if ! grep -q "100 frames run" "$work/log"; then
  echo "smoke: the program did not run its frames"
  exit 1
fi
[ -f "$work/save/Glimmerdrench Maxima-Settings.pdb" ] || { echo "smoke: no preferences were saved at shut-down"; exit 1; }
echo "smoke: started, ran 100 frames and shut down"
