#!/usr/bin/env bash
# Plays the real program in a window under Xvfb (SDL backend, SDL's dummy audio) the way a person would,
# with xdotool: creates a player, starts an adventure, drops food until a guppy grows, picks up a coin it
# drops, buys a guppy, pauses and resumes, saves and quits to the title and closes the window; then
# starts again and continues the saved game. Every step waits, with a generous time-out, until it sees
# what it expects (the screen it leads to, the files the game writes, the program's end), so that a busy
# machine only makes the play slower. A step that fails says which one and why, and its screenshot stays.
#   scripts/play_window.sh <glimmerdrench> <data folder> [folder to keep the screenshots in]
set -euo pipefail
program=$1
data=$2
keep=${3:-}
work=$(mktemp -d)
trap 'if [ -n "$keep" ]; then mkdir -p "$keep"; rm -f "$keep"/*.png; cp "$work"/shots/*.png "$keep"/ 2>/dev/null; fi; rm -rf "$work"' EXIT
mkdir -p "$work/save" "$work/shots"
# The caches of the X server's and the program's libraries (Mesa's shader cache) stay in the work folder too.
export QX_BACKEND=sdl SDL_AUDIODRIVER=dummy QX_DATA_DIR="$data" QX_SAVE_DIR="$work/save" \
  QX_REGISTRY="$work/registry.txt" QX_RUNTIME_DIR="$work" XDG_CACHE_HOME="$work/cache" WORK="$work" KEEP="$keep"
# The X libraries and the desktop bus keep a few allocations to process exit; the program's own leaks
# are checked by the headless runs of the test suites.
export ASAN_OPTIONS=detect_leaks=0

status=0
(timeout 900 xvfb-run -a -s '-screen 0 1024x768x24' bash -s "$program" <<'PLAY'
set -euo pipefail
program=$1
shots=$WORK/shots
# How long a step may take to show what it expects, and the program to end, in seconds; a start (the
# sanitised program reading its data while every core is busy) may take longer.
patience=90
start_patience=240
# A screen takes no taps for its first moments (the title half a second, an alert a second), so that a
# press still held when it opens does nothing: a step waits that long after it saw its screen.
guard=1.2
n=0
step=start
file=
last=
fail() {
  echo "play: step $step failed: $*"
  [ -n "$file" ] && echo "play: its screenshot: ${KEEP:-$shots}/$(basename "$file")"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}
# Pixels that differ by more than 10% between two pictures (each may name a crop, file[WxH+X+Y]).
differing() {
  local count
  count=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true)
  echo "${count%% *}"
}
same() { [ "$(differing "$1" "$2")" = 0 ]; }
brightness() { convert "$1" -format '%[fx:mean]' info:; }
# A window that is mapped but not yet drawable (a busy X server) gives no picture: the step looks again.
look() { import -window "$wid" "$1" 2>/dev/null; }
# expect NAME WHAT CHECK...: screenshots the window as step NAME until the command CHECK (given the
# screenshot as its last argument) passes; fails after the time-out, saying that WHAT was not seen.
expect() {
  n=$((n + 1))
  step=$(printf %02d $n)-$1
  file=$shots/$step.png
  local what=$2 since=$SECONDS
  shift 2
  while :; do
    if look "$file"; then "$@" "$file" && break; fi
    [ $((SECONDS - since)) -lt "$patience" ] || fail "$what not seen within $patience s"
    sleep 0.3
  done
  last=$file
  sleep "$guard"
}
# Checks for expect: the screenshot is the last argument.
# changed CROP: that part differs from the last step's screenshot.
changed() { [ "$(differing "$last[$1]" "$2[$1]")" -gt 0 ] 2>/dev/null; }
# share REFERENCE CROP SHOT: how many hundredths of that part differ between the reference and the shot.
share() {
  local size=${2%%+*}
  echo $(( $(differing "$1[$2]" "$3[$2]") * 100 / (${size%x*} * ${size#*x}) ))
}
# like REFERENCE CROP: that part is all but the same as in the reference (a few per cent may differ).
like() { [ "$(share "$@")" -lt 5 ]; }
# unlike REFERENCE CROP: most of that part differs from the reference.
unlike() { [ "$(share "$@")" -ge 50 ]; }
# settled CROP: that part has changed from the last step's screenshot and then stands still for a
# moment (a text field's blinking caret aside).
settled() {
  changed "$1" "$2" || return 1
  sleep 0.6
  look "$WORK/again.png" || return 1
  [ "$(share "$2" "$1" "$WORK/again.png")" -lt 1 ]
}
# scale FACTOR REFERENCE: the screenshot's brightness is the reference's times more than the factor
# (below 1: darker than that).
scale() {
  awk -v f="$1" -v r="$(brightness "$2")" -v s="$(brightness "$3")" 'BEGIN { exit !(f < 1 ? s < f * r : s > f * r) }'
}
# all CHECK... -- CHECK...: both checks pass.
all() {
  local shot=${!#} first=()
  while [ "$1" != -- ]; do first+=("$1"); shift; done
  shift
  "${first[@]}" "$shot" && "${@:1:$#-1}" "$shot"
}
# file_has PATH WORD COUNT: the game's file holds the word at least that many times (the shot is unused).
file_has() { [ -f "$1" ] && [ "$(grep -ao "$2" "$1" | wc -l)" -ge "$3" ]; }
# rewritten PATH SUM: the game's file is no longer the one whose checksum was SUM (the shot is unused).
rewritten() { [ -f "$1" ] && [ "$(cksum < "$1")" != "$2" ]; }
# A tap is a press held a moment, as a stylus does; the steps after it wait for what it leads to.
tap() {
  xdotool mousemove --window "$wid" "$1" "$2" mousedown 1
  sleep 0.1
  xdotool mouseup 1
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
  step="start the program"
  file=
  "$program" >>"$WORK/log" 2>&1 &
  pid=$!
  wid=
  local since=$SECONDS
  while [ -z "$wid" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
    [ $((SECONDS - since)) -lt "$start_patience" ] || fail "no window within $start_patience s"
    sleep 0.2
    wid=$(xdotool search --onlyvisible --name Glimmerdrench 2>/dev/null | head -1 || true)
  done
}
finish() {
  step="close the window"
  # As a desktop's close button does (SDL turns the signal into the same quit): Escape is Back, which
  # in a game pauses instead of ending it.
  kill -TERM "$pid"
  local since=$SECONDS
  while kill -0 "$pid" 2>/dev/null; do
    [ $((SECONDS - since)) -lt "$patience" ] || fail "the program did not end within $patience s"
    sleep 0.2
  done
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with $status"
}

# Parts of the 640 x 480 window: the title's menu buttons, the middle where the alerts stand, the
# new-player dialog and its name field, the shop's guppy button and the cash box.
whole=640x480+0+0
menu=240x230+390+10
middle=400x150+120+150
dialog=500x300+70+85
field=480x30+84+109
slot=60x70+0+0
cash=130x70+505+0
user=$WORK/save/Ann-GMUser.pdb

start
last=$WORK/blank.png
convert -size 640x480 xc:black "$last"
expect new-player "the new-player dialog" settled "$whole"
xdotool type --window "$wid" --delay 50 Ann
expect name-typed "the name in the name field" changed "$field"
named=$last
tap 190 390
expect title "the title after creating the player" all file_has "$user" GMUser 1 -- unlike "$named" "$dialog"
title=$last
tap 505 60
expect tank "the tank" unlike "$title" "$menu"
# One pellet sinks at a time; a guppy that has eaten enough grows, opens the shop's guppy button and
# drops coins. A tap while a pellet still sinks drops nothing: the taps are paced by the pellet's fall.
tank=$last
grown=
for _ in $(seq 60); do
  tap 320 250
  sleep 1
  look "$WORK/feeding.png" || continue
  same "$tank[$slot]" "$WORK/feeding.png[$slot]" || { grown=1; break; }
done
[ -n "$grown" ] || fail "no guppy grew from the food dropped"
expect fed "the shop's guppy button open" changed "$slot"
# A grown guppy drops a coin now and then; it sinks slowly. Before each look a pellet is dropped far to
# the left (or refused while one still sinks): with a pellet in the water a tap that misses the coin
# drops nothing and costs nothing, so the money changes only when the tap took the coin. The cash box
# of the screenshot the coin was found on is the one the money must change from.
coin=
look=$WORK/look.png
for _ in $(seq 60); do
  tap 60 200
  # The pellet's price is off the cash box before the look.
  sleep 0.4
  look "$look" || continue
  cx= cy=
  read -r cx cy < <(find_coin "$look") || true
  [ -n "$cx" ] || continue
  # Aimed a little low: the coin sinks on while the tap is on its way.
  tap "$cx" $((cy + 8))
  for _ in $(seq 10); do
    sleep 0.3
    look "$WORK/after.png" || continue
    if ! same "$look[$cash]" "$WORK/after.png[$cash]"; then coin=$cx,$cy; break 2; fi
  done
done
[ -n "$coin" ] || fail "no coin was picked up"
n=$((n + 1))
cp "$look" "$shots/$(printf %02d $n)-coin-seen.png"
last=$look
expect coin-picked "the coin's money in the cash box" changed "$cash"
tap 28 35
expect guppy-bought "the guppy's price off the cash box" changed "$cash"
playing=$last
# Pause: the pause screen darkens the game, its menu open; a tap beside the menu closes it and the game
# stands still behind it; Resume plays on. Pause, the in-game soft key at the right, is a quick click,
# without a stylus's moment of hold.
xdotool mousemove --window "$wid" 575 462 click 1
expect paused "the game darkened behind the pause screen" scale 0.8 "$playing"
paused=$last
tap 200 150
expect pause-menu-closed "the pause menu closed" settled "$whole"
look "$WORK/still.png"
sleep 1
look "$WORK/still-later.png"
same "$WORK/still.png" "$WORK/still-later.png" || fail "the game went on behind the pause screen"
tap 176 258
expect resumed "the game lit again" scale 1.25 "$WORK/still.png"
expect playing-on "the game playing on" changed "$whole"
# The game is left from the pause screen: its menu closed, its left soft key asks how to leave. The
# alerts are answered with their left soft key ("Save", "Resume"), which stays where it is whatever
# the texts above it say.
xdotool mousemove --window "$wid" 575 462 click 1
expect paused-to-leave "the game darkened behind the pause screen" scale 0.8 "$last"
tap 200 150
expect leave-menu-closed "the pause menu closed" settled "$whole"
tap 60 462
expect leave-alert "the leave alert" settled "$middle"
# The player's database holds the saved game. Its guppies are not counted: on a busy machine the play
# takes long enough in the game's time for a hungry one to die before the save.
before=$(cksum < "$user")
tap 60 462
expect saved-title "the title after saving, and the game saved" all rewritten "$user" "$before" -- like "$title" "$menu"
finish
step="the saved game"
file_has "$user" objguppy 1 || fail "no guppy in the player's database"

start
last=$WORK/blank.png
expect title-again "the title" like "$title" "$menu"
tap 505 60
expect continue-alert "the continue alert" settled "$middle"
alert=$last
tap 60 462
expect tank-continued "the continued tank" all unlike "$title" "$menu" -- unlike "$alert" "$middle"
finish
echo "play: $n steps"
PLAY
) || status=$?
tail -20 "$work/log"
[ "$status" -eq 0 ] || exit 1
echo "play: created a player, played, saved, quit and continued the game"
