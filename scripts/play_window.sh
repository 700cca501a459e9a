#!/usr/bin/env bash
# Plays the real program in a window under Xvfb (SDL backend, SDL's dummy audio) the way a person would,
# with xdotool: creates a player, starts an adventure, drops food until a guppy grows, picks up a coin it
# drops, buys a guppy, pauses and resumes, saves and quits to the title and closes the window; then
# starts again and continues the saved game. Each step's screenshot must differ from the last, and the
# save folder must hold what the play left there.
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
# The screen may take a moment to change on a busy machine: the shot is taken again until it does.
shot() {
  n=$((n + 1))
  local file=$shots/$(printf %02d $n)-$1.png crop=${2:-640x480+0+0} differing tries=0
  while :; do
    import -window "$wid" "$file"
    [ -n "$last" ] || break
    differing=$(compare -metric AE -fuzz 2% "$last[$crop]" "$file[$crop]" null: 2>&1 || true)
    [ "${differing%% *}" -gt 0 ] 2>/dev/null && break
    tries=$((tries + 1))
    [ "$tries" -lt 10 ] || fail "step $1 did not change the screen ($differing)"
    sleep 0.5
  done
  last=$file
}
same() { [ "$(compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 || true)" = 0 ]; }
brightness() { convert "$1" -format '%[fx:mean]' info:; }
# A tap is a press held a moment, as a stylus does.
tap() {
  xdotool mousemove --window "$wid" "$1" "$2" mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep "${3:-0.5}"
}
# Where a coin shows in a screenshot of the tank (the window's middle, between the shop bar and the soft
# keys), as "X Y": the middle of the largest patch of the coins' silver, a grey a little bluer than it is
# red and not greener (the texts' pale cyan and the bubbles are greener). Nothing when none shows.
find_coin() {
  convert "$1" -crop 640x360+0+75 +repage -sample 50% -depth 8 txt:- | awk '
    NR > 1 {
      split($1, p, /[,:]/); gsub(/[()]/, "", $2); split($2, c, ",")
      r = c[1]; g = c[2]; b = c[3]
      if (r >= 140 && r <= 235 && g <= r + 4 && g >= r - 20 && b >= r && b <= r + 40) {
        k = int(p[1] / 8) "," int(p[2] / 8); n[k]++; sx[k] += p[1]; sy[k] += p[2]
      }
    }
    END {
      for (k in n) {
        split(k, q, ","); s = 0
        for (dx = 0; dx <= 1; dx++) for (dy = 0; dy <= 1; dy++) s += n[(q[1] + dx) "," (q[2] + dy)]
        if (s > best) { best = s; at = k }
      }
      if (best < 12) exit
      split(at, q, ","); m = 0; cx = 0; cy = 0
      for (dx = 0; dx <= 1; dx++) for (dy = 0; dy <= 1; dy++) {
        kk = (q[1] + dx) "," (q[2] + dy); m += n[kk]; cx += sx[kk]; cy += sy[kk]
      }
      printf "%d %d\n", 2 * cx / m, 2 * cy / m + 75
    }'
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
slot=60x70+0+0
for _ in $(seq 30); do
  tap 320 250 1
  import -window "$wid" "$WORK/feeding.png"
  same "$last[$slot]" "$WORK/feeding.png[$slot]" || break
done
shot fed "$slot"
# A grown guppy drops a coin now and then; it sinks slowly. Before each look a pellet is dropped far to
# the left (or refused while one still sinks): with a pellet in the water a tap that misses the coin
# drops nothing and costs nothing, so the money changes only when the tap took the coin. The cash box
# of the screenshot the coin was found on is the one the money must change from.
cash=130x70+505+0
coin=
look=$WORK/look.png
for _ in $(seq 40); do
  # The pellet's price is off the cash box before the look.
  tap 60 200 0.4
  import -window "$wid" "$look"
  cx= cy=
  read -r cx cy < <(find_coin "$look") || true
  if [ -n "$cx" ]; then
    # Aimed a little low: the coin sinks on while the tap is on its way.
    tap "$cx" $((cy + 8)) 2
    import -window "$wid" "$WORK/after.png"
    if ! same "$look[$cash]" "$WORK/after.png[$cash]"; then coin=$cx,$cy; break; fi
  fi
done
[ -n "$coin" ] || fail "no coin was picked up"
n=$((n + 1))
cp "$look" "$shots/$(printf %02d $n)-coin-seen.png"
last=$look
shot coin-picked "$cash"
tap 28 35 1
shot guppy-bought "$cash"
# Pause: the pause screen darkens the game, its menu open; a tap beside the menu closes it and the game
# stands still behind it; Resume plays on. Pause, the in-game soft key at the right, is a quick click,
# without a stylus's moment of hold.
xdotool mousemove --window "$wid" 575 462 click 1
sleep 1
shot paused
tap 200 150 1
shot pause-menu-closed
import -window "$wid" "$WORK/still.png"
same "$last" "$WORK/still.png" || fail "the game went on behind the pause screen"
tap 176 258 1
shot resumed
awk -v p="$(brightness "$WORK/still.png")" -v r="$(brightness "$last")" 'BEGIN { exit !(p < 0.8 * r) }' ||
  fail "the pause screen did not darken the game"
shot playing-on
# The game is left from the pause screen: its menu closed, its left soft key asks how to leave. The
# alerts are answered with their left soft key ("Save", "Resume"), which stays where it is whatever
# the texts above it say.
tap 575 462 1
tap 200 150 1
tap 60 462 1.5
shot leave-alert
tap 60 462 2
shot saved-title
finish
[ "$(grep -ao objguppy "$user" | wc -l)" -ge 3 ] || fail "the saved game does not hold the three guppies"

last=
start
shot title-again
tap 505 60 1.5
shot continue-alert
tap 60 462 3
shot tank-continued
finish
echo "play: $n steps"
PLAY
) || status=$?
tail -20 "$work/log"
[ "$status" -eq 0 ] || exit 1
echo "play: created a player, played, saved, quit and continued the game"
