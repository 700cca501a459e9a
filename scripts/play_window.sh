#!/usr/bin/env bash
# Plays the real program in a window under Xvfb (SDL backend, SDL's dummy audio) the way a person would,
# with xdotool: creates a player, starts an adventure, drops food until a guppy grows, picks up the coins
# lying on the sand, buys a guppy, saves and quits to the title and closes the
# window; then starts again and continues the saved game. Each step's screenshot must differ from the
# last, and the save folder must hold what the play left there.
#   scripts/play_window.sh <glimmerdrench> <data folder> [folder to keep the screenshots in]
set -euo pipefail
program=$1
data=$2
keep=${3:-}
work=$(mktemp -d)
trap 'if [ -n "$keep" ]; then mkdir -p "$keep"; cp "$work"/shots/*.png "$keep"/ 2>/dev/null; fi; rm -rf "$work"' EXIT
mkdir -p "$work/save" "$work/shots"
export QX_BACKEND=sdl SDL_AUDIODRIVER=dummy QX_DATA_DIR="$data" QX_SAVE_DIR="$work/save" \
  QX_REGISTRY="$work/registry.txt" QX_RUNTIME_DIR="$work" WORK="$work"
# The X libraries and the desktop bus keep a few allocations to process exit; the program's own leaks
# are checked by the headless runs of the test suites.
export ASAN_OPTIONS=detect_leaks=0

status=0
(timeout 200 xvfb-run -a -s '-screen 0 1024x768x24' bash -s "$program" <<'PLAY'
set -euo pipefail
program=$1
shots=$WORK/shots
fail() {
  echo "play: $*"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}
n=0
last=
# shot NAME [CROP]: screenshots the window; with CROP (WxH+X+Y) only that part must differ from the last.
shot() {
  n=$((n + 1))
  local file=$shots/$(printf %02d $n)-$1.png
  import -window "$wid" "$file"
  if [ -n "$last" ]; then
    local crop=${2:-640x480+0+0} differing
    differing=$(compare -metric AE -fuzz 2% "$last[$crop]" "$file[$crop]" null: 2>&1 || true)
    [ "${differing%% *}" -gt 0 ] 2>/dev/null || fail "step $1 did not change the screen ($differing)"
  fi
  last=$file
}
# A tap is a press held a moment, as a stylus does.
tap() {
  xdotool mousemove --window "$wid" "$1" "$2" mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep "${3:-0.5}"
}
start() {
  "$program" >>"$WORK/log" 2>&1 &
  pid=$!
  wid=
  for _ in $(seq 50); do
    wid=$(xdotool search --name Glimmerdrench 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || fail "no window"
  sleep 2
}
finish() {
  # Escape is the desktop keyboard's way to close the window.
  xdotool key --window "$wid" Escape
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$pid" 2>/dev/null && fail "the window did not close"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with $status"
}

user=$WORK/save/Ann-GMUser.pdb
start
shot new-player
xdotool type --window "$wid" --delay 50 Ann
sleep 0.5
shot name-typed
tap 200 352 2.5
shot title
[ -f "$user" ] || fail "no player database after creating the player"
tap 505 60 3
shot tank
# One pellet sinks at a time; a guppy that has eaten enough grows, opens the shop's guppy button and
# drops coins.
for _ in $(seq 10); do tap 320 250 2; done
shot fed
for x in $(seq 20 20 620); do tap "$x" 432 0.05; done
sleep 0.5
shot coins-picked
tap 28 35 1
shot guppy-bought 130x70+505+0
tap 575 462 1.5
shot leave-alert
tap 321 247 2
shot saved-title
finish
[ "$(grep -ao objguppy "$user" | wc -l)" -ge 3 ] || fail "the saved game does not hold the three guppies"

last=
start
shot title-again
tap 505 60 1.5
shot continue-alert
tap 321 247 3
shot tank-continued
finish
echo "play: $n steps"
PLAY
) || status=$?
tail -20 "$work/log"
[ "$status" -eq 0 ] || exit 1
echo "play: created a player, played, saved, quit and continued the game"
